/*
 * Checks that Allocate sets a starting capacity and that Reserve multiplies it by eight until the
 * requested index is below it. Reserve keeps the stored points and zeroes the new ones, and it
 * does nothing while no buffer is held.
 */
#include <gtest/gtest.h>

#include "kernel/geo_arrays.h"

namespace {

TEST(GrowableArray, ReserveMultipliesTheCapacityByEightUntilTheIndexFits) {
  ov::DoubleArray array;
  array.Allocate(4);
  // Traced: Reserve(4) on capacity 4 gives 32, since 4 is not below 4. Reserve(40) on 32 gives
  // 256. Reserve(300) on 256 gives 2048, one multiplication each.
  const struct {
    std::uint32_t index, capacity;
  } steps[] = {{3, 4}, {4, 32}, {31, 32}, {40, 256}, {300, 2048}};
  for (const auto& step : steps) {
    array.Reserve(step.index);
    EXPECT_EQ(array.Capacity(), step.capacity) << "after Reserve(" << step.index << ")";
  }
}

TEST(GrowableArray, GrowthKeepsTheContentsAndZeroesNewPoints) {
  ov::Point2Array points;
  points.Allocate(2);
  EXPECT_EQ(points[1].x, 0.0);
  points[0] = {1, 2};
  points[1] = {3, 4};
  points.Reserve(5);
  // Index 5 does not fit in 2, so one multiplication by eight gives 16.
  ASSERT_EQ(points.Capacity(), 16u);
  EXPECT_EQ(points[0].x, 1);
  EXPECT_EQ(points[1].y, 4);
  for (std::uint32_t i = 2; i < 16; ++i) EXPECT_EQ(points[i].x + points[i].y, 0.0) << i;
}

TEST(GrowableArray, ReserveWithoutABufferDoesNothing) {
  ov::DoubleArray array;
  array.Reserve(10);
  EXPECT_FALSE(array.HasBuffer());
  array.Allocate(3);
  array.Free();
  array.Reserve(10);
  // Free leaves no buffer, so the capacity stays zero instead of being grown from it.
  EXPECT_EQ(array.Capacity(), 0u);
}

// A zero capacity multiplied by 8 never reaches the index: the loop would spin
// for ever if Allocate(0) left a buffer behind.
TEST(GrowableArray, ReserveAfterAllocatingNothingTerminates) {
  ov::DoubleArray array;
  array.Allocate(0);
  array.Reserve(1);
  EXPECT_EQ(array.Capacity(), 0u);
}

}  // namespace
