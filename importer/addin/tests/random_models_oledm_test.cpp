// Random models of known shape (catia_testing/random_models.h) through the
// CATIA file server as a client uses it: every model of the file loaded,
// saved as a document, read back, and its VRML 2.0 drawing measured against
// every copy the file places: closed, the copy's volume enclosed with its
// normals out (every face drawn and none inside out), in the copy's box; a
// copy whose face the import leaves out (a 2D curve above the kernel's
// degree) open, in its box, the face named left out in the messages and
// nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "catia_testing/drawn_solids.h"
#include "catia_testing/random_models.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "random_models_left_out.h"
#include "random_models_seeds.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::RandomModel;

// The model chooser's list, where a file of several models asks which to import.
constexpr int kModelList = 1003;
constexpr int kChunks = 6, kChunkSize = 3;

// Seeds whose drawing is still wrong (none: the micro part's pin frustum
// of seed 1 and thin copy of seed 1055 draw closed with their volume).
const std::vector<KnownOpenSeed> kKnownOpen = {};
// A turned cylinder's drawn box reaches its true box only where a facet
// vertex lies on the extreme line: the chord error, relative to its size.
constexpr double kTurnedCurvedBox = 2e-3;

class RandomModelsOleDM : public OleDMTest {
 protected:
  // The served solids saved as one document (a part for one solid, an
  // assembly of an instance each for several), read back and drawn.
  std::string SavedDrawing(const std::string& name, std::size_t solids) {
    const std::string saved = Path(name + ".ovp");
    EXPECT_EQ(server_->SaveAsOVP(BstrText(saved).get()), S_OK);
    ComPtr<IOVVrml> drawn;
    if (solids == 1) {
      ComPtr<IOVPart> part;
      EXPECT_EQ(CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IidOf<IOVPart>(), part.PutVoid()), S_OK);
      if (!part) return {};
      EXPECT_EQ(part->LoadFrom(BstrText(saved).get()), S_OK) << "the saved part cannot be read back";
      drawn = As<IOVVrml>(part.get());
    } else {
      ComPtr<IOVAssembly> assembly;
      EXPECT_EQ(CoCreateInstance(CLSID_OVAssembly, nullptr, CLSCTX_INPROC_SERVER, IidOf<IOVAssembly>(),
                                 assembly.PutVoid()),
                S_OK);
      if (!assembly) return {};
      EXPECT_EQ(assembly->LoadFrom(BstrText(saved).get()), S_OK) << "the saved assembly cannot be read back";
      drawn = As<IOVVrml>(assembly.get());
    }
    BstrText text;
    EXPECT_EQ(drawn->ExportVRML(2.0f, text.Put()), S_OK);
    return BstrUtf8(text.get());
  }

  // Every model of the file loaded by a server of its own, as a client makes
  // one, and its drawing measured against every copy the file places.
  void Draw(const RandomModel& random, const std::string& name) {
    server_ = ComObject<CATIAOleDM>::Create();
    write_option(kScaleFactor, random.scaleFactor);
    const std::string file = Path(name + ".model");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(random.file.data()), static_cast<std::streamsize>(random.file.size()));
    if (random.models > 1) {
      std::vector<int> all;
      for (int k = 0; k < random.models; ++k) all.push_back(k);
      ui_->Answer(ov::DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, all).Press(IDOK));
    }
    ASSERT_EQ(server_->Load(Wide(file).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
    const auto placed = random.PlacedSolids();
    const std::string vrml = SavedDrawing(name, placed.size());
    catia_testing::ExpectDrawnAsKnown(vrml, placed, kTurnedCurvedBox);
    ExpectLeftOutAsKnown(KeptMessages(file), random);
  }

  // Draws the seed and checks it; answers whether it went through clean.
  bool Check(std::uint32_t seed) {
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    const RandomModel random = catia_testing::MakeRandomModel(seed);
    {
      SCOPED_TRACE(random.description);
      Draw(random, "random_" + std::to_string(seed));
    }
    for (int k = before; k < result->total_part_count(); ++k)
      if (result->GetTestPartResult(k).failed()) {
        std::string axes;
        for (const auto& axis : random.axes) axes += " " + axis;
        std::printf("random model %u failed:%s\n", seed, axes.c_str());
        for (std::size_t leaf = 0; leaf < random.leaves.size(); ++leaf)
          std::printf("  placed solid %zu: %s%s\n", leaf, random.solids[random.leaves[leaf].solid].label.c_str(),
                      random.leaves[leaf].mirrored ? ", mirrored" : "");
        return false;
      }
    return true;
  }
};

