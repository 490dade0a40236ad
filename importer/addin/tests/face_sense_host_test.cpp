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
  if (option == kConvertAnalyticalSurfaces && known.curved) {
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

}  // namespace
}  // namespace ov::addin_test
