// Senses, tolerances and closure of loops given as edge end positions.
#include "coedge_chaining.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ov {
namespace {

// The edges of a closed polygon, each stored from vertex i to vertex i + 1,
// every half-edge not reversed.
std::vector<ChainCoedge> Polygon(const std::vector<GeoVector3>& corners) {
  std::vector<ChainCoedge> loop;
  for (std::size_t i = 0; i < corners.size(); ++i) loop.push_back({corners[i], corners[(i + 1) % corners.size()]});
  return loop;
}

const std::vector<GeoVector3> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(SenseFromPCurve, IsReversedOnlyWhenBothEndsLieNearerTheOtherVertex) {
  const GeoVector3 s{0, 0, 0}, e{1, 0, 0};
  struct Case {
    GeoVector3 p0, p1;
    int sense;
  } cases[] = {
      {{0.1, 0, 0}, {0.9, 0, 0}, 1},   // along the edge
      {{0.9, 0, 0}, {0.1, 0, 0}, -1},  // against it
      {{0.9, 0, 0}, {0.8, 0, 0}, 1},   // both ends nearer the end vertex
      {{0.2, 0, 0}, {0.1, 0, 0}, 1},   // both nearer the start vertex
  };
  for (const Case& c : cases) EXPECT_EQ(SenseFromPCurve(c.p0, c.p1, s, e), c.sense);
}

TEST(LoopTolerance, IsTheLargestJunctionGapPlusTheFloor) {
  EXPECT_DOUBLE_EQ(ComputeLoopTolerance({}), 1e-6);
  EXPECT_DOUBLE_EQ(ComputeLoopTolerance(Polygon(kSquare)), 2e-6);
  auto gapped = Polygon(kSquare);
  gapped[2].start = {1.01, 1, 0};  // 0.01 from where the previous edge ends
  EXPECT_NEAR(ComputeLoopTolerance(gapped), 0.01 + 1e-6, 1e-12);
  // The junction is measured between any two ends, whatever the senses.
  gapped[2] = {gapped[2].end, gapped[2].start, true};
  EXPECT_NEAR(ComputeLoopTolerance(gapped), 0.01 + 1e-6, 1e-12);
}

TEST(LoopTolerance, PassToleranceFallsBackToTheFloor) {
  EXPECT_DOUBLE_EQ(PassTolerance(5e-4, 1e-4), 5e-4);
  EXPECT_DOUBLE_EQ(PassTolerance(1e-3, 1e-4), 1e-3);
  EXPECT_DOUBLE_EQ(PassTolerance(2e-3, 1e-4), 1e-4);  // a gap too large to trust
  EXPECT_DOUBLE_EQ(PassTolerance(5e-5, 1e-4), 1e-4);  // never below the floor
}

TEST(ChainCoedgeSenses, FollowsEdgesStoredInEitherDirection) {
  std::mt19937 random(7);
  std::vector<GeoVector3> corners;
  for (int i = 0; i < 40; ++i) corners.push_back({std::cos(i * 0.157), std::sin(i * 0.157), 0.01 * i});
  for (int round = 0; round < 20; ++round) {
    auto loop = Polygon(corners);
    // Each edge stored one way or the other, each half-edge given any sense.
    for (std::size_t i = 0; i < loop.size(); ++i) {
      if (random() % 2) std::swap(loop[i].start, loop[i].end);
      loop[i].reversed = random() % 2;
    }
    const bool first_runs_forward = RunEnd(loop[0]).x == corners[1].x;
    ASSERT_TRUE(ChainCoedgeSenses(loop, 1e-6));
    EXPECT_TRUE(LoopClosesWithin(loop, 1e-6));
    // The whole loop runs the way of the first half-edge, or, when that one
    // could not be followed, the other way round.
    // The walk always ends running the polygon's way: a first half-edge
    // running against it is turned, since its neighbour cannot follow it.
    for (std::size_t i = 0; i < loop.size(); ++i) EXPECT_EQ(RunStart(loop[i]).x, corners[i].x) << i;
    EXPECT_EQ(loop[0].sense_set, !first_runs_forward);
  }
}

TEST(ChainCoedgeSenses, TurnsTheFirstHalfEdgeWhenItsNeighbourCannotFollow) {
  auto loop = Polygon(kSquare);
  loop[0].reversed = true;  // runs (1,0) -> (0,0); the next edge starts at (1,0)
  EXPECT_TRUE(ChainCoedgeSenses(loop, 1e-6));
  EXPECT_FALSE(loop[0].reversed);
  EXPECT_TRUE(loop[0].sense_set);
  for (const ChainCoedge& c : loop) EXPECT_FALSE(c.reversed);
}

TEST(ChainCoedgeSenses, KeepsTheSensesSetBeforeASecondFailure) {
  auto loop = Polygon(kSquare);
  loop[0].reversed = true;
  loop[1].reversed = true;
  loop[2].start = {5, 5, 5};  // meets nothing
  loop[2].reversed = true;
  EXPECT_FALSE(ChainCoedgeSenses(loop, 1e-6));
  EXPECT_FALSE(loop[0].reversed);  // turned
  EXPECT_FALSE(loop[1].reversed);  // set by the second walk
  EXPECT_TRUE(loop[1].sense_set);
  EXPECT_TRUE(loop[2].reversed);  // the failing junction: left alone
  EXPECT_FALSE(loop[2].sense_set);
  EXPECT_FALSE(loop[3].sense_set);
}

TEST(ChainCoedgeSenses, EmptyAndSingleLoopsChainTrivially) {
  std::vector<ChainCoedge> empty;
  EXPECT_TRUE(ChainCoedgeSenses(empty, 1e-6));
  std::vector<ChainCoedge> one = {{{0, 0, 0}, {0, 0, 0}, true}};
  EXPECT_TRUE(ChainCoedgeSenses(one, 1e-6));
  EXPECT_TRUE(one[0].reversed);
}

TEST(LoopClosesWithin, FailsForEdgesRunningAgainstTheHalfEdgeOrderUntilTurned) {
  auto loop = Polygon(kSquare);
  for (ChainCoedge& c : loop) c.reversed = true;
  EXPECT_FALSE(LoopClosesWithin(loop, 1e-4));
  TurnLoop(loop);
  EXPECT_TRUE(LoopClosesWithin(loop, 1e-4));
  for (const ChainCoedge& c : loop) EXPECT_TRUE(c.sense_set);
  // A gap at the tolerance itself is not closed.
  loop[3].end = {0, 1e-4, 0};
  EXPECT_FALSE(LoopClosesWithin(loop, 1e-4));
}

}  // namespace
}  // namespace ov
