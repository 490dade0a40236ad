#pragma once
// Reading a setup script: its lines, the keyword and the values of a line,
// numbers and dates.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/wintypes.h"

namespace ov::setup {

// The longest line read at once; a longer one is read as several lines.
constexpr std::size_t kMaxScriptLine = 2046;

// The script's lines: each ends at a newline (LF or CR LF, neither kept), at
// kMaxScriptLine characters (a newline right after them still belongs to the
// line), or at the end of the text. A UTF-8 byte order mark at the start of
// the text is skipped.
std::vector<std::string> SplitScriptLines(std::string_view text);

// The text before the first of the separators; removes it and the run of
// separators after it from line. Without a separator: the whole line.
std::string SplitKeyword(std::string& line, std::string_view separators);

// The next value: quoted ("a b"; the run of quotes that closes it and one more
// character are dropped) or a word up to the next space. An unterminated quote
// takes the rest of the line.
std::string ParseScriptValue(std::string& line);

// A decimal integer after optional white space and sign; digits stop at the
// first other character; no digits read 0; values beyond int are clamped.
int ParseScriptNumber(std::string_view word);
// A decimal floating-point number from the first 99 characters; 0 when none.
double ParseScriptDouble(std::string_view word);

// "YYYY/MM/DD-hh:mm", seconds and milliseconds 0. False when the text does not
// hold the five fields.
bool ParseScriptDate(std::string_view text, SYSTEMTIME& time);
// The date as a file time, without time-zone conversion; nothing when the text
// is not a date or names no valid day and time.
std::optional<FILETIME> ParseScriptFileTime(std::string_view text);

}  // namespace ov::setup
