#include "drawing_seams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>

#include "kernel/geo_box.h"
#include "seam_tables.h"

namespace ov::topology {

namespace {

// A face's boundary side stands in for a piece of curve that bulges from it
// by up to its border tolerance, and never by more than this fraction of its
// length (a chord turning by some 12 degrees): a point of another face on
// that curve is looked for that far from the side.
constexpr double kChordBulge = 0.03;

// One corner of a face's boundary: face number and vertex number.
struct BoundaryPoint {
  std::uint32_t face, vertex;
};

// A side of a face's boundary: triangle t's side from corner k to k + 1.
struct BoundarySide {
  std::uint32_t face, triangle;
  int corner;
};

std::uint64_t Pair(std::uint32_t a, std::uint32_t b) { return std::uint64_t{a} << 32 | b; }

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The sides each face's triangles use once and not the other way: its
// boundary, seams within the face included. A vertex copied to show another
// normal is the vertex it copies.
std::vector<BoundarySide> OpenSides(const std::vector<DrawnFace>& faces) {
  std::vector<BoundarySide> sides;
  PairCounts uses;
  std::size_t most = 0;  // the most triangles of a face: the table sized once
  for (const DrawnFace& face : faces) most = std::max(most, face.triangles.size());
  uses.Reserve(3 * most);
  for (std::uint32_t f = 0; f < faces.size(); ++f) {
    const DrawnFace& face = faces[f];
    const auto& triangles = face.triangles;
    auto original = [&](std::uint32_t v) { return v < face.copyOf.size() ? face.copyOf[v] : v; };
    uses.Clear();
    for (const DrawnCorners& t : triangles)
      for (int k = 0; k < 3; ++k) ++uses[Pair(original(t[k]), original(t[(k + 1) % 3]))];
    for (std::uint32_t i = 0; i < triangles.size(); ++i)
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t a = original(triangles[i][k]), b = original(triangles[i][(k + 1) % 3]);
        if (uses.CountOf(Pair(a, b)) == 1 && !uses.Contains(Pair(b, a))) sides.push_back({f, i, k});
      }
  }
  return sides;
}

// Whether a cell edge this long keeps coordinates and cell numbers exact
// enough to find every neighbour.
bool UsableCell(double cell, const GeoBox3& box) {
  if (!(cell > 0.0) || !std::isfinite(cell) || box.IsEmpty()) return false;
  const GeoVector3 far = {std::max(std::abs(box.Min().x), std::abs(box.Max().x)),
                          std::max(std::abs(box.Min().y), std::abs(box.Max().y)),
                          std::max(std::abs(box.Min().z), std::abs(box.Max().z))};
  return std::max({far.x, far.y, far.z}) / cell < 1e15;
}

// Two points of one face's boundary this much closer than the gap are one
// point drawn twice (a seam's two sides, a pinch such as a cone's apex):
// they may share a cluster.
constexpr double kSameFacePoint = 1e-6;
// A point is not welded onto a cluster that lies this far along one of its
// boundary sides, or farther (a fraction of the side's length).
constexpr double kHalfwayAlongSide = 0.5;

// A boundary side's run and the way into its face across it (the part of
// the way to its triangle's third corner square to the side, on the face's
// surface as its normals at the side show it), each of unit
// length; not known where the triangle has no width beyond the round-off of
// its coordinates (a face's side cut into pieces along a straight edge,
// fanned from one of its own points: the way across such a triangle points
// anywhere, and would tell a point on the side for one across the face).
struct SideShape {
  GeoVector3 along{}, inward{};
  bool known = false;
};

// A triangle's width at or below this share of its largest coordinate is
// round-off.
constexpr double kFlatShare = 1e-13;
// A triangle turned this far from its face's normals at a side, or farther
// (a sliver along a curved rim, its far corner a few points back round the
// rim and barely off the rim's plane), shows no way into its face there.
constexpr double kOffSurfaceCosine = 0.5;

SideShape ShapeOf(const std::vector<DrawnFace>& faces, const BoundarySide& s) {
  const DrawnFace& face = faces[s.face];
  const DrawnCorners& t = face.triangles[s.triangle];
  const GeoVector3& a = face.vertices[t[s.corner]].point;
  const GeoVector3& c = face.vertices[t[(s.corner + 2) % 3]].point;
  const GeoVector3 d = Sub3(face.vertices[t[(s.corner + 1) % 3]].point, a);
  const GeoVector3 ac = Sub3(c, a);
  const GeoVector3 w = Sub3(ac, ProjectOnto3(ac, d));
  const double length = Length3(d), width = Length3(w);
  const double far =
      std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z), std::abs(c.x), std::abs(c.y), std::abs(c.z)});
  if (!(length > 0.0) || !(width > kFlatShare * far) || !std::isfinite(length) || !std::isfinite(width)) return {};
  const GeoVector3 along = DivScalar3(d, length);
  // The way in square to the side on the face's surface, from the normals
  // shown at its ends (the triangles wound to them), where the triangle
  // stands off the surface: the sliver's way in lay in the rim's plane, as a
  // disc's does, and the face was taken for one lying over the disc.
  const GeoVector3 normal = Add3(face.vertices[t[s.corner]].shown, face.vertices[t[(s.corner + 1) % 3]].shown);
  const GeoVector3 winding = Cross3(d, ac);
  if (std::abs(Dot3(normal, winding)) < kOffSurfaceCosine * Length3(normal) * Length3(winding)) {
    const GeoVector3 in = Cross3(normal, along);
    const GeoVector3 square = Sub3(in, ProjectOnto3(in, along));
    const double size = Length3(square);
    if (size > 0.0 && std::isfinite(size)) return {along, DivScalar3(square, size), true};
  }
  // On the surface too, the way in is taken within it: the part of w along
  // the normals is the side's sag below the surface, not a way into the
  // face. A barrel's seam runs as a chord below its bulge, and a sliver from
  // it to a point barely round the quarter led 17 degrees out of the side:
  // points of the seams on either side of a quarter of a pin thinner than
  // the gap no longer faced each other across it, and were welded.
  const double nn = Dot3(normal, normal);
  if (nn > 0.0 && std::isfinite(nn)) {
    const GeoVector3 onSurface = Sub3(w, Scale3(normal, Dot3(w, normal) / nn));
    const GeoVector3 square = Sub3(onSurface, ProjectOnto3(onSurface, along));
    const double size = Length3(square);
    if (size > 0.0 && std::isfinite(size)) return {along, DivScalar3(square, size), true};
  }
  return {along, DivScalar3(w, width), true};
}

