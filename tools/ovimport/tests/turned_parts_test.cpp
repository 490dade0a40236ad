// Turned parts through ovimport, on the option sets that change the road:
// the side that is one face over a whole turn, bounded by its two rims and no
// seam, is drawn, closed with the discs, with the part's volume and box (the
// barrel's bulge). A face with nothing to draw is named in the reports and
// the run ends 1: the drawing of a solid with a face left out is no success.
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "catia/import_reports.h"
#include "catia_testing/drawn_solids.h"
#include "catia_testing/turned_models.h"
#include "import_programs.h"
#include "platform/registry.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The add-in's options in this run's registry (the test's own copy).
void SetOption(const char* name, const char* value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orvane\\Brenvik", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(std::strlen(value) + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

struct Options {
  const char* label;
  const char* sew;
  const char* analytic;
};
void PrintTo(const Options& options, std::ostream* out) { *out << options.label; }

class TurnedPartTest : public ImportProgramTest,
                       public ::testing::WithParamInterface<std::tuple<std::string, Options>> {};

TEST_P(TurnedPartTest, SideIsDrawnClosedWithTheDiscs) {
  const auto& [name, options] = GetParam();
  SetOption("UseOLEDMSew", options.sew);
  SetOption("ConvertAnalyticalSurfaces", options.analytic);
  const auto model = catia_testing::MakeTurnedModel(name);
  const std::string file = Write("turned.model", model.file);
  const auto run = Run("ovimport", {file});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  catia_testing::ExpectDrawnAsKnown(Read(work_ / "turned.wrl"), model.solids);
  EXPECT_THAT(Read(work_ / catia::kept_report_name(file, "STDERR.QFG")),
              ::testing::Not(HasSubstr(catia::kNotDrawnMark)));
}

constexpr Options kOptions[] = {
    {"defaults", "0", "0"},
    {"sewn", "1", "0"},
    {"analytic", "1", "1"},
};

INSTANTIATE_TEST_SUITE_P(Models, TurnedPartTest,
                         ::testing::Combine(::testing::ValuesIn(catia_testing::TurnedModelNames()),
                                            ::testing::ValuesIn(kOptions)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, Options>>& p) {
                           return std::get<0>(p.param) + "_" + std::get<1>(p.param).label;
                         });

// The side's grid stops short of a whole turn: its rims do not close and the
// face bounds nothing, so the faceter draws none of it. The discs are drawn;
// the run says a face was left out, and the reports name it.
using UndrawnFaceTest = ImportProgramTest;

TEST_F(UndrawnFaceTest, AFaceWithNothingToDrawIsNamedAndTheRunEndsOne) {
  const auto model = catia_testing::MakeTurnedModel("turned_open_side");
  const std::string file = Write("open.model", model.file);
  const auto run = Run("ovimport", {file});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("open.STDERR.QFG"));
  const std::string side = "face #" + std::to_string(model.solids[0].faceNumbers[0]) + " bounds no area";
  const std::string reports = Read(work_ / "open.STDERR.QFG");
  EXPECT_THAT(reports, HasSubstr(side + " on its surface: " + catia::kNotDrawnMark));
  // Only the side: the discs bound their circles.
  std::size_t named = 0;
  for (auto at = reports.find(catia::kNotDrawnMark); at != std::string::npos;
       at = reports.find(catia::kNotDrawnMark, at + 1))
    ++named;
  EXPECT_EQ(named, 1u);
}

// On the host's road the same face is named once in the messages and counted
// in the model's outcome as left out, as the file server's client counts it:
// the model is converted in part and the run ends 1. The host takes none of
// the side's loops: the part is saved with the two discs (the import ended
// on an unexpected condition before, nothing saved).
TEST_F(UndrawnFaceTest, OnTheHostsRoadAFaceWithNothingToDrawCountsAsLeftOut) {
  const auto model = catia_testing::MakeTurnedModel("turned_open_side");
  const std::string file = Write("open.model", model.file);
  const auto run = Run("cadhost", {"--save-dir", "out", file});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("): converted in part, 1 document written, "));
  EXPECT_THAT(run.output, HasSubstr(", 1 left out (could not be converted), 0 errors"));
  const std::string side = "face #" + std::to_string(model.solids[0].faceNumbers[0]) + " bounds no area";
  const std::string reports = Read(work_ / "out" / "open.STDERR.QFG");
  EXPECT_THAT(reports, HasSubstr(side + " on its surface: " + catia::kNotDrawnMark));
  EXPECT_THAT(reports, ::testing::Not(HasSubstr(catia::kLeftOutMark)));
  std::vector<std::string> parts;
  for (const std::string& name : Listing(work_ / "out"))
    if (name.ends_with(".sldprt")) parts.push_back(name);
  ASSERT_EQ(parts.size(), 1u) << run.output;
  EXPECT_THAT(Read(work_ / "out" / parts[0]), HasSubstr("faces=2"));
}

}  // namespace
}  // namespace ov::import_test
