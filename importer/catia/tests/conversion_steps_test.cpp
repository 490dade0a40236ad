// One conversion through its steps: results, reports, messages and the
// clean-up after every kind of end.
#include "catia/conversion_steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "bench_models.h"
#include "catia/output_names.h"
#include "catia/progress.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/model_writer.h"
#include "conversion_fixture.h"
#include "toolkit/addin_options.h"

namespace ov::catia {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using ConversionStepsTest = DriverTest;

// Converts model 1 of a file with one model. The expected base name and both assembly texts turn
// the stored name "ENGINE BLOCK.MODEL" into "ENGINE_BLOCK": the blank becomes an underscore and
// the extension goes.
TEST_F(ConversionStepsTest, ConvertsAModelAndMergesItsReportsIntoTheLog) {
  const std::string path = WriteModels("engine.model", {"ENGINE BLOCK.MODEL"});
  ReportingWriter writer;
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionDone);
  EXPECT_EQ(writer.Count("Init"), 1u);
  EXPECT_EQ(current_model_number, 1);
  EXPECT_STREQ(output_base_name, "ENGINE_BLOCK");
  const auto* assembly = writer.Find("BeginAssembly");
  ASSERT_NE(assembly, nullptr);
  EXPECT_EQ(assembly->texts.at(0), "ENGINE_BLOCK");
  EXPECT_EQ(assembly->texts.at(1), "ENGINE_BLOCK");

  // The reader's report comes first in the log, then the writer's.
  const std::string log = Read("ENGINE_BLOCK.log");
  // The reader's heading must be found before the writer's line is compared against its place; if
  // it is missing, the ASSERT stops the test and prints the whole log.
  const auto reader_part = log.find("LIST OF ENTITIES IN CATIA FILE");
  ASSERT_NE(reader_part, std::string::npos) << log;
  EXPECT_GT(log.find(kWriterLine), reader_part);
  // The reader's and the writer's report files are expected gone once merged into the log, while
  // dependance.rap is expected to remain.
  EXPECT_FALSE(Exists("lect.rap"));
  EXPECT_FALSE(Exists("ecrit.rap"));
  EXPECT_TRUE(Exists("dependance.rap"));
  const std::string messages = Read("STDERR.QFG");
  // The model line carries the stored name with the model number in parentheses; the output line
  // carries the base name followed by a blank.
  EXPECT_THAT(messages, HasSubstr("\n> Model : ENGINE BLOCK.MODEL (1)\n"));
  EXPECT_THAT(messages, HasSubstr("> Processed entities    : "));
  EXPECT_THAT(messages, HasSubstr("\n> Output file     : ENGINE_BLOCK \n"));
  ExpectAllReleased();
}

// Converts model 1 and then model 2 of the same file. Each gets its own log under its base name,
// but the messages file is expected to hold only the second conversion's text, so each conversion
// starts it anew.
TEST_F(ConversionStepsTest, TwoConversionsInARowLeaveOnlyTheSecondsMessages) {
  const std::string path = WriteModels("two.model", {"FIRST", "SECOND"});
  for (int model : {1, 2}) {
    ReportingWriter writer;
    EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, model, &writer), kConversionDone);
  }
  const std::string messages = Read("STDERR.QFG");
  EXPECT_THAT(messages, HasSubstr("> Model : SECOND (2)"));
  EXPECT_THAT(messages, Not(HasSubstr("FIRST")));
  EXPECT_TRUE(Exists("FIRST.log"));
  EXPECT_TRUE(Exists("SECOND.log"));
  ExpectAllReleased();
}

TEST_F(ConversionStepsTest, ATruncatedFileShowsTheEndpeekHint) {
  std::vector<catia_testing::ContainerEntry> entries;
  catia_testing::ModelWriter w;
  entries.push_back(w.Entry("CUT"));
  auto bytes = catia_testing::WriteContainer(entries);
  const auto offsets = catia_testing::ExpectedOffsets(entries).front();
  // The file is cut halfway through the first entry's directory. For example, a directory at
  // offset 1024 with length 512 leaves 1280 bytes.
  bytes.resize(static_cast<std::size_t>(offsets.directory_offset + offsets.directory_length / 2));
  const std::string path = dir_.Write("cut.model", bytes);
  // The scripted user presses OK on the box captioned "Error 8002"; the transcript's first entry
  // then records that box, its text, its icon and the button chosen.
  ui_->Answer(IDOK, "Error 8002");
  ReportingWriter writer;
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionLoadFailed);
  EXPECT_EQ(ui_->Transcript().at(0),
            "MessageBox caption=\"Error 8002\" text=\"File Invalid, may be incomplete. Test it using endpeek.exe\" "
            "buttons=OK icon=error -> OK");
  EXPECT_THAT(Read("STDERR.QFG"), HasSubstr("\n> ERROR #8002 in gimrea \n"));
  // A failed load never reaches the writer, not even its Init.
  EXPECT_EQ(writer.calls().size(), 0u);
  ExpectAllReleased();
}