// Two sides this close to parallel, their faces' ways in this close to
// opposite, face each other across their face.
constexpr double kFacingCosine = 0.9;
// So do two sides alongside whose ways in each lead within 60 degrees of the
// way to the other side's point: a face curved round between them, as a
// quarter of a pin thinner than the gap, whose ways in at its two seams are
// square to each other.
constexpr double kCurvedFacingCosine = 0.5;

// The faces' boundary sides filed by place, to tell two points of other
// faces that lie on the two long sides of one face facing each other across
// it, a strip narrower than the gap (the narrow face of a plate as thin):
// welded, one point would be carried across the strip off its own side, and
// that side, which its neighbour's point no longer meets, would be left open.
class StripSides {
 public:
  StripSides(const std::vector<DrawnFace>& faces, const std::vector<BoundarySide>& sides, double gap)
      : faces_(faces), sides_(sides), shapes_(sides.size()), cell_(CellFor(gap)), grid_(cell_) {
    for (std::uint32_t i = 0; i < sides.size(); ++i) {
      shapes_[i] = ShapeOf(faces, sides[i]);
      const auto [a, b] = Ends(i);
      const auto steps = static_cast<std::size_t>(std::ceil(Length3(Sub3(b, a)) / cell_));
      for (std::size_t k = 0; k <= steps; ++k)
        grid_.Add(Lerp3(a, b, steps ? static_cast<double>(k) / static_cast<double>(steps) : 0.0), i);
    }
    grid_.Seal();
  }

  // Whether p and q lie by two sides of one face that face each other, each
  // within half the way from p to q of its own side and nearer it than the
  // other's side. (Two faces' points along a narrow face may lie farther
  // apart along it than across it, as round a hole through a thin plate.)
  bool Across(const GeoVector3& p, const GeoVector3& q) const {
    const double half = 0.5 * Length3(Sub3(q, p));
    if (!(half > 0.0)) return false;
    bool across = false;
    grid_.Near(p, 0.5 * cell_ + half, [&](std::uint32_t s) {
      const double sp = DistanceTo(s, p);
      if (across || !shapes_[s].known || !(sp < half)) return;
      grid_.Near(q, 0.5 * cell_ + half, [&](std::uint32_t t) {
        if (across || t == s || sides_[t].face != sides_[s].face || !shapes_[t].known) return;
        const double tq = DistanceTo(t, q);
        if (!(tq < half) || !(sp < DistanceTo(t, p)) || !(tq < DistanceTo(s, q)) || !Facing(s, t, p, q)) return;
        across = true;
      });
    });
    return across;
  }

  // Whether a boundary side of `face` that does not end at its boundary
  // point `vertex` passes nearer p than reach: p lies by another part of
  // that face's boundary than the point.
  bool OtherSideNearer(const GeoVector3& p, std::uint32_t face, std::uint32_t vertex, double reach) const {
    bool nearer = false;
    grid_.Near(p, 0.5 * cell_ + reach, [&](std::uint32_t s) {
      if (nearer || sides_[s].face != face) return;
      const DrawnFace& f = faces_[face];
      const DrawnCorners& t = f.triangles[sides_[s].triangle];
      for (int end = 0; end < 2; ++end) {
        const std::uint32_t v = t[(sides_[s].corner + end) % 3];
        if ((v < f.copyOf.size() ? f.copyOf[v] : v) == vertex) return;
      }
      nearer = DistanceTo(s, p) < reach;
    });
    return nearer;
  }

 private:
  std::array<GeoVector3, 2> Ends(std::uint32_t i) const {
    const BoundarySide& s = sides_[i];
    const DrawnFace& face = faces_[s.face];
    const DrawnCorners& t = face.triangles[s.triangle];
    return {face.vertices[t[s.corner]].point, face.vertices[t[(s.corner + 1) % 3]].point};
  }
  // Cells of the sides' mean length, and no less than four gaps.
  double CellFor(double gap) const {
    double total = 0.0;
    for (std::uint32_t i = 0; i < sides_.size(); ++i) {
      const auto [a, b] = Ends(i);
      total += Length3(Sub3(b, a));
    }
    return std::max(4.0 * gap, sides_.empty() ? 0.0 : total / static_cast<double>(sides_.size()));
  }
  double DistanceTo(std::uint32_t side, const GeoVector3& p) const {
    const auto [a, b] = Ends(side);
    const GeoVector3 d = Sub3(b, a);
    const double dd = Dot3(d, d);
    const double t = dd > 0.0 ? std::clamp(Dot3(Sub3(p, a), d) / dd, 0.0, 1.0) : 0.0;
    return Length3(Sub3(Lerp3(a, b, t), p));
  }
  // Sides s (by p) and t (by q) run alongside with their face between them.
  bool Facing(std::uint32_t s, std::uint32_t t, const GeoVector3& p, const GeoVector3& q) const {
    const SideShape &x = shapes_[s], &y = shapes_[t];
    if (!(std::abs(Dot3(x.along, y.along)) >= kFacingCosine)) return false;
    const GeoVector3 pq = Sub3(q, p);
    const double fromS = Dot3(pq, x.inward), fromT = -Dot3(pq, y.inward);
    if (Dot3(x.inward, y.inward) <= -kFacingCosine) return fromS > 0.0 && fromT > 0.0;
    const double reach = kCurvedFacingCosine * Length3(pq);
    return fromS >= reach && fromT >= reach;
  }

  const std::vector<DrawnFace>& faces_;
  const std::vector<BoundarySide>& sides_;
  std::vector<SideShape> shapes_;
  double cell_;
  PointGrid grid_;
};

