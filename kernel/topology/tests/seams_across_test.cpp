// Which points of other faces a face's boundary side takes in when the
// drawing's seams are closed, where another side of the point's own face
// passes nearer the side than the point does, but more than half as near:
// the point lies across its face from the side only where that face runs in
// from the nearer side towards the point (the face between them). A face
// that runs on beside the side, as a turned side's rim laid finer than a
// disc's chord bulges, leaves each of its rim points for the chord to take.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "drawing_seams.h"

namespace ov::topology {
namespace {

GeoVector3 OnCircle(double degrees, double z) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {std::cos(a), std::sin(a), z};
}

// A cylinder of radius 1 about the z axis from z = 0 to kHeight: its side a
// band whose rims are laid every kFineDegrees, its top a disc fanned through
// the same points, its bottom a disc fanned through a point every 30
// degrees, whose chords bulge from the rim by up to 0.034, farther than the
// rim's next sides but one lie from a chord's point nearest a rim point
// (0.99 of the rim point's distance near the chords' ends).
constexpr double kHeight = 0.2, kFineDegrees = 0.25, kGap = 0.03;
constexpr int kFine = 1440, kCoarse = 12;

// The band; `shift` rows it at kSliver above its bottom rim, joined to the
// rim kShift points back round it: each triangle on the rim a sliver turned
// nearly flat into the rim's plane, its way in across the rim lying in that
// plane as the disc's does (a row a patch line lays just off a rim).
constexpr double kSliver = 1e-6;
constexpr std::uint32_t kShift = 8;

DrawnFace Band(bool shift) {
  DrawnFace face;
  face.border = 0.02;
  const std::vector<double> rows =
      shift ? std::vector<double>{0.0, kSliver, kHeight}
            : std::vector<double>{0.0, kHeight};
  const auto n = static_cast<std::uint32_t>(rows.size());
  for (int k = 0; k < kFine; ++k)
    for (const double z : rows) {
      const GeoVector3 p = OnCircle(kFineDegrees * k, z);
      face.vertices.push_back({p, {p.x, p.y, 0.0}, {}});
    }
  const auto at = [&](std::uint32_t k, std::uint32_t row) {
    return n * (k % kFine) + row;
  };
  for (std::uint32_t k = 0; k < kFine; ++k)
    for (std::uint32_t row = 0; row + 1 < n; ++row) {
      // The row above joined kShift points back from the sliver row's rim.
      const std::uint32_t back = shift && row == 0 ? kFine - kShift : 0;
      face.triangles.push_back(
          {at(k, row), at(k + 1, row), at(k + 1 + back, row + 1)});
      face.triangles.push_back(
          {at(k, row), at(k + 1 + back, row + 1), at(k + back, row + 1)});
    }
  return face;
}

// A disc at height z fanned from its centre through `corners` points of its
// rim, wound outward (down at the bottom).
DrawnFace Disc(double z, int corners) {
  DrawnFace face;
  face.border = 0.02;
  const GeoVector3 normal{0.0, 0.0, z > 0.0 ? 1.0 : -1.0};
  face.vertices.push_back({{0.0, 0.0, z}, normal, {}});
  for (int k = 0; k < corners; ++k)
    face.vertices.push_back({OnCircle(360.0 * k / corners, z), normal, {}});
  for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(corners); ++k) {
    const std::uint32_t next = k % static_cast<std::uint32_t>(corners) + 1;
    face.triangles.push_back(z > 0.0 ? DrawnCorners{0, k, next}
                                     : DrawnCorners{0, next, k});
  }
  return face;
}

struct DrawnShape {
  std::size_t sidesNotPaired = 0; // used other than once each way
  double volume = 0.0;
  GeoVector3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL},
      high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

// Points are one point only where they are equal.
DrawnShape ShapeOf(const std::vector<DrawnFace> &faces) {
  using Key = std::array<double, 3>;
  std::map<std::pair<Key, Key>, int> uses;
  DrawnShape shape;
  for (const DrawnFace &face : faces)
    for (const DrawnCorners &t : face.triangles) {
      const GeoVector3 &a = face.vertices[t[0]].point,
                       &b = face.vertices[t[1]].point,
                       &c = face.vertices[t[2]].point;
      shape.volume += Dot3(a, Cross3(b, c)) / 6.0;
      for (int k = 0; k < 3; ++k) {
        const GeoVector3 &p = face.vertices[t[k]].point,
                         &q = face.vertices[t[(k + 1) % 3]].point;
        ++uses[{Key{p.x, p.y, p.z}, Key{q.x, q.y, q.z}}];
        shape.low = {std::min(shape.low.x, p.x), std::min(shape.low.y, p.y),
                     std::min(shape.low.z, p.z)};
        shape.high = {std::max(shape.high.x, p.x), std::max(shape.high.y, p.y),
                      std::max(shape.high.z, p.z)};
      }
    }
  for (const auto &[side, count] : uses) {
    const auto back = uses.find({side.second, side.first});
    if (count != 1 || back == uses.end() || back->second != 1)
      ++shape.sidesNotPaired;
  }
  return shape;
}

