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

// Radius 1 about the z axis, from z = 0 to kLength; the gap 2.5, wider than
// the pin. Each quarter is drawn in three columns between rails every 30
// degrees, so that its ways in at its two seams are square to each other.
constexpr double kLength = 100.0, kGap = 2.5, kRailDegrees = 30.0;
constexpr int kRails = 4;  // of a quarter, both seams included

GeoVector3 At(double degrees, double z) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {std::cos(a), std::sin(a), z};
}

DrawnVertex Vertex(double degrees, double z) {
  const GeoVector3 p = At(degrees, z);
  return {p, {p.x, p.y, 0.0}, {}};
}

// The rows a quarter lays along its seams: at 90 k degrees (first) and at
// 90 (k + 1) (second), each from 0 to kLength.
struct QuarterRows {
  std::vector<double> first, second;
};

// Quarter k, its rails between the seams at the rows of both, each column
// zipped row by row from the rail before to the rail after (wound outward).
DrawnFace Quarter(int k, const QuarterRows& rows) {
  std::vector<double> both = rows.first;
  both.insert(both.end(), rows.second.begin(), rows.second.end());
  std::sort(both.begin(), both.end());
  both.erase(std::unique(both.begin(), both.end()), both.end());
  DrawnFace face;
  face.border = 1e-3;
  std::array<std::vector<std::uint32_t>, kRails> rails;
  for (int j = 0; j < kRails; ++j) {
    const double degrees = 90.0 * k + kRailDegrees * j;
    for (const double z : j == 0 ? rows.first : j == kRails - 1 ? rows.second : both) {
      rails[j].push_back(static_cast<std::uint32_t>(face.vertices.size()));
      face.vertices.push_back(Vertex(degrees, z));
    }
  }
  const auto z = [&](std::uint32_t v) { return face.vertices[v].point.z; };
  for (int j = 0; j + 1 < kRails; ++j) {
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
DrawnFace Disc(double z) {
  DrawnFace face;
  face.border = 1e-3;
  const GeoVector3 normal{0.0, 0.0, z > 0.0 ? 1.0 : -1.0};
  face.vertices.push_back({{0.0, 0.0, z}, normal, {}});
  const int corners = static_cast<int>(360.0 / kRailDegrees);
  for (int k = 0; k < corners; ++k) face.vertices.push_back({At(kRailDegrees * k, z), normal, {}});
  for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(corners); ++k) {
    const std::uint32_t next = k % static_cast<std::uint32_t>(corners) + 1;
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
    for (int k = 0; k < 4; ++k) faces.push_back(Quarter(k, c.quarters[static_cast<std::size_t>(k)]));
    faces.push_back(Disc(0.0));
    faces.push_back(Disc(kLength));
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

}  // namespace
}  // namespace ov::topology
