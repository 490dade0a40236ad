/*
 * Reads a planar triangle mesh from a faceter or a tesselator into PlaneMesh and checks it with
 * non-fatal gtest failures, answering MeshFacts for the caller's own checks. CheckMesh first
 * checks every vertex and mate index and stops when one is out of range, because every later step
 * indexes with them. It then checks winding, vertex use, total area and mates that name each other
 * back. Finally, through sides grouped by their two vertices, it checks that sides are shared at
 * most once and in opposite directions, that open sides lie on the expected loops and cover their
 * length, and that the Euler count holds.
 */
#include "testing/mesh_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "kernel/geo_box.h"

namespace ov::testing {

namespace {

constexpr USHORT kNoMate = 0xFFFF;

double SignedArea(const GeoVector2& a, const GeoVector2& b, const GeoVector2& c) {
  // Positive for counter-clockwise: (0,0), (1,0), (0,1) gives (1*1 - 0*0)/2 = 0.5.
  return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
}

double DistanceToSegment(const GeoVector2& p, const GeoVector2& a, const GeoVector2& b) {
  const GeoVector2 ab = Sub2(b, a);
  const double length2 = Dot2(ab, ab);
  // The projection of p onto the line is clamped to the segment, and a zero-length segment
  // measures to a. For example, p (2,1) against a (0,0), b (1,0) gives t = 2, clamped to 1, so the
  // distance to (1,0) is 1.
  const double t = length2 > 0.0 ? std::clamp(Dot2(Sub2(p, a), ab) / length2, 0.0, 1.0) : 0.0;
  return Distance2(p, {a.x + t * ab.x, a.y + t * ab.y});
}

std::uint32_t SideKey(USHORT p, USHORT q) {
  // The smaller index goes high, so both directions share one key: 5-3 and 3-5 both give
  // 0x00030005.
  return p < q ? (std::uint32_t{p} << 16 | q) : (std::uint32_t{q} << 16 | p);
}

// One use of a side: triangle t, its side k, running from vertex `from`.
struct SideUse {
  USHORT t;
  USHORT k;
  USHORT from;
};

// Reports every bad index, not just the first; kNoMate marks a side with no neighbour and always
// passes.
bool IndicesInRange(const PlaneMesh& mesh) {
  const std::size_t vertices = mesh.points.size();
  const std::size_t triangles = mesh.triangles.size();
  bool valid = true;
  for (std::size_t t = 0; t < triangles; ++t) {
    for (USHORT v : mesh.triangles[t].vertices) {
      if (v < vertices) continue;
      ADD_FAILURE() << "triangle " << t << " names vertex " << v << " of " << vertices;
      valid = false;
    }
    for (USHORT m : mesh.triangles[t].mates) {
      if (m == kNoMate || m < triangles) continue;
      ADD_FAILURE() << "triangle " << t << " has mate " << m << " of " << triangles;
      valid = false;
    }
  }
  return valid;
}

// The chords of the loops in buckets of a square grid, each chord in every
// bucket its box (grown by the tolerance) meets, so an open side needs only
// the chords of its midpoint's bucket.
class ChordIndex {
 public:
  ChordIndex(const std::vector<Chain>& loops, double tolerance) : tolerance_(tolerance) {
    for (const Chain& loop : loops)
      for (std::size_t k = 0; k < loop.size(); ++k) chords_.push_back({loop[k], loop[(k + 1) % loop.size()]});
    for (const auto& [a, b] : chords_) {
      box_.Extend(a);
      box_.Extend(b);
      length_ += Distance2(a, b);
    }
    const GeoVector2 size = Sub2(box_.Max(), box_.Min());
    // About the square root of the chord count per side, within 1 to 256: 100 chords make a 10 by
    // 10 grid.
    count_ = std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(static_cast<double>(chords_.size()))), 1, 256);
    // The floor keeps a flat box, such as all chords on one horizontal line, from dividing by
    // zero.
    cell_ = {std::max(size.x / static_cast<double>(count_), 1e-300),
             std::max(size.y / static_cast<double>(count_), 1e-300)};
    buckets_.resize(count_ * count_);
    for (std::size_t c = 0; c < chords_.size(); ++c) {
      const auto& [a, b] = chords_[c];
      const std::size_t x0 = Column(std::min(a.x, b.x) - tolerance_), x1 = Column(std::max(a.x, b.x) + tolerance_);
      const std::size_t y0 = Row(std::min(a.y, b.y) - tolerance_), y1 = Row(std::max(a.y, b.y) + tolerance_);
      for (std::size_t y = y0; y <= y1; ++y)
        for (std::size_t x = x0; x <= x1; ++x) buckets_[y * count_ + x].push_back(c);
    }
  }

  double Length() const { return length_; }

