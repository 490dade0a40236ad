// What a user meets on either road (ovimport over the file server, cadhost
// over the add-in) when things do not go their way: a file cut short,
// signals from a script, choices that make nothing, folders that cannot be
// written, options refused, and the words that say so.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bench_models.h"
#include "import_programs.h"
#include "platform/process.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class UserRoadTest : public ImportProgramTest {};

// The first 5,000 bytes of a good file of many boxes: its model is listed,
// its directory lies past the cut.
TEST_F(UserRoadTest, AFileCutShortIsSaidIncompleteWithTheTailToolOnBothRoads) {
  Bytes bytes = import_bench::BoxesModel(40);
  ASSERT_GT(bytes.size(), 5000u);
  bytes.resize(5000);
  const std::string file = Write("cut.model", bytes);
  const std::string endpeek = testing::BinDir() + "/endpeek 2 80 " + file + " prints how it ends";
  const struct {
    const char* program;
    std::vector<std::string> args;
    std::string said;
  } roads[] = {
      {"ovimport", {file, "--out", "served"}, "ovimport: nothing made of " + file + ": the file is incomplete: "},
      {"cadhost", {"--save-dir", "hosted", file}, "model \"BOXES\" (1): not converted (load failed: the file is incomplete: "},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.program);
    const auto run = Run(road.program, road.args);
    EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
    const std::string all = run.output + run.errors;
    EXPECT_THAT(all, HasSubstr(road.said + "cut after 5000 bytes of at least ")) << all;
    EXPECT_THAT(all, HasSubstr(endpeek));
    EXPECT_THAT(all, Not(HasSubstr("no model of it gave a solid")));
  }
}

// A script stops cadhost once part documents of a big model are saved: it
// says so on both streams, its summary of the documents reaches its output,
// those of the stopped import are marked partial, and it ends with the
// status a shell gives the signal.
TEST_F(UserRoadTest, CadhostStoppedByAScriptSaysSoAndNamesThePartialDocuments) {
  const std::string file = Write("boxes.model", import_bench::BoxesModel(300));
  const struct {
    StopSignal signal;
    int status;
    const char* word;
  } signals[] = {
      {StopSignal::Terminate, 143, "terminated (SIGTERM)"},
      {StopSignal::Interrupt, 130, "interrupted (SIGINT)"},
  };
  for (const auto& stop : signals) {
    SCOPED_TRACE(stop.word);
    const fs::path out = work_ / (std::string("out") + std::to_string(stop.status));
    const auto child = Start("cadhost", {"--save-dir", out.string(), file});
    ASSERT_TRUE(child->Started());
    const auto saved = [&] {
      for (const std::string& name : Listing(out))
        if (name.ends_with(".sldprt")) return true;
      return false;
    };
    ASSERT_TRUE(WaitUntil(*child, saved)) << StartedOutput() << StartedErrors();
    ASSERT_TRUE(child->Send(stop.signal));
    const ChildEnd end = child->Wait();
    EXPECT_EQ(end.exitCode, stop.status) << StartedOutput() << StartedErrors();
    EXPECT_THAT(StartedOutput(), HasSubstr("file " + file + ": " + stop.word + "\n"));
    EXPECT_THAT(StartedOutput(), HasSubstr("\" (partial)\n"));
    EXPECT_THAT(StartedOutput(), Not(HasSubstr("model \"BOXES\" (1): converted")));
    // The model's line says what stopped it, and that its documents are partial.
    EXPECT_THAT(StartedOutput(), HasSubstr(std::string("model \"BOXES\" (1): ") + stop.word + ", "));
    EXPECT_THAT(StartedOutput(), HasSubstr("written (partial: the model is incomplete)"));
    EXPECT_THAT(StartedErrors(), HasSubstr(std::string("cadhost: ") + stop.word + ": "));
    EXPECT_THAT(StartedErrors(), HasSubstr("marked (partial) above, hold only what was written before it"));
  }
}