// The faces' boundary points, welded: points of different faces within the
// gap of each other are joined, nearest first, into clusters that are never
// wider than the gap and hold no two distinct points of one face; every point
// is then moved onto its cluster's first point. A face's own boundary is thus
// never folded onto itself, and no point moves farther than the gap, however
// many points lie within the gap of one another (a thin face, a small
// circle). Answers each boundary point's cluster (the number of its first
// point) and fills points.
class BoundaryWeld {
 public:
  BoundaryWeld(std::vector<DrawnFace>& faces, const std::vector<BoundarySide>& sides, double gap) {
    firstOf_.reserve(faces.size() + 1);
    std::size_t vertices = 0;
    for (const DrawnFace& face : faces) firstOf_.push_back(vertices), vertices += face.vertices.size();
    firstOf_.push_back(vertices);
    number_.assign(vertices, kNone);
    GeoBox3 box;
    for (const BoundarySide& s : sides)
      for (int end = 0; end < 2; ++end) {
        const std::uint32_t v = CopiedFrom(faces[s.face], faces[s.face].triangles[s.triangle][(s.corner + end) % 3]);
        std::uint32_t& number = number_.at(firstOf_[s.face] + v);
        if (number == kNone) {
          number = static_cast<std::uint32_t>(points_.size());
          points_.push_back({s.face, v});
          box.Extend(faces[s.face].vertices[v].point);
        }
      }
    FileSides(faces, sides);
    root_.resize(points_.size());
    std::iota(root_.begin(), root_.end(), 0u);
    next_.assign(points_.size(), kNone);
    last_ = root_;
    if (UsableCell(gap, box)) Join(faces, sides, Candidates(faces, gap), gap);
    // Roots first, so each is read before any point moves onto it.
    for (std::uint32_t i = 0; i < points_.size(); ++i)
      faces[points_[i].face].vertices[points_[i].vertex].point = PointOf(faces, root_[i]);
    for (DrawnFace& face : faces)
      for (std::uint32_t v = 0; v < face.copyOf.size(); ++v)
        face.vertices[v].point = face.vertices[face.copyOf[v]].point;
  }

  std::uint32_t ClusterOf(const std::vector<DrawnFace>& faces, std::uint32_t face, std::uint32_t vertex) const {
    return root_[PointNumber(faces, face, vertex)];
  }
  // The clusters, each by its first point.
  std::vector<std::uint32_t> Roots() const {
    std::vector<std::uint32_t> roots;
    for (std::uint32_t i = 0; i < root_.size(); ++i)
      if (root_[i] == i) roots.push_back(i);
    return roots;
  }
  const GeoVector3& PointOf(const std::vector<DrawnFace>& faces, std::uint32_t i) const {
    return faces[points_[i].face].vertices[points_[i].vertex].point;
  }
  // The boundary point a face's vertex is, by number.
  std::uint32_t PointNumber(const std::vector<DrawnFace>& faces, std::uint32_t face, std::uint32_t vertex) const {
    const std::uint32_t number = number_.at(firstOf_.at(face) + CopiedFrom(faces[face], vertex));
    if (number == kNone) throw std::out_of_range("not a boundary point");
    return number;
  }
  std::uint32_t FaceOf(std::uint32_t i) const { return points_[i].face; }
  std::size_t PointCount() const { return points_.size(); }
  // The points of the cluster whose first point is root, in the order the
  // cluster took them in.
  class MemberRange {
   public:
    class Iterator {
     public:
      Iterator(const std::vector<std::uint32_t>& next, std::uint32_t at) : next_(&next), at_(at) {}
      std::uint32_t operator*() const { return at_; }
      Iterator& operator++() { return at_ = (*next_)[at_], *this; }
      bool operator!=(const Iterator& other) const { return at_ != other.at_; }

     private:
      const std::vector<std::uint32_t>* next_;
      std::uint32_t at_;
    };
    MemberRange(const std::vector<std::uint32_t>& next, std::uint32_t root) : next_(next), root_(root) {}
    Iterator begin() const { return {next_, root_}; }
    Iterator end() const { return {next_, kNone}; }

   private:
    const std::vector<std::uint32_t>& next_;
    std::uint32_t root_;
  };
  MemberRange Members(std::uint32_t root) const { return {next_, root}; }

 private:
  struct Candidate {
    double distance;
    std::uint32_t a, b;
  };

  static std::uint32_t CopiedFrom(const DrawnFace& face, std::uint32_t v) {
    return v < face.copyOf.size() ? face.copyOf[v] : v;
  }

  // Every two points within the gap that may share a cluster, nearest first:
  // of different faces, each the nearest of its face's points to the other
  // (or one point with it), so that two faces whose points along an edge
  // lie at other places join them in order and never across a pair joined
  // between them; or one point of one face drawn twice.
  std::vector<Candidate> Candidates(const std::vector<DrawnFace>& faces, double gap) const {
    const Neighbours near = NeighboursOf(faces, gap);
    const NearestOfFaces nearest = NearestOfOtherFaces(near);
    const auto nearestOfFace = [&](std::uint32_t i, std::uint32_t j, double distance) {
      return distance <= nearest.Of(j, points_[i].face) + kSameFacePoint * gap;
    };
    std::vector<Candidate> candidates;
    for (std::uint32_t i = 0; i < points_.size(); ++i)
      for (const Neighbour& n : near.Of(i)) {
        const std::uint32_t j = n.point;
        if (j >= i) continue;  // each pair once, from its later point
        if (points_[i].face == points_[j].face) {
          if (!(n.distance <= kSameFacePoint * gap)) continue;
        } else if (!nearestOfFace(i, j, n.distance) || !nearestOfFace(j, i, n.distance)) {
          continue;
        }
        candidates.push_back({n.distance, j, i});
      }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
      return x.distance != y.distance ? x.distance < y.distance : x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    return candidates;
  }

  // Each point's other points within the gap, with their distance from it:
  // one look-up a point serves both the nearest of each face and the pairs.
  struct Neighbour {
    std::uint32_t point;
    double distance;
  };
  struct Neighbours {
    std::vector<Neighbour> entries;
    std::vector<std::uint32_t> first;  // point i's run: first[i] to first[i + 1]

