// The generator's faces above the kernel's degree: drawn only from seed 6001
// on, now and then, and described as the import must leave them: out of
// their solids, which come out open, and listed by number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "catia_testing/random_models.h"

namespace ov::catia_testing {
namespace {

bool Holds(const std::vector<int>& numbers, int number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

TEST(RandomModelsLeftOut, FacesAboveTheKernelsDegreeComeFromSeed6001OnRarelyAndLeaveTheirSolidsOpen) {
  for (std::uint32_t seed = 5991; seed <= 6000; ++seed) {
    const RandomModel model = MakeRandomModel(seed);
    EXPECT_TRUE(model.leftOut.empty()) << seed;
    EXPECT_FALSE(model.axes.count("pcurve:above-29")) << seed;
  }
  int drawn = 0;
  for (std::uint32_t seed = 6001; seed <= 6100; ++seed) {
    SCOPED_TRACE(seed);
    const RandomModel model = MakeRandomModel(seed);
    EXPECT_EQ(model.axes.count("pcurve:above-29") == 1, !model.leftOut.empty());
    if (model.leftOut.empty()) continue;
    ++drawn;
    EXPECT_EQ(model.leftOut.size(), 1u);
    std::size_t solids = 0;
    for (const RandomSolid& solid : model.solids) {
      EXPECT_EQ(solid.faces.size(), solid.known.faceNumbers.size());
      for (const RandomFace& face : solid.faces) EXPECT_FALSE(face.leftOut);
      if (solid.leftOut.empty()) continue;
      ++solids;
      EXPECT_EQ(solid.leftOut, model.leftOut);
      EXPECT_FALSE(Holds(solid.known.faceNumbers, model.leftOut[0]));
      EXPECT_GE(solid.faces.size(), 5u) << "a box less its face";
      EXPECT_FALSE(solid.known.closed);
      EXPECT_EQ(solid.known.volume, 0.0);
    }
    EXPECT_EQ(solids, 1u);
  }
  // About one seed in 40: three of these 100.
  EXPECT_GE(drawn, 1);
  EXPECT_LE(drawn, 8);
}

}  // namespace
}  // namespace ov::catia_testing
