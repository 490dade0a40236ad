// Parts of every size, and a cone that closes at its apex, through the CATIA
// file server, whose kernel writer builds each solid and sews and reorients
// it as the options say. A reoriented face has its normal into the material
// (drawing shows the other side), so every face is checked to have it so,
// and the faces, meshed to the part's own size and each turned by its normal
// as drawing turns it, must enclose the model's volume.
//
// The shapes are convex: a face's normal points into the material exactly
// when it points towards the middle of the solid's box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "catia_testing/size_and_apex_models.h"
#include "ole_dm_fixture.h"
#include "served_faces.h"
#include "testing/solid_checker.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::AcceptanceModel;
using catia_testing::KnownSolid;

struct Case {
  std::string label;
  std::string shape;  // "box", "cylinder", or "cone_apex"
  double size = 0.0;  // metres, for the sized shapes
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class SizeAndApexTest : public OleDMTest, public ::testing::WithParamInterface<std::tuple<Case, ServerRoad>> {
 protected:
  static AcceptanceModel ModelOf(const Case& c) {
    return c.shape == "cone_apex" ? catia_testing::MakeApexConeModel() : catia_testing::MakeSizeModel(c.shape, c.size);
  }
};

TEST_P(SizeAndApexTest, EveryFaceHasItsOutsideOutAndTheSolidEnclosesTheModelsVolume) {
  const auto& [c, road] = GetParam();
  const AcceptanceModel model = ModelOf(c);
  const KnownSolid& known = model.solids.front();
  write_option(kUseOLEDMSew, road.sew ? 1 : 0);
  if (road.analytic) write_option(kConvertAnalyticalSurfaces, 1);
  ASSERT_EQ(server_->Load(Wide(WriteModel("sized.model", model.file)).c_str(), 0), S_OK)
      << ::testing::PrintToString(ui_->Transcript());
  const auto solids = ServedSolids();
  ASSERT_EQ(solids.size(), 1u);
  const auto report = testing::InspectSolid(solids.front().get());
  if (road.sew && c.shape == "cone_apex") {
    // The quarters' sides at the apex are points: nothing runs along them.
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
    EXPECT_EQ(report.unmated, 4u) << report.Describe();
  } else if (road.sew) {
    EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
  } else {
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  }
  // A curved face's mesh at a micrometre strays by more than its chords
  // would at a millimetre, which is the faceter's to answer.
  ExpectEveryFaceOutwardEnclosing(solids.front().get(), known, known.curved ? 3e-2 : 1e-9);
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<Case, ServerRoad>>& param) {
  return std::get<0>(param.param).label + "_" + std::get<1>(param.param).label;
}

const Case kCases[] = {
    {"box_1um", "box", 1e-6},          {"box_10um", "box", 1e-5},          {"box_10km", "box", 1e4},
    {"cylinder_1um", "cylinder", 1e-6}, {"cylinder_10um", "cylinder", 1e-5}, {"cylinder_10km", "cylinder", 1e4},
    // Where a tolerance that follows the part stops following it
    // (kernel/part_size.h): the knit and reorientation at 1 cm, sewing at
    // 2 cm, the drawing's seams at 10 cm and 100 m.
    {"box_1mm", "box", 1e-3},          {"cylinder_1mm", "cylinder", 1e-3}, {"cylinder_15mm", "cylinder", 0.015},
    {"box_100m", "box", 100.0},        {"cylinder_100m", "cylinder", 100.0},
    {"cone_apex", "cone_apex"},
};
constexpr ServerRoad kRoads[] = {{"unsewn", false}, {"sewn", true}, {"analytic", true, true}};

INSTANTIATE_TEST_SUITE_P(Models, SizeAndApexTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kRoads)),
                         TestName);

}  // namespace
}  // namespace ov::addin_test
