// One size for a part, taken the same way by sewing, reorientation and the
// drawing (shell_size.h): the diagonal of the box of its edges' ends and
// middles and its vertices. Parts from 20 um to 10 km, at the sizes where a
// tolerance stops following the part too, are measured, then sewn,
// reoriented and drawn: each must close and enclose its volume.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawn_solids.h"
#include "face.h"
#include "kernel/dm_render.h"
#include "shell.h"
#include "shell_size.h"
#include "solid.h"
#include "testing/recording_renderer.h"
#include "testing/solid_checker.h"

namespace ov::topology::testing {
namespace {

using PartSizeTest = DrawnSolidTest;

struct Shape {
  std::string name;
  SolidSpec spec;
  double diagonal;  // of the box of the boundary points, by hand
  double volumeTolerance;  // relative
};

// A box, a coin bounded by two whole circles (one vertex each, at the seam:
// the circles' middles, across the coin, give its width) and a cylinder cut
// into four sides, each of the given size.
std::vector<Shape> ShapesOf(double s) {
  const double coinRadius = 0.5 * s, coinThickness = 0.05 * s;
  return {
      {"box", Box({0.3 * s, -0.2 * s, 0.1 * s}, {s, 0.8 * s, 0.6 * s}), s * std::sqrt(1 + 0.64 + 0.36), 1e-6},
      {"coin", Revolved("coin", {0.2 * s, 0.1 * s}, coinRadius, coinRadius, coinThickness, 1),
       std::hypot(2 * coinRadius, coinThickness), 0.01},
      {"cylinder", Revolved("cylinder", {-0.1 * s, 0.4 * s}, 0.5 * s, 0.5 * s, s, 4), std::hypot(s, s, s), 0.01},
  };
}

TEST_F(PartSizeTest, PartsOfEverySizeAreMeasuredByTheirBoundaryAndComeOutClosed) {
  // The size sewing and reorientation take from the shell; the drawing
  // measures the faces it draws together, the same points.
  const auto measured = [](const ComPtr<IOVSolid>& solid) {
    const Shell* shell = Internal<Solid>(solid)->Shells().front();
    const PartSize size = PartSizeOf(*shell);
    std::vector<Face*> faces;
    for (Face* face : shell->Faces().Items()) faces.push_back(face);
    EXPECT_EQ(PartSizeOf(faces).Diagonal(), size.Diagonal());
    return size.Diagonal();
  };
  for (const double size : {2e-5, 1e-3, 1.5e-2, 1.0, 1e4}) {
    for (Shape& shape : ShapesOf(size)) {
      SCOPED_TRACE(shape.name + " of " + std::to_string(size) + " m");
      const ComPtr<IOVSolid> solid = Build(shape.spec);
      EXPECT_NEAR(measured(solid), shape.diagonal, 1e-9 * shape.diagonal);

      ASSERT_EQ(solid->Sew(), S_OK);
      ASSERT_EQ(solid->Reorientate(), S_OK);
      ASSERT_TRUE(ov::testing::IsClosedShell(ov::testing::InspectSolid(solid.get())));
      EXPECT_NEAR(measured(solid), shape.diagonal, 1e-9 * shape.diagonal);

      auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
      ASSERT_EQ(As<DMRenderable>(ComPtr<IUnknown>(solid.get()))->Render(0, renderer.get()), S_OK);
      const std::vector<DrawnTriangle> triangles = TrianglesOf(*renderer.get());
      ASSERT_FALSE(triangles.empty());
      const MeshShape drawn = ShapeOf(triangles, shape.spec.inside);
      EXPECT_EQ(drawn.sidesNotPaired, 0u);
      EXPECT_NEAR(drawn.volume, shape.spec.volume, shape.volumeTolerance * shape.spec.volume);
      EXPECT_EQ(drawn.windingInward, 0u);
      EXPECT_EQ(drawn.normalsInward, 0u);
      ExpectWithinBox(triangles, shape.spec, 1e-3);
    }
  }
}

}  // namespace
}  // namespace ov::topology::testing