// The number is refused before the load: no conversion ran, so none of its
// reports, its log or its temporaries is there.
TEST_F(UserRoadTest, AModelNumberPastAOneModelFileIsRefusedBeforeAnythingIsConverted) {
  const std::string file = Write("boxes.model", import_bench::BoxesModel(60));
  const auto run = Run("ovimport", {file, "--models", "2", "--out", "out"});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr(file + " holds one model, so there is no model 2; its number is 1"));
  EXPECT_THAT(Listing(work_ / "out"), ::testing::IsEmpty());
  // Model 1 of it is the model.
  const auto one = Run("ovimport", {file, "--models", "1", "--out", "one"});
  EXPECT_EQ(one.exitCode, 0) << one.output << one.errors;
  EXPECT_THAT(one.output, HasSubstr("boxes.ovp: assembly document, 60 solids"));
}

// The chooser left with no model: cancelled, or OK with none selected (what
// Enter, Enter does at a terminal). Both roads say it in the same words.
TEST_F(UserRoadTest, NoModelChosenIsSaidInTheSameWordsOnBothRoads) {
  const std::string file = Write("three.model", Joined({Renamed("box_mm", "ZETA BOX"), Renamed("curved_top", "ALPHA TOP"),
                                                        Renamed("box_mm", "MIDDLE BOX")}));
  const struct {
    const char* label;
    const char* answer;
  } answers[] = {
      {"cancelled", "dialog \"Catia to SOLIDWORKS\" press Cancel\n"},
      {"none_selected", "dialog \"Catia to SOLIDWORKS\" select 1003 \"\" press OK\n"},
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.label);
    const fs::path script = work_ / (std::string(answer.label) + ".answers");
    std::ofstream(script) << answer.answer;
    SetEnv("OV_UI", "scripted");
    SetEnv("OV_UI_SCRIPT", script.string());
    const auto served = Run("ovimport", {file, "--out", std::string("served_") + answer.label});
    const auto hosted = Run("cadhost", {"--save-dir", std::string("hosted_") + answer.label, file});
    UnsetEnv("OV_UI_SCRIPT");
    SetEnv("OV_UI", "unattended");
    EXPECT_EQ(served.exitCode, 2) << served.output << served.errors;
    EXPECT_THAT(served.errors, HasSubstr("ovimport: nothing made of " + file + ": no model chosen, nothing converted\n"));
    EXPECT_THAT(served.errors, Not(HasSubstr("gave a solid")));
    EXPECT_EQ(hosted.exitCode, 2) << hosted.output << hosted.errors;
    EXPECT_THAT(hosted.output, HasSubstr("file \"three.model\": no model chosen, nothing converted\n"));
  }
}

// A read-only file system's folder: not even root may write there. Both
// programs say so before the import, in the same words, with status 1.
TEST_F(UserRoadTest, ASaveFolderThatCannotBeWrittenIsSaidBeforeTheImport) {
  const fs::path locked = "/sys";
  if (!fs::is_directory(locked)) GTEST_SKIP() << "no /sys here";
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const struct {
    const char* program;
    std::vector<std::string> args;
  } roads[] = {
      {"ovimport", {file, "--out", locked.string()}},
      {"cadhost", {"--save-dir", locked.string(), file}},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.program);
    const auto run = Run(road.program, road.args);
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    EXPECT_THAT(run.errors, HasSubstr(std::string(road.program) + ": /sys cannot be written ("));
    EXPECT_THAT(run.errors, HasSubstr("); nothing was imported\n"));
    const std::string all = run.output + run.errors;
    for (const char* unsaid : {"lect.rap", "impossible", "opened", "not converted", "model \"BOX\""})
      EXPECT_THAT(all, Not(HasSubstr(unsaid)));
  }
}

// The value the add-in uses, and why when it is not the one given.
TEST_F(UserRoadTest, AnOptionSetForARunSaysTheValueUsedAndWhy) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const struct {
    const char* setting;
    std::string said;
  } cases[] = {
      {"KnitGapWidth=0.05",
       "option KnitGapWidth=0.05: set for this run; 0.01 used, the largest KnitGapWidth the add-in takes (a wider "
       "gap joins distinct vertices of ordinary parts"},
      {"KnitGapWidth=0.002", "option KnitGapWidth=0.002: set for this run; 0.002 used as set\n"},
      {"ScaleFactor=1e9", "option ScaleFactor=1e9: set for this run; 1e+06 used, the largest ScaleFactor"},
      // Option names are matched as the registry matches them: whatever the case.
      {"knitgapwidth=0.5", "option KnitGapWidth=0.5: set for this run; 0.01 used, the largest KnitGapWidth"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const std::string folder = std::string("out_") + std::to_string(&c - cases);
    const auto run = Run("cadhost", {"--option", c.setting, "--save-dir", folder, file});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_THAT(run.output, HasSubstr(c.said));
  }
  // The setting spelled in another case reaches the add-in under the option's
  // own name: the model's log says what it made of it.
  EXPECT_THAT(Read(work_ / "out_3" / "BOX.log"), HasSubstr("Option KnitGapWidth: \"0.5\" is beyond the option's bounds"));
}

