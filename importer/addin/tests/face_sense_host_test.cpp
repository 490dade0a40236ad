// Solids whose faces say their side every way a CATIA face can, opened in the
// host stand-in through the add-in on each road that builds the body in the
// kernel: every host face has its outside out (its surface's normal away from
// the material, its loops counter-clockwise about that normal), carries its
// CATIA number, and the body knits closed with the solid's box.
//
// The shapes are convex: a face's outside is the side away from the middle
// of the solid's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "face_sense_cases.h"
#include "host/cad_host.h"
#include "host_checks.h"
#include "host_import_fixture.h"
#include "host_sides.h"
#include "catia_samples.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::AcceptanceModel;
using catia_testing::KnownSolid;

struct Road {
  const char* label;
  const char* option;  // none: every option at its default
  int value;
};
void PrintTo(const Road& road, std::ostream* out) { *out << road.label; }

class FaceSenseHostTest : public HostImportTest, public ::testing::WithParamInterface<std::tuple<SenseCase, Road>> {
 protected:
  void SetUp() override { StartHost(true, false); }
};

TEST_P(FaceSenseHostTest, EveryHostFaceHasItsOutsideOut) {
  const auto& [c, road] = GetParam();
  const AcceptanceModel model = c.make();
  const KnownSolid& known = model.solids.front();
  const std::string file = WriteBytes((dir_ / (model.name + ".model")).string(), model.file);
  if (road.option) write_option(road.option, road.value);
  ov::testing::UiScript ui;
  ASSERT_NO_FATAL_FAILURE(OpenModel(file, ui));

  const host::Body* body = nullptr;
  for (const auto& document : host_->session().saved)
    if (document->kind == host::DocumentKind::Part && document->body) body = document->body.get();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->faces.size(), known.faceNumbers.size());
  const std::array<double, 3> middle = {(known.box.min.x + known.box.max.x) / 2, (known.box.min.y + known.box.max.y) / 2,
                                        (known.box.min.z + known.box.max.z) / 2};
  for (const auto& face : body->faces)
    if (const auto why = FaceNotOutward(*face, middle)) ADD_FAILURE() << "host face " << face->index << ": " << *why;

  // The road's own kinds of surface reach the host: planes kept as planes,
  // a cylinder's quarters as surfaces of revolution.
  const auto holds = [&](host::SurfaceKind kind) {
    return std::ranges::any_of(body->faces, [&](const auto& face) { return face->surface && face->surface->kind == kind; });
  };
  const std::string option = road.option ? road.option : "";
  if (option == kConvertPlanarSurfaces) {
    EXPECT_TRUE(holds(host::SurfaceKind::Plane));
  }
  // A barrel's side carries no cylinder or cone to convert.
  if (option == kConvertAnalyticalSurfaces && known.curved && !c.label.starts_with("barrel")) {
    EXPECT_TRUE(holds(host::SurfaceKind::Revolution));
  }

  const double size = std::max({known.box.max.x - known.box.min.x, known.box.max.y - known.box.min.y,
                                known.box.max.z - known.box.min.z});
  ExpectLoopsClose(*body, size);
  ExpectCatiaIds(*body, known);
  ExpectKnitsAsTheModel(*body, known, size, true);
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<SenseCase, Road>>& param) {
  return std::get<0>(param.param).label + "_" + std::get<1>(param.param).label;
}

constexpr Road kRoads[] = {
    {"defaults", nullptr, 0},
    {"sewn", kUseOLEDMSew, 1},
    {"space_curves", kUseOLEDM2DCurvesForSW, 0},
    {"planes", kConvertPlanarSurfaces, 1},
    {"analytic", kConvertAnalyticalSurfaces, 1},
};

INSTANTIATE_TEST_SUITE_P(Models, FaceSenseHostTest,
                         ::testing::Combine(::testing::ValuesIn(SenseCases()), ::testing::ValuesIn(kRoads)), TestName);
// Turned sides of one face over the whole turn, whose surface's normal the
// file may turn into the material, on every road.
INSTANTIATE_TEST_SUITE_P(TurnedModels, FaceSenseHostTest,
                         ::testing::Combine(::testing::ValuesIn(TurnedSenseCases()), ::testing::ValuesIn(kRoads)),
                         TestName);

// With UseOLEDM2SW off the faces go straight into the host body, neither
// knitted nor turned: each host face keeps the side its CATIA face says, its
// support's U x V times its loop's turning. A box's faces each way round,
// in the order written.
class FaceSenseDirectTest : public HostImportTest {
 protected:
  void SetUp() override { StartHost(true, false); }
};

TEST_F(FaceSenseDirectTest, EveryHostFaceKeepsTheSideItsFaceSays) {
  using catia_testing::FaceSense;
  using sense::plain, sense::uv, sense::turned, sense::both;
  const struct {
    const char* name;
    catia_testing::BoxSenses senses;
  } cases[] = {
      {"direct_plain", {plain, plain, plain, plain, plain, plain}},
      {"direct_all_uv_inward", {uv, uv, uv, uv, uv, uv}},
      {"direct_all_clockwise", {turned, turned, turned, turned, turned, turned}},
      {"direct_all_both", {both, both, both, both, both, both}},
      {"direct_mixed", {plain, uv, uv, turned, turned, both}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AcceptanceModel model = catia_testing::MakeSensedBoxModel(c.name, c.senses);
    const KnownSolid& known = model.solids.front();
    const std::string file = WriteBytes((dir_ / (model.name + ".model")).string(), model.file);
    write_option(kUseOLEDM2SW, 0);
    ov::testing::UiScript ui;
    ASSERT_NO_FATAL_FAILURE(OpenModel(file, ui));
    const host::Body* body = nullptr;
    for (const auto& document : host_->session().saved)
      if (document->kind == host::DocumentKind::Part && document->body)
        body = document->body.get();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->faces.size(), 6u);
    const std::array<double, 3> middle = {(known.box.min.x + known.box.max.x) / 2,
                                          (known.box.min.y + known.box.max.y) / 2,
                                          (known.box.min.z + known.box.max.z) / 2};
    for (std::size_t k = 0; k < 6; ++k) {
      const auto side = SideOf(*body->faces[k]);
      ASSERT_TRUE(side) << "face " << k;
      const std::array<double, 3> away = {side->point[0] - middle[0], side->point[1] - middle[1], side->point[2] - middle[2]};
      const double facing = side->normal[0] * away[0] + side->normal[1] * away[1] + side->normal[2] * away[2];
      const bool outward = (facing > 0.0) == (side->turning > 0.0);
      EXPECT_EQ(outward, c.senses[k].SaysOutward()) << "host face " << k << " (U x V . outward " << facing
                                                     << ", turning " << side->turning << ")";
    }
  }
}

}  // namespace
}  // namespace ov::addin_test
