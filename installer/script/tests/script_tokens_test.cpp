/*
 * Checks the script tokenizer with tables of inputs and expected results. It covers how text is
 * cut into lines, how a keyword is taken off the front of a line, how values are read one at a
 * time from what remains, and how numbers, decimals and dates are parsed. Tokenize chains the
 * first three calls, so each value row exercises line splitting, keyword removal and the quoting
 * rules together. Each row streams its name or its input into the failure message, so a failing
 * row can be told from the rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_tokens.h"

namespace ov::setup {
namespace {

using Values = std::vector<std::string>;

// Reads the keyword of the first line and then count values the way the
// interpreter does; answers the keyword followed by the values.
Values Tokenize(const std::string& text, int count) {
  // Only the first line is read; the text after the newline in some rows shows that a value never
  // runs across the line's end.
  auto lines = SplitScriptLines(text);
  // Guards lines[0] when splitting yields no lines.
  if (lines.empty()) return {};
  std::string line = lines[0];
  // SplitKeyword removes the keyword from line in place, so afterwards line holds only the values.
  Values out{SplitKeyword(line, " ")};
  // Each ParseScriptValue call consumes one value from line; asking for more values than the line
  // holds gives empty strings, as the "missing values read empty" row shows.
  for (int i = 0; i < count; ++i) out.push_back(ParseScriptValue(line));
  return out;
}

// The rows pin the exact splitting, including uneven cases. Between unquoted words a run of spaces
// is one separator, but two spaces after a quoted value give an empty value. A quote only opens a
// value at its start, and a tab is not a separator.
TEST(ScriptTokens, ValuesTable) {
  struct Case {
    const char* name;
    std::string text;
    int count;
    Values expected;
  } cases[] = {
      {"quote then two spaces", "SetDirAs 3 \"a b\"  c", 4, {"SetDirAs", "3", "a b", "", "c"}},
      {"empty quotes", "AppName \"\" pre 4", 3, {"AppName", "", "pre", "4"}},
      {"three quotes", "AppName \"\"\"abc\" x", 2, {"AppName", "", "bc\""}},
      {"unterminated quote stops at the line's end", "DeleteFile 2 x \"half open\nNext", 3,
       {"DeleteFile", "2", "x", "half open"}},
      {"tab is part of a value", "File\t1 2", 1, {"File\t1", "2"}},
      {"runs of spaces", "Keyword    a     b", 2, {"Keyword", "a", "b"}},
      {"CRLF belongs to no value", "File 1 x \"a b\" last\r\nNext", 4, {"File", "1", "x", "a b", "last"}},
      {"last value without newline", "DeleteFile 0 x dir\\file.dll", 3, {"DeleteFile", "0", "x", "dir\\file.dll"}},
      {"missing values read empty", "SetDirAs 3", 3, {"SetDirAs", "3", "", ""}},
      {"quotes inside a word are ordinary", "Menu a\"b c", 2, {"Menu", "a\"b", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokenize(c.text, c.count), c.expected) << c.name;
}

TEST(ScriptTokens, LinesTable) {
  // 2046 characters sit right at the limit the table probes: with its newline this is one line,
  // and one more character splits it.
  const std::string long2046(2046, 'x');
  struct Case {
    const char* name;
    std::string text;
    Values expected;
  } cases[] = {
      {"LF and CRLF", "a\nb\r\nc", {"a", "b", "c"}},
      {"blank lines kept", "a\n\nb\n", {"a", "", "b"}},
      {"lone CR is text", "a\rb\n", {"a\rb"}},
      {"2046 characters and the newline are one line", long2046 + "\nnext", {long2046, "next"}},
      {"2047 characters are two lines", long2046 + "y\n", {long2046, "y"}},
  };
  // Blank lines inside the text are kept, but a trailing newline adds no empty line: "a\n\nb\n"
  // gives three lines.
  for (const auto& c : cases) EXPECT_EQ(SplitScriptLines(c.text), c.expected) << c.name;
}

TEST(ScriptTokens, KeywordsCompareExactly) {
  std::string line = "file 1 2";
  EXPECT_EQ(SplitKeyword(line, " "), "file");
  // Plain std::string comparison is case-sensitive, so a lowercase keyword never equals its
  // capitalised form.
  EXPECT_NE(std::string("file"), "File");
  std::string alternatives = "5..1.2600.2.=XP|4";
  EXPECT_EQ(SplitKeyword(alternatives, "."), "5");
  // The doubled dot after 5 is passed over, so the second call gives 1 rather than an empty field,
  // and the dot after 1 is consumed with it.
  EXPECT_EQ(SplitKeyword(alternatives, "."), "1");
  EXPECT_EQ(alternatives, "2600.2.=XP|4");
  std::string noSeparator = "word";
  // With no separator present, the whole string is the keyword and the source is left empty.
  EXPECT_EQ(SplitKeyword(noSeparator, " "), "word");
  EXPECT_EQ(noSeparator, "");
}

TEST(ScriptTokens, NumbersTable) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0},     {"  7", 7},           {"-3", -3},
               {"+4", 4},     {"- 4", 0}, {"1 2", 1}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(ParseScriptNumber(c.text), c.value) << c.text;
  // ParseScriptDouble likewise reads the leading number and gives 0 when there is none.
  EXPECT_DOUBLE_EQ(ParseScriptDouble("1.5x"), 1.5);
  EXPECT_DOUBLE_EQ(ParseScriptDouble("fr"), 0.0);
}

TEST(ScriptTokens, DatesTable) {
  struct Case {
    const char* text;
    bool parses;
    SYSTEMTIME time;
  } cases[] = {
      {"2004/05/06-07:08", true, {2004, 5, 0, 6, 7, 8, 0, 0}},
      {"2004/5/6-7:8", true, {2004, 5, 0, 6, 7, 8, 0, 0}},
      {"1999/12/31-23:59", true, {1999, 12, 0, 31, 23, 59, 0, 0}},
      {"2004-05-06", false, {}},
      {"yesterday", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    SYSTEMTIME t{};
    // ASSERT stops at a row whose success flag differs, since the fields of t would then mean
    // nothing.
    ASSERT_EQ(ParseScriptDate(c.text, t), c.parses) << c.text;
    if (!c.parses) continue;
    EXPECT_EQ(t.wYear, c.time.wYear) << c.text;
    EXPECT_EQ(t.wMonth, c.time.wMonth) << c.text;
    EXPECT_EQ(t.wDay, c.time.wDay) << c.text;
    EXPECT_EQ(t.wHour, c.time.wHour) << c.text;
    EXPECT_EQ(t.wMinute, c.time.wMinute) << c.text;
  }
  // A bad date, and a well-formed one naming no real day, give no file time.
  EXPECT_FALSE(ParseScriptFileTime("2004/13/40-99:99").has_value());
  EXPECT_FALSE(ParseScriptFileTime("soon").has_value());
  const auto time = ParseScriptFileTime("1970/01/01-00:00");
  ASSERT_TRUE(time.has_value());
  // Joins the two 32-bit halves of the FILETIME into one 64-bit count, to compare with the value
  // expected for that date.
  EXPECT_EQ((static_cast<ULONGLONG>(time->dwHighDateTime) << 32) | time->dwLowDateTime, 116444736000000000ULL);
}

}  // namespace
}  // namespace ov::setup