class RandomModelsOleDMTest : public RandomModelsOleDM, public ::testing::WithParamInterface<int> {};

TEST_P(RandomModelsOleDMTest, DrawingIsEachModel) {
  const auto seeds = RandomModelSeeds(GetParam(), kChunkSize);
  if (seeds.empty()) GTEST_SKIP() << "OV_RANDOM_MODELS runs every seed in the first chunk";
  const auto checked = SeedsToCheck(seeds, kKnownOpen);
  EXPECT_FALSE(checked.empty()) << "every seed of the chunk is left out";
  for (const std::uint32_t seed : checked) Check(seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomModelsOleDMTest, ::testing::Range(0, kChunks));

// The seeds pinned for the axes the generator spans: each still draws the
// axes pinned to it, and its drawing is the model.
class RandomModelsOleDMAxes : public RandomModelsOleDM, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RandomModelsOleDMAxes, DrawingIsThePinnedModel) {
  const std::uint32_t seed = GetParam();
  const auto drawn = catia_testing::MakeRandomModel(seed).axes;
  for (const auto& [axis, pinned] : catia_testing::RandomAxisSeeds())
    if (pinned == seed) {
      EXPECT_TRUE(drawn.count(axis)) << "seed " << seed << " no longer draws " << axis;
    }
  if (const char* fault = KnownOpenFault(kKnownOpen, seed)) GTEST_SKIP() << "seed " << seed << ": " << fault;
  Check(seed);
}

INSTANTIATE_TEST_SUITE_P(Axes, RandomModelsOleDMAxes, ::testing::ValuesIn(catia_testing::RandomPinnedSeeds()),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a thin box (one side 1e-4 to 3e-2 of the part) whose narrow
// faces, narrower than the knit gap, were drawn folded over themselves or
// with a side lost (their corners gathered into one vertex, a side's pieces
// gathered past each other, an edge's end gathered across a narrow face,
// drawn points welded past their face's next point): each drawn closed, with
// its volume, in its box.
class RandomModelsOleDMThin : public RandomModelsOleDM, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RandomModelsOleDMThin, DrawingIsTheModel) { Check(GetParam()); }

