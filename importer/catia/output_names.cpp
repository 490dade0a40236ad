#include "catia/output_names.h"

#include <cctype>
#include <cstdio>
#include <unordered_set>

#include "catia/progress.h"

namespace ov::catia {

char output_base_name[kOutputBaseNameSize] = {};
char* log_base_name = nullptr;

namespace {

char log_name_text[kOutputBaseNameSize] = {};

// Output bases handed out since the import began.
std::unordered_set<std::string> names_taken;

// names with the first suffix whose output base no model of the import took.
OutputNames unused_names(OutputNames names) {
  if (names_taken.insert(names.output_base).second) return names;
  for (int n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    if (names_taken.insert(names.output_base + suffix).second)
      return {names.output_base + suffix, names.log_base + suffix};
  }
}

bool keeps(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || std::isdigit(u);
}

}  // namespace

OutputNames make_output_names(std::string_view stored_name) {
  std::string base(stored_name);
  for (char& c : base)
    if (!keeps(c)) c = '_';
  const std::size_t dot = stored_name.rfind('.');
  if (dot == std::string_view::npos) return {base, base};
  base.resize(dot);
  // The log name starts after the last '\' before the extension's dot.
  const std::size_t slash = stored_name.rfind('\\', dot);
  std::string log = slash == std::string_view::npos ? base : base.substr(slash + 1);
  return {base, log};
}

void derive_output_names() {
  const OutputNames names = unused_names(make_output_names(input_name));
  std::snprintf(output_base_name, sizeof output_base_name, "%s", names.output_base.c_str());
  std::snprintf(log_name_text, sizeof log_name_text, "%s", names.log_base.c_str());
  log_base_name = log_name_text;
}

void reset_output_names() { names_taken.clear(); }

}  // namespace ov::catia