  bool OnAChord(const GeoVector2& p, const GeoVector2& q) const {
    const GeoVector2 mid{(p.x + q.x) / 2.0, (p.y + q.y) / 2.0};
    // Distance to a segment is convex, so a chord within tolerance of both ends is also within
    // tolerance of the midpoint. Its grown box therefore holds the midpoint, and the chord is in
    // this bucket.
    for (std::size_t c : buckets_[Row(mid.y) * count_ + Column(mid.x)]) {
      const auto& [a, b] = chords_[c];
      if (DistanceToSegment(p, a, b) <= tolerance_ && DistanceToSegment(q, a, b) <= tolerance_) return true;
    }
    return false;
  }

 private:
  std::size_t Index(double value, double origin, double cell) const {
    const double index = std::floor((value - origin) / cell);
    // Points before the box, and NaN, fall into the first cell, and points past it into the last;
    // the cap at 1e6 keeps a huge quotient from overflowing the cast.
    return index > 0.0 ? std::min(static_cast<std::size_t>(std::min(index, 1e6)), count_ - 1) : 0;
  }
  std::size_t Column(double x) const { return Index(x, box_.Min().x, cell_.x); }
  std::size_t Row(double y) const { return Index(y, box_.Min().y, cell_.y); }

  double tolerance_;
  std::vector<std::pair<GeoVector2, GeoVector2>> chords_;
  GeoBox2 box_;
  double length_ = 0.0;
  std::size_t count_ = 1;
  GeoVector2 cell_;
  std::vector<std::vector<std::size_t>> buckets_;
};

// A mate must name the triangle back across the same two vertices.
void CheckMatesNameBack(const PlaneMesh& mesh) {
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const PlaneMesh::Triangle& tri = mesh.triangles[t];
    for (int k = 0; k < 3; ++k) {
      const USHORT m = tri.mates[static_cast<std::size_t>(k)];
      if (m == kNoMate) continue;
      const USHORT p = tri.vertices[static_cast<std::size_t>(k)];
      const USHORT q = tri.vertices[static_cast<std::size_t>((k + 1) % 3)];
      const PlaneMesh::Triangle& mate = mesh.triangles[m];
      bool back = false;
      for (int s = 0; s < 3; ++s) {
        const USHORT a = mate.vertices[static_cast<std::size_t>(s)];
        const USHORT b = mate.vertices[static_cast<std::size_t>((s + 1) % 3)];
        // The mate's side may run either way; only its vertex pair and its mate back to t must
        // match.
        back = back || (mate.mates[static_cast<std::size_t>(s)] == t && SideKey(a, b) == SideKey(p, q));
      }
      EXPECT_TRUE(back) << "triangle " << t << " side " << k << " names " << m << ", which does not name it back";
    }
  }
}

void CheckSides(const PlaneMesh& mesh, const MeshChecks& checks, MeshFacts& facts) {
  std::unordered_map<std::uint32_t, std::vector<SideUse>> sides;
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t)
    for (USHORT k = 0; k < 3; ++k) {
      const auto& v = mesh.triangles[t].vertices;
      // Each use keeps its starting vertex so the direction check can tell which way the side
      // runs.
      sides[SideKey(v[k], v[(k + 1) % 3])].push_back({static_cast<USHORT>(t), k, v[k]});
    }
  // Distinct undirected sides, the E of the Euler count.
  facts.sides = static_cast<long>(sides.size());
  std::optional<ChordIndex> chords;
  if (!checks.loops.empty()) chords.emplace(checks.loops, checks.chordTolerance);
  for (const auto& [key, uses] : sides) {
    const auto p = static_cast<USHORT>(key >> 16), q = static_cast<USHORT>(key & 0xFFFF);
    if (checks.sidesPairedOnce) {
      EXPECT_LE(uses.size(), 2u) << "side " << p << "-" << q << " is used by " << uses.size() << " triangles";
      if (uses.size() == 2) {
        // Two triangles wound the same way walk a shared side in opposite directions, so equal
        // starting vertices mean one of them is flipped.
        EXPECT_NE(uses[0].from, uses[1].from)
            << "side " << p << "-" << q << " runs the same way in triangles " << uses[0].t << " and " << uses[1].t;
      }
    }
    if (uses.size() == 2 && checks.pairedSidesMated) {
      // Only the first use's mate is compared; the link back is checked by CheckMatesNameBack.
      EXPECT_EQ(mesh.triangles[uses[0].t].mates[uses[0].k], uses[1].t)
          << "side " << p << "-" << q << " is shared by triangles " << uses[0].t << " and " << uses[1].t
          << " but not mated";
    }
    // Sides used once form the mesh's open boundary.
    if (uses.size() != 1) continue;
    ++facts.openSides;
    const GeoVector2& a = mesh.points[p];
    const GeoVector2& b = mesh.points[q];
    facts.openLength += Distance2(a, b);
    if (chords && !chords->OnAChord(a, b)) {
      ADD_FAILURE() << "open side " << p << "-" << q << " of triangle " << uses[0].t << " ((" << a.x << ", " << a.y
                    << ") to (" << b.x << ", " << b.y << ")) lies on no loop chord";
    }
  }
  if (chords) {
    // Each open side may stray by up to the tolerance at each end, so 4 open sides at tolerance
    // 0.01 allow 0.08; the relative term covers rounding when the fit is exact.
    const double slack =
        std::max(1e-9 * chords->Length(), 2.0 * checks.chordTolerance * static_cast<double>(facts.openSides));
    EXPECT_NEAR(facts.openLength, chords->Length(), slack) << "the open sides do not cover the loops";
  }
}

}  // namespace