// Each refusal says what is wrong and what is allowed.
TEST_F(UserRoadTest, CadhostRefusalsSayWhatIsAllowed) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--bogus", file}, "cadhost: unknown switch --bogus; the switches are --addin, --options, --option, "},
      {{"--option", "KnitGapWidth", file}, "cadhost: --option takes NAME=VALUE, not \"KnitGapWidth\"\n"},
      {{file, "--save-dir"}, "cadhost: --save-dir needs a folder\n"},
      {{"--option", "KnitGap=1", file},
       "cadhost: option KnitGap=1 refused: the add-in has no option KnitGap; its options are KnitGapWidth, "
       "ScaleFactor, UseOLEDM2SW, "},
      {{"--option", "ScaleFactor=0", file},
       "cadhost: option ScaleFactor=0 refused: ScaleFactor cannot be 0: it takes a number from 1e-06 to 1e+06\n"},
      {{"--option", "UseOLEDMSew=2", file},
       "cadhost: option UseOLEDMSew=2 refused: UseOLEDMSew cannot be 2: it takes 0 or 1\n"},
      {{"--option", "KnitGapWidth=wide", file},
       "cadhost: option KnitGapWidth=wide refused: KnitGapWidth takes a length in metres from 1e-09 to 0.01 (0 or "
       "less: no knit gap), not \"wide\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const auto run = Run("cadhost", c.args);
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
    EXPECT_THAT(run.errors, HasSubstr(c.said));
    EXPECT_THAT(run.output, Not(HasSubstr("model \"BOX\"")));
  }
}

