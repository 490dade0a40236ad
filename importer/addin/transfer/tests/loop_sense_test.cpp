// Which loops go to the host turned, from their points in (u, v): by their
// area where they enclose one, and for loops round a periodic direction,
// which enclose none, by the way they travel and the side the face lies on.
#include "transfer/loop_sense.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace ov {
namespace {

using Loop = std::vector<GeoVector2>;

constexpr double kTwoPi = 2 * std::numbers::pi;

// Points from a to b, both included.
Loop Path(GeoVector2 a, GeoVector2 b, int steps = 16) {
  Loop points;
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
  }
  return points;
}

Loop Square(double low, double high, bool counter_clockwise) {
  Loop corners = {{low, low}, {high, low}, {high, high}, {low, high}};
  if (!counter_clockwise) corners = {{low, low}, {low, high}, {high, high}, {high, low}};
  Loop points;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Loop side = Path(corners[i], corners[(i + 1) % corners.size()], 4);
    points.insert(points.end(), side.begin(), side.end());
  }
  return points;
}

// A circle bounding a cylinder side at height v, run round the angle forwards
// (+u) or backwards.
Loop Round(double v, bool forwards) { return forwards ? Path({0, v}, {kTwoPi, v}) : Path({kTwoPi, v}, {0, v}); }

struct Case {
  const char* name;
  std::vector<Loop> loops;
  bool reversed;
  std::vector<bool> turned;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LoopSenseTest : public ::testing::TestWithParam<Case> {};

TEST_P(LoopSenseTest, FaceEndsOnTheLeftOfEveryLoop) {
  EXPECT_EQ(LoopsToTurn(GetParam().loops, GetParam().reversed), GetParam().turned);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopSenseTest,
    ::testing::Values(
        Case{"OuterAndHoleAsWanted", {Square(0, 4, true), Square(1, 2, false)}, false, {false, false}},
        Case{"OuterAndHoleTheOtherWay", {Square(0, 4, false), Square(1, 2, true)}, false, {true, true}},
        Case{"ReversedFace", {Square(0, 4, true), Square(1, 2, false)}, true, {true, true}},
        Case{"HoleFirst", {Square(1, 2, false), Square(0, 4, false)}, false, {false, true}},
        // The bottom circle with the face above it runs +u, the top one -u.
        Case{"CylinderSideAsWanted", {Round(0, true), Round(1, false)}, false, {false, false}},
        Case{"CylinderSideTheOtherWay", {Round(0, false), Round(1, true)}, false, {true, true}},
        Case{"CylinderSideReversedFace", {Round(0, true), Round(1, false)}, true, {true, true}},
        Case{"CylinderSideTopFirst", {Round(5, true), Round(2, true)}, false, {true, false}},
        // Round the v direction: a face to the right of x = 0 is on the left
        // of a loop running -v there.
        Case{"RoundTheOtherDirection", {Path({0, 1}, {0, 0}), Path({3, 0}, {3, 1})}, false, {false, false}},
        // A hole in a cylinder side is a hole, however large beside the circles.
        Case{"CylinderSideWithAHole", {Round(0, true), Round(1, false), Square(0.25, 0.75, true)}, false,
             {false, false, true}},
        // Nothing beside it shows the face's side: sent as it runs.
        Case{"LoneCircle", {Round(0, false)}, false, {false}},
        Case{"NoPoints", {Loop{}}, false, {false}}),
    [](const ::testing::TestParamInfo<Case>& c) { return c.param.name; });

// Rounding in the area of a loop round the surface decides nothing: whatever
// tiny area the top circle's points leave, it goes the way its face needs.
TEST(LoopSenseTest, RoundingLeftInAFlatLoopDecidesNothing) {
  for (const double tilt : {-1e-13, 0.0, 1e-13}) {
    Loop top = Round(1, true);
    top.back().y += tilt;
    EXPECT_EQ(LoopsToTurn({Round(0, true), top}, false), (std::vector<bool>{false, true})) << tilt;
  }
}

}  // namespace
}  // namespace ov
