// cadhost importing CATIA files through the registered add-in, as a user runs
// it: a summary line per model, the exit status of the whole, one folder for
// the documents and the import's reports, options set for one run.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "catia_testing/acceptance_models.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/drawn_solids.h"
#include "import_programs.h"
#include "platform/process.h"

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

// Pumps of the progress dialog from its showing into the writing of the
// second of three boxes: the inventory takes about 40, each box about 7.
constexpr int kPumpsIntoTheSecondSolid = 51;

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
              {"model \"BOX\" (1): converted, 1 document written, ", " entities processed, 0 errors"}},
        // Unattended, every model, in the order the chooser lists them, each
        // numbered by its place there as ovimport --models takes it.
        Files{"several",
              [] {
                return std::vector<std::pair<std::string, Bytes>>{
                    {"two.model", Joined({Renamed("box_mm", "ZETA BOX"), Renamed("curved_top", "ALPHA TOP")})}};
              },
              0,
              {"model \"ALPHA TOP\" (1): converted, 1 document written",
               "model \"ZETA BOX\" (2): converted, 1 document written"}},
        Files{"refused",
              [] { return std::vector<std::pair<std::string, Bytes>>{{"empty.model", {}}}; },
              2,
              {"file \"empty.model\": refused, the file is empty (File invalid.#-2), nothing converted"}},
        Files{"not_catia",
              [] {
                const std::string text = "solid box\n  facet normal 0 0 1\nendsolid\n";
                return std::vector<std::pair<std::string, Bytes>>{{"notes.model", Bytes(text.begin(), text.end())}};
              },
              2,
              {"file \"notes.model\": refused, the file is not a CATIA version 4 file (File invalid.#-2)"}},
        Files{"damaged",
              [] { return std::vector<std::pair<std::string, Bytes>>{{"cut.model", Truncated("box_mm", "CUT")}}; },
              2,
              {"model \"CUT\" (1): not converted (load failed: the file is incomplete: cut after ",
               "), 0 documents written, 0 entities processed, 1 error"}},
        Files{"good_and_damaged",
              [] {
                return std::vector<std::pair<std::string, Bytes>>{{"box.model", Renamed("box_mm", "BOX")},
                                                                  {"cut.model", Truncated("box_mm", "CUT")}};
              },
              1,
              {"model \"BOX\" (1): converted", "model \"CUT\" (1): not converted (load failed: the file is incomplete"}}),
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

TEST_F(CadhostImportTest, HelpIsUsageWithStatusZeroAndNoFileIsUsageWithStatusOne) {
  const auto help = Run("cadhost", {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.errors;
  EXPECT_THAT(help.output, HasSubstr("usage: cadhost"));
  EXPECT_THAT(help.output, HasSubstr("--option NAME=VALUE"));
  const auto none = Run("cadhost", {"--save-dir", "out"});
  EXPECT_EQ(none.exitCode, 1) << none.output;
  EXPECT_THAT(none.errors, HasSubstr("usage: cadhost"));
  EXPECT_THAT(none.errors, HasSubstr("no file"));
}

TEST_F(CadhostImportTest, OptionsNoAddInTakesAreRefusedBeforeTheRunNamingEach) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const auto run = Run("cadhost", {"--option", "KnitGap=1", "--option", "ScaleFactor=abc", "--option",
                                   "UseOLEDMSew=5", "--option", "KnitGapWidth=0.001", "--save-dir", "out", file});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("option KnitGap=1 refused: the add-in has no option KnitGap; its options are "));
  EXPECT_THAT(run.errors, HasSubstr("option ScaleFactor=abc refused: ScaleFactor takes a number"));
  EXPECT_THAT(run.errors, HasSubstr("option UseOLEDMSew=5 refused"));
  EXPECT_THAT(run.errors, Not(HasSubstr("KnitGapWidth=0.001 refused")));
  EXPECT_THAT(run.output, Not(HasSubstr("set for this run")));
  EXPECT_THAT(run.output, Not(HasSubstr("model \"BOX\"")));
  EXPECT_THAT(Listing(work_ / "out"), ::testing::Not(::testing::Contains(::testing::EndsWith(".sldprt"))));
}

