// The fatal report: its texts, the first error code it keeps until the driver
// resets it, and when it shows its message box.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "toolkit/fatal_report.h"
#include "toolkit_test_support.h"

namespace {

using ov::toolkit_test::CapturedMessages;

class FatalReportTest : public ::testing::Test {
 protected:
  void SetUp() override { ov::reset_first_error_code(); }
  void TearDown() override { ov::reset_first_error_code(); }
};

struct ReportCase {
  int errorClass;
  const char* text;
  int code;
};

TEST_F(FatalReportTest, EachClassWritesItsTextAndSetsItsCode) {
  const ReportCase cases[] = {
      {1, " ERREUR Memoire lors des allocations.\n\a\a", -1},
      {2, "  Erreur de Pile .\n\a\a", -2},
      {3, "  lors des ouvertures de fichiers.\n\a\a", -3},
      {99, " Cancel by user", -9},
      {-250, "> lors du chargement de l'entite #250.\n\a\a", -14},
      {0, "> lors du chargement de l'entite #0.\n\a\a", -14},
      {4, "> lors du chargement de l'entite #4.\n\a\a", -14},
      {98, "> lors du chargement de l'entite #98.\n\a\a", -14},
      {100, "> lors du chargement de l'entite #100.\n\a\a", -14},
      {INT_MIN, "> lors du chargement de l'entite #2147483648.\n\a\a", -14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errorClass);
    ov::reset_first_error_code();
    CapturedMessages messages;
    EXPECT_EQ(ov::fatal_report(c.errorClass), -1);
    EXPECT_EQ(messages.Text(), ">" + std::string(c.text) + "\n");
    EXPECT_EQ(ov::first_error_code(), c.code);
  }
}

TEST_F(FatalReportTest, TheFirstCodeStaysUntilReset) {
  CapturedMessages messages;
  EXPECT_EQ(ov::first_error_code(), 0);
  ov::fatal_report(3);
  ov::fatal_report(1);
  ov::fatal_report(99);
  EXPECT_EQ(ov::first_error_code(), -3);
  ov::reset_first_error_code();
  EXPECT_EQ(ov::first_error_code(), 0);
  ov::fatal_report(1);
  EXPECT_EQ(ov::first_error_code(), -1);
}

}  // namespace