// Whether the face has a vertex at p.
bool HasPoint(const DrawnFace &face, const GeoVector3 &p) {
  return std::any_of(
      face.vertices.begin(), face.vertices.end(),
      [&](const DrawnVertex &v) { return Length3(Sub3(v.point, p)) == 0.0; });
}

// Every rim point of the band goes into the bottom disc's chord beside it:
// the band's next rim sides but one pass nearly as near the chord, but the
// band runs up from them, not towards the point. Kept out as across the
// band, each chord was left open against the band's rim. So too where the
// band's triangles on the rim are slivers turned into the rim's plane: the
// band's way in there is up its surface, as its normals show, not across
// the disc (taken for a face lying over the disc, it was kept out of it).
TEST(DrawingSeamsAcross, ARimLaidFinerThanTheChordsBulgeGoesIntoThem) {
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "the rim's triangles slivers"
                       : "the rim's triangles upright");
    std::vector<DrawnFace> faces = {Band(shift), Disc(0.0, kCoarse),
                                    Disc(kHeight, kFine)};
    CloseSeams(faces, kGap);
    for (int k = 0; k < kFine; ++k)
      ASSERT_TRUE(HasPoint(faces[1], OnCircle(kFineDegrees * k, 0.0)))
          << "rim point at " << kFineDegrees * k;
    const DrawnShape shape = ShapeOf(faces);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    // The section is the polygon through the band's rim points (the slivers
    // cut its corners, by their height times the bulge of their chords).
    const double area =
        0.5 * kFine * std::sin(kFineDegrees * std::numbers::pi / 180.0);
    EXPECT_NEAR(shape.volume, area * kHeight, shift ? 1e-8 : 1e-12);
    EXPECT_NEAR(shape.low.x, -1.0, 1e-12);
    EXPECT_NEAR(shape.low.y, -1.0, 1e-12);
    EXPECT_NEAR(shape.low.z, 0.0, 1e-12);
    EXPECT_NEAR(shape.high.x, 1.0, 1e-12);
    EXPECT_NEAR(shape.high.y, 1.0, 1e-12);
    EXPECT_NEAR(shape.high.z, kHeight, 1e-12);
  }
}

// A wall standing on the x axis (y = 0, z from -1 to 0), and a strip lying
// flat beside its top side from y = kNear to kNear + kWidth: the strip's far
// side lies within the gap of the wall's top, its near side nearer still but
// more than half as near. The strip runs in from its near side towards its
// far side's points: they lie across it from the wall and stay out of the
// wall's side, which only the near side's points go into. Taken in, they
// would fold the wall over the strip.
constexpr double kNear = 0.6, kWidth = 0.4, kStripGap = 1.2;
constexpr int kStripPoints = 5; // along each long side, x from -1 to 1

DrawnFace Wall() {
  DrawnFace face;
  face.border = 0.01;
  for (const GeoVector3 &p : {GeoVector3{-10, 0, -1}, GeoVector3{10, 0, -1},
                              GeoVector3{10, 0, 0}, GeoVector3{-10, 0, 0}})
    face.vertices.push_back({p, {0, -1, 0}, {}});
  face.triangles = {{0, 1, 2}, {0, 2, 3}};
  return face;
}

DrawnFace Strip() {
  DrawnFace face;
  face.border = 0.01;
  for (int k = 0; k < kStripPoints; ++k)
    for (const double y : {kNear, kNear + kWidth})
      face.vertices.push_back(
          {{-1.0 + 2.0 * k / (kStripPoints - 1), y, 0.0}, {0, 0, 1}, {}});
  for (std::uint32_t k = 0; k + 1 < kStripPoints; ++k) {
    const std::uint32_t a = 2 * k, b = 2 * (k + 1);
    face.triangles.push_back({a, b, b + 1});
    face.triangles.push_back({a, b + 1, a + 1});
  }
  return face;
}

TEST(DrawingSeamsAcross, AStripsFarSidePastItsNearSideStaysOutOfTheSide) {
  std::vector<DrawnFace> faces = {Wall(), Strip()};
  CloseSeams(faces, kStripGap);
  int near = 0;
  for (int k = 1; k + 1 < kStripPoints; ++k) {
    const double x = -1.0 + 2.0 * k / (kStripPoints - 1);
    EXPECT_FALSE(HasPoint(faces[0], {x, kNear + kWidth, 0.0}))
        << "far side's point at x = " << x;
    near += HasPoint(faces[0], {x, kNear, 0.0});
  }
  EXPECT_EQ(near, kStripPoints - 2)
      << "the near side's points go into the wall's top";
  // The strip keeps its place: no point moved.
  const DrawnFace strip = Strip();
  for (std::size_t v = 0; v < strip.vertices.size(); ++v)
    EXPECT_EQ(
        Length3(Sub3(faces[1].vertices[v].point, strip.vertices[v].point)), 0.0)
        << v;
}

} // namespace
} // namespace ov::topology