    std::span<const Neighbour> Of(std::uint32_t point) const {
      return {entries.data() + first[point], entries.data() + first[point + 1]};
    }
  };

  Neighbours NeighboursOf(const std::vector<DrawnFace>& faces, double gap) const {
    // Cells four gaps wide: the box round a point (two gaps wide) meets one
    // cell a side as often as two, some three or four cells in all (cells of
    // the gap meet up to 27, most of them empty). Which cell a point is
    // filed in does not matter: the pairs are sorted.
    PointGrid grid(4.0 * gap);
    grid.Reserve(points_.size());
    for (std::uint32_t i = 0; i < points_.size(); ++i) grid.Add(PointOf(faces, i), i);
    grid.Seal();
    Neighbours near;
    near.first.reserve(points_.size() + 1);
    near.entries.reserve(2 * points_.size());
    for (std::uint32_t i = 0; i < points_.size(); ++i) {
      near.first.push_back(static_cast<std::uint32_t>(near.entries.size()));
      const GeoVector3& p = PointOf(faces, i);
      grid.Near(p, gap, [&](std::uint32_t j) {
        if (j == i) return;
        const double distance = Length3(Sub3(PointOf(faces, j), p));
        if (distance <= gap) near.entries.push_back({j, distance});
      });
    }
    near.first.push_back(static_cast<std::uint32_t>(near.entries.size()));
    return near;
  }

  // Per point, the distance to the nearest point of each other face within
  // the gap: one run a point, by face.
  struct NearestOfFaces {
    struct Entry {
      std::uint32_t face;
      double distance;
    };
    std::vector<Entry> entries;
    std::vector<std::uint32_t> first;  // point i's run: first[i] to first[i + 1]

    double Of(std::uint32_t point, std::uint32_t face) const {
      const auto end = entries.begin() + first[point + 1];
      const auto at = std::lower_bound(entries.begin() + first[point], end, face,
                                       [](const Entry& e, std::uint32_t f) { return e.face < f; });
      return at != end && at->face == face ? at->distance : std::numeric_limits<double>::infinity();
    }
  };

  NearestOfFaces NearestOfOtherFaces(const Neighbours& near) const {
    NearestOfFaces nearest;
    nearest.first.reserve(points_.size() + 1);
    nearest.entries.reserve(near.entries.size());
    for (std::uint32_t i = 0; i < points_.size(); ++i) {
      const std::size_t run = nearest.entries.size();
      nearest.first.push_back(static_cast<std::uint32_t>(run));
      for (const Neighbour& n : near.Of(i))
        if (points_[i].face != points_[n.point].face) nearest.entries.push_back({points_[n.point].face, n.distance});
      // The run sorted by face, nearest first, then one entry a face.
      const auto begin = nearest.entries.begin() + static_cast<std::ptrdiff_t>(run);
      std::sort(begin, nearest.entries.end(), [](const auto& x, const auto& y) {
        return x.face != y.face ? x.face < y.face : x.distance < y.distance;
      });
      nearest.entries.erase(std::unique(begin, nearest.entries.end(),
                                        [](const auto& x, const auto& y) { return x.face == y.face; }),
                            nearest.entries.end());
    }
    nearest.first.push_back(static_cast<std::uint32_t>(nearest.entries.size()));
    return nearest;
  }

  // Joins the candidates' clusters, nearest first, where the joined cluster
  // stays within the gap and holds two points of one face only where they
  // are one point. A join refused stays refused: a cluster only grows.
  void Join(const std::vector<DrawnFace>& faces, const std::vector<BoundarySide>& sides,
            const std::vector<Candidate>& candidates, double gap) {
    PairCounts refused;
    std::optional<StripSides> strips;  // made for the first two points of other faces apart
    for (const Candidate& c : candidates) {
      std::uint32_t a = root_[c.a], b = root_[c.b];
      if (a == b || refused.Contains(Pair(std::min(a, b), std::max(a, b)))) continue;
      if (!MayJoin(faces, a, b, gap) || !KeepsWay(faces, std::min(a, b), std::max(a, b), gap) ||
          AcrossStrip(faces, sides, a, b, gap, strips)) {
        refused[Pair(std::min(a, b), std::max(a, b))] = 1;
        continue;
      }
      if (b < a) std::swap(a, b);  // the cluster keeps its first point
      for (std::uint32_t m : Members(b)) root_[m] = a;
      next_[last_[a]] = b;  // b's points follow a's
      last_[a] = last_[b];
    }
  }

  bool MayJoin(const std::vector<DrawnFace>& faces, std::uint32_t a, std::uint32_t b, double gap) const {
    for (std::uint32_t i : Members(a))
      for (std::uint32_t j : Members(b)) {
        const double distance = Length3(Sub3(PointOf(faces, i), PointOf(faces, j)));
        if (!(distance <= gap)) return false;
        if (points_[i].face == points_[j].face && !(distance <= kSameFacePoint * gap)) return false;
      }
    const GeoVector3& to = PointOf(faces, std::min(a, b));
    for (const std::uint32_t root : {a, b})
      for (std::uint32_t i : Members(root))
        if (Overtakes(faces, i, to, gap)) return false;
    return true;
  }

  // Whether two points of the clusters, of other faces and not one point,
  // lie across a strip narrower than the gap (StripSides), or one across the
  // other's face from it: that face's boundary passes nearer it than the
  // other point, by a side that does not end there (the opposite quarters of
  // a pin thinner than the gap, each point on a seam of its own). Copies of
  // one point lie nearer each other than their faces' other sides.
  bool AcrossStrip(const std::vector<DrawnFace>& faces, const std::vector<BoundarySide>& sides, std::uint32_t a,
                   std::uint32_t b, double gap, std::optional<StripSides>& strips) const {
    for (std::uint32_t i : Members(a))
      for (std::uint32_t j : Members(b)) {
        const GeoVector3 &p = PointOf(faces, i), &q = PointOf(faces, j);
        const double distance = Length3(Sub3(q, p));
        if (points_[i].face == points_[j].face || !(distance > kSameFacePoint * gap)) continue;
        if (!strips) strips.emplace(faces, sides, gap);
        if (strips->Across(p, q) || strips->OtherSideNearer(p, points_[j].face, points_[j].vertex, distance) ||
            strips->OtherSideNearer(q, points_[i].face, points_[i].vertex, distance))
          return true;
      }
    return false;
  }

