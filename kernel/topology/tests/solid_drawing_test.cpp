// The shaded drawing of whole solids, built by hand through the topology
// interfaces on the geometry server's planes, cylinders and cones, reoriented
// and drawn through the faceter server: the triangles of all faces together
// must close (every side used exactly twice, once each way, between points
// that neighbouring faces share exactly), wind outward so that they enclose
// the solid's volume with a positive sign, and carry normals pointing out.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ov::topology::testing