INSTANTIATE_TEST_SUITE_P(ThinBoxes, RandomModelsOleDMThin,
                         ::testing::Values(74u, 76u, 175u, 192u, 223u, 277u, 343u, 431u, 452u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a pin thinner than the knit gap beside a thin-walled solid: the
// ends of the pin's sides round its discs gather onto the disc corners they
// lie on, none kept apart as a narrow box face's corners are (drawn open
// before).
INSTANTIATE_TEST_SUITE_P(ThinPins, RandomModelsOleDMThin, ::testing::Values(9u, 253u, 404u, 415u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a pin in quarters or a micro pin frustum thinner than the knit
// gap, drawn enclosing far more than its volume or off it before: the
// corners across its disc were gathered, twisting its sides round it (or a
// cut in its side's rim was gathered with a corner across the disc), and
// the drawing put a point of one seam into the seams across the pin.
INSTANTIATE_TEST_SUITE_P(PinsAcrossTheGap, RandomModelsOleDMThin, ::testing::Values(1u, 23u, 52u, 66u, 311u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a side in quarters about as narrow as the knit gap whose seams
// are cut along its length: a pin frustum 31 to 100 um across (gap 78 um),
// and a hole 81 um across through a plate 346 um thick (gap 100 um). A cut
// in one quarter's seam lay within the gap of the cut in the seam across
// the side (78 and 81 um away) and was gathered with it, the seam bent
// across the side there (drawn open, the pin enclosing a negative volume,
// before). Seed 3782: a hole 5.5 um across through a plate 128 um thick (gap
// 68 um), one seam cut into three pieces each shorter than the gap, its cut
// 13 um along from the cut in the seam across the hole (drawn open before).
INSTANTIATE_TEST_SUITE_P(SeamCutsAcrossTheGap, RandomModelsOleDMThin, ::testing::Values(933u, 1076u, 3782u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a pin of radius 85 um beside a knit gap of 100 um, its side's
// rim in two halves from the seam, its disc's circle cut elsewhere: the
// side's cut, on the disc's circle 46 um past a corner of the disc, was
// gathered onto that corner, its rim ending off its curve (drawn open
// before).
INSTANTIATE_TEST_SUITE_P(PinRims, RandomModelsOleDMThin, ::testing::Values(322u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a hole little wider than the knit gap, its circle cut into
// pieces shorter than the gap (drawn open before).
INSTANTIATE_TEST_SUITE_P(SmallHoles, RandomModelsOleDMThin, ::testing::Values(43u, 378u, 467u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a kilometre part placed far from the origin: the copies of its
// seamed side's seam came through the placement apart by their round-off,
// farther than a point's share of the knit gap, and were kept apart as the
// far sides of a strip narrower than the gap (drawn open along the seam).
INSTANTIATE_TEST_SUITE_P(FarFromTheOrigin, RandomModelsOleDMThin, ::testing::Values(963u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a hole far narrower than the knit gap (24 um across a 66 mm
// part) through a box, its side seamed: the hole's corners and its side's
// were gathered into two vertices across it, and both faces' boundaries
// spiked over the hole, each elsewhere (drawn open before).
INSTANTIATE_TEST_SUITE_P(NarrowHoles, RandomModelsOleDMThin, ::testing::Values(117u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed whose seamed side's rim, one edge of five pieces of unequal length,
// meets a disc's rim laid by edges of its own: a chord of the side across
// the joint of two pieces strayed from the rim past the border tolerance at
// its middle, and the disc's point there was not put into it (a crack on a
// 6.8 m part, drawn open before).
INSTANTIATE_TEST_SUITE_P(PieceJoints, RandomModelsOleDMThin, ::testing::Values(338u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a 0.1 mm part holding a pin of 20 to 45 nm radius, smaller than
// the faceter's length floor: its rims and side were never split round the
// pin (drawn open, enclosing a negative volume, before).
INSTANTIATE_TEST_SUITE_P(MicroPins, RandomModelsOleDMThin, ::testing::Values(839u, 908u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a pin in quarters far thinner than the drawing's gap (a barrel
// 53 nm across on a 0.17 mm part, a pin 9.6 nm across on a 12 um part): a
// point of one quarter's seam was welded to one of the opposite quarter's,
// across the quarter between them or straight across the pin, and a seam's
// point was put into the seam across the pin from it, which the quarters
// between pass nearer (drawn open, or 1.5 % short of its volume, before).
INSTANTIATE_TEST_SUITE_P(PinSeamsAcrossTheGap, RandomModelsOleDMThin, ::testing::Values(1673u, 1776u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a thin pin, or a narrow hole, whose side lays its rims' points
// closer than the discs' chords bulge (a frustum 0.15 mm across, barrels
// 0.36 mm and 1.8 mm across, a hole 0.49 mm across on parts of a metre or
// so): a side point by a disc's chord was kept out of it as though across
// its face, the side's next sides along the rim passing nearly as near the
// chord as the point (drawn open before, 8 to 43 open sides).
INSTANTIATE_TEST_SUITE_P(PinRimsBesideTheirChords, RandomModelsOleDMThin,
                         ::testing::Values(4200u, 4864u, 5072u, 5135u, 5186u, 5272u, 5772u, 5960u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a thin pin (or a narrow hole) whose disc's rim holds a piece
// shorter than the knit gap stored without 3D curve (a pin 68 um across, its
// rim piece 10 um long beside a gap of 15 um): taken for an edge closed on
// itself, the piece had both ends gathered into one vertex, and the pieces
// beside it ended off their curves, the rim drawn folded (open before).
INSTANTIATE_TEST_SUITE_P(RimPiecesWithoutCurves, RandomModelsOleDMThin,
                         ::testing::Values(4039u, 5256u, 5287u, 5348u, 5640u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with micro pins (25 to 56 nm radius in a file of 11 um models):
// a disc's rim spans less than the coordinate tolerance in its plane's
// parameters, every arc of its boundary was dropped as of no length, the
// rim left without a curve, and the import broke off (nothing drawn before).
INSTANTIATE_TEST_SUITE_P(MicroDiscRims, RandomModelsOleDMThin, ::testing::Values(6866u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a micro pin frustum 0.29 um across its disc on a 24 um part:
// every point of its rim lay within the coordinate tolerance of the rim's
// axis, the arcs were trimmed from 0 to 0 and each drawn as one chord, the
// side's rim points left out of the disc (open, 3 % over its volume, before).
INSTANTIATE_TEST_SUITE_P(MicroPinArcs, RandomModelsOleDMThin, ::testing::Values(4113u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a barrel 0.3 mm across and 86 mm long on a 0.13 m model, a row
// of its side laid 62 nm above its rim: the side's triangles on the rim
// were slivers turned into the rim's plane, and its rim points were kept
// out of the disc's chords as though the side lay over the disc (open
// before).
INSTANTIATE_TEST_SUITE_P(RimSlivers, RandomModelsOleDMThin, ::testing::Values(3264u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a pin frustum whose side's rim is cut 7 um before a corner of
// its disc, the side's short edge from there 13 um long (the knit gap 12 um):
// the cut was gathered onto the disc's corner, past the short edge's middle,
// and its curve was drawn folded back behind it (open before).
INSTANTIATE_TEST_SUITE_P(RimCutsBeforeADiscCorner, RandomModelsOleDMThin, ::testing::Values(4981u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a plate thinner than the drawing's gap (a 29 um part whose
// narrow face is 24 nm across, the gap 36 nm; a plate 13 um thick on an
// 18 mm part) whose two large faces have points straight across the narrow
// face from each other: the drawing welded them across it, one carried off
// its side, which was left open (drawn open, off its volume, before).
INSTANTIATE_TEST_SUITE_P(PlatesAcrossTheGap, RandomModelsOleDMThin, ::testing::Values(944u, 1680u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a plate 1.0 to 1.1e-4 of its longest side thick on a part of
// under a centimetre (a box 0.064 x 7.8e-6 x 0.070, one 30 x 19 x 0.0032 in
// their models' units): the reorientation's ray from a wide face met the
// far one closer than two hits were told apart, or behind its start within
// the range it counts, and no ray from the wide faces was sure of the
// material's side; the wide faces were turned against the narrow ones
// (drawn open, off its volume, before).
INSTANTIATE_TEST_SUITE_P(PlatesAcrossTheRay, RandomModelsOleDMThin,
                         ::testing::Values(6934u, 8531u, 9061u, 11669u, 11928u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a thin box (a plate a few ten-thousandths of its part thick,
// 12 nm to 10 mm) whose narrow face has its short side cut into pieces along
// the straight edge, where the next narrow face has it whole: the face's
// drawing fans the pieces from the side's end, triangles of no area whose
// sides are its boundary there. Those triangles were left out of the
// drawing, and the way into the face across them, from their points'
// round-off, pointed anywhere and kept a cut out of the next face's side as
// though across the face (drawn open before, 3 or 4 open sides).
INSTANTIATE_TEST_SUITE_P(ThinBoxesCutAlongTheirShortSides, RandomModelsOleDMThin,
                         ::testing::Values(2596u, 4934u, 5429u, 5976u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a round hole through a thin plate, drawn open before and
// closed since the seam closing takes no way into a face across a triangle
// of the face narrower than its points' round-off (such a way points
// anywhere, and kept a point on the next face's side out of it as though
// across the face).
INSTANTIATE_TEST_SUITE_P(HolesThroughThinPlatesBesideFlatTriangles, RandomModelsOleDMThin, ::testing::Values(3739u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a round hole through a plate 39 um thick on a 61 mm part (the
// drawing's gap 0.1 mm): the large faces' points along the hole's rim, each
// face's at other places, lay farther apart along the rim than across the
// plate and were welded across the hole's side (drawn open before).
// Seeds with a round hole through a plate thinner than the hole's rims'
// chords bulged (seed 721: a hole of 4.1 mm radius through a plate 3 um
// thick on a 22 mm model, the chords 5 um off the circle): the side's points
// at one rim lay nearer its chords at the other than their own, and its far
// rim's points were put into the large faces' chords (drawn open before,
// 387 and 9 open sides).
INSTANTIATE_TEST_SUITE_P(HolesThroughThinPlates, RandomModelsOleDMThin, ::testing::Values(721u, 1198u, 1786u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a round hole narrower than the knit gap through a plate thinner
// than it, the hole's side in quarters (66 um across a plate 19 um thick on
// a 0.24 m part; 4.4 um across a plate 0.13 um thick on a 1 mm part): the
// faces round the hole, each smaller than the gap, gathered their edge ends
// into a few vertices across the hole and the plate, the near face's hole
// ending on the far face (drawn open, 4 % short of its volume, before); kept
// apart by the holes' corners alone, a cut of the side's far rim was
// gathered with a corner of the near face's hole below it.
INSTANTIATE_TEST_SUITE_P(NarrowHolesThroughThinPlates, RandomModelsOleDMThin, ::testing::Values(810u, 946u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a round hole through a plate thinner than the knit gap, the
// hole's side in quarters and each face's hole cut at its own places round
// the rim (a hole 79 um across through a plate 0.69 um thick, the gap
// 36 um): a corner of one face's hole lay a few micrometres along the rim
// from a corner of the other's, farther along the rim than across the plate,
// and was gathered with it, the holes and the side's rims pulled across the
// plate (drawn open before). Seed 2892: a hole 0.17 mm across through a
// plate 14 um thick (the gap 0.1 mm), a cut of the side's rim on one face
// gathered with a corner of the other face's hole 41 um along the rim.
INSTANTIATE_TEST_SUITE_P(HoleCutsAcrossThinPlates, RandomModelsOleDMThin, ::testing::Values(2213u, 2892u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a hole 1.8 um across through a plate 12 nm thick on a 12 um
// part (the knit gap 0.12 um), its side seamed, the seam its only edge
// across the plate: the corners of each face's hole cut inside a quarter lay
// off the circle by as much as the hole's cubic pieces stray from it (2.6e-4
// of the radius, past a thousandth of the gap), neither hole was taken for
// one round a circle, and the corners of both faces' holes at a quarter
// were gathered across the plate (drawn open, 3 % short of its volume,
// before). Seed 12516: a hole 6 um across through a plate 0.28 um thick
// (the gap 27 um), mirrored, the side seamed and each of its rims cut in the
// middle of a quarter 0.28 degrees from the other's cut: the two cuts were
// gathered across the plate, and kept apart, the far cut took the far
// hole's corner 43 degrees round with it (drawn open before).
INSTANTIATE_TEST_SUITE_P(SeamedHoleCutsAcrossThinPlates, RandomModelsOleDMThin, ::testing::Values(11597u, 12516u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a barrel in quarters 28 and 14 um across and 125 and 57 mm long
// (1.1 and 1.2e-4 of its length), far thinner than the drawing's gap (100
// and 57 um): a quarter's triangles at its seam reach from the seam's chord,
// which the bulge sags below the side, to a point of the quarter barely
// round from the seam, and the way into the quarter there leaned 17 degrees
// out of the side. A point of the seam beside it and one of its other seam,
// where the quarter laid none, no longer faced each other across it, and
// were welded across the quarter (drawn open, 3 and 14 open sides, before).
INSTANTIATE_TEST_SUITE_P(BarrelSeamsAcrossTheGap, RandomModelsOleDMThin, ::testing::Values(9590u, 11937u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds whose holes' or discs' rims carry 3D arcs in copies a DITTO mirrors:
// each arc was made a circle about the image of its axis, which the mirror
// turns round, so its edge ran from its start to its end the other way, over
// the three quarters the piece leaves (drawn open, off its volume, before).
INSTANTIATE_TEST_SUITE_P(MirroredArcs, RandomModelsOleDMThin, ::testing::Values(4403u, 5836u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a seamed side whose rim is one boundary arc carrying a 3D arc
// round the whole turn, from its seam back to it: its two trimming points
// one point, the edge was drawn as none or as a sliver (drawn open before).
INSTANTIATE_TEST_SUITE_P(WholeTurnArcs, RandomModelsOleDMThin, ::testing::Values(4332u, 5867u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// Seeds with a hole through an ordinary box placed several times, each copy
// with the knit gap its own box gives it: in one copy the gap fell a little
// short of the hole's radius (2.5 and 6 times the gap across), and a cut in
// the side's rim, in the middle of an arc of the hole's rim 90 or 38 degrees
// long and a hair nearer one end, was gathered with that end, moved halfway
// round the arc (that copy drawn spiked and open before, the others closed).
INSTANTIATE_TEST_SUITE_P(RimCutsMidArc, RandomModelsOleDMThin, ::testing::Values(6820u, 10099u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

// A seed with a hole 2.4 um across through a micro box placed several times:
// in the copy turned so that every point of the hole's rims lay within the
// coordinate tolerance of their axis in each coordinate, each 3D arc's ends
// were taken for the axis and the arc trimmed to nothing, the side's rim
// drawn as a few chords (that copy drawn open before, the others closed).
INSTANTIATE_TEST_SUITE_P(TurnedMicroArcs, RandomModelsOleDMThin, ::testing::Values(7566u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& seed) {
                           return "seed_" + std::to_string(seed.param);
                         });

}  // namespace
}  // namespace ov::addin_test