  // Whether point i, moved to `to`, would reach halfway along one of its
  // face's boundary sides from it or farther: where a face's boundary points
  // lie closer together than the gap (a small circle), a point moved that
  // far would pass its neighbour and fold the face's boundary. A side no
  // longer than one point drawn twice (a pole's copies) is no side.
  bool Overtakes(const std::vector<DrawnFace>& faces, std::uint32_t i, const GeoVector3& to, double gap) const {
    const GeoVector3& p = PointOf(faces, i);
    const GeoVector3 moved = Sub3(to, p);
    for (std::uint32_t k = alongFirst_[i]; k < alongFirst_[i + 1]; ++k) {
      const GeoVector3 side = Sub3(PointOf(faces, alongTo_[k]), p);
      const double squared = Dot3(side, side);
      if (!(std::sqrt(squared) > kSameFacePoint * gap)) continue;
      if (!(Dot3(moved, side) < kHalfwayAlongSide * squared)) return true;
    }
    return false;
  }

  // Each point's sides' other ends, filed by point in one block.
  void FileSides(const std::vector<DrawnFace>& faces, const std::vector<BoundarySide>& sides) {
    std::vector<std::array<std::uint32_t, 2>> ends(sides.size());
    alongFirst_.assign(points_.size() + 1, 0);
    for (std::size_t i = 0; i < sides.size(); ++i) {
      const BoundarySide& s = sides[i];
      const DrawnCorners& t = faces[s.face].triangles[s.triangle];
      for (int end = 0; end < 2; ++end) {
        ends[i][end] = number_.at(firstOf_[s.face] + CopiedFrom(faces[s.face], t[(s.corner + end) % 3]));
        ++alongFirst_[ends[i][end] + 1];
      }
    }
    std::partial_sum(alongFirst_.begin(), alongFirst_.end(), alongFirst_.begin());
    std::vector<std::uint32_t> filled(alongFirst_.begin(), alongFirst_.end() - 1);
    alongTo_.resize(2 * sides.size());
    for (const auto& [from, to] : ends) alongTo_[filled[from]++] = to, alongTo_[filled[to]++] = from;
  }

  // Whether moving cluster b's points onto a's first point leaves every
  // boundary side they end running its own way. A face's side narrower than
  // the gap, drawn with other points than its neighbour's copy of it, would
  // else have a point welded to one of the copy's past the next: the face
  // folds back over itself there.
  bool KeepsWay(const std::vector<DrawnFace>& faces, std::uint32_t a, std::uint32_t b, double gap) const {
    const GeoVector3& to = PointOf(faces, a);
    for (std::uint32_t m : Members(b))
      for (std::uint32_t k = alongFirst_[m]; k < alongFirst_[m + 1]; ++k) {
        const std::uint32_t other = alongTo_[k];
        const std::uint32_t far = root_[other];
        const GeoVector3 own = Sub3(PointOf(faces, other), PointOf(faces, m));
        if (far == a || far == b || !(Length3(own) > kSameFacePoint * gap)) continue;
        if (!(Dot3(own, Sub3(PointOf(faces, far), to)) > 0.0)) return false;
      }
    return true;
  }

  std::vector<BoundaryPoint> points_;
  // The points each point's boundary sides run to: point i's are
  // alongTo_[alongFirst_[i]] to alongTo_[alongFirst_[i + 1] - 1].
  std::vector<std::uint32_t> alongFirst_, alongTo_;
  // Each face's vertices numbered from firstOf_[face]: the boundary point
  // each is (kNone where none).
  std::vector<std::size_t> firstOf_;
  std::vector<std::uint32_t> number_;
  std::vector<std::uint32_t> root_;
  // Each cluster's points as a chain from its first point through next_ to
  // its last_ (kept for the first point only).
  std::vector<std::uint32_t> next_, last_;
};

// A cluster put into a face's boundary side at t along it.
struct Insertion {
  std::uint32_t side;  // index into the open sides
  std::uint32_t cluster;
  double t;
  double distance;
};

// Two sides closer than this to parallel run along one another, and two that
// do with their faces' ways in closer than this lie on the same side of the
// line they run along: one face over the other, not two faces meeting there.
constexpr double kAlongCosine = 0.9;
// A cluster is put into the sides of other faces no farther from it than
// this many times its nearest.
constexpr double kNearestSideShare = 2.0;
constexpr double kOverCosine = 0.9;
// A face leans towards a side, or runs back towards a point, within 60
// degrees of the way across.
constexpr double kLeanCosine = 0.5;

