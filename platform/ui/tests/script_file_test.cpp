// The answer file of a scripted program run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "script_file.h"

namespace {

using ov::DialogAnswer;
using ov::ui::BoxAnswer;
using ov::ui::ParseScript;

// Of the eight script lines, the comment line and the blank line give no entry, so six entries
// result. The indented line carries a trailing comment, and the fourth dialog's title comes out
// empty because its entry starts straight with `type`.
TEST(ScriptFile, ReadsBoxesAndDialogs) {
  std::string error;
  auto entries = ParseScript(
      "# answers\n"
      "box Yes\n"
      "  box idok \"Fatal...\"  # with caption\n"
      "\n"
      "dialog \"Catia to SOLIDWORKS\" select 1003 0,2 press OK\n"
      "dialog type 1009 \"2.5 \\\"m\\\"\" check 1003 1 selecttext 1003 \"PART B\" press 1011\n"
      "dialog \"Catia ->SolidWorks\" after 3 press Cancel\n"
      "dialog close\n",
      error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(std::get<BoxAnswer>(entries[0]).button, IDYES);
  EXPECT_FALSE(std::get<BoxAnswer>(entries[0]).title.has_value());
  // A button named in lower case, "idok", still reads as `IDOK`.
  EXPECT_EQ(std::get<BoxAnswer>(entries[1]).button, IDOK);
  EXPECT_EQ(std::get<BoxAnswer>(entries[1]).title, "Fatal...");

  const auto& choose = std::get<DialogAnswer>(entries[2]);
  EXPECT_EQ(choose.title, "Catia to SOLIDWORKS");
  ASSERT_EQ(choose.selections.size(), 1u);
  EXPECT_EQ(choose.selections[0].first, 1003);
  EXPECT_THAT(choose.selections[0].second, ::testing::ElementsAre(0, 2));
  EXPECT_EQ(choose.button, IDOK);

  const auto& form = std::get<DialogAnswer>(entries[3]);
  EXPECT_EQ(form.title, "");
  ASSERT_EQ(form.texts.size(), 1u);
  // The C++ literal hands the script `\"` pairs, and the parser turns them into plain quotes.
  EXPECT_EQ(form.texts[0].second, "2.5 \"m\"");
  EXPECT_EQ(form.checks[0], (std::pair<int, int>{1003, 1}));
  EXPECT_EQ(form.textSelections[0].second[0], "PART B");
  EXPECT_EQ(form.button, 1011);

  const auto& progress = std::get<DialogAnswer>(entries[4]);
  EXPECT_EQ(progress.pumps, 3);
  EXPECT_EQ(progress.button, IDCANCEL);
  // `after 3` is read into `pumps` as 3.
  EXPECT_TRUE(std::get<DialogAnswer>(entries[5]).close);
}

TEST(ScriptFile, FaultsNameTheLineAndAnswerNothing) {
  // These cover an unknown button, a missing button, `press` with nothing after it, non-numeric
  // positions, a dialog with no press, trailing words, an unclosed quote, an unknown keyword and a
  // negative count.
  const char* bad[] = {
      "box Maybe\n",
      "box\n",
      "dialog press\n",
      "dialog \"x\" select 1003 a,b press OK\n",
      "dialog \"x\" check 1003 1\n",
      "dialog press OK extra\n",
      "dialog \"unclosed press OK\n",
      "window OK\n",
      "dialog after -1 press OK\n",
  };
  for (const char* text : bad) {
    std::string error;
    auto entries = ParseScript(std::string("box OK\n") + text, error);
    EXPECT_TRUE(entries.empty()) << text;
    EXPECT_THAT(error, ::testing::StartsWith("script line 2: ")) << text;
  }
}

}  // namespace
