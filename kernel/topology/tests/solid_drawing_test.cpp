// The shaded drawing of whole solids, built by hand through the topology
// interfaces on the geometry server's planes, cylinders and cones, reoriented
// and drawn through the faceter server: the triangles of all faces together
// must close (every side used exactly twice, once each way, between points
// that neighbouring faces share exactly), wind outward so that they enclose
// the solid's volume with a positive sign, and carry normals pointing out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawn_solids.h"
#include "kernel/dm_render.h"
#include "testing/recording_renderer.h"
#include "testing/solid_checker.h"

namespace ov::topology::testing {
namespace {

using SolidDrawingTest = DrawnSolidTest;

TEST_F(SolidDrawingTest, ReorientedSolidsDrawClosedMeshesThatWindOutward) {
  struct Case {
    SolidSpec spec;
    double volumeTolerance;  // relative
  };
  const std::vector<Case> cases = {
      {Box({0.01, -0.02, 0.005}, {0.03, 0.02, 0.01}), 1e-9},
      {Box({-250, 120, 40}, {254, 127, 76.2}), 1e-9},
      {Revolved("disc-capped cylinder", {0.05, 0.04}, 0.02, 0.02, 0.04, 1), 0.01},
      {Revolved("cylinder in halves", {0.05, 0.04}, 0.02, 0.02, 0.04, 2), 0.01},
      {Revolved("cone frustum", {-0.01, 0.02}, 0.015, 0.03, 0.025, 1), 0.01},
      {QuarterCylinder({0.01, 0.02}, 0.04, 0.03), 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec.name);
    const ComPtr<IOVSolid> solid = Build(c.spec);
    ASSERT_EQ(solid->Reorientate(), S_OK);
    ASSERT_TRUE(ov::testing::IsClosedShell(ov::testing::InspectSolid(solid.get())));
    auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
    ASSERT_EQ(As<DMRenderable>(ComPtr<IUnknown>(solid.get()))->Render(0, renderer.get()), S_OK);
    const std::vector<DrawnTriangle> triangles = TrianglesOf(*renderer.get());
    ASSERT_FALSE(triangles.empty());
    const MeshShape shape = ShapeOf(triangles, c.spec.inside);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    EXPECT_NEAR(shape.volume, c.spec.volume, c.volumeTolerance * c.spec.volume);
    EXPECT_EQ(shape.windingInward, 0u);
    EXPECT_EQ(shape.normalsInward, 0u);

    // The same solid in a part, written as VRML 2.0 through the recorder.
    const std::string written = PartVrmlOf(solid);
    const std::vector<DrawnTriangle> inVrml = TrianglesOfVrml(written);
    EXPECT_EQ(inVrml.size(), triangles.size());
    const MeshShape inVrmlShape = ShapeOf(inVrml, c.spec.inside);
    EXPECT_EQ(inVrmlShape.sidesNotPaired, 0u);
    EXPECT_NEAR(inVrmlShape.volume, c.spec.volume, c.volumeTolerance * c.spec.volume);
    EXPECT_EQ(inVrmlShape.windingInward, 0u);
  }
}

// Every corner drawn carries the surface's own outward normal at its point
// (the faceter's vertex normal, the pinch test finding a normal there): the
// side of a solid of revolution about a vertical axis its normal at the
// point's angle, tilted by the slope of the side, each end disc straight
// down or up. Worked out here from the solid's shape alone.
TEST_F(SolidDrawingTest, EveryCornerShowsTheSurfacesOutwardNormalAtItsPoint) {
  struct Case {
    const char* name;
    GeoVector2 centre;
    double r0, r1, h;
    int pieces;
  };
  const Case cases[] = {
      {"cylinder", {0.05, 0.04}, 0.02, 0.02, 0.04, 1},
      {"cylinder in halves", {-0.3, 0.2}, 0.1, 0.1, 0.05, 2},
      {"cone frustum", {-0.01, 0.02}, 0.015, 0.03, 0.025, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolidSpec spec = Revolved(c.name, c.centre, c.r0, c.r1, c.h, c.pieces);
    const ComPtr<IOVSolid> solid = Build(spec);
    ASSERT_EQ(solid->Reorientate(), S_OK);
    const std::vector<DrawnTriangle> triangles = DrawShaded(solid);
    ASSERT_FALSE(triangles.empty());
    const double flat = 1e-12 * c.h;
    std::size_t sides = 0, ends = 0;
    for (const DrawnTriangle& t : triangles) {
      const bool end = std::abs(t.points[0].z - t.points[1].z) < flat && std::abs(t.points[0].z - t.points[2].z) < flat;
      for (int k = 0; k < 3; ++k) {
        const GeoVector3& p = t.points[k];
        GeoVector3 expected;
        if (end) {
          expected = {0.0, 0.0, p.z < 0.5 * c.h ? -1.0 : 1.0};
        } else {
          const double angle = std::atan2(p.y - c.centre.y, p.x - c.centre.x);
          expected = Normalized3({c.h * std::cos(angle), c.h * std::sin(angle), c.r0 - c.r1});
        }
        const GeoVector3& n = t.normals[k];
        EXPECT_NEAR(Length3(Sub3(n, expected)), 0.0, 1e-9)
            << (end ? "end" : "side") << " corner at " << p.x << ", " << p.y << ", " << p.z;
      }
      ++(end ? ends : sides);
    }
    EXPECT_GT(sides, 0u);
    EXPECT_GT(ends, 0u);
  }
}

}  // namespace
}  // namespace ov::topology::testing

