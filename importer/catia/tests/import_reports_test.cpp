// The names of the reports kept per CATIA file: BASE.<report>, within the
// longest name a file system takes however long BASE is.
#include "catia/import_reports.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ov::catia {
namespace {

TEST(ImportReportsTest, ReportNamesFitAFileNameWhateverTheBase) {
  const struct {
    const char* label;
    std::string base;
  } cases[] = {
      {"short", "engine"},
      {"just_fits_the_longer_report", std::string(255 - 15, 'b')},
      {"one_past_the_longer_report", std::string(241, 'b')},
      {"past_the_shorter_report", std::string(245, 'b')},
      {"as_long_as_a_name_goes", std::string(249, 'b')},
      // Two-byte characters: a cut never falls inside one.
      {"accented", [] {
         std::string text;
         for (int i = 0; i < 124; ++i) text += "\xC3\xA9";
         return text;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const char* report : {"STDERR.QFG", "dependance.rap"}) {
      const std::string name = kept_report_name("/models/" + c.base + ".model", report);
      const std::string suffix = std::string(".") + report;
      EXPECT_LE(name.size(), 255u) << name;
      ASSERT_TRUE(name.ends_with(suffix)) << name;
      const std::string stem = name.substr(0, name.size() - suffix.size());
      if (c.base.size() + suffix.size() <= 255) {
        EXPECT_EQ(stem, c.base);
        continue;
      }
      // The base's beginning, then "~" and eight hex digits.
      const std::size_t tilde = stem.rfind('~');
      ASSERT_NE(tilde, std::string::npos) << stem;
      EXPECT_EQ(stem.size() - tilde, 9u);
      EXPECT_EQ(c.base.compare(0, tilde, stem, 0, tilde), 0);
      EXPECT_NE(static_cast<unsigned char>(stem[tilde - 1]), 0xC3u) << "cut inside a character";
    }
  }
}

TEST(ImportReportsTest, LongBasesThatDifferOnlyPastTheCutKeepApartReports) {
  const std::string common(250, 'c');
  std::set<std::string> names;
  for (const char* last : {"a", "b", "c", "d"})
    names.insert(kept_report_name(common + last + ".model", "dependance.rap"));
  EXPECT_EQ(names.size(), 4u);
}

}  // namespace
}  // namespace ov::catia
