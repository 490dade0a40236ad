// Thin features and points where a surface has no normal, drawn as a client
// of the CATIA file server sees them: the model loaded, saved as a part
// document, read back through the part server and written as VRML 2.0.
//
// Pins as thin as half a millimetre and a chamfer a few micrometres across
// are narrower than the gap the drawing closes between faces and the
// tolerances that share vertices and sew edges: each must still be served
// with every face (sewn whole when asked) and drawn closed, with its volume
// and box, every face of it (the chamfer faces its own way). A cone's apex and a sphere's poles are points where the
// surface has no normal: the normal written at each corner there must be the
// surface's along that triangle, not a direction lying in no tangent plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "catia_testing/drawn_solids.h"
#include "catia_testing/size_and_apex_models.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "served_faces.h"
#include "testing/solid_checker.h"
#include "testing/vrml_mesh.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::AcceptanceModel;
using testing::VrmlPoint;

constexpr double kPi = std::numbers::pi;

VrmlPoint Minus(const VrmlPoint& a, const VrmlPoint& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
VrmlPoint Cross(const VrmlPoint& a, const VrmlPoint& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const VrmlPoint& a, const VrmlPoint& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const VrmlPoint& a) { return std::sqrt(Dot(a, a)); }

// Each drawn triangle's corners, and twice its area along its winding.
struct Corners {
  std::array<VrmlPoint, 3> points, normals;
  VrmlPoint winding;
};

std::vector<Corners> TrianglesOf(const testing::VrmlBody& body) {
  std::vector<Corners> triangles;
  for (std::size_t k = 0; k < body.polygons.size(); ++k) {
    const auto& polygon = body.polygons[k];
    EXPECT_EQ(polygon.size(), 3u) << "a polygon that is not a triangle";
    EXPECT_EQ(body.normals[k].size(), polygon.size()) << "a triangle without its normals";
    if (polygon.size() != 3 || body.normals[k].size() != 3) continue;
    Corners t;
    for (std::size_t c = 0; c < 3; ++c) t.points[c] = polygon[c], t.normals[c] = body.normals[k][c];
    t.winding = Cross(Minus(t.points[1], t.points[0]), Minus(t.points[2], t.points[0]));
    triangles.push_back(t);
  }
  return triangles;
}

// The angle (degrees) between a corner's normal and its triangle's.
double AngleOff(const Corners& t, std::size_t corner) {
  const double cosine = Dot(t.normals[corner], t.winding) / (Norm(t.normals[corner]) * Norm(t.winding));
  return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / kPi;
}

// The area of the triangles whose winding faces within a degree of `normal`.
double AreaFacing(const std::vector<Corners>& triangles, const VrmlPoint& normal) {
  double area = 0.0;
  for (const Corners& t : triangles) {
    const double twice = Norm(t.winding);
    if (twice > 0.0 && Dot(t.winding, normal) > std::cos(kPi / 180) * twice * Norm(normal)) area += twice / 2;
  }
  return area;
}

struct Case {
  std::string label;
  std::function<AcceptanceModel()> model;
  // Points (metres) where the surface has no normal, around which the
  // corners' normals are checked; none for a model without them.
  std::vector<VrmlPoint> pinches = {};
  // A face narrower than the drawing's gap: its outward normal and area (m^2).
  VrmlPoint narrowNormal = {};
  double narrowArea = 0.0;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class ThinAndApexDrawingTest : public OleDMTest, public ::testing::WithParamInterface<std::tuple<Case, ServerRoad>> {};

TEST_P(ThinAndApexDrawingTest, DrawnClosedWithEveryFaceAndNormalsOnTheSurface) {
  const auto& [c, road] = GetParam();
  const AcceptanceModel model = c.model();
  write_option(kUseOLEDMSew, road.sew ? 1 : 0);
  if (road.analytic) write_option(kConvertAnalyticalSurfaces, 1);
  ASSERT_EQ(server_->Load(Wide(WriteModel("thin.model", model.file)).c_str(), 0), S_OK)
      << ::testing::PrintToString(ui_->Transcript());

  // The solid served: every face there, and sewn whole where sewing is asked
  // for (nothing runs along a side that is one point).
  const catia_testing::KnownSolid& known = model.solids.front();
  ComPtr<DMSolidEnum> all;
  ASSERT_EQ(server_->EnumSolids(all.Put()), S_OK);
  IUnknown* first = nullptr;
  ASSERT_EQ(all->Next(1, &first, nullptr), S_OK);
  const auto served = ComPtr<IUnknown>::Attach(first);
  const auto report = testing::InspectSolid(served.get());
  EXPECT_EQ(report.faces, known.faceNumbers.size()) << report.Describe();
  if (road.sew && known.pointSides == 0) {
    EXPECT_TRUE(testing::IsClosedShell(report)) << report.Describe();
  } else {
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
    if (road.sew) {
      EXPECT_EQ(report.unmated, static_cast<std::size_t>(known.pointSides)) << report.Describe();
    }
  }

  const std::string saved = Path("thin.ovp");
  ASSERT_EQ(server_->SaveAsOVP(BstrText(saved).get()), S_OK);
  const std::string vrml = DrawnDocument(saved);

  // Closed, with the model's volume and box.
  catia_testing::ExpectDrawnAsKnown(vrml, model.solids);

  const auto bodies = testing::ReadVrmlBodies(vrml);
  ASSERT_EQ(bodies.size(), 1u);
  const std::vector<Corners> triangles = TrianglesOf(bodies[0]);
  ASSERT_FALSE(triangles.empty());
  if (c.narrowArea > 0.0) {
    EXPECT_NEAR(AreaFacing(triangles, c.narrowNormal), c.narrowArea, 1e-6 * c.narrowArea) << "the narrow face";
  }

  // Round each point without a normal, and over the whole drawing: the worst
  // angle between a corner's normal and its triangle's own.
  const auto& box = model.solids.front().box;
  const double size = std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
  double worst = 0.0, worstAtPinch = 0.0;
  std::size_t atPinches = 0;
  for (const Corners& t : triangles) {
    // A sliver's own normal says nothing about the surface.
    if (!(Norm(t.winding) > 1e-12 * size * size)) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      const double off = AngleOff(t, k);
      worst = std::max(worst, off);
      for (const VrmlPoint& pinch : c.pinches)
        if (Norm(Minus(t.points[k], pinch)) <= 1e-9 * size) ++atPinches, worstAtPinch = std::max(worstAtPinch, off);
    }
  }
  if (!c.pinches.empty()) {
    EXPECT_GE(atPinches, 4 * c.pinches.size()) << "corners drawn at the points without a normal";
    EXPECT_LT(worstAtPinch, 30.0) << "degrees off at a point without a normal";
  }
  EXPECT_LT(worst, 30.0) << "degrees off anywhere";
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<Case, ServerRoad>>& param) {
  return std::get<0>(param.param).label + "_" + std::get<1>(param.param).label;
}

const double kChamfer = 0.004;  // mm across

const Case kCases[] = {
    {"pin_0_5mm", [] { return catia_testing::MakePinModel(0.5, 100); }},
    {"pin_2mm", [] { return catia_testing::MakePinModel(2, 100); }},
    {"pin_5mm", [] { return catia_testing::MakePinModel(5, 100); }},
    {"pin_0_5mm_quarters", [] { return catia_testing::MakePinModel(0.5, 100, true); }},
    {"pin_2mm_quarters", [] { return catia_testing::MakePinModel(2, 100, true); }},
    {"chamfer_box", [] { return catia_testing::MakeChamferBoxModel(kChamfer); }, {}, {0, -1, 1},
     40 * kChamfer * 1e-6},
    {"apex_cone", [] { return catia_testing::MakeApexConeModel(); }, {{0, 0, 0.03}}},
    {"poles_sphere", [] { return catia_testing::MakePolesSphereModel(); }, {{0, 0, -0.025}, {0, 0, 0.025}}},
};
constexpr ServerRoad kRoads[] = {{"unsewn", false}, {"sewn", true}, {"analytic", true, true}};

INSTANTIATE_TEST_SUITE_P(Models, ThinAndApexDrawingTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kRoads)), TestName);

}  // namespace
}  // namespace ov::addin_test
