// Solids whose faces say their side every way a CATIA face can, through the
// CATIA file server as a client uses it, sewn and not: every face of the
// solid it serves has its normal into the material (drawing shows the other
// side), the faces meshed one by one and each turned as drawing turns it
// enclose the solid's volume, and the drawing of the saved document is the
// solid, closed with its volume and box.
//
// The shapes are convex: a face's normal points into the material exactly
// when it points towards the middle of the solid's box.
#include <gtest/gtest.h>

#include <string>

#include "catia_testing/drawn_solids.h"
#include "face_sense_cases.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "served_faces.h"
#include "testing/solid_checker.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::AcceptanceModel;
using catia_testing::KnownSolid;

class FaceSenseOleDMTest : public OleDMTest, public ::testing::WithParamInterface<std::tuple<SenseCase, ServerRoad>> {};

TEST_P(FaceSenseOleDMTest, EveryFaceHasItsOutsideOutAndTheDrawingIsTheSolid) {
  const auto& [c, road] = GetParam();
  const AcceptanceModel model = c.make();
  const KnownSolid& known = model.solids.front();
  write_option(kUseOLEDMSew, road.sew ? 1 : 0);
  if (road.analytic) write_option(kConvertAnalyticalSurfaces, 1);
  ASSERT_EQ(server_->Load(Wide(WriteModel(model.name + ".model", model.file)).c_str(), 0), S_OK)
      << ::testing::PrintToString(ui_->Transcript());
  const auto solids = ServedSolids();
  ASSERT_EQ(solids.size(), 1u);
  const auto report = testing::InspectSolid(solids.front().get());
  if (road.sew) {
    EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
  } else {
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  }
  ExpectEveryFaceOutwardEnclosing(solids.front().get(), known, known.curved ? 3e-2 : 1e-9);

  const std::string saved = Path(model.name + ".ovp");
  ASSERT_EQ(server_->SaveAsOVP(BstrText(saved).get()), S_OK);
  catia_testing::ExpectDrawnAsKnown(DrawnDocument(saved), model.solids);
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<SenseCase, ServerRoad>>& param) {
  return std::get<0>(param.param).label + "_" + std::get<1>(param.param).label;
}

constexpr ServerRoad kRoads[] = {{"unsewn", false}, {"sewn", true}, {"analytic", false, true}};

INSTANTIATE_TEST_SUITE_P(Models, FaceSenseOleDMTest,
                         ::testing::Combine(::testing::ValuesIn(SenseCases()), ::testing::ValuesIn(kRoads)), TestName);
INSTANTIATE_TEST_SUITE_P(Turned, FaceSenseOleDMTest,
                         ::testing::Combine(::testing::ValuesIn(TurnedSenseCases()), ::testing::ValuesIn(kRoads)),
                         TestName);

}  // namespace
}  // namespace ov::addin_test