// Whether a cluster near a face's boundary side is a point of the edge that
// side follows, to be put into it. It is not where the face has a point of
// its own in it from which the face runs straight towards the side, or
// leans towards it from a side alongside it where the face runs back from
// the side towards the point too (a quarter of a pin thinner than the
// tolerance, its way in at either seam 45 degrees off the chord across to
// the other): that is the face's far side across a strip narrower than the
// tolerance, and would fold the face. (A seam's two sides are the face's
// own too, but the face runs away from each across the other, round its
// periodic direction.)
// Nor is it where the faces of its points run alongside the side only on
// the face's own side, as the two large faces of a plate thinner than the
// tolerance do along the narrow face between them: those are the far edges
// of that narrow face, and each is put into the narrow face's sides instead.
// Nor where the face of one of its points has another side along this one,
// nearer to it than the point: the point is that face's far side, across it
// (a seam of a pin thinner than the gap, seen from the seam across the pin:
// the seams between them pass nearer).
class EdgeMates {
 public:
  EdgeMates(const std::vector<DrawnFace>& faces, const std::vector<BoundarySide>& sides, const BoundaryWeld& weld,
            double gap, double cell)
      : faces_(faces), sides_(sides), weld_(weld), samePoint_(kSameFacePoint * gap), cell_(cell),
        shapes_(sides.size()), firstIncident_(weld.PointCount() + 1, 0), incident_(2 * sides.size()),
        grid_(cell) {
    // Each point's sides, in the sides' order, as runs of one block.
    std::vector<std::array<std::uint32_t, 2>> ends(sides.size());
    for (std::uint32_t i = 0; i < sides.size(); ++i) {
      const BoundarySide& s = sides[i];
      const DrawnCorners& t = faces[s.face].triangles[s.triangle];
      for (int end = 0; end < 2; ++end) {
        ends[i][end] = weld.PointNumber(faces, s.face, t[(s.corner + end) % 3]);
        ++firstIncident_[ends[i][end] + 1];
      }
    }
    std::partial_sum(firstIncident_.begin(), firstIncident_.end(), firstIncident_.begin());
    std::vector<std::uint32_t> filled(firstIncident_.begin(), firstIncident_.end() - 1);
    for (std::uint32_t i = 0; i < sides.size(); ++i)
      for (std::uint32_t m : ends[i]) incident_[filled[m]++] = i;
    for (std::uint32_t i = 0; i < sides.size(); ++i) {
      shapes_[i] = ShapeOf(faces, sides[i]);
      const auto [a, b] = Ends(i);
      const auto steps = static_cast<std::size_t>(std::ceil(Length3(Sub3(b, a)) / cell));
      for (std::size_t k = 0; k <= steps; ++k)
        grid_.Add(Lerp3(a, b, steps ? static_cast<double>(k) / static_cast<double>(steps) : 0.0), i);
    }
    grid_.Seal();
  }

  // foot: the cluster's nearest point on the side, distance away from it.
  bool OnEdge(std::uint32_t side, std::uint32_t cluster, const GeoVector3& foot, double distance) const {
    if (Across(side, cluster, foot, distance)) return false;
    const std::uint32_t face = sides_[side].face;
    const SideShape& shape = shapes_[side];
    if (!(distance <= samePoint_)) {
      const GeoVector3 towards = DivScalar3(Sub3(foot, weld_.PointOf(faces_, cluster)), distance);
      // The side's face runs back towards the point: the face lies between them.
      const bool between = shape.known && Dot3(shape.inward, towards) < -kLeanCosine;
      for (std::uint32_t m : weld_.Members(cluster)) {
        if (weld_.FaceOf(m) != face) continue;
        for (std::uint32_t j : Incident(m)) {
          if (!shapes_[j].known) continue;
          const double lean = Dot3(shapes_[j].inward, towards);
          if (lean >= kOverCosine) return false;
          if (between && lean > kLeanCosine && std::abs(Dot3(shapes_[j].along, shape.along)) >= kAlongCosine)
            return false;
        }
      }
    }
    if (!shape.known) return true;
    bool alongside = false;
    for (std::uint32_t m : weld_.Members(cluster)) {
      if (weld_.FaceOf(m) == face) continue;
      for (std::uint32_t j : Incident(m)) {
        const SideShape& other = shapes_[j];
        if (!other.known || !(std::abs(Dot3(shape.along, other.along)) >= kAlongCosine)) continue;
        if (!(Dot3(shape.inward, other.inward) >= kOverCosine)) return true;
        alongside = true;
      }
    }
    return !alongside;
  }

 private:
  std::span<const std::uint32_t> Incident(std::uint32_t point) const {
    return {incident_.data() + firstIncident_[point], incident_.data() + firstIncident_[point + 1]};
  }

  std::array<GeoVector3, 2> Ends(std::uint32_t i) const {
    const BoundarySide& s = sides_[i];
    const DrawnFace& face = faces_[s.face];
    const DrawnCorners& t = face.triangles[s.triangle];
    return {face.vertices[t[s.corner]].point, face.vertices[t[(s.corner + 1) % 3]].point};
  }

  // Whether side j's face runs in from `near` on it towards p: the face lies
  // between them, j its far side seen from p. A side beside p (the next
  // sides along p's own rim, or p's face turning away) is none.
  bool RunsInTowards(std::uint32_t j, const GeoVector3& near, const GeoVector3& p) const {
    const GeoVector3 towards = Sub3(p, near);
    const double length = Length3(towards);
    return length > 0.0 && Dot3(shapes_[j].inward, towards) > kLeanCosine * length;
  }

  bool Across(std::uint32_t side, std::uint32_t cluster, const GeoVector3& foot, double distance) const {
    const SideShape& shape = shapes_[side];
    if (!shape.known || !(distance > 0.0)) return false;
    const auto& members = weld_.Members(cluster);
    const GeoVector3& point = weld_.PointOf(faces_, cluster);
    bool across = false;
    grid_.Near(foot, 0.5 * cell_ + distance, [&](std::uint32_t j) {
      if (across || j == side || !shapes_[j].known) return;
      const std::uint32_t face = sides_[j].face;
      bool ofMember = false;
      for (std::uint32_t m : members) {
        if (weld_.FaceOf(m) != face) continue;
        ofMember = true;
        for (std::uint32_t k : Incident(m))
          if (k == j) return;
      }
      if (!ofMember || !(std::abs(Dot3(shape.along, shapes_[j].along)) >= kAlongCosine)) return;
      const auto [a, b] = Ends(j);
      const GeoVector3 d = Sub3(b, a);
      const double t = std::clamp(Dot3(Sub3(foot, a), d) / Dot3(d, d), 0.0, 1.0);
      const GeoVector3 near = Lerp3(a, b, t);
      const double apart = Length3(Sub3(near, foot));
      across = apart < 0.5 * distance || (apart < distance && RunsInTowards(j, near, point));
    });
    return across;
  }

  const std::vector<DrawnFace>& faces_;
  const std::vector<BoundarySide>& sides_;
  const BoundaryWeld& weld_;
  double samePoint_, cell_;
  std::vector<SideShape> shapes_;
  // The sides at point m: incident_[firstIncident_[m], firstIncident_[m + 1]).
  std::vector<std::uint32_t> firstIncident_, incident_;
  PointGrid grid_;
};

// A cluster that lies on a side, t along it.
struct Met {
  std::uint32_t cluster;
  double t, distance;
};