TEST_F(ConversionStepsTest, AModelBeyondTheFileFailsWithoutABox) {
  const std::string path = WriteModels("one.model", {"ONLY"});
  // Model numbers 2, 0 and -1 all lie outside a file of one model, and each must end as a load
  // failure.
  for (int model : {2, 0, -1}) {
    ReportingWriter writer;
    EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, model, &writer), kConversionLoadFailed);
  }
  // Before its names are known, a conversion's log takes the CATIA file's name.
  EXPECT_TRUE(Exists("one.log"));
  // The reader report is removed even when the load fails.
  EXPECT_FALSE(Exists("lect.rap"));
  ExpectAllReleased();
}

// A file that cannot be opened ends the conversion before any report or scratch file of these
// names is touched, and before a log is made.
TEST_F(ConversionStepsTest, AMissingFileTouchesNoReportOfTheUser) {
  // The user's own files of these names stay as they were.
  for (const char* name : {"lect.rap", "ecrit.rap", "fpar", "fdir"}) std::ofstream(dir_.Path(name)) << "mine";
  ReportingWriter writer;
  EXPECT_EQ(convert_model(dir_.Path("missing.model").c_str(), 0, nullptr, 1, &writer), kConversionCannotOpen);
  for (const char* name : {"lect.rap", "ecrit.rap", "fpar", "fdir"}) EXPECT_EQ(Read(name), "mine") << name;
  EXPECT_FALSE(Exists("missing.log"));
  ExpectAllReleased();
}

TEST_F(ConversionStepsTest, TheUsersScratchFilesSurviveAConversion) {
  // The user's fpar and fdir must keep their text through a full conversion, not only through a
  // failed one.
  std::ofstream(dir_.Path("fpar")) << "mine";
  std::ofstream(dir_.Path("fdir")) << "mine";
  const std::string path = WriteModels("keep.model", {"KEEP"});
  ReportingWriter writer;
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionDone);
  EXPECT_EQ(Read("fpar"), "mine");
  EXPECT_EQ(Read("fdir"), "mine");
}

// The writer throws from Init, and the exception leaves convert_model. Everything must still be
// released, the log written and the reader report removed, so the clean-up runs while the
// exception unwinds.
TEST_F(ConversionStepsTest, AWriterThatThrowsLeavesNothingBehind) {
  const std::string path = WriteModels("throw.model", {"THROW"});
  ReportingWriter writer(true);
  EXPECT_THROW(convert_model(path.c_str(), 0, nullptr, 1, &writer), std::runtime_error);
  ExpectAllReleased();
  EXPECT_TRUE(Exists("THROW.log"));
  EXPECT_FALSE(Exists("lect.rap"));
  // The next conversion starts afresh.
  ReportingWriter next;
  // A second conversion that succeeds shows that no state of the one that threw is carried over.
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &next), kConversionDone);
  ExpectAllReleased();
}

TEST_F(ConversionStepsTest, AbortDuringTheInventoryEndsWithTheLog) {
  const std::string path = WriteModels("abort.model", {"ABORT"});
  // Cancel is pressed on the progress dialog at its first pump, during the inventory step, before
  // the writer is ever called.
  ui_->Answer(DialogAnswer("Catia ->SolidWorks").AfterPumps(0).Press(IDCANCEL));
  ReportingWriter writer;
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionCancelled);
  // cancel_flag is expected to stay at 1 after the conversion returns.
  EXPECT_EQ(cancel_flag, 1);
  EXPECT_EQ(writer.calls().size(), 0u);
  EXPECT_TRUE(Exists("ABORT.log"));
  // The log names the step that was running and the zero entities processed by then.
  EXPECT_THAT(Read("ABORT.log"), HasSubstr("\n> Conversion aborted by the user during 5> INVENTAIRE : 0 entities processed\n"));
  EXPECT_FALSE(Exists("lect.rap"));
  EXPECT_FALSE(Exists("ecrit.rap"));
  ExpectAllReleased();
}

// Abort pressed while the walker writes: the walk stops at its next report.
class AbortingWriter : public ReportingWriter {
 public:
  // Sets the flag only after the base Init has written its line to the writer report, so the walk
  // stops at its next report with no part saved.
  void Init(bool plane_flag, bool analytic_flag) override {
    ReportingWriter::Init(plane_flag, analytic_flag);
    cancel_flag = 1;
  }
};

