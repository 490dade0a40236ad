// The import entry: the model choice, one writer per chosen model, cancel,
// refused files and the support box.
#include "catia/import_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "catia/progress.h"
#include "catia_testing/container_writer.h"
#include "conversion_fixture.h"
#include "platform/library.h"
#include "platform/shell.h"

namespace ov::catia {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The names under which a writer saved its parts and its assembly.
struct SavedNames {
  // Drives import_models and open_models against container files built by WriteModels, with ui_
  // answering dialogs from a script and a writer factory that counts the writers it makes. Each
  // NamingWriter reads its own call log when destroyed and appends the part and assembly names it
  // saved, so saved_ fills in the order the writers go. The tests cover one model without the
  // chooser, refused files, a cancel in the chooser or in progress, ordering by name, models
  // sharing one name, a throwing or missing writer ending in the support box, path text per
  // platform, and the entry points the built library exports. Most tests end with
  // ExpectAllReleased.
  std::vector<std::string> parts, assemblies;
  bool operator==(const SavedNames&) const = default;
};

// gtest finds this through argument-dependent lookup, so a failed EXPECT_EQ on SavedNames prints
// both name lists instead of raw bytes.
void PrintTo(const SavedNames& n, std::ostream* out) {
  *out << "parts " << ::testing::PrintToString(n.parts) << " assemblies " << ::testing::PrintToString(n.assemblies);
}

// A reporting writer that, as it goes, hands over what it saved.
class NamingWriter : public ReportingWriter {
 public:
  NamingWriter(bool throws, std::vector<SavedNames>* saved) : ReportingWriter(throws), saved_(saved) {}
  // Names are gathered at destruction, so every call the writer received is seen; texts.at(0)
  // requires each such call to carry at least one text slot, and an empty slot is skipped.
  ~NamingWriter() override {
    SavedNames names;
    for (const auto& call : calls()) {
      if (call.name == "SavePart" && call.texts.at(0)) names.parts.push_back(*call.texts[0]);
      if (call.name == "BeginAssembly" && call.texts.at(0)) names.assemblies.push_back(*call.texts[0]);
    }
    saved_->push_back(std::move(names));
  }

 private:
  std::vector<SavedNames>* saved_;
};

class ImportEntryTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    // made_ counts every writer made, even one whose model never converts.
    set_writer_factory([this]() -> std::unique_ptr<CModelWriter> {
      ++made_;
      // throwing_ is read when each writer is made, so setting it before import_models affects
      // every writer of that import.
      return std::make_unique<NamingWriter>(throwing_, &saved_);
    });
  }
  int made_ = 0;
  bool throwing_ = false;
  std::vector<SavedNames> saved_;  // per writer, in the order they went
};

TEST_F(ImportEntryTest, OneModelIsConvertedWithoutTheChooser) {
  // A path with blanks is taken whole.
  const std::string path = WriteModels("my part one.model", {"ONE.MODEL"});
  // import_models returns 1 here and in cancelled imports, and 0 for refused files and for imports
  // ended by the support box.
  EXPECT_EQ(import_models(path), 1);
  EXPECT_EQ(made_, 1);
  EXPECT_TRUE(Exists("ONE.log"));
  EXPECT_THAT(Read("STDERR.QFG"), HasSubstr("> Model : ONE.MODEL (1)"));
  ExpectAllReleased();
}

TEST_F(ImportEntryTest, AFileWithoutModelsIsRefused) {
  catia_testing::ContainerEntry other;
  other.is_model = false;
  other.name = "NOTES";
  struct Refused {
    std::string path;
    const char* box;
  };
  // A missing file and a container whose only entry is not a model are refused with different
  // codes in the box text.
  const Refused cases[] = {
      {dir_.Path("missing.model"), "File invalid.#-1"},
      {dir_.Write("empty.model", catia_testing::WriteContainer({other})), "File invalid.#-2"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.box);
    // The transcript is cleared per case, so at(0) is this case's box.
    ui_->ClearTranscript();
    ui_->Answer(IDOK, "Fatal...");
    EXPECT_EQ(import_models(c.path), 0);
    EXPECT_EQ(ui_->Transcript().at(0),
              std::string("MessageBox caption=\"Fatal...\" text=\"") + c.box + "\" buttons=OK icon=error -> OK");
  }
  EXPECT_EQ(made_, 0);
  ExpectAllReleased();
}

