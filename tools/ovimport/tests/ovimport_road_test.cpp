// What a user meets around the import itself: help, a folder that cannot be
// written, model numbers the file lacks, long names, the documents of an
// earlier run, and the paths and command ovimport prints.
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>

#include "catia_testing/acceptance_models.h"
#include "import_programs.h"
#include "platform/registry.h"
#include "testing/vrml_mesh.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class OvimportRoadTest : public ImportProgramTest {
 protected:
  void ExpectNoDocuments(const fs::path& folder) {
    for (const std::string& name : Listing(folder)) {
      EXPECT_THAT(name, Not(HasSubstr(".ovp"))) << name;
      EXPECT_THAT(name, Not(HasSubstr(".wrl"))) << name;
    }
  }
};

TEST_F(OvimportRoadTest, HelpPrintsTheUsageWithStatusZero) {
  for (const char* asked : {"--help", "-h"}) {
    const auto run = Run("ovimport", {"a.model", asked, "--bogus"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.output, ::testing::StartsWith("usage: ovimport FILE.model"));
    EXPECT_THAT(run.output, HasSubstr("--models N,..."));
    EXPECT_THAT(run.output, HasSubstr("130 aborted by the user"));
    EXPECT_EQ(run.errors, "");
  }
  const auto bad = Run("ovimport", {});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_THAT(bad.errors, HasSubstr("usage: ovimport"));
}

// A read-only file system's folder: not even root may write there. The
// import never starts, so the reader's reports are not attempted either.
TEST_F(OvimportRoadTest, FolderThatCannotBeWrittenIsNamedBeforeTheImport) {
  const fs::path locked = "/sys";
  if (!fs::is_directory(locked)) GTEST_SKIP() << "no /sys here";
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const auto run = Run("ovimport", {file, "--out", locked.string()});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("ovimport: /sys cannot be written ("));
  EXPECT_THAT(run.errors, Not(HasSubstr("no model")));
  EXPECT_THAT(run.errors + run.output, Not(HasSubstr("lect.rap")));
}

// File order ZETA BOX, ALPHA TOP, MIDDLE BOX; the chooser sorts them by name.
Bytes ThreeModels() {
  return Joined({Renamed("box_mm", "ZETA BOX"), Renamed("curved_top", "ALPHA TOP"), Renamed("box_mm", "MIDDLE BOX")});
}

TEST_F(OvimportRoadTest, ModelNumbersTheFileLacksAreRefusedWithTheModelsListed) {
  const std::string file = Write("three.model", ThreeModels());
  const auto run = Run("ovimport", {file, "--models", "2,9", "--out", "out"});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("--models 2,9: " + file + " holds 3 models, so there is no model 9; their "
                                    "numbers are 1 to 3:\n  1  ALPHA TOP\n  2  MIDDLE BOX\n  3  ZETA BOX\n"));
  EXPECT_THAT(run.errors, Not(HasSubstr("has no entry")));
  EXPECT_THAT(run.errors, Not(HasSubstr("no model of it gave a solid")));
  // Nothing was converted: no model's log.
  for (const std::string& name : Listing(work_ / "out")) EXPECT_THAT(name, Not(HasSubstr(".log"))) << name;
  ExpectNoDocuments(work_ / "out");

  const auto chosen = Run("ovimport", {file, "--models", "3,1", "--out", "out"});
  ASSERT_EQ(chosen.exitCode, 0) << chosen.output << chosen.errors;
  EXPECT_THAT(chosen.output, HasSubstr("three.ovp: assembly document, 2 solids"));
}

TEST_F(OvimportRoadTest, ModelNumberPastTheOneModelOfAFileIsRefused) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const auto run = Run("ovimport", {file, "--models", "2"});
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr(file + " holds one model, so there is no model 2; its number is 1"));
  ExpectNoDocuments(work_);
}

