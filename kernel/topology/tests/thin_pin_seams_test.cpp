// A pin thinner than the drawing's gap, its side in four quarters, each
// quarter drawn on its own and laying its points along its two seams where
// it likes: every point of the pin's section lies within the gap of every
// other, so the seams must be closed by which side each point lies on, not
// by how near it is. Drawn whole, the pin is closed, encloses its volume and
// keeps to its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "drawing_seams.h"

namespace ov::topology {
namespace {

// Radius 1 about the z axis, from z = 0 to kLength, or a barrel bulging to
// 1 + bulge halfway; the gap 2.5, wider than the pin. Each quarter is drawn
// in columns between rails (every 30 degrees unless the case says), so
// that its ways in at its two seams are square to each other.
constexpr double kLength = 100.0, kGap = 2.5;

// The pin's side: its bulge, and the rails of each quarter in degrees from
// its first seam, both seams included.
struct Side {
  double bulge = 0.0;
  std::vector<double> rails = {0.0, 30.0, 60.0, 90.0};

  double Radius(double z) const {
    const double s = z / kLength;
    return 1.0 + 4.0 * bulge * s * (1.0 - s);
  }
  GeoVector3 At(double degrees, double z) const {
    const double a = degrees * std::numbers::pi / 180.0;
    return {Radius(z) * std::cos(a), Radius(z) * std::sin(a), z};
  }
  // Shown outward, square to the side's slope along the pin.
  DrawnVertex Vertex(double degrees, double z) const {
    const GeoVector3 p = At(degrees, z);
    const double slope = 4.0 * bulge * (1.0 - 2.0 * z / kLength) / kLength;
    const double r = Radius(z);
    return {p, {p.x / r, p.y / r, -slope}, {}};
  }
};

// The rows a quarter lays along its seams: at 90 k degrees (first) and at
// 90 (k + 1) (second), each from 0 to kLength; its rails between them lay
// the rows of both, or their own (inner) where given.
struct QuarterRows {
  std::vector<double> first, second;
  std::vector<double> inner{};
};

// Quarter k, each column zipped row by row from the rail before to the rail
// after (wound outward).
DrawnFace Quarter(int k, const QuarterRows& rows, const Side& side) {
  std::vector<double> both = rows.first;
  both.insert(both.end(), rows.second.begin(), rows.second.end());
  std::sort(both.begin(), both.end());
  both.erase(std::unique(both.begin(), both.end()), both.end());
  if (!rows.inner.empty()) both = rows.inner;
  DrawnFace face;
  face.border = 1e-3;
  const std::size_t last = side.rails.size() - 1;
  std::vector<std::vector<std::uint32_t>> rails(side.rails.size());
  for (std::size_t j = 0; j <= last; ++j) {
    const double degrees = 90.0 * k + side.rails[j];
    for (const double z : j == 0 ? rows.first : j == last ? rows.second : both) {
      rails[j].push_back(static_cast<std::uint32_t>(face.vertices.size()));
      face.vertices.push_back(side.Vertex(degrees, z));
    }
  }
  const auto z = [&](std::uint32_t v) { return face.vertices[v].point.z; };
  for (std::size_t j = 0; j < last; ++j) {
    const std::vector<std::uint32_t>&a = rails[j], &b = rails[j + 1];
    for (std::size_t i = 0, n = 0; i + 1 < a.size() || n + 1 < b.size();) {
      if (n + 1 < b.size() && (i + 1 == a.size() || z(b[n + 1]) <= z(a[i + 1])))
        face.triangles.push_back({a[i], b[n], b[n + 1]}), ++n;
      else
        face.triangles.push_back({a[i], b[n], a[i + 1]}), ++i;
    }
  }
  return face;
}

// A disc at height z fanned from its centre through the quarters' rim
// points, wound outward (down at the bottom).
DrawnFace Disc(double z, const Side& side) {
  DrawnFace face;
  face.border = 1e-3;
  const GeoVector3 normal{0.0, 0.0, z > 0.0 ? 1.0 : -1.0};
  face.vertices.push_back({{0.0, 0.0, z}, normal, {}});
  for (int k = 0; k < 4; ++k)
    for (std::size_t j = 0; j + 1 < side.rails.size(); ++j)
      face.vertices.push_back({side.At(90.0 * k + side.rails[j], z), normal, {}});
  const auto corners = static_cast<std::uint32_t>(face.vertices.size() - 1);
  for (std::uint32_t k = 1; k <= corners; ++k) {
    const std::uint32_t next = k % corners + 1;
    face.triangles.push_back(z > 0.0 ? DrawnCorners{0, k, next} : DrawnCorners{0, next, k});
  }
  return face;
}

struct DrawnShape {
  std::size_t sidesNotPaired = 0;  // used other than once each way
  double volume = 0.0;
  GeoVector3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

// Points are one point only where they are equal.
DrawnShape ShapeOf(const std::vector<DrawnFace>& faces) {
  using Key = std::array<double, 3>;
  std::map<std::pair<Key, Key>, int> uses;
  DrawnShape shape;
  for (const DrawnFace& face : faces)
    for (const DrawnCorners& t : face.triangles) {
      const GeoVector3 &a = face.vertices[t[0]].point, &b = face.vertices[t[1]].point, &c = face.vertices[t[2]].point;
      shape.volume += Dot3(a, Cross3(b, c)) / 6.0;
      for (int k = 0; k < 3; ++k) {
        const GeoVector3 &p = face.vertices[t[k]].point, &q = face.vertices[t[(k + 1) % 3]].point;
        ++uses[{Key{p.x, p.y, p.z}, Key{q.x, q.y, q.z}}];
        shape.low = {std::min(shape.low.x, p.x), std::min(shape.low.y, p.y), std::min(shape.low.z, p.z)};
        shape.high = {std::max(shape.high.x, p.x), std::max(shape.high.y, p.y), std::max(shape.high.z, p.z)};
      }
    }
  for (const auto& [side, count] : uses) {
    const auto back = uses.find({side.second, side.first});
    if (count != 1 || back == uses.end() || back->second != 1) ++shape.sidesNotPaired;
  }
  return shape;
}

struct PinCase {
  std::string name;
  std::array<QuarterRows, 4> quarters;
};

TEST(DrawingSeamsThinPin, EachSeamPointStaysOnItsOwnSeam) {
  const std::vector<double> ends = {0.0, kLength};
  const std::vector<PinCase> cases = {
      // The quarters at 0-90 and 180-270 lay their seams at 0 and 270
      // degrees alike, the quarter between them elsewhere: their points,
      // each the nearest of its face to the other, were welded across that
      // quarter, whose ways in at its seams are square, not opposite.
      {"opposite quarters laid alike along the seams round the quarter between",
       {{{{0, 30, 60, kLength}, ends}, {ends, ends}, {ends, {0, 30, 60, kLength}}, {{0, 45, kLength}, {0, 20, 75, kLength}}}}},
      // A point of the seam at 270 degrees and one of the seam at 90, a
      // diameter apart and 1 along the pin: welded straight across it.
      {"points of opposite seams a diameter apart",
       {{{ends, {0, 40, kLength}}, {{0, 40, kLength}, ends}, {ends, ends}, {{0, 41, kLength}, ends}}}},
      // A point of the seam at 90 degrees, no farther than the gap from the
      // seam at 270, which both quarters beyond lay without a point there:
      // put into it, across the pin, both quarters were folded over it.
      {"a seam point across the pin from a seam laid without points",
       {{{ends, {0, 40, kLength}}, {{0, 40, kLength}, ends}, {ends, ends}, {ends, ends}}}},
  };
  for (const PinCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DrawnFace> faces;
    const Side side;
    for (int k = 0; k < 4; ++k) faces.push_back(Quarter(k, c.quarters[static_cast<std::size_t>(k)], side));
    faces.push_back(Disc(0.0, side));
    faces.push_back(Disc(kLength, side));
    CloseSeams(faces, kGap);
    const DrawnShape shape = ShapeOf(faces);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    // The section is the 12-gon through the rails: area 3.
    EXPECT_NEAR(shape.volume, 3.0 * kLength, 1e-9 * kLength);
    EXPECT_NEAR(shape.low.x, -1.0, 1e-12);
    EXPECT_NEAR(shape.low.y, -1.0, 1e-12);
    EXPECT_NEAR(shape.low.z, 0.0, 1e-12);
    EXPECT_NEAR(shape.high.x, 1.0, 1e-12);
    EXPECT_NEAR(shape.high.y, 1.0, 1e-12);
    EXPECT_NEAR(shape.high.z, kLength, 1e-12);
  }
}

// The angle of p round the pin from `from` degrees, from -180 to 180.
double DegreesFrom(const GeoVector3& p, double from) {
  const double degrees = std::atan2(p.y, p.x) * 180.0 / std::numbers::pi - from;
  return std::remainder(degrees, 360.0);
}

// A barrel's quarter whose seams run as chords below its bulging side, a
// rail 10 degrees round from each: its triangles at a seam reach from the
// chord to a point of the rail halfway along, which stands off the chord
// outward by the bulge's sag more than round by the rail, and its way in
// there leaned 23 degrees out of the side. Its neighbours lay a point on
// each of its seams at 40 along, where it lays none: each the nearest of its
// face to the other, a quarter apart, they were welded across it, its way
// in at the first seam leaning too far out to face its way in at the other
// (drawn open before).
TEST(DrawingSeamsThinPin, SeamPointsOfABarrelStayOnTheirSeams) {
  Side side;
  side.bulge = 0.1;
  side.rails = {0.0, 10.0, 45.0, 80.0, 90.0};
  const std::vector<double> ends = {0.0, kLength}, cut = {0.0, 40.0, kLength};
  const std::array<QuarterRows, 4> quarters = {
      {{ends, ends, {0.0, 50.0, kLength}}, {cut, ends}, {ends, ends}, {ends, cut}}};
  std::vector<DrawnFace> faces;
  for (int k = 0; k < 4; ++k) faces.push_back(Quarter(k, quarters[static_cast<std::size_t>(k)], side));
  faces.push_back(Disc(0.0, side));
  faces.push_back(Disc(kLength, side));
  CloseSeams(faces, kGap);
  const DrawnShape shape = ShapeOf(faces);
  EXPECT_EQ(shape.sidesNotPaired, 0u);
  // Every point of a quarter within its quarter round the pin.
  for (int k = 0; k < 4; ++k)
    for (const DrawnVertex& v : faces[static_cast<std::size_t>(k)].vertices) {
      const double into = DegreesFrom(v.point, 90.0 * k);
      EXPECT_TRUE(into >= -1e-9 && into <= 90.0 + 1e-9)
          << "a point of quarter " << k << " " << into << " degrees round from its first seam, " << v.point.z
          << " along";
    }
  // Between the straight pin through the rails and the barrel's section
  // swept along it: the 20-gon's area times the length, and that times the
  // mean of the squared radius (1 + 4 bulge / 3 + 8 bulge^2 / 15).
  double area = 0.0;
  for (std::size_t j = 0; j + 1 < side.rails.size(); ++j)
    area += 2.0 * std::sin((side.rails[j + 1] - side.rails[j]) * std::numbers::pi / 180.0);
  const double swell = 1.0 + 4.0 * side.bulge / 3.0 + 8.0 * side.bulge * side.bulge / 15.0;
  EXPECT_GT(shape.volume, area * kLength);
  EXPECT_LT(shape.volume, area * kLength * swell);
  EXPECT_NEAR(shape.low.z, 0.0, 1e-12);
  EXPECT_NEAR(shape.high.z, kLength, 1e-12);
  EXPECT_NEAR(shape.high.x, side.Radius(40.0), 1e-12);  // the seam point at 40 along, on the barrel
  EXPECT_GE(shape.low.x, -(1.0 + side.bulge));
  EXPECT_LE(shape.high.y, 1.0 + side.bulge);
}

}  // namespace
}  // namespace ov::topology
