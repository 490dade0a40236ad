// The values a surface's data hold, whether they lie in its own room (a
// bilinear patch's poles and knots) or in a block of their own, through every
// way they are replaced, copied and moved: each case is filled, then checked
// value by value after each step against the arrays it was filled from, and
// evaluated through its view against the same surface held in vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "bspline_surface.h"
#include "packed_surface.h"

namespace ov::geometry {
namespace {

bool Same(const GeoVector3& a, const GeoVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A surface holds its six flags and its store, nothing more: the store is
// the room, the counts and degrees, and the shared-ones mark in the last
// word. A face of an import has one.
static_assert(sizeof(PackedSurface) == 6 * sizeof(std::int32_t) + PackedSurface::kRoom + 4 * sizeof(std::int32_t) + 8);

struct SurfaceCase {
  const char* name;
  int nu, nv, du, dv;
  bool rational;  // weights other than 1; else none are given
};

// Clamped knots of a direction, ends repeated degree + 1 times.
std::vector<double> KnotsOf(int n, int degree, double scale) {
  std::vector<double> knots;
  for (int i = 0; i < n + degree + 1; ++i) {
    const int inner = std::min(std::max(i - degree, 0), n - degree);
    knots.push_back(scale * inner);
  }
  return knots;
}

// The case held in vectors: the oracle the packed surface is checked against.
BSplineSurfaceData Expected(const SurfaceCase& c) {
  BSplineSurfaceData s;
  s.nu = c.nu, s.nv = c.nv, s.du = c.du, s.dv = c.dv;
  s.knotsU = KnotsOf(c.nu, c.du, 0.5);
  s.knotsV = KnotsOf(c.nv, c.dv, 2.0);
  for (int j = 0; j < c.nv; ++j)
    for (int i = 0; i < c.nu; ++i) {
      s.poles.push_back({1.5 * i, -2.0 * j, 0.25 * i * j + 1.0});
      s.weights.push_back(c.rational ? 1.0 + 0.125 * ((i + 2 * j) % 3) : 1.0);
    }
  return s;
}

PackedSurface Filled(const SurfaceCase& c) {
  const BSplineSurfaceData e = Expected(c);
  PackedSurface surface;
  surface.closedU = 3;
  surface.periodicV = 7;
  surface.secondFlag = -1;
  const auto to = surface.Reset(c.nu, c.nv, c.du, c.dv,
                                c.rational ? std::span<const double>(e.weights) : std::span<const double>());
  std::ranges::copy(e.poles, to.poles.begin());
  std::ranges::copy(e.knotsU, to.knotsU.begin());
  std::ranges::copy(e.knotsV, to.knotsV.begin());
  return surface;
}

void ExpectHolds(const PackedSurface& surface, const SurfaceCase& c, const char* step) {
  SCOPED_TRACE(::testing::Message() << c.name << ", " << step);
  const BSplineSurfaceData e = Expected(c);
  ASSERT_EQ(surface.Nu(), c.nu);
  ASSERT_EQ(surface.Nv(), c.nv);
  EXPECT_EQ(surface.Du(), c.du);
  EXPECT_EQ(surface.Dv(), c.dv);
  ASSERT_EQ(surface.Poles().size(), e.poles.size());
  for (std::size_t i = 0; i < e.poles.size(); ++i) EXPECT_TRUE(Same(surface.Poles()[i], e.poles[i])) << "pole " << i;
  EXPECT_TRUE(std::ranges::equal(surface.KnotsU(), e.knotsU));
  EXPECT_TRUE(std::ranges::equal(surface.KnotsV(), e.knotsV));
  EXPECT_TRUE(std::ranges::equal(surface.Weights(), e.weights));
  EXPECT_EQ(surface.closedU, 3);
  EXPECT_EQ(surface.periodicV, 7);
  EXPECT_EQ(surface.secondFlag, -1);
  // Evaluated through the view, the same to the bit as from the vectors.
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, {0.3, 1.7}, {0.5 * (c.nu - c.du), 2.0 * (c.nv - c.dv)}}) {
    const SurfaceDerivatives got = NurbsSurfaceD2(surface, u, v);
    const SurfaceDerivatives want = NurbsSurfaceD2(e, u, v);
    EXPECT_TRUE(Same(got.S, want.S) && Same(got.Su, want.Su) && Same(got.Sv, want.Sv) && Same(got.Suv, want.Suv))
        << "at (" << u << ", " << v << ")";
  }
}

// Every case through: a copy, a move, a copy and a move onto a surface
// holding the next case's values (room onto block and block onto room), and
// the values replaced in place by the next case's, then by none.
TEST(PackedSurface, ValuesInTheRoomOrInABlockHoldThroughEveryReplacement) {
  const std::vector<SurfaceCase> cases = {
      {"bilinear plane, in the room", 2, 2, 1, 1, false},
      {"bilinear rational, in a block", 2, 2, 1, 1, true},
      {"biquadratic, in a block", 3, 3, 2, 2, false},
      {"rational cylinder side of 9 x 2, in a block", 9, 2, 2, 1, true},
      {"72 poles of weight 1, past the shared ones", 9, 8, 3, 2, false},
      {"linear by cubic, in a block", 2, 4, 1, 3, false},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const SurfaceCase& c = cases[k];
    const SurfaceCase& other = cases[(k + 1) % cases.size()];
    PackedSurface surface = Filled(c);
    ExpectHolds(surface, c, "filled");
    const PackedSurface copy(surface);
    ExpectHolds(copy, c, "copied");
    PackedSurface moved(std::move(surface));
    ExpectHolds(moved, c, "moved");
    EXPECT_TRUE(surface.Empty()) << c.name << ": a surface moved from holds no data";
    PackedSurface onto = Filled(other);
    onto = copy;
    ExpectHolds(onto, c, "copied onto another");
    PackedSurface movedOnto = Filled(other);
    movedOnto = std::move(moved);
    ExpectHolds(movedOnto, c, "moved onto another");
    movedOnto = Filled(other);
    ExpectHolds(movedOnto, other, "replaced by another");
    movedOnto.Reset(0, 0, 0, 0, {});
    EXPECT_TRUE(movedOnto.Empty()) << c.name;
    EXPECT_TRUE(movedOnto.Poles().empty() && movedOnto.KnotsU().empty() && movedOnto.KnotsV().empty() &&
                movedOnto.Weights().empty())
        << c.name;
    EXPECT_EQ(movedOnto.Nu() + movedOnto.Nv() + movedOnto.Du() + movedOnto.Dv(), 0) << c.name;
  }
}

}  // namespace
}  // namespace ov::geometry
