// The values a curve's data hold, whether they lie in its own room (a
// straight pcurve's) or in a block of their own, through every way they are
// replaced, copied and moved: each case is filled, then checked value by
// value after each step against the arrays it was filled from.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "packed_curve.h"

namespace ov::geometry {
namespace {

bool Same(const GeoVector2& a, const GeoVector2& b) { return a.x == b.x && a.y == b.y; }
bool Same(const GeoVector3& a, const GeoVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A curve holds its four flags and its store, nothing more: the store is the
// room and one word for the pole count, degree and shared-ones mark.
// Hundreds of thousands of curves lie in an import.
static_assert(sizeof(PackedCurve<GeoVector2>) == 4 * sizeof(std::int32_t) + kCurveRoom<GeoVector2> + 8);
static_assert(sizeof(PackedCurve<GeoVector3>) == 4 * sizeof(std::int32_t) + kCurveRoom<GeoVector3> + 8);

template <class Point>
struct CurveCase {
  const char* name;
  int degree;
  std::vector<Point> poles;
  std::vector<double> weights;  // empty: all 1
};

template <class Point>
std::vector<double> KnotsOf(const CurveCase<Point>& c) {
  std::vector<double> knots;
  const std::size_t count = c.poles.size() + static_cast<std::size_t>(c.degree) + 1;
  for (std::size_t i = 0; i < count; ++i) knots.push_back(0.25 * static_cast<double>(i) - 1.0);
  return knots;
}

template <class Point>
PackedCurve<Point> Filled(const CurveCase<Point>& c) {
  PackedCurve<Point> curve;
  curve.closed = 3;
  curve.periodic = 7;
  const auto to = curve.Reset(static_cast<int>(c.poles.size()), c.degree, c.weights);
  std::ranges::copy(c.poles, to.poles.begin());
  std::ranges::copy(KnotsOf(c), to.knots.begin());
  return curve;
}

template <class Point>
void ExpectHolds(const PackedCurve<Point>& curve, const CurveCase<Point>& c, const char* step) {
  SCOPED_TRACE(::testing::Message() << c.name << ", " << step);
  ASSERT_EQ(curve.PoleCount(), static_cast<int>(c.poles.size()));
  EXPECT_EQ(curve.Degree(), c.degree);
  for (std::size_t i = 0; i < c.poles.size(); ++i) EXPECT_TRUE(Same(curve.Poles()[i], c.poles[i])) << "pole " << i;
  const std::vector<double> knots = KnotsOf(c);
  ASSERT_EQ(curve.Knots().size(), knots.size());
  for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_EQ(curve.Knots()[i], knots[i]) << "knot " << i;
  ASSERT_EQ(curve.Weights().size(), c.poles.size());
  for (std::size_t i = 0; i < c.poles.size(); ++i)
    EXPECT_EQ(curve.Weights()[i], c.weights.empty() ? 1.0 : c.weights[i]) << "weight " << i;
  EXPECT_EQ(curve.closed, 3);
  EXPECT_EQ(curve.periodic, 7);
}

// Every case through: a copy, a move, a copy and a move onto a curve holding
// the next case's values (room onto block and block onto room), and the
// values replaced in place by the next case's.
template <class Point>
void CheckCases(const std::vector<CurveCase<Point>>& cases) {
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const CurveCase<Point>& c = cases[k];
    const CurveCase<Point>& other = cases[(k + 1) % cases.size()];
    PackedCurve<Point> curve = Filled(c);
    ExpectHolds(curve, c, "filled");
    const PackedCurve<Point> copy(curve);
    ExpectHolds(copy, c, "copied");
    PackedCurve<Point> moved(std::move(curve));
    ExpectHolds(moved, c, "moved");
    EXPECT_TRUE(curve.Empty()) << c.name << ": a curve moved from holds no data";
    PackedCurve<Point> onto = Filled(other);
    onto = copy;
    ExpectHolds(onto, c, "copied onto another");
    PackedCurve<Point> movedOnto = Filled(other);
    movedOnto = std::move(moved);
    ExpectHolds(movedOnto, c, "moved onto another");
    movedOnto = Filled(other);
    ExpectHolds(movedOnto, other, "replaced by another");
    movedOnto.Reset(0, 0, {});
    EXPECT_TRUE(movedOnto.Empty()) << c.name;
    EXPECT_TRUE(movedOnto.Poles().empty() && movedOnto.Knots().empty()) << c.name;
  }
}

TEST(PackedCurve, PlanarValuesInTheRoomOrInABlockHoldThroughEveryReplacement) {
  CheckCases<GeoVector2>({
      {"straight, in the room", 1, {{0.0, 0.0}, {25.0, -3.5}}, {}},
      {"straight rational, in a block", 1, {{1.0, 2.0}, {3.0, 4.0}}, {1.0, 0.5}},
      {"three poles, in a block", 2, {{0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}}, {}},
      {"one pole of degree 0, in the room", 0, {{5.0, 6.0}}, {}},
      {"cubic of five poles, in a block", 3, {{0, 0}, {1, 2}, {2, 3}, {3, 2}, {4, 0}}, {1.0, 2.0, 0.5, 1.0, 1.0}},
  });
}

TEST(PackedCurve, SpatialValuesHoldThroughEveryReplacement) {
  CheckCases<GeoVector3>({
      {"straight", 1, {{0.0, 0.0, 1.0}, {25.0, -3.5, 2.0}}, {}},
      {"quadratic rational", 2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1.0, 0.7071067811865476, 1.0}},
  });
}

}  // namespace
}  // namespace ov::geometry