// The temporary names once grew from the base name (BASE.ovp.partPID, and
// the writer's own suffix after it) past the 255 bytes a name may have.
TEST_F(OvimportRoadTest, BaseNamesAsLongAsTheFolderTakesAreImported) {
  for (const std::size_t length : {233u, 249u}) {
    const std::string base(length, 'b');
    const std::string file = Write(base + ".model", Renamed("box_mm", "BOX"));
    const auto run = Run("ovimport", {file, "--out", "out"});
    ASSERT_EQ(run.exitCode, 0) << length << run.output << run.errors;
    EXPECT_TRUE(fs::exists(work_ / "out" / (base + ".ovp"))) << length;
    EXPECT_TRUE(fs::exists(work_ / "out" / (base + ".wrl"))) << length;
  }
}

// The drawing cannot be put in place (a folder of its name is in the way):
// the part document an earlier run made stays as it was.
TEST_F(OvimportRoadTest, EarlierDocumentsStayWhenTheNewPairCannotBePutInPlace) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  ASSERT_EQ(Run("ovimport", {file}).exitCode, 0);
  const std::string earlier = Read(work_ / "box.ovp");
  ASSERT_FALSE(earlier.empty());
  fs::remove(work_ / "box.wrl");
  fs::create_directories(work_ / "box.wrl" / "in the way");
  Write("box.model", Renamed("curved_top", "CURVED TOP"));
  const auto run = Run("ovimport", {file});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_THAT(run.errors, HasSubstr("cannot put the documents in place"));
  EXPECT_EQ(Read(work_ / "box.ovp"), earlier);
  EXPECT_TRUE(fs::is_directory(work_ / "box.wrl" / "in the way"));
  EXPECT_THAT(Listing(work_), ::testing::Each(Not(HasSubstr(".ovimport"))));
}

TEST_F(OvimportRoadTest, MessagesNameCleanPathsAndAViewerCommandAShellTakes) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  fs::create_directories(work_ / "it's here");
  const auto run = Run("ovimport", {"./box.model", "--out", "./it's here/../it's here/."});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  const std::string folder = (work_ / "it's here").string();
  EXPECT_THAT(run.output, HasSubstr("made " + folder + "/box.ovp: part document, 1 solid\n"));
  EXPECT_THAT(run.output, HasSubstr("(view3dscene '" + (work_ / "it'\\''s here").string() + "/box.wrl')"));
  EXPECT_THAT(run.output, HasSubstr("the import's reports are in " + folder + "\n"));
  EXPECT_THAT(run.output, Not(HasSubstr("/./")));
  EXPECT_THAT(run.output, Not(HasSubstr("/../")));
}

// The bundled tetrahedron scaled to a micrometre: a solid whose drawing has
// come out empty (tolerances fixed in metres). Whatever the faceter makes of
// it, ovimport never calls an empty drawing made: either the drawing holds
// the model's faces, or the run fails, says so and leaves no document.
TEST_F(OvimportRoadTest, AnEmptyDrawingIsNeverCalledMade) {
  // The add-in's options, as the README names them; this run's registry is
  // the test's own.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orvane\\Brenvik", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char* scale = "0.001";
  RegSetValueExA(key, "ScaleFactor", 0, REG_SZ, reinterpret_cast<const BYTE*>(scale),
                 static_cast<DWORD>(std::strlen(scale) + 1));
  RegCloseKey(key);
  const fs::path sample = fs::path(OV_SAMPLES_DIR) / "tetra.model";
  const auto run = Run("ovimport", {sample.string(), "--out", "out"});
  if (run.exitCode == 0) {
    EXPECT_THAT(run.output, HasSubstr("tetra.ovp: part document, 1 solid"));
    const auto bodies = testing::ReadVrmlBodies(Read(work_ / "out" / "tetra.wrl"));
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_GE(bodies[0].polygons.size(), 4u);
    return;
  }
  EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("nothing made of " + sample.string() + ": the drawing of its 1 solid is empty"));
  EXPECT_THAT(run.output, Not(HasSubstr("made ")));
  ExpectNoDocuments(work_ / "out");
  EXPECT_THAT(Listing(work_ / "out"), ::testing::Each(Not(HasSubstr(".ovimport"))));
}

}  // namespace
}  // namespace ov::import_test