// One side's reach into the grid of clusters: the boxes it looks in, and the
// order the clusters it takes go into their face's table in.
class SideWalk {
 public:
  SideWalk(const PointGrid& grid, double cell, const GeoVector3& a, const GeoVector3& b, double length,
           double tolerance)
      : grid_(grid), a_(a), b_(b), steps_(static_cast<std::size_t>(std::ceil(length / cell))),
        reach_(0.5 * cell + tolerance), slack_(SlackOf(a, b, length, tolerance)) {}

  // Every cluster filed in a cell within the tolerance of the side (and a
  // little more, for the rounding of a distance and of the box), piece by
  // piece no longer than a cell, so that a long slanting side looks in no
  // more cells than lie along it; a cluster may come more than once.
  template <class Visit>
  void Clusters(Visit&& visit) const {
    for (std::size_t k = 0; k < steps_; ++k) {
      const GeoVector3 p = At(k), q = At(k + 1);
      grid_.InBox(Sub3(Min3(p, q), {slack_, slack_, slack_}), Add3(Max3(p, q), {slack_, slack_, slack_}), visit);
    }
  }

  // Puts the clusters taken into the side in the order of a walk along it
  // from a, stopping at steps + 1 points evenly along it, at each the cells
  // of the box half a cell and the tolerance round it (by x, then y, then z),
  // in each cell by number: each face's table of insertions keeps the order
  // they came in, and where two fall at one place on a side that order
  // decides the triangles.
  template <class PointOf>
  void Order(std::vector<Met>& met, const PointOf& pointOf) const {
    if (met.size() < 2) return;
    std::vector<std::pair<std::array<std::int64_t, 5>, Met>> ranked;
    ranked.reserve(met.size());
    for (const Met& m : met) ranked.push_back({Rank(grid_.CellOf(pointOf(m.cluster)), m.cluster), m});
    std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t n = 0; n < met.size(); ++n) met[n] = ranked[n].second;
  }

 private:
  // How far from the side to look: the tolerance, and a little more for the
  // rounding of a cluster's distance (relative to the side's length) and of
  // the box's corners (relative to the coordinates), far below a cell.
  static double SlackOf(const GeoVector3& a, const GeoVector3& b, double length, double tolerance) {
    const double far =
        std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z), std::abs(b.x), std::abs(b.y), std::abs(b.z)});
    return tolerance + 1e-9 * (tolerance + length) + 1e-12 * far;
  }
  // The first stop whose box meets the cell, the cell, the cluster (past the
  // last stop where none does: a cluster found only through the slack).
  std::array<std::int64_t, 5> Rank(const PointGrid::Cell& c, std::uint32_t cluster) const {
    const auto within = [&](const PointGrid::Cell& low, const PointGrid::Cell& high) {
      for (int n = 0; n < 3; ++n)
        if (c[n] < low[n] || c[n] > high[n]) return false;
      return true;
    };
    for (std::size_t k = 0; k <= steps_; ++k) {
      const GeoVector3 centre = At(k);
      const GeoVector3 reach{reach_, reach_, reach_};
      if (within(grid_.CellOf(Sub3(centre, reach)), grid_.CellOf(Add3(centre, reach))))
        return {static_cast<std::int64_t>(k), c[0], c[1], c[2], cluster};
    }
    return {static_cast<std::int64_t>(steps_) + 1, c[0], c[1], c[2], cluster};
  }
  GeoVector3 At(std::size_t k) const {
    return Lerp3(a_, b_, static_cast<double>(k) / static_cast<double>(steps_));
  }
  static GeoVector3 Min3(const GeoVector3& p, const GeoVector3& q) {
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)};
  }
  static GeoVector3 Max3(const GeoVector3& p, const GeoVector3& q) {
    return {std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)};
  }

  const PointGrid& grid_;
  GeoVector3 a_, b_;
  std::size_t steps_;
  double reach_, slack_;
};

// For each face, the clusters of the other faces' boundaries that lie on one
// of its boundary sides, each on the nearest such side. A cluster that stands
// off a side farther than it lies along it from either end is beside the
// side's end rather than on the side (the far corner of a face narrower than
// the gap): it is not put in, which would fold the face; nor is one that is
// no point of the side's edge (EdgeMates, made for the first cluster near a
// side: most shells have none).
std::vector<std::vector<Insertion>> FindInsertions(const std::vector<DrawnFace>& faces,
                                                   const std::vector<BoundarySide>& sides, const BoundaryWeld& weld,
                                                   double gap) {
  std::vector<std::vector<Insertion>> found(faces.size());
  const std::vector<std::uint32_t> roots = weld.Roots();
  double total = 0.0;
  GeoBox3 box;
  for (std::uint32_t r : roots) box.Extend(weld.PointOf(faces, r));
  std::vector<std::array<std::uint32_t, 2>> ends(sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const BoundarySide& s = sides[i];
    const DrawnCorners& t = faces[s.face].triangles[s.triangle];
    ends[i] = {weld.ClusterOf(faces, s.face, t[s.corner]), weld.ClusterOf(faces, s.face, t[(s.corner + 1) % 3])};
    total += Length3(Sub3(weld.PointOf(faces, ends[i][1]), weld.PointOf(faces, ends[i][0])));
  }
  const double cell = std::max(sides.empty() ? 0.0 : total / static_cast<double>(sides.size()), 4.0 * gap);
  if (!UsableCell(cell, box)) return found;
  PointGrid grid(cell);
  grid.Reserve(roots.size());
  for (std::uint32_t r : roots) grid.Add(weld.PointOf(faces, r), r);
  grid.Seal();
  std::optional<EdgeMates> mates;

  std::vector<std::unordered_map<std::uint32_t, Insertion>> best(faces.size());
  std::vector<std::uint32_t> seenBy(weld.PointCount(), kNone);  // the side that last met each cluster
  std::vector<double> nearest(weld.PointCount(), HUGE_VAL);      // each cluster's nearest side it may go into
  std::vector<Met> met;  // one side's
  const auto pointOf = [&](std::uint32_t cluster) -> const GeoVector3& { return weld.PointOf(faces, cluster); };
  for (std::uint32_t i = 0; i < sides.size(); ++i) {
    const GeoVector3 a = weld.PointOf(faces, ends[i][0]), b = weld.PointOf(faces, ends[i][1]);
    const GeoVector3 d = Sub3(b, a);
    const double length = Length3(d);
    if (!(length > 0.0)) continue;
    const double tolerance = gap + std::min(faces[sides[i].face].border, kChordBulge * length);
    const SideWalk walk(grid, cell, a, b, length, tolerance);
    met.clear();
    walk.Clusters([&](std::uint32_t q) {
      if (q == ends[i][0] || q == ends[i][1] || seenBy[q] == i) return;
      seenBy[q] = i;
      const GeoVector3 aq = Sub3(weld.PointOf(faces, q), a);
      const double t = Dot3(aq, d) / (length * length);
      if (!(t > 0.0 && t < 1.0)) return;
      const double distance = Length3(Sub3(aq, Scale3(d, t)));
      if (!(distance <= tolerance) || !(distance <= std::min(t, 1.0 - t) * length)) return;
      if (!mates) mates.emplace(faces, sides, weld, gap, cell);
      if (mates->OnEdge(i, q, Add3(a, Scale3(d, t)), distance)) met.push_back({q, t, distance});
    });
    walk.Order(met, pointOf);
    for (const Met& m : met) {
      auto [it, added] = best[sides[i].face].try_emplace(m.cluster, Insertion{i, m.cluster, m.t, m.distance});
      if (!added && m.distance < it->second.distance) it->second = {i, m.cluster, m.t, m.distance};
      nearest[m.cluster] = std::min(nearest[m.cluster], m.distance);
    }
  }
  const double samePoint = kSameFacePoint * gap;
  for (std::size_t f = 0; f < faces.size(); ++f)
    for (const auto& [q, insertion] : best[f])
      if (insertion.distance <= kNearestSideShare * nearest[q] + samePoint) found[f].push_back(insertion);
  return found;
}