TEST_F(ImportEntryTest, AbortDuringTheFirstOfThreeModelsSkipsTheRest) {
  const std::string path = WriteModels("three.model", {"ALPHA", "BRAVO", "CHARLIE"});
  ui_->Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {0, 1, 2}).Press(IDOK));
  // The progress dialog is cancelled after zero pumps, that is, at its first chance during ALPHA.
  ui_->Answer(DialogAnswer("Catia ->SolidWorks").AfterPumps(0).Press(IDCANCEL));
  EXPECT_EQ(import_models(path), 1);
  // A writer is made for each chosen model, but only the first converts.
  EXPECT_EQ(made_, 3);
  EXPECT_THAT(Read("STDERR.QFG"), HasSubstr("> Model : ALPHA (1)"));
  EXPECT_TRUE(Exists("ALPHA.log"));
  EXPECT_FALSE(Exists("BRAVO.log"));
  EXPECT_FALSE(Exists("CHARLIE.log"));
  ExpectAllReleased();
}

TEST_F(ImportEntryTest, ChosenModelsConvertInTheOrderOfTheirNames) {
  const std::string path = WriteModels("three.model", {"ZULU", "YANKEE", "XRAY"});
  // The chooser lists models sorted by name (XRAY, YANKEE, ZULU), so rows 0 and 2 pick XRAY and
  // ZULU, and saved_ shows them converting in that order.
  ui_->Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {0, 2}).Press(IDOK));
  EXPECT_EQ(import_models(path), 1);
  EXPECT_EQ(made_, 2);
  EXPECT_TRUE(Exists("XRAY.log"));
  EXPECT_TRUE(Exists("ZULU.log"));
  EXPECT_FALSE(Exists("YANKEE.log"));
  EXPECT_THAT(Read("STDERR.QFG"), HasSubstr("> Model : ZULU (1)"));  // the last one converted
  ASSERT_EQ(saved_.size(), 2u);
  // Each writer saves one part, <model>_0.sldprt, and begins one assembly named after the model.
  EXPECT_EQ(saved_[0], (SavedNames{{"XRAY_0.sldprt"}, {"XRAY"}}));
  EXPECT_EQ(saved_[1], (SavedNames{{"ZULU_0.sldprt"}, {"ZULU"}}));
}

TEST_F(ImportEntryTest, ModelsOfOneNameAreEachConvertedOnce) {
  // Listed as OTHER, TWIN (model 1), TWIN (model 3).
  const std::string path = WriteModels("twins.model", {"TWIN", "OTHER", "TWIN"});
  ui_->Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {1, 2}).Press(IDOK));
  std::vector<int> chosen;
  EXPECT_EQ(open_models(path.c_str(), 0, &chosen), 2);
  // chosen holds the model numbers within the file (1 and 3), not the chooser rows picked.
  EXPECT_THAT(chosen, ElementsAre(1, 3));
  // open_models leaves the models open; close_models releases them before the check.
  close_models();
  ExpectAllReleased();

  ui_->Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {1, 2}).Press(IDOK));
  EXPECT_EQ(import_models(path), 1);
  EXPECT_EQ(made_, 2);
  EXPECT_THAT(Read("STDERR.QFG"), HasSubstr("> Model : TWIN (3)"));  // the second conversion's
  // The second TWIN's log does not replace the first's.
  EXPECT_TRUE(Exists("TWIN.log"));
  // The second TWIN's conversion takes the name TWIN_2 for its log and documents.
  EXPECT_TRUE(Exists("TWIN_2.log"));
  ASSERT_EQ(saved_.size(), 2u);
  EXPECT_EQ(saved_[0], (SavedNames{{"TWIN_0.sldprt"}, {"TWIN"}}));
  EXPECT_EQ(saved_[1], (SavedNames{{"TWIN_2_0.sldprt"}, {"TWIN_2"}})) << "the second TWIN's documents replace nothing";
  ExpectAllReleased();

  // A new import hands the names out afresh.
  ui_->Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {1}).Press(IDOK));
  EXPECT_EQ(import_models(path), 1);
  // The naming restarts with each import, so converting TWIN again writes TWIN.log rather than
  // TWIN_3.log.
  EXPECT_FALSE(Exists("TWIN_3.log"));
}

