// The fatal report: its texts, the first error code it keeps until the driver
// resets it, and when it shows its message box.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "testing/ui_script.h"
#include "toolkit/fatal_report.h"
#include "toolkit_test_support.h"

namespace {

using ov::toolkit_test::CapturedMessages;

// Caption of every box the report shows; the tests queue one OK answer under it for each box they
// expect.
constexpr const char* kTitle = "Interface VEXA";

class FatalReportTest : public ::testing::Test {
 protected:
  // The first error code is kept from call to call until it is reset, so it is cleared before and
  // after each test. A code left by one test would otherwise change what the next one sees.
  void SetUp() override { ov::reset_first_error_code(); }
  void TearDown() override { ov::reset_first_error_code(); }

  ov::testing::UiScript ui_;
};

// One report case: the error class passed in, the text expected in the messages, the code expected
// to be kept as first, and the text as the box quotes it.
struct ReportCase {
  int errorClass;
  const char* text;
  int code;
  const char* shown;  // the text as the transcript quotes it
};

// Classes 1 to 3 each have their own text and the codes -1 to -3. Every other class listed here
// takes the entity-loading text with code -14, numbered by its magnitude: -250 gives #250, and
// INT_MIN gives #2147483648, which is larger than any int. Classes 98 and 100 sit on either side
// of 99, the cancel class tested below.
TEST_F(FatalReportTest, EachClassWritesItsTextSetsItsCodeAndShowsItsBox) {
  const ReportCase cases[] = {
      {1, " ERREUR Memoire lors des allocations.\n\a\a", -1, R"(" ERREUR Memoire lors des allocations.\n\a\a")"},
      {2, "  Erreur de Pile .\n\a\a", -2, R"("  Erreur de Pile .\n\a\a")"},
      {3, "  lors des ouvertures de fichiers.\n\a\a", -3, R"("  lors des ouvertures de fichiers.\n\a\a")"},
      {-250, "> lors du chargement de l'entite #250.\n\a\a", -14, R"("> lors du chargement de l'entite #250.\n\a\a")"},
      {0, "> lors du chargement de l'entite #0.\n\a\a", -14, R"("> lors du chargement de l'entite #0.\n\a\a")"},
      {4, "> lors du chargement de l'entite #4.\n\a\a", -14, R"("> lors du chargement de l'entite #4.\n\a\a")"},
      {98, "> lors du chargement de l'entite #98.\n\a\a", -14, R"("> lors du chargement de l'entite #98.\n\a\a")"},
      {100, "> lors du chargement de l'entite #100.\n\a\a", -14, R"("> lors du chargement de l'entite #100.\n\a\a")"},
      {INT_MIN, "> lors du chargement de l'entite #2147483648.\n\a\a", -14,
       R"("> lors du chargement de l'entite #2147483648.\n\a\a")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errorClass);
    // Each case starts with no first code and an empty transcript. Without this, case 2 would
    // still hold -1 from case 1, and the transcript would hold earlier boxes.
    ov::reset_first_error_code();
    ui_.ClearTranscript();
    ui_.Answer(IDOK, kTitle);
    CapturedMessages messages;
    EXPECT_EQ(ov::fatal_report(c.errorClass), -1);
    // Each message line comes back prefixed with ">" and ended with a newline.
    EXPECT_EQ(messages.Text(), ">" + std::string(c.text) + "\n");
    EXPECT_EQ(ov::first_error_code(), c.code);
    // ASSERT, not EXPECT, so an empty transcript stops the case before index 0 is read.
    ASSERT_EQ(ui_.Transcript().size(), 1u);
    EXPECT_EQ(ui_.Transcript()[0], "MessageBox caption=\"Interface VEXA\" text=" + std::string(c.shown) +
                                       " buttons=OK -> OK");
  }
}

// Class 99 writes " Cancel by user" and keeps -9 as the first code. While -9 is first, no box is
// shown, not even for the later class 1 error. That error's text is still written, and its -1 does
// not replace -9. No answer is queued, because no box is expected.
TEST_F(FatalReportTest, ACancelFirstSilencesTheBoxesUntilReset) {
  CapturedMessages messages;
  EXPECT_EQ(ov::fatal_report(99), -1);
  EXPECT_EQ(ov::fatal_report(1), -1);
  EXPECT_EQ(messages.Text(), "> Cancel by user\n> ERREUR Memoire lors des allocations.\n\a\a\n");
  EXPECT_EQ(ov::first_error_code(), -9);
  EXPECT_TRUE(ui_.Transcript().empty()) << "no box after a cancel";

  ov::reset_first_error_code();  // the next conversion
  ui_.Answer(IDOK, kTitle);
  ov::fatal_report(1);
  EXPECT_EQ(ov::first_error_code(), -1);
  EXPECT_EQ(ui_.Transcript().size(), 1u) << "errors of a later conversion are shown again";
}

// Once -3 is first, later classes keep it. A cancel that comes after an error still gets a box, so
// only a cancel that is the first code silences the boxes.
TEST_F(FatalReportTest, TheFirstCodeStaysAndACancelAfterAnErrorIsShown) {
  CapturedMessages messages;
  ui_.Answer(IDOK, kTitle).Answer(IDOK, kTitle).Answer(IDOK, kTitle);
  ov::fatal_report(3);
  ov::fatal_report(1);
  ov::fatal_report(99);
  EXPECT_EQ(ov::first_error_code(), -3);
  ASSERT_EQ(ui_.Transcript().size(), 3u);
  EXPECT_EQ(ui_.Transcript()[2], R"(MessageBox caption="Interface VEXA" text=" Cancel by user" buttons=OK -> OK)");
}

}  // namespace