PlaneMesh ReadMesh(IOVFaceter& faceter) {
  PlaneMesh mesh;
  USHORT vertices = 0, triangles = 0;
  EXPECT_EQ(faceter.GetVerticesCount(&vertices), S_OK);
  EXPECT_EQ(faceter.GetTriangleCount(&triangles), S_OK);
  for (USHORT i = 0; i < vertices; ++i) {
    // A failed GetUV leaves the point at (0, 0), and the read goes on.
    double uv[2] = {};
    EXPECT_EQ(faceter.GetUV(i, uv), S_OK);
    mesh.points.push_back({uv[0], uv[1]});
  }
  for (USHORT i = 0; i < triangles; ++i) {
    PlaneMesh::Triangle& t = mesh.triangles.emplace_back();
    // The vertices are stored in the reverse of the order GetATriangle hands them, while the mates
    // keep their order.
    EXPECT_EQ(faceter.GetATriangle(i, &t.vertices[2], &t.vertices[1], &t.vertices[0]), S_OK);
    EXPECT_EQ(faceter.GetTriangleMate(i, &t.mates[0], &t.mates[1], &t.mates[2]), S_OK);
  }
  return mesh;
}

PlaneMesh ReadMesh(IOVDispTesselator& tesselator) {
  PlaneMesh mesh;
  USHORT vertices = 0, triangles = 0;
  EXPECT_EQ(tesselator.GetVerticesCount(&vertices), S_OK);
  EXPECT_EQ(tesselator.GetTriangleCount(&triangles), S_OK);
  for (USHORT i = 0; i < vertices; ++i) {
    GeoVector2& p = mesh.points.emplace_back();
    EXPECT_EQ(tesselator.GetVertexU(i, &p.x), S_OK);
    EXPECT_EQ(tesselator.GetVertexV(i, &p.y), S_OK);
  }
  for (USHORT i = 0; i < triangles; ++i) {
    PlaneMesh::Triangle& t = mesh.triangles.emplace_back();
    for (LONG side = 0; side < 3; ++side) {
      LONG vertex = -1, mate = -1;
      EXPECT_EQ(tesselator.GetATriangle(i, side, &vertex), S_OK);
      EXPECT_EQ(tesselator.GetTriangleMateBySide(i, side, &mate), S_OK);
      // Out of the 16-bit range is out of range, never wrapped into it.
      t.vertices[static_cast<std::size_t>(side)] =
          vertex >= 0 && vertex < 0xFFFF ? static_cast<USHORT>(vertex) : USHORT{0xFFFE};
      // Mate 0xFFFF passes through as kNoMate; any other value outside the range becomes 0xFFFE,
      // which the range check reports in any mesh with fewer than 0xFFFF triangles.
      t.mates[static_cast<std::size_t>(side)] = mate >= 0 && mate <= 0xFFFF ? static_cast<USHORT>(mate) : 0xFFFE;
    }
  }
  return mesh;
}

MeshFacts CheckMesh(const PlaneMesh& mesh, const MeshChecks& checks) {
  MeshFacts facts;
  facts.indicesValid = IndicesInRange(mesh);
  // On bad indices only indicesValid is set; the other facts stay as a default-built MeshFacts has
  // them.
  if (!facts.indicesValid) return facts;

  std::vector<bool> used(mesh.points.size(), false);
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    const auto& v = mesh.triangles[t].vertices;
    for (USHORT i : v) used[i] = true;
    const double area = SignedArea(mesh.points[v[0]], mesh.points[v[1]], mesh.points[v[2]]);
    if (checks.counterClockwise) {
      EXPECT_GT(area, 0.0) << "triangle " << t << " (" << v[0] << ", " << v[1] << ", " << v[2]
                           << ") is not counter-clockwise";
    }
    facts.area += area;
  }
  // Counts only vertices that some triangle uses, so stray points do not change the Euler count.
  facts.verticesUsed = std::count(used.begin(), used.end(), true);
  if (checks.everyVertexUsed) {
    for (std::size_t v = 0; v < used.size(); ++v) EXPECT_TRUE(used[v]) << "vertex " << v << " is used by no triangle";
  }
  if (checks.area) {
    EXPECT_NEAR(facts.area, *checks.area, checks.areaTolerance) << "total area";
  }
  CheckMatesNameBack(mesh);
  CheckSides(mesh, checks, facts);
  if (checks.euler) {
    // A single triangle gives 3 - 3 + 1 = 1.
    EXPECT_EQ(facts.verticesUsed - facts.sides + static_cast<long>(mesh.triangles.size()), *checks.euler)
        << "V - E + F with V " << facts.verticesUsed << ", E " << facts.sides << ", F " << mesh.triangles.size();
  }
  return facts;
}

}  // namespace ov::testing
