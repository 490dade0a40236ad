#include "model_choice.h"

namespace ov::ovimport {

namespace {

// One quoted text of the transcript, from the opening quote at `at`; `at`
// moves past the closing quote. Escapes other than \" and \\ stay as they
// are, so control characters never reach the terminal.
std::string Unquote(const std::string& line, std::size_t& at) {
  std::string text;
  for (++at; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) ++at;
    text += line[at];
  }
  ++at;
  return text;
}

std::string Joined(const std::vector<int>& numbers) {
  std::string text;
  for (const int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

}  // namespace

std::optional<std::vector<std::string>> ChooserEntries(const std::vector<std::string>& transcript) {
  const std::string list = "  list " + std::to_string(kChooserList) + " multiple [";
  const std::string shown = "Dialog \"" + std::string(kChooserTitle) + "\" modal shown";
  bool inChooser = false;
  for (const std::string& line : transcript) {
    if (line.starts_with("Dialog ")) inChooser = line == shown;
    if (!inChooser || !line.starts_with(list)) continue;
    std::vector<std::string> entries;
    for (std::size_t at = list.size(); at < line.size();) {
      if (line[at] == '"')
        entries.push_back(Unquote(line, at));
      else
        ++at;  // a blank, the mark of a selected entry, the closing bracket
    }
    return entries;
  }
  return std::nullopt;
}

std::string ChoiceMismatch(const std::vector<int>& asked, const std::vector<std::string>& entries,
                           const std::string& file) {
  std::vector<int> missing;
  for (const int n : asked)
    if (n < 1 || n > static_cast<int>(entries.size())) missing.push_back(n);
  if (missing.empty()) return {};
  const std::size_t count = entries.size();
  std::string text = "--models " + Joined(asked) + ": " + file + " holds " + std::to_string(count) + " model" +
                     (count == 1 ? "" : "s") +
                     (missing.size() == 1 ? ", so there is no model " : ", so there are no models ") +
                     Joined(missing) + "; ";
  text += count == 1 ? "its number is 1:\n" : "their numbers are 1 to " + std::to_string(count) + ":\n";
  for (std::size_t k = 0; k < count; ++k) text += "  " + std::to_string(k + 1) + "  " + entries[k] + "\n";
  return text;
}

}  // namespace ov::ovimport