TEST_F(ImportEntryTest, CancelInTheChooserConvertsNothing) {
  const std::string path = WriteModels("two.model", {"A", "B"});
  ui_->Answer(DialogAnswer("Catia to SOLIDWORKS").Press(IDCANCEL));
  EXPECT_EQ(import_models(path), 1);
  // No model is chosen, so no writer is made, yet the import still returns 1.
  EXPECT_EQ(made_, 0);
  ExpectAllReleased();
}

TEST_F(ImportEntryTest, AWriterThatThrowsEndsTheImportWithTheSupportBox) {
  throwing_ = true;
  const std::string path = WriteModels("two.model", {"FIRST", "SECOND"});
  ui_->Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {0, 1}).Press(IDOK));
  ui_->Answer(IDOK, "Orvane Product Support Information");
  EXPECT_EQ(import_models(path), 0);
  EXPECT_EQ(ui_->Transcript().back(),
            "MessageBox caption=\"Orvane Product Support Information\" text=\"Unhandled condition from Catia To "
            "SolidWorks. \\nAsk for support at support@orvane.com\" buttons=OK icon=information -> OK");
  // The first writer's throw ends the import before a second writer is made.
  EXPECT_EQ(made_, 1);  // the second model is not converted
  ExpectAllReleased();
}

TEST_F(ImportEntryTest, WithoutAWriterTheImportEndsWithTheSupportBox) {
  // With an empty factory no writer can be made, so even a single-model file ends in the support
  // box and returns 0.
  set_writer_factory({});
  const std::string path = WriteModels("one.model", {"ONE"});
  ui_->Answer(IDOK, "Orvane Product Support Information");
  EXPECT_EQ(import_models(path), 0);
  ExpectAllReleased();
}

TEST(ImportPathText, WideOnNtNarrowElsewhere) {
  // The OS version is global; it is restored afterwards so later tests see the real platform.
  const OsVersion previous = CurrentOsVersion();
  const std::u16string wide = u"C:\\CAT\\ENGINE BLOCK.model";
  EXPECT_EQ(import_path_text(wide.c_str()), "C:\\CAT\\ENGINE BLOCK.model");  // the blank stays
  OsVersion nine = previous;
  nine.platform = VER_PLATFORM_WIN32_WINDOWS;
  // With the VER_PLATFORM_WIN32_WINDOWS platform, import_path_text takes the argument as narrow
  // text.
  SetOsVersion(nine);
  EXPECT_EQ(import_path_text("C:\\CAT\\ENGINE BLOCK.model"), "C:\\CAT\\ENGINE BLOCK.model");
  SetOsVersion(previous);
  EXPECT_EQ(import_path_text(nullptr), "");
}

TEST_F(ImportEntryTest, TheModuleExportsTheImport) {
  // Loads the built library and resolves the exported functions by name, so the entry points are
  // tested as the host calls them.
  const HMODULE module = LoadLibraryA((ov::testing::BinDir() + "/Brenvik.so").c_str());
  ASSERT_NE(module, nullptr) << LastLibraryError();
  using ConfigurationFn = int (*)();
  using OpenFn = int (*)(const void*);
  const auto configuration = reinterpret_cast<ConfigurationFn>(GetProcAddress(module, "Configuration_32"));
  const auto open = reinterpret_cast<OpenFn>(GetProcAddress(module, "CatiaFelsmarkOpen"));
  ASSERT_NE(configuration, nullptr);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(configuration(), 0);
  // The host passes a wide path on Windows NT; a missing file is refused.
  const std::u16string missing = u"/no such folder/ENGINE BLOCK.model";
  ui_->Answer(IDOK, "Fatal...");
  // The exported open refuses the missing file with the same box that import_models shows.
  EXPECT_EQ(open(missing.c_str()), 0);
  EXPECT_EQ(ui_->Transcript().at(0), "MessageBox caption=\"Fatal...\" text=\"File invalid.#-1\" buttons=OK icon=error -> OK");
  FreeLibrary(module);
}

}  // namespace
}  // namespace ov::catia