TEST_F(CadhostImportTest, EachBadInputIsNamedInPlainWordsBeforeTheReadersCode) {
  fs::create_directory(work_ / "folder.model");
  const auto run = Run("cadhost", {"--save-dir", "out", (work_ / "missing.model").string(),
                                   (work_ / "folder.model").string()});
  EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("file \"missing.model\": refused, the file is not found (File invalid.#-1)"));
  EXPECT_THAT(run.output,
              HasSubstr("file \"folder.model\": refused, the file is a directory, not a file (File invalid.#"));
}

// ovimport, over the file server, names the same kinds in the same words,
// the server's code still in what it prints.
TEST_F(CadhostImportTest, OvimportNamesBadInputsInTheSameWords) {
  const std::string empty = Write("empty.model", {});
  const auto run = Run("ovimport", {empty, "--out", "out"});
  EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("nothing made of " + empty + ": the file is empty"));
  EXPECT_THAT(run.errors, HasSubstr("File invalid.#-2"));
  const auto missing = Run("ovimport", {(work_ / "missing.model").string(), "--out", "out"});
  EXPECT_EQ(missing.exitCode, 2) << missing.output << missing.errors;
  EXPECT_THAT(missing.errors, HasSubstr("missing.model: the file is not found"));
}

// The case a user meets first with a damaged file: one free surface whose data
// is short beside a good box. The box is saved, the surface left out, and the
// run says both.
TEST_F(CadhostImportTest, AFreeSurfaceThatCannotBeConvertedIsLeftOutAndTheRestSaved) {
  const std::string file = Write("beside.model", catia_testing::MakeAcceptanceModel("box_beside_bad_surface").file);
  const auto run = Run("cadhost", {"--save-dir", "out", file});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("model \"ACCEPT\" (1): converted in part, 1 document written, "));
  EXPECT_THAT(run.output, HasSubstr(", 1 left out (could not be converted), 0 errors"));
  EXPECT_THAT(run.output, Not(HasSubstr("unexpected condition")));
  const std::string log = Read(work_ / "out" / "ACCEPT.log");
  EXPECT_THAT(log, HasSubstr("Incorrect DATA Value"));
  EXPECT_THAT(log, HasSubstr("could not be converted: left out"));
  // One part, the box's: six faces.
  std::vector<std::string> parts;
  for (const std::string& name : Listing(work_ / "out"))
    if (name.ends_with(".sldprt")) parts.push_back(name);
  ASSERT_EQ(parts.size(), 1u) << run.output;
  EXPECT_THAT(Read(work_ / "out" / parts[0]), HasSubstr("faces=6"));
}

// The file server's road: ovimport saves the box, says what was left out and
// ends with status 1.
TEST_F(CadhostImportTest, TheFileServersRoadAlsoSavesTheBoxAndSaysWhatWasLeftOut) {
  const std::string file = Write("beside.model", catia_testing::MakeAcceptanceModel("box_beside_bad_surface").file);
  const auto run = Run("ovimport", {file, "--out", "served"});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("part document, 1 solid"));
  EXPECT_THAT(run.errors, HasSubstr("1 entity of the model could not be converted and left out"));
  EXPECT_TRUE(fs::exists(work_ / "served" / "beside.ovp"));
  EXPECT_THAT(Read(work_ / "served" / "beside.STDERR.QFG"), HasSubstr("could not be converted: left out"));
}

// The times `what` occurs in text.
std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The numbers of the first "box=[...]" in a part document's text.
std::vector<double> BoxOf(const std::string& part) {
  std::smatch match;
  std::vector<double> box;
  if (!std::regex_search(part, match, std::regex("box=\\[([^\\]]*)\\]"))) return box;
  std::stringstream numbers(match[1].str());
  for (std::string item; std::getline(numbers, item, ',');) box.push_back(std::stod(item));
  return box;
}

