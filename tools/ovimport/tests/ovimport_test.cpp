// ovimport as a user runs it: the documents it makes of good, several-model,
// model-less and damaged files, what it says, and that it leaves nothing
// half-written.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "catia_testing/acceptance_models.h"
#include "catia_testing/drawn_solids.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/corrupter.h"
#include "catia_testing/size_and_apex_models.h"
#include "import_programs.h"
#include "testing/vrml_mesh.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using catia_testing::KnownSolid;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class OvimportTest : public ImportProgramTest {
 protected:
  // The drawing's bodies against the solids they stand for, each body
  // matched to the solid whose box is nearest (an assembly draws its
  // instances in an order of its own): closed, their volume and box the
  // model's.
  void ExpectDrawn(const fs::path& wrl, const std::vector<KnownSolid>& solids) {
    const std::string text = Read(wrl);
    ASSERT_THAT(text, ::testing::StartsWith("#VRML V2.0"));
    catia_testing::ExpectDrawnAsKnown(text, solids);
    const std::string reader = testing::FindTool("tovrmlx3d");
    if (reader.empty()) return;
    const auto read = testing::RunTool(reader, {wrl.string()}, work_.string());
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.errors, "");
  }

  // No document, and no temporary file, in the folder.
  void ExpectNoDocuments(const fs::path& folder) {
    for (const std::string& name : Listing(folder)) {
      EXPECT_THAT(name, ::testing::Not(HasSubstr(".ovp")));
      EXPECT_THAT(name, ::testing::Not(HasSubstr(".wrl")));
    }
  }
};

TEST_F(OvimportTest, PartWithACurvedFaceBecomesADocumentAndItsClosedDrawing) {
  const std::string file = Write("curved.model", Renamed("curved_top", "CURVED TOP"));
  const auto run = Run("ovimport", {file, "--out", "out"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("made " + (work_ / "out" / "curved.ovp").string() + ": part document, 1 solid"));
  EXPECT_THAT(run.output, HasSubstr("view3dscene " + (work_ / "out" / "curved.wrl").string()));
  // The documents and the import's reports, all in the out folder.
  EXPECT_THAT(Listing(work_ / "out"),
              ElementsAre("CURVED_TOP.log", "STDERR.QFG", "curved.STDERR.QFG", "curved.dependance.rap", "curved.ovp",
                          "curved.wrl", "dependance.rap"));
  EXPECT_THAT(Listing(work_), ElementsAre("curved.model", "out"));
  ExpectDrawn(work_ / "out" / "curved.wrl", catia_testing::MakeAcceptanceModel("curved_top").solids);
}

// The main job's first sample: the tetrahedron with corners at the origin
// and 1 mm along each axis.
TEST_F(OvimportTest, BundledTetrahedronIsDrawnClosedOutwardAndInPlace) {
  const fs::path sample = fs::path(OV_SAMPLES_DIR) / "tetra.model";
  const auto run = Run("ovimport", {sample.string(), "--out", "."});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  KnownSolid tetrahedron;
  tetrahedron.box.min = {0, 0, 0};
  tetrahedron.box.max = {1e-3, 1e-3, 1e-3};
  tetrahedron.volume = 1e-9 / 6;
  ExpectDrawn(work_ / "tetra.wrl", {tetrahedron});
}

TEST_F(OvimportTest, PlacedCopiesBecomeAnAssemblyDrawnInTheirPlaces) {
  const std::string file = Write("copies.model", Renamed("ditto", "BOX COPIES"));
  const auto run = Run("ovimport", {file, "--out", "."});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("copies.ovp: assembly document, 2 solids"));
  ExpectDrawn(work_ / "copies.wrl", catia_testing::MakeAcceptanceModel("ditto").solids);
}

// File order ZETA BOX, ALPHA TOP; the chooser lists ALPHA TOP first.
Bytes TwoModels() { return Joined({Renamed("box_mm", "ZETA BOX"), Renamed("curved_top", "ALPHA TOP")}); }

TEST_F(OvimportTest, SeveralModelsUnattendedAreAllConvertedInTheChoosersOrder) {
  const std::string file = Write("two.model", TwoModels());
  const auto run = Run("ovimport", {file});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  // Said in the file's kept messages, not on the terminal.
  EXPECT_THAT(Read(work_ / "two.STDERR.QFG"), HasSubstr("no one to choose, so all 2 models are converted"));
  EXPECT_THAT(run.output, HasSubstr("two.ovp: assembly document, 2 solids"));
  ExpectDrawn(work_ / "two.wrl", {catia_testing::MakeAcceptanceModel("curved_top").solids[0],
                                  catia_testing::MakeAcceptanceModel("box_mm").solids[0]});
}

struct Choice {
  const char* models;
  const char* acceptanceModel;  // what the one chosen entry is
};