TEST_F(ConversionStepsTest, AbortDuringTheWritingIsAFailedWrite) {
  const std::string path = WriteModels("late.model", {"LATE"});
  AbortingWriter writer;
  // A cancel during the writing returns kConversionWriteFailed, not kConversionCancelled.
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionWriteFailed);
  EXPECT_EQ(writer.Count("SavePart"), 0u);
  EXPECT_THAT(Read("LATE.log"), HasSubstr(kWriterLine));
  ExpectAllReleased();
}

// Abort pressed as the second of three boxes starts: the first box's part is
// saved, and the log and the tally count its six faces as processed.
class SecondPartAbortingWriter : public ReportingWriter {
 public:
  // The flag is set as the second part document starts, after the first part has gone through to
  // SavePart.
  void NewPartDocument() override {
    ReportingWriter::NewPartDocument();
    if (Count("NewPartDocument") == 2) cancel_flag = 1;
  }
};

TEST_F(ConversionStepsTest, AbortDuringTheWritingLogsHowFarTheConversionGot) {
  const std::string path = dir_.Write("boxes.model", import_bench::BoxesModel(3));
  SecondPartAbortingWriter writer;
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionWriteFailed);
  ASSERT_EQ(writer.Count("SavePart"), 1u);
  std::size_t saved_faces = 0;
  // Counts BeginFace calls up to the first SavePart, which are the faces of the one saved part.
  for (const auto& call : writer.calls()) {
    if (call.name == "SavePart") break;
    saved_faces += call.name == "BeginFace";
  }
  EXPECT_EQ(saved_faces, 6u) << "a box";
  // The tally's processed entities must equal those six faces, which both the log and the messages
  // report during step 8.
  EXPECT_EQ(last_conversion_tally().processed_entities, static_cast<int>(saved_faces));
  // The log is named after the base name the conversion set, not after the file.
  const std::string log = Read(output_base_name + std::string(".log"));
  EXPECT_THAT(log, HasSubstr("\n> Conversion aborted by the user during 8> TRAITEMENT FICHIER : 6 entities processed\n"))
      << log;
  EXPECT_THAT(Read("STDERR.QFG"), HasSubstr("> Conversion aborted by the user during 8> TRAITEMENT FICHIER : 6 "));
  ExpectAllReleased();
}

TEST_F(ConversionStepsTest, UnitFactorIsTheModelUnitTimesScaleFactor) {
  // The scale factor is stored in the registry before the conversion reads its options.
  write_option(kScaleFactor, 2.0);
  struct UnitCase {
    double unit;
    double factor;
  };
  // The expected factor is unit × scale / 1000: 25.4 × 2 / 1000 = 0.0508, and 1 × 2 / 1000 =
  // 0.002.
  for (const UnitCase c : {UnitCase{25.4, 0.0508}, UnitCase{1.0, 0.002}}) {
    // Each case rewrites unit.model with its own unit.
    const std::string path = WriteModels("unit.model", {"UNIT"}, c.unit);
    ReportingWriter writer;
    EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionDone);
    EXPECT_DOUBLE_EQ(unit_factor, c.factor);
  }
}

// The smallest int as a flag once overflowed `1 - value`; an infinite scale
// made every length infinite.
TEST_F(ConversionStepsTest, OptionsOutOfRangeTakeTheirDefaultsOrBoundsAndAreLogged) {
  // The options are stored as text so the conversion parses them itself: the two extreme ints, a
  // word, a negative scale and a knit gap past its bound.
  const std::pair<const char*, const char*> stored[] = {{kConvertPlanarSurfaces, "-2147483648"},
                                                        {kConvertAnalyticalSurfaces, "2147483647"},
                                                        {kUseOLEDM2SW, "yes"},
                                                        {kScaleFactor, "-3"},
                                                        {kKnitGapWidth, "0.05"}};
  for (const auto& [name, text] : stored) write_option_text(name, text);
  const std::string path = WriteModels("options.model", {"OPTIONS"});
  ReportingWriter writer;
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionDone);
  const auto* init = writer.Find("Init");
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init->integers, (std::vector<std::int64_t>{1, 1}));  // planes as B-splines, no analytic surfaces
  EXPECT_DOUBLE_EQ(unit_factor, 0.001);                            // millimetres, scale 1
  const std::string log = Read("OPTIONS.log");
  // Each bad option gets one log line with its stored text and the value used; text that is no
  // number is worded differently from a number out of range.
  EXPECT_THAT(log, HasSubstr("Option ConvertPlanarSurfaces: \"-2147483648\" is out of range, 0 used instead"));
  EXPECT_THAT(log, HasSubstr("Option ConvertAnalyticalSurfaces: \"2147483647\" is out of range, 0 used instead"));
  EXPECT_THAT(log, HasSubstr("Option UseOLEDM2SW: \"yes\" is no number, 1 used instead"));
  EXPECT_THAT(log, HasSubstr("Option ScaleFactor: \"-3\" is out of range, 1 used instead"));
  // A knit gap past its bound reads as the bound, not as the default.
  EXPECT_THAT(log, HasSubstr("Option KnitGapWidth: \"0.05\" is beyond the option's bounds, 0.01 used instead"));
  // An option not stored in the registry gets no log line.
  EXPECT_THAT(log, Not(HasSubstr("Option GetMaskedEntities")));
  ExpectAllReleased();
}