// A face with a 2D curve above the kernel's degree (31; the kernel takes up
// to 29) beside a good box: on the host's road and on the file server's, the
// face is left out and named once in the messages, the run says so and ends
// 1, and the rest is saved: the box closed, the other solid's five faces in
// their box; nothing unexpected.
TEST_F(CadhostImportTest, AFaceWithA2DCurveAboveTheKernelsDegreeIsLeftOutOnBothRoads) {
  const auto model = catia_testing::MakeAcceptanceModel("box_beside_high_degree_side");
  const std::string file = Write("high.model", model.file);
  const std::string line = "of degree 31 (the kernel takes up to 29) could not be converted: left out";

  const auto host = Run("cadhost", {"--save-dir", "out", file});
  EXPECT_EQ(host.exitCode, 1) << host.output << host.errors;
  EXPECT_THAT(host.output, HasSubstr("model \"ACCEPT\" (1): converted in part, 3 documents written, "));
  EXPECT_THAT(host.output, HasSubstr(", 1 left out (could not be converted), 0 errors"));
  EXPECT_THAT(host.output, Not(HasSubstr("unexpected condition")));
  const std::string host_messages = Read(work_ / "out" / "high.STDERR.QFG");
  EXPECT_EQ(Occurrences(host_messages, line), 1u) << host_messages;
  EXPECT_EQ(Occurrences(host_messages, "could not be converted"), 1u) << host_messages;
  std::vector<std::string> parts;
  for (const std::string& name : Listing(work_ / "out"))
    if (name.ends_with(".sldprt")) parts.push_back(Read(work_ / "out" / name));
  ASSERT_EQ(parts.size(), 2u) << host.output;
  const char* shapes[2] = {"faces=6 loops=6 closed=1", "faces=5 loops=5 closed=0"};
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_THAT(parts[k], HasSubstr(shapes[k]));
    const auto& known = model.solids[k].box;
    const double expected[6] = {known.min.x, known.min.y, known.min.z, known.max.x, known.max.y, known.max.z};
    const std::vector<double> box = BoxOf(parts[k]);
    ASSERT_EQ(box.size(), 6u) << parts[k];
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(box[i], expected[i], 1e-9) << i;
  }

  const auto served = Run("ovimport", {file, "--out", "served"});
  EXPECT_EQ(served.exitCode, 1) << served.output << served.errors;
  EXPECT_THAT(served.output, HasSubstr("assembly document, 2 solids"));
  EXPECT_THAT(served.errors, HasSubstr("1 entity of the model could not be converted and left out"));
  EXPECT_THAT(served.errors, Not(HasSubstr("nexpected")));
  const std::string served_messages = Read(work_ / "served" / "high.STDERR.QFG");
  EXPECT_EQ(Occurrences(served_messages, line), 1u) << served_messages;
  catia_testing::ExpectDrawnAsKnown(Read(work_ / "served" / "high.wrl"), model.solids);
}

TEST_F(CadhostImportTest, ProcessedEntitiesLeaveHiddenOnesOutAndWireEntitiesAreSaidNotCarried) {
  const auto processed = [](const std::string& output) {
    std::smatch match;
    return std::regex_search(output, match, std::regex("([0-9]+) entities processed")) ? std::stoi(match[1]) : -1;
  };
  const std::string box = Write("box.model", catia_testing::MakeAcceptanceModel("box_mm").file);
  const std::string wires = Write("wires.model", catia_testing::MakeAcceptanceModel("box_with_wires").file);
  const auto plain = Run("cadhost", {"--save-dir", "plain", box});
  const auto run = Run("cadhost", {"--save-dir", "out", wires});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(plain.output, Not(HasSubstr("wire entit")));
  EXPECT_THAT(run.output, HasSubstr("(3 wire entities not carried: only faces and solids are)"));
  // The point and two shown lines more than the box alone; the no-show line not.
  EXPECT_EQ(processed(run.output), processed(plain.output) + 3) << plain.output << run.output;
}