TEST_F(UserRoadTest, RegistrationHintsNameTheModuleTheRegistryAndTheTypes) {
  const std::string bin = testing::BinDir();
  // No add-in registered: an empty registry of the test's own.
  const std::string registry = getenv("OV_REGISTRY");
  const std::string servers = Read(registry);
  std::ofstream(registry, std::ios::trunc).close();
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const auto none = Run("cadhost", {"--save-dir", "none", file});
  EXPECT_THAT(none.output, HasSubstr("no add-in is registered: register one with regsvr32 " + bin +
                                     "/Brenvik.so (its registry: " + registry + ")\n"));
  const auto registered = Run("regsvr32", {bin + "/Brenvik.so"});
  EXPECT_EQ(registered.exitCode, 0) << registered.errors;
  EXPECT_EQ(registered.output, "DllRegisterServer in " + bin + "/Brenvik.so succeeded (registry " + registry + ").\n");
  std::ofstream(registry, std::ios::trunc) << servers;

  const auto help = Run("regsvr32", {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.errors;
  EXPECT_THAT(help.output, ::testing::StartsWith("usage: regsvr32 [/u] [/s] FILE.so\n"));
  EXPECT_THAT(help.output, HasSubstr("OV_REGISTRY"));
  EXPECT_EQ(help.errors, "");

  // A CATIA file under another name: the types the add-ins open are listed.
  const std::string renamed = Write("box.catia", Renamed("box_mm", "BOX"));
  const std::string bare = Write("box", Renamed("box_mm", "BOX"));
  const auto typed = Run("cadhost", {"--save-dir", "typed", renamed, bare});
  EXPECT_THAT(typed.output, HasSubstr("file " + renamed + ": not opened: no add-in opens files of type \"catia\"; "
                                      "the add-ins open .dlv .model\n"));
  EXPECT_THAT(typed.output, HasSubstr("file " + bare + ": not opened: no add-in opens a file without an extension; "
                                      "the add-ins open .dlv .model\n"));
}

// Stopped by a script mid-conversion, ovimport leaves none of the reader's
// and writer's running reports behind (a whole run merges them into the
// model's log and removes them).
TEST_F(UserRoadTest, OvimportStoppedMidConversionLeavesNoRunningReports) {
  const std::string file = Write("boxes.model", import_bench::BoxesModel(300));
  for (const StopSignal signal : {StopSignal::Terminate, StopSignal::Interrupt}) {
    const fs::path out = work_ / (signal == StopSignal::Terminate ? "terminated" : "interrupted");
    SCOPED_TRACE(out.filename().string());
    const auto child = Start("ovimport", {file, "--out", out.string()});
    ASSERT_TRUE(child->Started());
    const auto running = [&] { return fs::exists(out / "lect.rap") && fs::exists(out / "ecrit.rap"); };
    ASSERT_TRUE(WaitUntil(*child, running)) << StartedOutput() << StartedErrors();
    ASSERT_TRUE(child->Send(signal));
    const ChildEnd end = child->Wait();
    EXPECT_TRUE(end.terminated || end.interrupted) << end.exitCode << StartedErrors();
    const auto left = Listing(out);
    EXPECT_THAT(left, Not(::testing::Contains("lect.rap")));
    EXPECT_THAT(left, Not(::testing::Contains("ecrit.rap")));
  }
}

// Base names too long for the kept reports' suffixes: the reports are
// written all the same, under names cut to fit, and hold the model's words.
TEST_F(UserRoadTest, ReportsOfLongBaseNamesAreWrittenUnderNamesThatFit) {
  for (const std::size_t length : {241u, 245u, 249u}) {
    SCOPED_TRACE(length);
    const std::string base(length, 'r');
    const std::string file = Write(base + ".model", Renamed("box_mm", "BOX"));
    const fs::path out = work_ / ("out" + std::to_string(length));
    const auto run = Run("ovimport", {file, "--out", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    for (const char* report : {".STDERR.QFG", ".dependance.rap"}) {
      std::string found;
      for (const std::string& name : Listing(out))
        if (name.ends_with(report) && name.starts_with(base.substr(0, 200))) found = name;
      ASSERT_FALSE(found.empty()) << report << ::testing::PrintToString(Listing(out));
      EXPECT_LE(found.size(), 255u);
      EXPECT_FALSE(Read(out / found).empty()) << found;
    }
  }
}

// The terminal gets ovimport's own lines, one per outcome; what the server
// and the reader say on the way is kept in the file's messages, and printed
// too with --verbose.
TEST_F(UserRoadTest, OvimportPrintsOneLinePerOutcomeAndKeepsTheRestInTheReports) {
  const std::string box = Write("box.model", Renamed("box_mm", "BOX"));
  const std::string empty = Write("empty.model", {});
  const std::string missing = (work_ / "missing.model").string();
  const std::string two = Write("two.model", Joined({Renamed("box_mm", "ZETA BOX"), Renamed("curved_top", "ALPHA TOP")}));
  const struct {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    std::string errors;  // exactly
    int outputLines;
    const char* kept;    // in DIR/BASE.STDERR.QFG
  } cases[] = {
      {"made", {box, "--out", "made"}, 0, "", 3, nullptr},
      {"empty", {empty, "--out", "empty"}, 2, "ovimport: nothing made of " + empty + ": the file is empty (File invalid.#-2)\n",
       0, "ui: MessageBox caption=\"Fatal...\" text=\"File invalid.#-2\""},
      {"missing", {missing, "--out", "missing"}, 2,
       "ovimport: nothing made of " + missing + ": the file is not found (File invalid.#-1)\n", 0,
       "ouverture de ["},
      {"every_model", {two, "--models", "all", "--out", "every_model"}, 0, "", 3,
       "no one to choose, so all 2 models are converted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto run = Run("ovimport", c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), c.outputLines) << run.output;
    if (c.outputLines > 0) {
      EXPECT_THAT(run.output, ::testing::StartsWith("made ")) << run.output;
    }
    if (c.kept) {
      const std::string base = fs::path(c.args[0]).stem().string();
      EXPECT_THAT(Read(work_ / c.label / (base + ".STDERR.QFG")), HasSubstr(c.kept));
    }
  }
  const auto verbose = Run("ovimport", {empty, "--out", "verbose", "--verbose"});
  EXPECT_EQ(verbose.exitCode, 2);
  EXPECT_THAT(verbose.errors, HasSubstr("ui: MessageBox caption=\"Fatal...\" text=\"File invalid.#-2\""));
  const auto header = Run("ovimport", {box, "--out", "header", "--verbose"});
  EXPECT_EQ(header.exitCode, 0) << header.errors;
  EXPECT_THAT(header.output, HasSubstr("\nBOX\n"));
}

// Once the import's own bars are full, ovimport's phases follow: the saving
// of the document, then its drawing, instance by instance, each to 100 %.
TEST_F(UserRoadTest, OvimportShowsTheSaveAndTheDrawingAsPhases) {
  const std::string file = Write("boxes.model", import_bench::BoxesModel(6));
  const fs::path script = work_ / "no.answers";
  std::ofstream(script).close();
  const fs::path transcript = work_ / "phases.transcript";
  SetEnv("OV_UI", "scripted");
  SetEnv("OV_UI_SCRIPT", script.string());
  SetEnv("OV_UI_TRANSCRIPT", transcript.string());
  const auto run = Run("ovimport", {file, "--out", "out"});
  UnsetEnv("OV_UI_TRANSCRIPT");
  UnsetEnv("OV_UI_SCRIPT");
  SetEnv("OV_UI", "unattended");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  const std::string text = Read(transcript);
  const std::vector<std::string> inOrder = {
      "Dialog \"Catia ->SolidWorks\" modeless closed",
      "Dialog \"ovimport\" modeless shown",
      "\"ovimport\": edit 1101 \"0 %\"",
      "\"ovimport\": edit 1101 \"100 %\"",
      "\"ovimport\": edit 1103 \"12 %\"",  // the header and the first of six instances
      "\"ovimport\": edit 1103 \"50 %\"",
      "\"ovimport\": edit 1103 \"100 %\"",
      "Dialog \"ovimport\" modeless closed",
  };
  std::size_t at = 0;
  for (const std::string& line : inOrder) {
    const std::size_t found = text.find(line, at);
    ASSERT_NE(found, std::string::npos) << "no \"" << line << "\" after " << at << " in\n" << text;
    at = found;
  }
}

// Abort in the phases' dialog (Ctrl-C at a terminal) while the document is
// drawn: nothing is made, no temporary stays.
TEST_F(UserRoadTest, AbortWhileDrawingMakesNothing) {
  const std::string file = Write("boxes.model", import_bench::BoxesModel(6));
  const fs::path script = work_ / "abort.answers";
  std::ofstream(script) << "dialog \"ovimport\" after 5 press Cancel\n";
  SetEnv("OV_UI", "scripted");
  SetEnv("OV_UI_SCRIPT", script.string());
  const auto run = Run("ovimport", {file, "--out", "out"});
  UnsetEnv("OV_UI_SCRIPT");
  SetEnv("OV_UI", "unattended");
  EXPECT_EQ(run.exitCode, 130) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("ovimport: aborted by the user; nothing made of " + file));
  for (const std::string& name : Listing(work_ / "out")) {
    EXPECT_THAT(name, Not(HasSubstr(".ovp"))) << name;
    EXPECT_THAT(name, Not(HasSubstr(".wrl"))) << name;
  }
}

// The progress dialog numbers the model as the chooser and the summary line
// do (by its place in the list, sorted by name), not by its place in the file.
TEST_F(UserRoadTest, TheProgressNumbersAModelAsTheChooserDid) {
  const std::string file = Write("two.model", Joined({Renamed("box_mm", "ZETA BOX"), Renamed("curved_top", "ALPHA TOP")}));
  const fs::path script = work_ / "every.answers";
  std::ofstream(script) << "dialog \"Catia to SOLIDWORKS\" select 1003 \"0,1\" press OK\n";
  const fs::path transcript = work_ / "progress.transcript";
  SetEnv("OV_UI", "scripted");
  SetEnv("OV_UI_SCRIPT", script.string());
  SetEnv("OV_UI_TRANSCRIPT", transcript.string());
  const auto run = Run("cadhost", {"--save-dir", "out", file});
  UnsetEnv("OV_UI_TRANSCRIPT");
  UnsetEnv("OV_UI_SCRIPT");
  SetEnv("OV_UI", "unattended");
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("model \"ALPHA TOP\" (1): converted"));
  EXPECT_THAT(run.output, HasSubstr("model \"ZETA BOX\" (2): converted"));
  const std::string text = Read(transcript);
  EXPECT_THAT(text, HasSubstr("edit 1009 \"ALPHA TOP  (1)\""));
  EXPECT_THAT(text, HasSubstr("edit 1009 \"ZETA BOX  (2)\""));
}

}  // namespace
}  // namespace ov::import_test