DrawnVertex Between(const DrawnVertex& a, const DrawnVertex& b, double t, const GeoVector3& point) {
  return {point, Normalized3(Lerp3(a.shown, b.shown, t)), Lerp2(a.texture, b.texture, t)};
}

// Replaces triangle i, which has points put into some of its sides (corner
// k's list runs from corner k towards corner k + 1), by triangles that use
// them all, wound as it was.
void SplitTriangle(DrawnFace& face, std::uint32_t i, const std::array<std::vector<std::uint32_t>, 3>& inserted) {
  const DrawnCorners corners = face.triangles[i];
  int sidesSplit = 0, split = 0;
  for (int k = 0; k < 3; ++k)
    if (!inserted[k].empty()) ++sidesSplit, split = k;
  std::vector<DrawnCorners> made;
  if (sidesSplit == 1) {
    // A fan from the corner across the one split side.
    const std::uint32_t apex = corners[(split + 2) % 3];
    std::uint32_t previous = corners[split];
    for (std::uint32_t v : inserted[split]) made.push_back({previous, v, apex}), previous = v;
    made.push_back({previous, corners[(split + 1) % 3], apex});
  } else {
    // A fan from the middle round every corner and point.
    DrawnVertex middle = face.vertices[corners[0]];
    GeoVector3 point{}, shown{};
    GeoVector2 texture{};
    for (std::uint32_t c : corners) {
      AddInPlace3(point, face.vertices[c].point);
      AddInPlace3(shown, face.vertices[c].shown);
      texture = Add2(texture, face.vertices[c].texture);
    }
    middle = {Scale3(point, 1.0 / 3.0), Normalized3(shown), Scale2(texture, 1.0 / 3.0)};
    const auto centre = static_cast<std::uint32_t>(face.vertices.size());
    face.vertices.push_back(middle);
    std::vector<std::uint32_t> ring;
    for (int k = 0; k < 3; ++k) {
      ring.push_back(corners[k]);
      ring.insert(ring.end(), inserted[k].begin(), inserted[k].end());
    }
    for (std::size_t k = 0; k < ring.size(); ++k) made.push_back({ring[k], ring[(k + 1) % ring.size()], centre});
  }
  face.triangles[i] = made.front();
  face.triangles.insert(face.triangles.end(), made.begin() + 1, made.end());
}

void Insert(std::vector<DrawnFace>& faces, const std::vector<BoundarySide>& sides, const BoundaryWeld& weld,
            std::vector<std::vector<Insertion>>& insertions) {
  for (std::uint32_t f = 0; f < faces.size(); ++f) {
    auto& list = insertions[f];
    if (list.empty()) continue;
    std::sort(list.begin(), list.end(), [](const Insertion& x, const Insertion& y) {
      return x.side != y.side ? x.side < y.side : x.t < y.t;
    });
    std::vector<GeoVector3> points;
    for (const Insertion& x : list) points.push_back(weld.PointOf(faces, x.cluster));
    DrawnFace& face = faces[f];
    std::unordered_map<std::uint32_t, std::array<std::vector<std::uint32_t>, 3>> split;
    for (std::size_t n = 0; n < list.size(); ++n) {
      const BoundarySide& s = sides[list[n].side];
      const DrawnCorners& t = face.triangles[s.triangle];
      const DrawnVertex made =
          Between(face.vertices[t[s.corner]], face.vertices[t[(s.corner + 1) % 3]], list[n].t, points[n]);
      split[s.triangle][s.corner].push_back(static_cast<std::uint32_t>(face.vertices.size()));
      face.vertices.push_back(made);
    }
    for (const auto& [triangle, inserted] : split) SplitTriangle(face, triangle, inserted);
  }
}

}  // namespace

void CloseSeams(std::vector<DrawnFace>& faces, double gap) {
  const std::vector<BoundarySide> sides = OpenSides(faces);
  if (sides.empty()) return;
  const BoundaryWeld weld(faces, sides, gap);
  std::vector<std::vector<Insertion>> insertions = FindInsertions(faces, sides, weld, gap);
  Insert(faces, sides, weld, insertions);
}

}  // namespace ov::topology
