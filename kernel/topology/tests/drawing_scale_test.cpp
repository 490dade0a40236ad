// The drawing of a solid does not depend on its units: boxes and cylinders
// from a micrometre to ten kilometres across draw closed, enclose their
// volume and keep to their box, the same solids in a part's VRML too. The
// faces are turned by hand (normals into the material), so that only the
// drawing is under test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_solids.h"

namespace ov::topology::testing {
namespace {

using DrawingScaleTest = DrawnSolidTest;

TEST_F(DrawingScaleTest, SolidsFromMicrometresToKilometresDrawClosed) {
  struct Case {
    SolidSpec spec;
    double volumeTolerance;  // relative
    bool throughVrml;        // also written by a part (the smallest and largest)
  };
  std::vector<Case> cases;
  for (const double size : {1e-6, 1e-5, 1e-4, 1e4}) {
    SolidSpec box = Box({0.3 * size, -0.2 * size, 0.1 * size}, {size, 0.8 * size, 0.6 * size});
    box.name = "box of " + std::to_string(size);
    const bool extreme = size == 1e-6 || size == 1e4;
    cases.push_back({box, 1e-6, extreme});
    SolidSpec cylinder = Revolved("cylinder of " + std::to_string(size), {0.2 * size, 0.1 * size}, 0.5 * size,
                                  0.5 * size, size, 1);
    cases.push_back({cylinder, 0.01, extreme});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.spec.name);
    TurnFacesInward(c.spec);
    const ComPtr<IOVSolid> solid = Build(c.spec);
    const std::vector<DrawnTriangle> triangles = DrawShaded(solid);
    ASSERT_FALSE(triangles.empty());
    const MeshShape shape = ShapeOf(triangles, c.spec.inside);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    EXPECT_NEAR(shape.volume, c.spec.volume, c.volumeTolerance * c.spec.volume);
    EXPECT_EQ(shape.windingInward, 0u);
    EXPECT_EQ(shape.normalsInward, 0u);
    ExpectWithinBox(triangles, c.spec, 1e-3);

    if (!c.throughVrml) continue;
    const std::vector<DrawnTriangle> inVrml = TrianglesOfVrml(PartVrmlOf(solid));
    ASSERT_EQ(inVrml.size(), triangles.size());
    EXPECT_NEAR(ShapeOf(inVrml, c.spec.inside).volume, c.spec.volume, 0.01 * c.spec.volume);
  }
}

}  // namespace
}  // namespace ov::topology::testing