TEST_F(CadhostImportTest, EachFileKeepsItsOwnReports) {
  const std::string box = Write("box.model", Renamed("box_mm", "BOX"));
  const std::string cut = Write("cut.model", Truncated("curved_top", "CUT TOP"));
  const auto run = Run("cadhost", {"--save-dir", "out", box, cut});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  const std::string boxMessages = Read(work_ / "out" / "box.STDERR.QFG");
  const std::string cutMessages = Read(work_ / "out" / "cut.STDERR.QFG");
  EXPECT_THAT(boxMessages, HasSubstr("> Model : BOX (1)"));
  EXPECT_THAT(boxMessages, Not(HasSubstr("CUT TOP")));
  EXPECT_THAT(cutMessages, HasSubstr("in gimrea"));
  EXPECT_THAT(cutMessages, Not(HasSubstr("> Model : BOX")));
  EXPECT_FALSE(Read(work_ / "out" / "box.dependance.rap").empty());
  // The reports of the Part's own names stay, the last conversion's.
  EXPECT_THAT(Read(work_ / "out" / "STDERR.QFG"), HasSubstr("in gimrea"));
}

TEST_F(CadhostImportTest, ARunPrintsNoDialogNoticeNorHeaderLinesUnlessVerbose) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const auto run = Run("cadhost", {"--save-dir", "out", file});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.errors, Not(HasSubstr("modeless shown")));
  EXPECT_THAT(run.output, Not(HasSubstr("\nBOX\n")));
  // The header's texts stay in the model's log.
  const auto verbose = Run("cadhost", {"--verbose", "--save-dir", "verbose", file});
  EXPECT_EQ(verbose.exitCode, 0) << verbose.output << verbose.errors;
  EXPECT_THAT(verbose.errors, HasSubstr("Dialog \"Catia ->SolidWorks\" modeless shown"));
  EXPECT_THAT(verbose.output, HasSubstr("\nBOX\n"));
}

// Abort pressed in the progress dialog (what Ctrl-C does at a terminal): the
// model is said aborted, its saved documents partial with what they hold
// counted, the abort written into its log, no later file opened,
// and the run ends with the status of an interrupt.
TEST_F(CadhostImportTest, AbortIsSaidAndEndsTheRunWithTheStatusOfAnInterrupt) {
  const std::string several = Write("several.model", catia_testing::MakeAcceptanceModel("several").file);
  const std::string box = Write("box.model", Renamed("box_mm", "BOX"));
  const fs::path script = work_ / "answers";
  std::ofstream(script) << "dialog \"Catia ->SolidWorks\" after " << kPumpsIntoTheSecondSolid << " press Cancel\n";
  SetEnv("OV_UI", "scripted");
  SetEnv("OV_UI_SCRIPT", script.string());
  const auto run = Run("cadhost", {"--save-dir", "out", several, box});
  UnsetEnv("OV_UI_SCRIPT");
  EXPECT_EQ(run.exitCode, 130) << run.output << run.errors;
  // What was processed before the abort is the first box: its six faces.
  EXPECT_THAT(run.output, HasSubstr("model \"ACCEPT\" (1): aborted by the user, 1 document written (partial: the model "
                                    "is incomplete), 6 entities processed, 0 errors"));
  EXPECT_THAT(Read(work_ / "out" / "ACCEPT.log"),
              HasSubstr("\n> Conversion aborted by the user during 8> TRAITEMENT FICHIER : 6 entities processed\n"));
  EXPECT_THAT(run.output, HasSubstr("file " + several + ": aborted by the user"));
  EXPECT_THAT(run.output, Not(HasSubstr("model \"BOX\"")));
  EXPECT_THAT(run.errors, HasSubstr("cadhost: aborted by the user: the documents saved before the abort are partial"));
}

}  // namespace
}  // namespace ov::import_test