class OvimportChoiceTest : public OvimportTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(OvimportChoiceTest, ModelsOptionChoosesByTheChoosersPositions) {
  const std::string file = Write("two.model", TwoModels());
  const auto run = Run("ovimport", {file, "--models", GetParam().models, "--out", "chosen"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("part document, 1 solid"));
  ExpectDrawn(work_ / "chosen" / "two.wrl", catia_testing::MakeAcceptanceModel(GetParam().acceptanceModel).solids);
}

INSTANTIATE_TEST_SUITE_P(Positions, OvimportChoiceTest,
                         ::testing::Values(Choice{"1", "curved_top"}, Choice{"2", "box_mm"}));

TEST_F(OvimportTest, ModelsOptionOnAOneModelFileConvertsItAndSaysNoChoiceWasAsked) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  const auto run = Run("ovimport", {file, "--models", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_THAT(run.output, HasSubstr("holds one model"));
  ExpectDrawn(work_ / "box.wrl", catia_testing::MakeAcceptanceModel("box_mm").solids);
}

struct Unmade {
  const char* label;
  Bytes (*file)();
  const char* says;
  const char* log;  // the import's log for the model, or ""
};
void PrintTo(const Unmade& unmade, std::ostream* out) { *out << unmade.label; }

Bytes NoModel() {
  catia_testing::ContainerEntry other;
  other.name = "NOTES";
  other.is_model = false;
  other.sections = {Bytes(80, 0)};
  return catia_testing::WriteContainer({other});
}
Bytes Empty() { return {}; }
// Cut inside the model's directory section.
Bytes Truncated() {
  Bytes file = Renamed("box_mm", "CUT BOX");
  file.resize(file.size() - 2 * catia_testing::kBlock);
  return file;
}

class OvimportUnmadeTest : public OvimportTest, public ::testing::WithParamInterface<Unmade> {};

TEST_P(OvimportUnmadeTest, FileGivingNoSolidExitsTwoAndWritesNoDocument) {
  const std::string file = Write("bad.model", GetParam().file());
  const auto run = Run("ovimport", {file, "--out", "out"});
  EXPECT_EQ(run.exitCode, 2) << run.output << run.errors;
  EXPECT_THAT(run.errors, HasSubstr("nothing made of " + file));
  EXPECT_THAT(run.errors, HasSubstr(GetParam().says));
  ExpectNoDocuments(work_ / "out");
  if (*GetParam().log) {
    EXPECT_TRUE(fs::exists(work_ / "out" / GetParam().log)) << ::testing::PrintToString(Listing(work_ / "out"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OvimportUnmadeTest,
    ::testing::Values(Unmade{"no_model", NoModel, "File invalid.#-2", ""},
                      Unmade{"empty", Empty, "File invalid.#", ""},
                      // The model's log is named after its entry in the model list.
                      Unmade{"truncated", Truncated, "the file is incomplete: cut after ", "CUT_BOX.log"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(OvimportTest, UnregisteredServerIsNamedWithTheRegistrationToRun) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  testing::TempRegistry empty;
  const auto run = Run("ovimport", {file});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.errors, HasSubstr("not registered"));
  EXPECT_THAT(run.errors, HasSubstr("regsvr32 " + testing::BinDir() + "/Brenvik.so"));
  ExpectNoDocuments(work_);
}

TEST_F(OvimportTest, DocumentThatCannotBePutInPlaceLeavesNeitherFileNorTemporaries) {
  const std::string file = Write("box.model", Renamed("box_mm", "BOX"));
  fs::create_directories(work_ / "box.wrl" / "in the way");
  const auto run = Run("ovimport", {file});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_THAT(run.errors, HasSubstr("cannot put the documents in place"));
  EXPECT_FALSE(fs::exists(work_ / "box.ovp"));
  EXPECT_THAT(Listing(work_), ::testing::Each(::testing::Not(HasSubstr(".part"))));
}

// Solids of the layouts a modeller writes beside the plainer ones: tops whose
// boundary arcs cross 2 and 3 patches each, and one DITTO placed alone. Each
// is drawn closed, with its volume, where the file puts it.
class OvimportLayoutTest : public OvimportTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OvimportLayoutTest, SolidIsDrawnClosedWhereTheFilePutsIt) {
  const std::string file = Write("layout.model", catia_testing::MakeAcceptanceModel(GetParam()).file);
  const auto run = Run("ovimport", {file});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  ExpectDrawn(work_ / "layout.wrl", catia_testing::MakeAcceptanceModel(GetParam()).solids);
}

INSTANTIATE_TEST_SUITE_P(Models, OvimportLayoutTest,
                         ::testing::Values("crossing_vault_2x2", "crossing_vault_3x2", "lone_ditto"),
                         [](const ::testing::TestParamInfo<const char*>& model) { return std::string(model.param); });

// Features narrower than the gap the drawing closes between faces: a pin of
// half a millimetre, 100 long, and a box with a chamfer 0.004 mm across.
// Each is made and drawn closed, with its volume and box.
TEST_F(OvimportTest, ThinFeaturesAreMadeAndDrawnWhole) {
  struct Case {
    const char* name;
    catia_testing::AcceptanceModel model;
  };
  const Case cases[] = {
      {"pin", catia_testing::MakePinModel(0.5, 100)},
      {"chamfer", catia_testing::MakeChamferBoxModel(0.004)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Write(std::string(c.name) + ".model", c.model.file);
    const auto run = Run("ovimport", {file});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    ExpectDrawn(work_ / (std::string(c.name) + ".wrl"), c.model.solids);
  }
}

}  // namespace
}  // namespace ov::import_test
