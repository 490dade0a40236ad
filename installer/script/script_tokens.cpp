/*
 * Turns script text into lines, and lines into keywords and values. Each token is consumed from
 * the front of a mutable string, so callers call SplitKeyword or ParseScriptValue repeatedly on
 * the same remainder. Integers, floating-point numbers and dates are each parsed from a single
 * token within bounds: integers are clamped to int, and floating-point numbers and dates read at
 * most 99 characters.
 */
#include "script_tokens.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace ov::setup {

std::vector<std::string> SplitScriptLines(std::string_view text) {
  std::vector<std::string> lines;
  // A byte order mark that an editor put in front of a UTF-8 script is no
  // part of its first keyword.
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (at < text.size()) {
    std::string line;
    bool ended = false;
    while (at < text.size() && line.size() < kMaxScriptLine) {
      const char c = text[at];
      // A lone CR stays in the text; only LF or CR LF ends a line.
      if (c == '\n' || (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
        at += c == '\r' ? 2 : 1;
        ended = true;
        break;
      }
      line += c;
      ++at;
    }
    // With kMaxScriptLine at 2046, a 2046-character line followed by LF yields that one line and
    // no extra empty line.
    if (!ended && at < text.size()) {
      // A full read still takes the newline that follows it.
      if (text[at] == '\n') {
        ++at;
      } else if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        at += 2;
      }
    }
    // A text that ends in a newline yields no trailing empty line because the loop stops once at
    // reaches the end; an empty text yields no lines.
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string SplitKeyword(std::string& line, std::string_view separators) {
  const auto end = line.find_first_of(separators);
  if (end == std::string::npos) {
    std::string word = std::move(line);
    line.clear();
    return word;
  }
  std::string word = line.substr(0, end);
  auto next = line.find_first_not_of(separators, end);
  // With a space as separator, "a  b" yields "a" and leaves "b"; separators that trail the word
  // empty the line.
  line.erase(0, next == std::string::npos ? line.size() : next);
  return word;
}

std::string ParseScriptValue(std::string& line) {
  if (line.empty() || line[0] != '"') return SplitKeyword(line, " ");
  const auto close = line.find('"', 1);
  if (close == std::string::npos) {
    std::string value = line.substr(1);
    line.clear();
    return value;
  }
  std::string value = line.substr(1, close - 1);
  // This skips the run of closing quotes, then erases one more character, usually the space. From
  // "\"a b\" c" the value is "a b" and the rest is "c".
  auto next = line.find_first_not_of('"', close);
  if (next == std::string::npos) {
    line.clear();
  } else {
    line.erase(0, std::min(next + 1, line.size()));
  }
  return value;
}

int ParseScriptNumber(std::string_view word) {
  std::size_t at = 0;
  while (at < word.size() && std::isspace(static_cast<unsigned char>(word[at]))) ++at;
  bool negative = false;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) negative = word[at++] == '-';
  long long value = 0;
  for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) {
    // Saturating at INT_MAX+1 keeps a long run of digits from overflowing. It also lets
    // "-2147483648" negate to exactly INT_MIN, while a positive value clamps to INT_MAX.
    value = std::min<long long>(value * 10 + (word[at] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double ParseScriptDouble(std::string_view word) {
  const std::string text(word.substr(0, 99));
  return std::strtod(text.c_str(), nullptr);
}

bool ParseScriptDate(std::string_view text, SYSTEMTIME& time) {
  std::string copy(text.substr(0, 99));
  // A leading zero in the month, day or hour becomes a space, which %2u skips, so
  // "2004/03/07-09:05" reads as 2004, 3, 7, 9 and 5.
  for (std::size_t at : {5u, 8u, 11u}) {
    if (at < copy.size() && copy[at] == '0') copy[at] = ' ';
  }
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (std::sscanf(copy.c_str(), "%4u/%2u/%2u-%2u:%2u", &year, &month, &day, &hour, &minute) != 5) return false;
  // The day of the week is left 0; SystemTimeToFileTime ignores it.
  time = SYSTEMTIME{static_cast<WORD>(year), static_cast<WORD>(month),  0, static_cast<WORD>(day),
                    static_cast<WORD>(hour), static_cast<WORD>(minute), 0, 0};
  return true;
}

std::optional<FILETIME> ParseScriptFileTime(std::string_view text) {
  SYSTEMTIME time{};
  FILETIME result{};
  // Out-of-range fields such as month 13 make SystemTimeToFileTime fail, which answers nothing.
  if (!ParseScriptDate(text, time) || !SystemTimeToFileTime(&time, &result)) return std::nullopt;
  return result;
}

}  // namespace ov::setup
