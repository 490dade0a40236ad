/*
 * Parses an answer script line by line into box answers and dialog answers. Each line is split
 * into bare words and quoted texts, with a # at the start of a token ending the line and blank
 * lines skipped. The first word, in any case, picks the entry kind. The first faulty line stops
 * parsing, leaving an empty result and an error that names the line. ReadScriptFile reads the
 * whole file and hands it to ParseScript.
 */
#include "script_file.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "describe.h"

namespace ov::ui {
namespace {

struct Token {
  std::string text;
  bool quoted = false;
};

// Inside quotes a backslash takes the next character literally, except that \n becomes a newline;
// for example "a\"b" gives a"b. A # inside a bare word stays part of that word.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
    } else if (line[i] == '#') {
      break;
    } else if (line[i] == '"') {
      Token t{"", true};
      for (++i;; ++i) {
        if (i >= line.size()) {
          error = "a quoted text is not closed";
          return false;
        }
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size()) {
          ++i;
          t.text += line[i] == 'n' ? '\n' : line[i];
        } else {
          t.text += line[i];
        }
      }
      ++i;
      out.push_back(std::move(t));
    } else {
      std::size_t end = i;
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
      out.push_back({std::string(line.substr(i, end - i)), false});
      i = end;
    }
  }
  return true;
}

bool ParseInt(const std::string& text, int& value) {
  // The whole text must be the number: "-3" is accepted, while "+5", "3x" and out-of-range values
  // fail.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool ParseButton(const std::string& text, int& id) {
  if (ParseInt(text, id)) return true;
  std::string name = Lower(text);
  // The id prefix is removed, so "IDYES", "Yes" and "yes" all give IDYES, and a plain number is
  // taken as given.
  if (name.rfind("id", 0) == 0 && name != "ignore") name = name.substr(2);
  static const std::pair<const char*, int> kNames[] = {
      {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT},       {"retry", IDRETRY},
      {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},             {"help", IDHELP},
      {"tryagain", IDTRYAGAIN}, {"continue", IDCONTINUE}};
  for (const auto& [n, value] : kNames)
    if (name == n) {
      id = value;
      return true;
    }
  return false;
}

// Comma-separated non-negative positions, so "0,2,5" gives {0,2,5}; "1,,2" and negative values
// fail.
bool ParseIndexList(const std::string& text, std::vector<int>& out) {
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    int v = 0;
    if (!ParseInt(part, v) || v < 0) return false;
    out.push_back(v);
  }
  return true;
}

// Reads the tokens after "dialog" into an answer; false with error set on a fault.
bool ParseDialog(const std::vector<Token>& t, DialogAnswer& a, std::string& error) {
  std::size_t i = 1;
  // An optional quoted title may follow the word dialog.
  if (i < t.size() && t[i].quoted) a.title = t[i++].text;
  // need(n) checks that n more tokens follow the current one.
  auto need = [&](std::size_t n, const char* what) {
    if (i + n < t.size()) return true;
    error = std::string("'") + what + "' lacks its values";
    return false;
  };
  // press or close must be the last word on the line, and anything after it is a fault.
  bool ended = false;
  for (; i < t.size(); ++i) {
    if (ended) {
      error = "words after the button pressed: " + t[i].text;
      return false;
    }
    const std::string word = Lower(t[i].text);
    int id = 0;
    if (word == "press") {
      if (!need(1, "press")) return false;
      if (!ParseButton(t[++i].text, id)) return (error = "unknown button " + t[i].text), false;
      a.Press(id);
      ended = true;
    } else if (word == "close") {
      a.Close();
      ended = true;
    } else if (word == "after") {
      if (!need(1, "after") || !ParseInt(t[i + 1].text, id) || id < 0)
        return (error.empty() ? error = "'after' takes a count of pumps" : error), false;
      a.AfterPumps(id);
      ++i;
    } else if (word == "type" || word == "check" || word == "select" || word == "selecttext") {
      if (!need(2, word.c_str())) return false;
      if (!ParseInt(t[i + 1].text, id)) return (error = "control identifier expected: " + t[i + 1].text), false;
      const Token& value = t[i + 2];
      i += 2;
      if (word == "type") {
        a.Type(id, value.text);
      } else if (word == "selecttext") {
        // The text to select is stored as given, with no parsing.
        a.textSelections.push_back({id, {value.text}});
      } else if (word == "check") {
        int state = 0;
        if (!ParseInt(value.text, state)) return (error = "check state expected: " + value.text), false;
        a.Check(id, state);
      } else {
        std::vector<int> positions;
        if (!ParseIndexList(value.text, positions)) return (error = "positions expected: " + value.text), false;
        a.Select(id, std::move(positions));
      }
    } else {
      error = "unknown word " + t[i].text;
      return false;
    }
  }
  if (!ended) error = "a dialog answer ends with 'press BUTTON' or 'close'";
  return ended;
}

bool ParseLine(const std::vector<Token>& t, std::vector<ScriptEntry>& out, std::string& error) {
  const std::string kind = Lower(t[0].text);
  if (kind == "box") {
    BoxAnswer box;
    // Accepted forms are, for example, box yes and box 6 "Caption", where the third token must be
    // quoted.
    if (t.size() < 2 || t.size() > 3 || !ParseButton(t[1].text, box.button) || (t.size() == 3 && !t[2].quoted)) {
      error = "expected: box BUTTON [\"caption\"]";
      return false;
    }
    if (t.size() == 3) box.title = t[2].text;
    out.push_back(box);
    return true;
  }
  if (kind == "dialog") {
    DialogAnswer a;
    if (!ParseDialog(t, a, error)) return false;
    out.push_back(std::move(a));
    return true;
  }
  error = "a line starts with 'box' or 'dialog', not " + t[0].text;
  return false;
}

}  // namespace

std::vector<ScriptEntry> ParseScript(std::string_view text, std::string& error) {
  std::vector<ScriptEntry> out;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  // The <= also handles the text after the last newline. Text ending in a newline yields one extra
  // empty line, which is skipped, and empty text gives no entries and no error.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++lineNumber;
    std::vector<Token> tokens;
    std::string fault;
    if (!Tokenize(text.substr(start, end - start), tokens, fault) ||
        (!tokens.empty() && !ParseLine(tokens, out, fault))) {
      error = "script line " + std::to_string(lineNumber) + ": " + fault;
      return {};
    }
    start = end + 1;
  }
  return out;
}

std::vector<ScriptEntry> ReadScriptFile(const std::string& path, std::string& error) {
  // Binary mode keeps line ends as they are; a \r before \n counts as whitespace in Tokenize and
  // is ignored.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + Quote(path);
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseScript(text.str(), error);
}

}  // namespace ov::ui
