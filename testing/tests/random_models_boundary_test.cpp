// The points the generator keeps along a face's boundary, from which the
// host road's check takes the box the face must span: dense enough that the
// box stands still when they are thinned, so no curve's extreme falls
// between them by more than a sliver of the check's tolerance (2e-3 of the
// part's size for a curved face).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "catia_testing/random_models.h"

namespace ov::catia_testing {
namespace {

Box3 BoxOf(const std::vector<Vec3>& points, const KnownPlacement& p, std::size_t step) {
  Box3 box{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  for (std::size_t k = 0; k < points.size(); k += step) {
    const Vec3 q = PlacedPoint(p, points[k]);
    box.min = {std::min(box.min.x, q.x), std::min(box.min.y, q.y), std::min(box.min.z, q.z)};
    box.max = {std::max(box.max.x, q.x), std::max(box.max.y, q.y), std::max(box.max.z, q.z)};
  }
  return box;
}

double Apart(const Box3& a, const Box3& b) {
  return std::max({std::abs(a.min.x - b.min.x), std::abs(a.min.y - b.min.y), std::abs(a.min.z - b.min.z),
                   std::abs(a.max.x - b.max.x), std::abs(a.max.y - b.max.y), std::abs(a.max.z - b.max.z)});
}

// Every other point dropped moves the box by three times what the kept
// points fall short of the curves (a chord's sag grows with its square).
TEST(RandomModelsBoundary, AFacesBoundaryBoxStandsStillWhenItsPointsAreThinned) {
  // 11740: a mirrored copy of a barrel in quarters whose boundary's extreme fell
  // 1.6e-5 (3e-3 of the part) between the points.
  for (const std::uint32_t seed : {11740u, 4387u, 753u}) {
    SCOPED_TRACE(seed);
    const RandomModel model = MakeRandomModel(seed);
    std::size_t curved = 0;
    for (const RandomLeaf& leaf : model.leaves) {
      const Box3 part = model.Placed(leaf).box;
      const double size = std::max({part.max.x - part.min.x, part.max.y - part.min.y, part.max.z - part.min.z});
      for (const RandomFace& face : model.solids[leaf.solid].faces) {
        if (!face.curved) continue;
        ++curved;
        const double moved = Apart(BoxOf(face.boundary, leaf.placement, 1), BoxOf(face.boundary, leaf.placement, 2));
        EXPECT_LT(moved, 2e-4 * size) << "face " << face.number << " of " << model.solids[leaf.solid].label;
      }
    }
    EXPECT_GT(curved, 0u) << "no curved face to check";
  }
}

}  // namespace
}  // namespace ov::catia_testing