TEST_F(ConversionStepsTest, TheConfigurationFileBesideTheModuleIsRead) {
  // A module deep in long folders: the joined path is never cut.
  const std::filesystem::path deep =
      std::filesystem::path(dir_.Path(std::string(200, 'a'))) / std::string(200, 'b');
  std::filesystem::create_directories(deep);
  // The module path must be set before the conversion, since config.qfg is looked up beside the
  // module.
  set_module_path((deep / "Brenvik.so").string());
  // With this key, the messages are expected to carry no "Output file" line.
  std::ofstream(deep / "config.qfg") << "[SCISSION FICHIER]\nPAR_410=1\n";
  const std::string path = WriteModels("config.model", {"CONFIG"});
  ReportingWriter writer;
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionDone);
  // The expected name is the full joined path, over 400 characters long.
  EXPECT_EQ(config_file_name(), (deep / "config.qfg").string());
  EXPECT_THAT(Read("STDERR.QFG"), Not(HasSubstr("> Output file")));
}

// Keys of the configuration file decide what reaches the writer: the domain
// filter's SOLID and FACES leave out the model's solid and, with it, its face.
TEST_F(ConversionStepsTest, AConfigurationKeyChangesWhatReachesTheWriter) {
  const std::filesystem::path module_folder = dir_.Path("module");
  std::filesystem::create_directories(module_folder);
  set_module_path((module_folder / "Brenvik.so").string());
  const std::string path = WriteModels("filter.model", {"FILTER"});
  for (const char* faces : {"0", "1"}) {
    SCOPED_TRACE(faces);
    // config.qfg is rewritten on each pass, with SOLID and FACES both 0 or both 1.
    std::ofstream(module_folder / "config.qfg") << "[FILTRAGE DE DOMAINE]\nSOLID=" << faces << "\nFACES=" << faces << "\n";
    ReportingWriter writer;
    EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionDone);
    // With "1", nothing reaches BeginFace or SavePart; with "0", the one face and its part go
    // through.
    EXPECT_EQ(writer.Count("BeginFace"), faces[0] == '1' ? 0u : 1u);
    EXPECT_EQ(writer.Count("SavePart"), faces[0] == '1' ? 0u : 1u);
  }
  ExpectAllReleased();
}

TEST_F(ConversionStepsTest, ALongPathWithBlanksIsConvertedWhole) {
  // The folder name has blanks and 240 x's, so the full path passes 255 characters, which the
  // ASSERT checks before converting.
  const std::filesystem::path folder = std::filesystem::path(dir_.Path("with blanks " + std::string(240, 'x')));
  std::filesystem::create_directories(folder);
  // WriteModels gets the relative name and writes it under dir_; dir_.Path then gives the full
  // path used for the conversion.
  const std::string name = (std::filesystem::path("with blanks " + std::string(240, 'x')) / "ENGINE BLOCK.model").string();
  WriteModels(name, {"BLANKS"});
  const std::string path = dir_.Path(name);
  ASSERT_GT(path.size(), 255u);
  ReportingWriter writer;
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, &writer), kConversionDone);
  // The log takes the stored model name BLANKS, not the file's name.
  EXPECT_TRUE(Exists("BLANKS.log"));
}

TEST_F(ConversionStepsTest, AMissingWriterIsAFailedWrite) {
  const std::string path = WriteModels("none.model", {"NONE"});
  // A null writer gives kConversionWriteFailed even though the load succeeds, and everything must
  // still be released.
  EXPECT_EQ(convert_model(path.c_str(), 0, nullptr, 1, nullptr), kConversionWriteFailed);
  ExpectAllReleased();
}

}  // namespace
}  // namespace ov::catia
