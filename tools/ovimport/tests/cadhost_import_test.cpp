// cadhost importing CATIA files through the registered add-in, as a user runs
// it: a summary line per model, the exit status of the whole, one folder for
// the documents and the import's reports, options set for one run.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "catia_testing/container_writer.h"
#include "import_programs.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

Bytes Truncated(const std::string& model, const std::string& name) {
  Bytes file = Renamed(model, name);
  file.resize(file.size() - 2 * catia_testing::kBlock);
  return file;
}

class CadhostImportTest : public ImportProgramTest {};

struct Files {
  const char* label;
  std::vector<std::pair<std::string, Bytes>> (*files)();
  int exitCode;
  std::vector<const char*> lines;  // in this order in the output
};
void PrintTo(const Files& files, std::ostream* out) { *out << files.label; }

class CadhostOutcomeTest : public CadhostImportTest, public ::testing::WithParamInterface<Files> {};

TEST_P(CadhostOutcomeTest, EachModelHasItsLineAndTheExitStatusSaysHowTheWholeWent) {
  std::vector<std::string> args = {"--save-dir", "out"};
  for (const auto& [name, bytes] : GetParam().files()) args.push_back(Write(name, bytes));
  const auto run = Run("cadhost", args);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.output << run.errors;
  std::size_t at = 0;
  for (const char* line : GetParam().lines) {
    const std::size_t found = run.output.find(std::string(line), at);
    ASSERT_NE(found, std::string::npos) << "no line \"" << line << "\" after position " << at << " in\n" << run.output;
    at = found;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Imports, CadhostOutcomeTest,
    ::testing::Values(
        Files{"good",
              [] { return std::vector<std::pair<std::string, Bytes>>{{"box.model", Renamed("box_mm", "BOX")}}; },
              0,
              {"model \"BOX\" (1): converted, 1 document written, ", " entities converted, 0 errors"}},
        // Unattended, every model, in the order the chooser lists them.
        Files{"several",
              [] {
                return std::vector<std::pair<std::string, Bytes>>{
                    {"two.model", Joined({Renamed("box_mm", "ZETA BOX"), Renamed("curved_top", "ALPHA TOP")})}};
              },
              0,
              {"model \"ALPHA TOP\" (2): converted, 1 document written",
               "model \"ZETA BOX\" (1): converted, 1 document written"}},
        Files{"refused",
              [] { return std::vector<std::pair<std::string, Bytes>>{{"empty.model", {}}}; },
              2,
              {"file \"empty.model\": refused (File invalid.#"}},
        Files{"damaged",
              [] { return std::vector<std::pair<std::string, Bytes>>{{"cut.model", Truncated("box_mm", "CUT")}}; },
              2,
              {"model \"CUT\" (1): not converted (load failed), 0 documents written, 0 entities converted, 1 error"}},
        Files{"good_and_damaged",
              [] {
                return std::vector<std::pair<std::string, Bytes>>{{"box.model", Renamed("box_mm", "BOX")},
                                                                  {"cut.model", Truncated("box_mm", "CUT")}};
              },
              1,
              {"model \"BOX\" (1): converted", "model \"CUT\" (1): not converted (load failed)"}}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(CadhostImportTest, ReportsGoBesideTheDocumentsInTheSaveFolder) {
  const std::string good = Write("box.model", Renamed("box_mm", "BOX"));
  const std::string cut = Write("cut.model", Truncated("curved_top", "CUT TOP"));
  const auto run = Run("cadhost", {"--save-dir", "out/import", good, cut});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  const auto saved = Listing(work_ / "out" / "import");
  // The model that could not be loaded logs under its entry in the model list.
  for (const char* name : {"BOX.log", "CUT_TOP.log", "STDERR.QFG", "dependance.rap"})
    EXPECT_THAT(saved, ::testing::Contains(std::string(name)));
  EXPECT_THAT(saved, ::testing::Contains(::testing::EndsWith(".sldprt")));
  EXPECT_THAT(Listing(work_), ::testing::ElementsAre("box.model", "cut.model", "out"));
}

TEST_F(CadhostImportTest, OptionReachesTheAddInForThisRunOnly) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const std::string before = Read(fs::path(getenv("OV_REGISTRY")));
  // A knit gap the add-in refuses: the model's log names it.
  const auto run = Run("cadhost", {"--option", "KnitGapWidth=0.5", "--save-dir", "out", file});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("option KnitGapWidth=0.5: set for this run"));
  EXPECT_THAT(Read(work_ / "out" / "BOX.log"), HasSubstr("KnitGapWidth"));
  EXPECT_EQ(Read(fs::path(getenv("OV_REGISTRY"))), before);

  // Without the option, the log has nothing to say about it.
  const auto plain = Run("cadhost", {"--save-dir", "plain", file});
  EXPECT_EQ(plain.exitCode, 0) << plain.output << plain.errors;
  EXPECT_THAT(Read(work_ / "plain" / "BOX.log"), Not(HasSubstr("KnitGapWidth")));
}

TEST_F(CadhostImportTest, OptionWithoutANameIsABadCommandLine) {
  EXPECT_EQ(Run("cadhost", {"--option", "=1", "x.model"}).exitCode, 1);
  EXPECT_EQ(Run("cadhost", {"--option", "KnitGapWidth", "x.model"}).exitCode, 1);
}

// Faces whose boundary arcs cross patches and a DITTO placed alone, through
// cadhost on its defaults: converted, their documents written, the placed
// DITTO in an assembly of the model's.
TEST_F(CadhostImportTest, ArcsAcrossPatchesAndALonePlacedDittoAreWritten) {
  for (const char* model : {"crossing_vault_2x2", "crossing_sheet_1x2", "lone_ditto"}) {
    SCOPED_TRACE(model);
    const std::string folder = std::string("out_") + model;
    const std::string file = Write(std::string(model) + ".model", Renamed(model, "LAYOUT"));
    const auto run = Run("cadhost", {"--save-dir", folder, file});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_THAT(run.output, HasSubstr("model \"LAYOUT\" (1): converted"));
    const auto saved = Listing(work_ / folder);
    EXPECT_THAT(saved, ::testing::Contains(::testing::EndsWith(".sldprt")));
    if (std::string(model) == "lone_ditto") {
      // The detail's own assembly and the model's, which places it.
      EXPECT_EQ(std::ranges::count_if(saved, [](const std::string& name) { return name.ends_with(".sldasm"); }), 2)
          << ::testing::PrintToString(saved);
    }
  }
}

}  // namespace
}  // namespace ov::import_test
