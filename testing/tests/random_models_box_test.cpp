// The box the random-model generator expects of a turned solid once placed,
// against its side sampled densely: a barrel tilted by its placement reaches
// past its rims and its widest circle, where its silhouette leans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "catia_testing/random_models.h"

namespace ov::catia_testing {
namespace {

constexpr double kPi = std::numbers::pi;

// A turn of `angle` about x, mirrored in x when asked, then a move.
KnownPlacement Turned(double angle, bool mirror) {
  const double c = std::cos(angle), s = std::sin(angle), m = mirror ? -1.0 : 1.0;
  return {m, 0, 0, 0, c, s, 0, -s, c, 0.3, -0.2, 0.1};
}

Box3 SampledBox(const RandomSolid::Barrel& b, const KnownPlacement& p) {
  Box3 box{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  for (int i = 0; i <= 400; ++i)
    for (int j = 0; j < 720; ++j) {
      const double s = i / 400.0, a = 2 * kPi * j / 720;
      const double r = b.r1 * (1 + 4 * b.bulge * s * (1 - s));
      const Vec3 q = PlacedPoint(p, {b.base.x + r * std::cos(a), b.base.y + r * std::sin(a), b.base.z + s * b.h});
      box.min = {std::min(box.min.x, q.x), std::min(box.min.y, q.y), std::min(box.min.z, q.z)};
      box.max = {std::max(box.max.x, q.x), std::max(box.max.y, q.y), std::max(box.max.z, q.z)};
    }
  return box;
}

TEST(RandomModelsBox, ATurnedBarrelsBoxIsItsSides) {
  struct Case {
    std::string name;
    double angle;
    bool mirror;
    double bulge;
    bool past_circles;  // the side reaches past its rims' and widest circle's boxes
    bool tall = false;
  };
  const std::vector<Case> cases = {
      {"upright", 0.0, false, 0.3, false},
      {"lying", kPi / 2, false, 0.3, false},
      {"tilted 40 degrees", 40 * kPi / 180, false, 0.3, true},
      {"tilted and mirrored", 40 * kPi / 180, true, 0.4, true},
      {"steep, bulging little", 70 * kPi / 180, false, 0.1, true},
      {"steep and tall: a rim is the extreme", 70 * kPi / 180, false, 0.1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RandomModel model;
    RandomSolid solid;
    const RandomSolid::Barrel barrel{{0.05, -0.02, 0.01}, {0, 0, 1}, c.tall ? 2.0 : 0.3, 0.5, c.bulge};
    solid.extremeBarrels.push_back(barrel);
    solid.extremeCircles.push_back({barrel.base, {0, 0, 1}, barrel.r1});
    solid.extremeCircles.push_back({{barrel.base.x, barrel.base.y, barrel.base.z + barrel.h}, {0, 0, 1}, barrel.r1});
    model.solids.push_back(solid);
    RandomLeaf leaf;
    leaf.placement = Turned(c.angle, c.mirror);
    const Box3 expected = model.Placed(leaf).box, sampled = SampledBox(barrel, leaf.placement);
    // The sampling falls short of the side by its chord error only.
    const double chord = 1e-5;
    EXPECT_NEAR(expected.min.x, sampled.min.x, chord);
    EXPECT_NEAR(expected.min.y, sampled.min.y, chord);
    EXPECT_NEAR(expected.min.z, sampled.min.z, chord);
    EXPECT_NEAR(expected.max.x, sampled.max.x, chord);
    EXPECT_NEAR(expected.max.y, sampled.max.y, chord);
    EXPECT_NEAR(expected.max.z, sampled.max.z, chord);

    // The rims and the widest circle alone: short of the side where it leans.
    RandomModel circles;
    RandomSolid rings = solid;
    rings.extremeBarrels.clear();
    rings.extremeCircles.push_back(
        {{barrel.base.x, barrel.base.y, barrel.base.z + barrel.h / 2}, {0, 0, 1}, barrel.r1 * (1 + barrel.bulge)});
    circles.solids.push_back(rings);
    const Box3 ringed = circles.Placed(leaf).box;
    const double short_by = std::max({ringed.min.x - sampled.min.x, ringed.min.y - sampled.min.y,
                                      ringed.min.z - sampled.min.z, sampled.max.x - ringed.max.x,
                                      sampled.max.y - ringed.max.y, sampled.max.z - ringed.max.z});
    if (c.past_circles)
      EXPECT_GT(short_by, 1e-3) << "the case does not lean";
    else
      EXPECT_LT(short_by, chord);
  }
}

}  // namespace
}  // namespace ov::catia_testing
