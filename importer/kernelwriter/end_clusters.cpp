#include "end_clusters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace ov {

namespace {

struct Pair {
  double distance;
  std::size_t a, b;
};

// Cells as wide as the tolerance: two ends nearer than it lie in the same or
// neighbouring cells. Cells far out clamp to the outermost, merely crowded.
std::array<std::int64_t, 3> CellOf(const GeoVector3& p, double size) {
  std::array<std::int64_t, 3> cell{};
  const double c[3] = {p.x / size, p.y / size, p.z / size};
  for (int k = 0; k < 3; ++k) {
    const double f = std::floor(c[k]);
    constexpr double kLimit = 4.0e18;
    cell[static_cast<std::size_t>(k)] =
        !(f > -kLimit) ? static_cast<std::int64_t>(-kLimit) : !(f < kLimit) ? static_cast<std::int64_t>(kLimit)
                                                                              : static_cast<std::int64_t>(f);
  }
  return cell;
}

std::uint64_t KeyOf(const std::array<std::int64_t, 3>& c) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::int64_t x : c) h = (h ^ static_cast<std::uint64_t>(x)) * 0x100000001b3ULL;
  return h;
}

// Up to this many ends every two are measured: a body of a few faces (a box
// has 24 ends) finds its pairs sooner so than through a hash of cells, and
// allocates nothing for them.
constexpr std::size_t kMeasuredAll = 64;

// Every two ends nearer than the tolerance, nearest first; as (distance,
// earlier, later).
void NearPairs(const std::vector<GeoVector3>& ends, double tolerance, std::vector<Pair>& pairs) {
  if (ends.size() <= kMeasuredAll) {
    pairs.reserve(4 * ends.size());  // a box's corners: 15 pairs of 6 ends each, 120 of its 48 ends
    for (std::size_t i = 0; i < ends.size(); ++i)
      for (std::size_t j = 0; j < i; ++j) {
        const double distance = Length3(Sub3(ends[j], ends[i]));
        if (distance < tolerance) pairs.push_back({distance, j, i});
      }
  } else {
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      const auto centre = CellOf(ends[i], tolerance);
      for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
          for (std::int64_t dz = -1; dz <= 1; ++dz) {
            const auto cell = cells.find(KeyOf({centre[0] + dx, centre[1] + dy, centre[2] + dz}));
            if (cell == cells.end()) continue;
            for (std::size_t j : cell->second) {
              const double distance = Length3(Sub3(ends[j], ends[i]));
              if (distance < tolerance) pairs.push_back({distance, j, i});
            }
          }
      cells[KeyOf(centre)].push_back(i);
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
    return x.distance != y.distance ? x.distance < y.distance : x.a != y.a ? x.a < y.a : x.b < y.b;
  });
}

// Whether edge e keeps its ends apart as two corners (a short edge); one
// past those `apart` tells of is long.
bool IsShortEdge(const std::vector<bool>& apart, std::size_t e) { return e < apart.size() && apart[e]; }

double DistanceToSegment(const GeoVector3& p, const GeoVector3& a, const GeoVector3& b) {
  const GeoVector3 d = Sub3(b, a);
  const double dd = Dot3(d, d);
  const double t = dd > 0.0 ? std::clamp(Dot3(Sub3(p, a), d) / dd, 0.0, 1.0) : 0.0;
  return Length3(Sub3(p, Add3(a, Scale3(d, t))));
}

// The distance from p to the line through a and b (to a where they are one point).
double DistanceToLine(const GeoVector3& p, const GeoVector3& a, const GeoVector3& b) {
  const GeoVector3 d = Sub3(b, a), ap = Sub3(p, a);
  const double dd = Dot3(d, d);
  return Length3(dd > 0.0 ? Sub3(ap, Scale3(d, Dot3(ap, d) / dd)) : ap);
}

constexpr std::size_t kNoCorner = SIZE_MAX;

// The corners of each loop, numbered round it: corner k joins the loop's
// edge k to edge k + 1, at the two of their ends nearest each other. A loop
// whose edges do not chain so (each edge's two ends taken by different
// corners), or of fewer than three edges, has its corners unknown.
class LoopCorners {
 public:
  LoopCorners(const std::vector<GeoVector3>& ends, const std::vector<bool>& apart, const EdgeLoops& loops,
              double onePoint) {
    const std::size_t edges = ends.size() / 2;
    if (loops.loop.size() != edges) return;
    corner_.assign(ends.size(), kNoCorner);
    first_.resize(edges);
    count_.resize(edges);
    long_.assign(edges + 1, 0);
    pieces_.assign(edges + 1, 0);
    for (std::size_t e = 0; e < edges; ++e) {
      const bool isShort = IsShortEdge(apart, e);
      long_[e + 1] = long_[e] + (isShort ? 0 : 1);
      pieces_[e + 1] = pieces_[e] + (isShort && Length3(Sub3(ends[2 * e + 1], ends[2 * e])) > onePoint ? 1 : 0);
    }
    for (std::size_t first = 0, last; first < edges; first = last) {
      for (last = first; last < edges && loops.loop[last] == loops.loop[first]; ++last) {}
      for (std::size_t e = first; e < last; ++e) first_[e] = first, count_[e] = last - first;
      if (last - first >= 3) Number(ends, first, last);
    }
  }

  // Whether the edge's loop, as given, has an edge longer than the
  // tolerance: a loop of short edges alone bounds a face smaller than the
  // tolerance, whose ends gather as they always did.
  bool InLongLoop(std::size_t edge) const {
    return !first_.empty() && long_[first_[edge] + count_[edge]] != long_[first_[edge]];
  }
  // Whether the edge's loop is known and of short edges alone.
  bool InShortLoop(std::size_t edge) const { return !first_.empty() && !InLongLoop(edge); }
  // The first edge of the edge's loop, which numbers the loop; the edge where loops are not known.
  std::size_t LoopOf(std::size_t edge) const { return first_.empty() ? edge : first_[edge]; }

  // Whether ends a and b are two corners of a loop of short edges alone (a
  // face smaller than the tolerance, a thin pin's disc) with an edge that is
  // not one point either way round between them. Gathered, they would pinch
  // the face into two, its sides twisted across it; each corner keeps its
  // point, as each short edge's two ends do.
  bool AcrossSmallFace(std::size_t a, std::size_t b) const {
    if (corner_.empty() || corner_[a] == kNoCorner || corner_[b] == kNoCorner) return false;
    const std::size_t ea = a / 2, eb = b / 2;
    if (first_[ea] != first_[eb] || corner_[a] == corner_[b] || !InShortLoop(ea)) return false;
    return Pieces(first_[ea], count_[ea], corner_[a], corner_[b]) > 0 &&
           Pieces(first_[ea], count_[ea], corner_[b], corner_[a]) > 0;
  }

  // Whether ends a and b are two corners of one loop, one way round from
  // the other over short edges alone (some not one point), the other way
  // over a long one. (A loop of short edges alone, a face smaller than the
  // tolerance, gathers as it always did.)
  bool ShortWayApart(std::size_t a, std::size_t b) const {
    if (corner_.empty() || corner_[a] == kNoCorner || corner_[b] == kNoCorner) return false;
    const std::size_t ea = a / 2, eb = b / 2;
    if (first_[ea] != first_[eb] || corner_[a] == corner_[b]) return false;
    if (!InLongLoop(ea)) return false;
    return ShortWay(first_[ea], count_[ea], corner_[a], corner_[b]) ||
           ShortWay(first_[ea], count_[ea], corner_[b], corner_[a]);
  }

 private:
  void Number(const std::vector<GeoVector3>& ends, std::size_t first, std::size_t last) {
    const std::size_t n = last - first;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t e = first + k, f = first + (k + 1) % n;
      std::size_t bestE = 2 * e, bestF = 2 * f;
      double best = HUGE_VAL;
      for (std::size_t i = 2 * e; i < 2 * e + 2; ++i)
        for (std::size_t j = 2 * f; j < 2 * f + 2; ++j)
          if (const double d = Length3(Sub3(ends[i], ends[j])); d < best) best = d, bestE = i, bestF = j;
      if (corner_[bestE] != kNoCorner || corner_[bestF] != kNoCorner) {
        for (std::size_t i = 2 * first; i < 2 * last; ++i) corner_[i] = kNoCorner;
        return;
      }
      corner_[bestE] = corner_[bestF] = k;
    }
  }

  // Of the edges from corner `from` to corner `to` going forward (edges
  // from + 1 to `to` of the loop), those the prefix counts.
  static std::size_t Count(const std::vector<std::size_t>& prefix, std::size_t first, std::size_t n, std::size_t from,
                           std::size_t to) {
    const std::size_t a = first + (from + 1) % n, b = first + to;  // edges a..b, wrapping at the loop's end
    return a <= b ? prefix[b + 1] - prefix[a] : prefix[first + n] - prefix[a] + prefix[b + 1] - prefix[first];
  }
  // Of the edges from corner `from` to `to`, the short ones that are not one point.
  std::size_t Pieces(std::size_t first, std::size_t n, std::size_t from, std::size_t to) const {
    return Count(pieces_, first, n, from, to);
  }
  // Whether the edges from corner `from` to corner `to` are all short, some not one point.
  bool ShortWay(std::size_t first, std::size_t n, std::size_t from, std::size_t to) const {
    return Count(long_, first, n, from, to) == 0 && Pieces(first, n, from, to) > 0;
  }

  std::vector<std::size_t> corner_;        // each end's corner in its loop
  std::vector<std::size_t> first_, count_;  // each edge's loop: its first edge and its edges
  // Edges before each that are not short, and that are short but not one point.
  std::vector<std::size_t> long_, pieces_;
};

// The loops' corners: the corner each end stands at, where it has one, its
// point, and whether the edge from each corner to the next keeps its ends
// apart.
class RunCorners {
 public:
  RunCorners(const std::vector<GeoVector3>& ends, const std::vector<bool>& apart,
             const std::vector<std::vector<std::size_t>>& loops, const std::vector<bool>& holes, double tolerance,
             double onRim)
      : at_(ends.size(), kNoCorner), onRim_(onRim) {
    const std::size_t edges = ends.size() / 2;
    std::size_t count = 0;
    for (const std::vector<std::size_t>& loop : loops) count += loop.size() < 3 ? 0 : loop.size();
    corners_.reserve(count);
    for (std::size_t r = 0; r < loops.size(); ++r) {
      const std::vector<std::size_t>& loop = loops[r];
      const std::size_t n = loop.size(), base = corners_.size();
      if (n < 3) continue;
      const bool hole = r < holes.size() && holes[r];
      bool placed = true;  // every corner has its point
      for (std::size_t k = 0; k < n; ++k) {
        const std::size_t e = loop[k], f = loop[(k + 1) % n];
        Corner& corner = corners_.emplace_back(Corner{base, n, IsShortEdge(apart, f), hole, {}});
        if (e >= edges || f >= edges || e == f) {
          placed = false;
          continue;
        }
        // Corner base + k, where edge e meets edge f: the nearest of their ends.
        std::size_t best[2] = {2 * e, 2 * f};
        for (std::size_t i = 2 * e; i < 2 * e + 2; ++i)
          for (std::size_t j = 2 * f; j < 2 * f + 2; ++j)
            if (Length3(Sub3(ends[i], ends[j])) < Length3(Sub3(ends[best[0]], ends[best[1]]))) best[0] = i, best[1] = j;
        corner.point = ends[best[0]];
        for (const std::size_t end : best)
          if (at_[end] == kNoCorner) at_[end] = base + k;
      }
      if (placed) FindRim(base, tolerance, hole);
    }
    PairAcrossPlates(tolerance);
    FindEndsOnPairedRims(ends);
  }

  // Whether ends i and j stand at the far corners of two short edges that
  // follow one another in a loop, round a curve wider than the tolerance
  // (a hole, not a pin far thinner than the gap, whose ends gather as any
  // others do): gathered, they would fold the loop back on itself.
  bool KeptApart(std::size_t i, std::size_t j, double tolerance) const {
    const std::size_t a = At(i), b = At(j);
    if (a == kNoCorner || b == kNoCorner) return false;
    const std::size_t base = corners_[a].base, n = corners_[a].count;
    if (corners_[b].base != base) return false;
    const std::size_t ka = a - base, kb = b - base;
    const auto folds = [&](std::size_t from) {
      const Corner &x = corners_[base + from], &q = corners_[base + (from + 1) % n];
      return x.nextShort && q.nextShort &&
             Circumradius(x.point, q.point, corners_[base + (from + 2) % n].point) > tolerance;
    };
    return ((kb + n - ka) % n == 2 && folds(ka)) || ((ka + n - kb) % n == 2 && folds(kb));
  }

  // Whether end i is a corner of a hole whose corners lie on one circle
  // narrower than twice the tolerance and pj lies off that circle's plane by
  // more than half its way from pi: on the rim of the hole through the
  // plate's other face (a plate thinner than the tolerance), not this one's.
  // Gathered with the corner, a cut of the side's far rim pulled that rim
  // across the plate.
  bool OffHolePlane(std::size_t i, const GeoVector3& pi, const GeoVector3& pj) const {
    const std::size_t a = At(i);
    if (a == kNoCorner || !corners_[a].hole || corners_[a].rim == kNoCorner || !rims_[corners_[a].rim].narrow)
      return false;
    const GeoVector3 d = Sub3(pj, pi);
    return std::abs(Dot3(d, rims_[corners_[a].rim].normal)) > 0.5 * Length3(d);
  }

  // Whether end i is a corner of a hole through a plate thinner than the
  // tolerance, its circle of any width, and p lies nearer the plane of the
  // hole's rim on the plate's other face than its own: a point of the
  // other face (its hole's corner, or the side's rim there), however far
  // along the rim from i, not a copy of i. Gathered with the corner, the
  // holes of both faces and the side's rims were pulled across the plate
  // where their cuts lay close along the rim (a plate of a micrometre or of
  // a sixth of the tolerance, the rims drawn open). So too where end i is
  // no hole's corner but lies on such a hole's rim (the side's rim cut in
  // the middle of an arc): the cuts of the side's two rims a fraction of a
  // degree apart round a hole narrower than the tolerance, its side's
  // corners kept apart by its short edges alone, were gathered across the
  // plate, the side folded flat there (drawn open).
  bool AcrossThePlate(std::size_t i, const GeoVector3& p) const {
    const std::size_t a = At(i);
    const bool holeCorner = a != kNoCorner && corners_[a].hole && corners_[a].rim != kNoCorner;
    const std::size_t rim = holeCorner ? corners_[a].rim : i < onPairedRim_.size() ? onPairedRim_[i] : kNoCorner;
    if (rim == kNoCorner) return false;
    const Rim& own = rims_[rim];
    if (own.across == kNoCorner) return false;
    const GeoVector3& normal = own.normal;
    return std::abs(Dot3(Sub3(p, rims_[own.across].centre), normal)) < std::abs(Dot3(Sub3(p, own.centre), normal));
  }

  // The unit normal of the circle narrower than twice the tolerance that
  // end i's loop has its corners on (a pin's disc, a narrow hole), where i
  // stands at one of them; none where it does not.
  const GeoVector3* NarrowRimNormal(std::size_t i) const {
    const std::size_t a = At(i);
    if (a == kNoCorner || corners_[a].rim == kNoCorner || !rims_[corners_[a].rim].narrow) return nullptr;
    return &rims_[corners_[a].rim].normal;
  }

  // Whether end i is a corner of a loop round a circle narrower than twice
  // the tolerance (a thin pin's disc) and pj another point of that circle:
  // two places on one rim, as a side's seam beside the disc's corner, not
  // two copies of one point. Gathered, the side's edge ended at the disc's
  // corner, off its own curve's end along the rim, and the rim was drawn
  // open there.
  bool ApartOnOneRim(std::size_t i, const GeoVector3& pj) const {
    const std::size_t a = At(i);
    if (a == kNoCorner || corners_[a].rim == kNoCorner) return false;
    const Rim& rim = rims_[corners_[a].rim];
    return rim.narrow && OnCircle(rim, pj);
  }

  // Whether ends i and j (at pi and pj) are two corners of one hole in a
  // face, or one of them a hole's corner and the other nearer another corner
  // of that hole: a hole narrower than the tolerance keeps its corners, and
  // each gathers the ends nearest it, as a wider one does. Gathered across
  // it, its edges and those of the side round it would end at two points
  // on either side of it, far from where their curves end, each face's
  // boundary spiked across the hole where the other's is not.
  bool HoleCornersApart(std::size_t i, std::size_t j, const GeoVector3& pi, const GeoVector3& pj) const {
    const std::size_t a = At(i), b = At(j);
    if (a == kNoCorner && b == kNoCorner) return false;
    if (a != kNoCorner && b != kNoCorner && corners_[a].hole && a != b && corners_[a].base == corners_[b].base)
      return true;
    return (a != kNoCorner && NearerAnotherHoleCorner(a, pj)) || (b != kNoCorner && NearerAnotherHoleCorner(b, pi));
  }

 private:
  struct Corner {
    std::size_t base, count;  // the loop's first corner and its number of corners
    bool nextShort;           // the edge to the next corner keeps its ends apart
    bool hole;                // of a hole in its face, however narrow
    GeoVector3 point;
    std::size_t rim = kNoCorner;  // the circle its loop's corners lie on, if any
  };
  struct Rim {
    GeoVector3 centre, normal;  // the normal of unit length
    double radius;
    bool narrow;                     // narrower than twice the tolerance
    bool hole;                       // round a hole in its face
    std::size_t across = kNoCorner;  // a hole's rim on the plate's other face, if any
  };

  // Pairs each hole's rim with the rim of the hole on the plate's other
  // face, where the plate is thinner than the tolerance: a hole's rim of
  // another loop about the same axis, its centre within the tolerance, its
  // plane parallel and off this one's by more than a point on the circle
  // lies. Rims are taken in the order of their centres along x, each
  // compared with those within the tolerance of it so.
  void PairAcrossPlates(double tolerance) {
    std::vector<std::size_t> order;
    for (std::size_t r = 0; r < rims_.size(); ++r)
      if (rims_[r].hole) order.push_back(r);
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
      return rims_[x].centre.x < rims_[y].centre.x;
    });
    for (std::size_t k = 0; k < order.size(); ++k)
      for (std::size_t m = k + 1; m < order.size(); ++m) {
        Rim &a = rims_[order[k]], &b = rims_[order[m]];
        if (!(b.centre.x - a.centre.x < tolerance)) break;
        const GeoVector3 d = Sub3(b.centre, a.centre);
        const double apart = std::abs(Dot3(d, a.normal));
        const double aside = Length3(Sub3(d, Scale3(a.normal, Dot3(d, a.normal))));
        const double round = std::max(RoundSlack(a), RoundSlack(b));
        if (Length3(d) < tolerance && apart > onRim_ && aside <= round + apart &&
            std::abs(Dot3(a.normal, b.normal)) >= kParallel && std::abs(a.radius - b.radius) <= round + apart)
          a.across = order[m], b.across = order[k];
      }
  }

  // Each end's rim among those paired across a plate whose circle it lies
  // on, where it lies on one; nothing where no rim is paired. The rims are
  // taken in the order of their centres along x, each end measured against
  // those whose centres lie no farther along x than the widest circle's
  // radius.
  void FindEndsOnPairedRims(const std::vector<GeoVector3>& ends) {
    std::vector<std::size_t> paired;
    double reach = 0.0;
    for (std::size_t r = 0; r < rims_.size(); ++r) {
      if (rims_[r].across == kNoCorner) continue;
      paired.push_back(r);
      reach = std::max(reach, rims_[r].radius + RoundSlack(rims_[r]));
    }
    if (paired.empty()) return;
    std::sort(paired.begin(), paired.end(),
              [&](std::size_t x, std::size_t y) { return rims_[x].centre.x < rims_[y].centre.x; });
    onPairedRim_.assign(ends.size(), kNoCorner);
    for (std::size_t i = 0; i < ends.size(); ++i) {
      auto r = std::lower_bound(paired.begin(), paired.end(), ends[i].x - reach,
                                [&](std::size_t x, double v) { return rims_[x].centre.x < v; });
      for (; r != paired.end() && rims_[*r].centre.x <= ends[i].x + reach; ++r)
        if (OnCircle(rims_[*r], ends[i])) {
          onPairedRim_[i] = *r;
          break;
        }
    }
  }

  // The loop's circle, where its corners, four or more, all lie on one
  // narrower than twice the tolerance, or, round a hole, on one however wide.
  void FindRim(std::size_t base, double tolerance, bool hole) {
    const std::size_t n = corners_.size() - base;
    if (n < 4) return;
    const GeoVector3 &p = corners_[base].point, &q = corners_[base + n / 3].point, &r = corners_[base + 2 * n / 3].point;
    const GeoVector3 a = Sub3(q, p), b = Sub3(r, p), normal = Cross3(a, b);
    const double nn = Dot3(normal, normal);
    if (!(nn > 0.0)) return;
    const GeoVector3 offset =
        Scale3(Add3(Scale3(Cross3(normal, a), Dot3(b, b)), Scale3(Cross3(b, normal), Dot3(a, a))), 0.5 / nn);
    const double radius = Length3(offset);
    const Rim rim{Add3(p, offset), Scale3(normal, 1.0 / std::sqrt(nn)), radius, radius < tolerance, hole};
    if (!rim.narrow && !hole) return;
    for (std::size_t k = base; k < base + n; ++k)
      if (!OnCircle(rim, corners_[k].point)) return;
    for (std::size_t k = base; k < base + n; ++k) corners_[k].rim = rims_.size();
    rims_.push_back(rim);
  }

  bool OnCircle(const Rim& rim, const GeoVector3& p) const {
    const GeoVector3 d = Sub3(p, rim.centre);
    return std::abs(Dot3(d, rim.normal)) <= onRim_ && std::abs(Length3(d) - rim.radius) <= RoundSlack(rim);
  }

  // How far from its circle's radius a point of the rim lies on it: a rim's
  // pieces are polynomials that keep near the circle, not on it (a cubic
  // quarter turn strays up to 2.7e-4 of the radius), and a corner cut inside
  // a piece lies off the circle by as much, past a thousandth of the
  // tolerance round a hole several tolerances wide (a hole 15 tolerances
  // across through a plate a tenth of the tolerance thick: its corners
  // were taken for none on a circle, and a corner of each face's hole was
  // gathered with the other's across the plate).
  double RoundSlack(const Rim& rim) const { return std::max(onRim_, kRoundShare * rim.radius); }

  // Whether p lies nearer another corner of corner c's hole than c itself.
  bool NearerAnotherHoleCorner(std::size_t c, const GeoVector3& p) const {
    const Corner& corner = corners_[c];
    if (!corner.hole) return false;
    const double own = Length3(Sub3(p, corner.point));
    for (std::size_t k = corner.base; k < corner.base + corner.count; ++k)
      if (k != c && Length3(Sub3(p, corners_[k].point)) < own) return true;
    return false;
  }

  // Of the circle through a, b and c; infinite where they lie on a line.
  static double Circumradius(const GeoVector3& a, const GeoVector3& b, const GeoVector3& c) {
    const double twiceArea = Length3(Cross3(Sub3(b, a), Sub3(c, a)));
    const double sides = Length3(Sub3(b, a)) * Length3(Sub3(c, b)) * Length3(Sub3(a, c));
    return twiceArea > 0.0 ? sides / (2.0 * twiceArea) : HUGE_VAL;
  }

  // Two rims' planes closer than this to parallel are parallel (2.5 degrees).
  static constexpr double kParallel = 0.999;
  // A point this share of a circle's radius off it, or nearer, lies round it.
  static constexpr double kRoundShare = 1e-3;

  std::vector<Corner> corners_;
  std::vector<Rim> rims_;
  // By end: the rim paired across a plate whose circle it lies on, if any;
  // empty where no rim is paired.
  std::vector<std::size_t> onPairedRim_;
  // Each end's corner, kNoCorner where it stands at none.
  std::size_t At(std::size_t end) const { return end < at_.size() ? at_[end] : kNoCorner; }
  std::vector<std::size_t> at_;
  double onRim_;  // how near its circle a point lies on it
};

// The discs of pins thinner than the tolerance: loops of faces smaller
// than it that sides longer than it come in at (the pin's sides, running
// along its length from the disc's corners). Each long edge's end marks the
// loop of the corner nearest it. A small face no side comes in at lies
// among others as small (a hole narrower than the tolerance through a plate
// thinner than it). Every end near a disc stands at the disc's corner
// nearest it: two ends standing at different corners are not gathered
// (across the disc, the pin's sides would be twisted round it; at
// neighbouring corners, the short edge between them would be lost).
class PinDiscs {
 public:
  PinDiscs(const std::vector<Pair>& pairs, const std::vector<bool>& apart, const LoopCorners& corners,
           std::size_t ends)
      : corners_(corners), disc_(ends / 2, false), station_(ends, kNoCorner) {
    std::vector<std::size_t> nearest(ends, kNoCorner);  // each long edge's end: the nearest corner's end
    std::vector<double> distance(ends, HUGE_VAL);
    for (const Pair& p : pairs)
      for (const auto& [end, corner] : {std::pair{p.a, p.b}, std::pair{p.b, p.a}}) {
        const bool longEdge = !IsShortEdge(apart, end / 2);
        if (longEdge && corners.InShortLoop(corner / 2) && p.distance < distance[end])
          distance[end] = p.distance, nearest[end] = corner;
      }
    for (const std::size_t corner : nearest)
      if (corner != kNoCorner) disc_[corners.LoopOf(corner / 2)] = true;
    // Each end's station: its own place on a disc, else the disc's corner nearest it.
    std::fill(distance.begin(), distance.end(), HUGE_VAL);
    for (std::size_t end = 0; end < ends; ++end)
      if (IsDisc(end / 2)) station_[end] = end, distance[end] = 0.0;
    for (const Pair& p : pairs)
      for (const auto& [end, corner] : {std::pair{p.a, p.b}, std::pair{p.b, p.a}})
        if (IsDisc(corner / 2) && p.distance < distance[end]) distance[end] = p.distance, station_[end] = corner;
  }

  // Whether the edge's loop is a pin's disc.
  bool IsDisc(std::size_t edge) const { return corners_.InShortLoop(edge) && disc_[corners_.LoopOf(edge)]; }

  // Whether ends a and b stand at different corners of one disc.
  bool Apart(std::size_t a, std::size_t b) const {
    return station_[a] != kNoCorner && station_[b] != kNoCorner &&
           corners_.AcrossSmallFace(station_[a], station_[b]);
  }

  // Whether ends a and b lie along different seams of one pin (or of a hole
  // as narrow through a plate thicker than the tolerance): their edges run
  // along its side (`along` says which do) to different corners of one
  // disc. A point where one quarter's seam is cut lies within the tolerance
  // of the cut in the seam across the pin; gathered, the quarter's seam was
  // bent across the pin there, the side twisted (drawn open, off its
  // volume).
  template <class Along>
  bool OnOtherSeams(std::size_t a, std::size_t b, const Along& along) const {
    return along(a) && along(b) && Apart(a ^ 1, b ^ 1);
  }

  // The disc corner's end that end stands at; kNoCorner where none.
  std::size_t StationOf(std::size_t end) const { return station_[end]; }

 private:
  const LoopCorners& corners_;
  std::vector<bool> disc_;            // by the loop's first edge
  std::vector<std::size_t> station_;  // by end: the disc corner's end it stands at
};

// The largest magnitude of any coordinate of the ends.
double FarthestCoordinate(const std::vector<GeoVector3>& ends) {
  double farthest = 0.0;
  for (const GeoVector3& e : ends) farthest = std::max({farthest, std::abs(e.x), std::abs(e.y), std::abs(e.z)});
  return std::isfinite(farthest) ? farthest : 0.0;
}

// Per run, whether it is a hole in a face wider than the tolerance: an
// inner loop of a face with an edge whose ends lie the tolerance apart or
// more. (The second rim of a narrow turned side, a loop after its first, is
// no hole in a face.) Empty for a body without inner loops.
std::vector<bool> HolesInWideFaces(const std::vector<GeoVector3>& ends, const EdgeLoops& loops, double tolerance) {
  if (std::find(loops.holes.begin(), loops.holes.end(), true) == loops.holes.end()) return {};
  std::vector<bool> holes(loops.runs.size(), false);
  std::vector<bool> wide;
  for (std::size_t e = 0; e < loops.face.size() && 2 * e + 1 < ends.size(); ++e) {
    if (loops.face[e] >= wide.size()) wide.resize(loops.face[e] + 1, false);
    if (Length3(Sub3(ends[2 * e + 1], ends[2 * e])) >= tolerance) wide[loops.face[e]] = true;
  }
  for (std::size_t r = 0; r < loops.runs.size() && r < loops.holes.size(); ++r) {
    if (!loops.holes[r]) continue;
    for (const std::size_t e : loops.runs[r])
      if (e < loops.face.size() && loops.face[e] < wide.size() && wide[loops.face[e]]) holes[r] = true;
  }
  return holes;
}

}  // namespace

// Two edges closer than this to parallel run alongside, and two whose ways
// into their faces are closer than this have their faces on the same side.
constexpr double kSideBySide = 0.9;
constexpr double kSameSide = 0.9;
// A point this share of the tolerance from a circle lies on it.
constexpr double kOnRimFraction = 1e-3;
// No end is moved this share of its edge's length along it, or farther.
constexpr double kHalfwayAlong = 0.5;

EndClusters::EndClusters(const std::vector<GeoVector3>& ends, const std::vector<bool>& apart, double tolerance,
                         const std::vector<GeoVector3>& inward, const EdgeLoops& loops)
    : first_(ends.size()) {
  std::iota(first_.begin(), first_.end(), std::size_t{0});
  if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return;
  // Each gathering's members as a chain from its first end: next[i] follows
  // i, last[first] ends the chain. One block for both.
  constexpr std::size_t kNone = SIZE_MAX;
  const std::size_t n = ends.size();
  std::vector<std::size_t> chains(2 * n, kNone);
  std::size_t* next = chains.data();
  std::size_t* last = chains.data() + n;
  for (std::size_t i = 0; i < n; ++i) last[i] = i;
  const double onePoint = std::max(kOnePointFraction * tolerance, kRoundOffShare * FarthestCoordinate(ends));
  // Each edge's chord, of unit length; zero for one shorter than the tolerance.
  std::vector<GeoVector3> chord(ends.size() / 2);
  for (std::size_t k = 0; k < chord.size() && k < inward.size(); ++k) {
    const GeoVector3 d = Sub3(ends[2 * k + 1], ends[2 * k]);
    if (Length3(d) >= tolerance) chord[k] = Normalized3(d);
  }
  // Edges that run side by side over more than the tolerance (not one going
  // on from the other).
  auto alongside = [&](std::size_t e, std::size_t f) {
    if (e >= inward.size() || f >= inward.size()) return false;
    if (Length3(chord[e]) == 0.0 || Length3(chord[f]) == 0.0) return false;
    if (!(std::abs(Dot3(chord[e], chord[f])) >= kSideBySide)) return false;
    const GeoVector3& o = ends[2 * e];
    const double e1 = Dot3(Sub3(ends[2 * e + 1], o), chord[e]);
    const double f0 = Dot3(Sub3(ends[2 * f], o), chord[e]), f1 = Dot3(Sub3(ends[2 * f + 1], o), chord[e]);
    return std::min(e1, std::max(f0, f1)) - std::max(0.0, std::min(f0, f1)) > tolerance;
  };
  // Two sides of one face facing each other across it, each on the way into
  // the face from the other: the face is a strip between them.
  auto facing = [&](std::size_t e, std::size_t f) {
    if (e >= loops.face.size() || f >= loops.face.size() || loops.face[e] != loops.face[f]) return false;
    return Dot3(inward[e], inward[f]) <= -kSameSide && Dot3(Sub3(ends[2 * f], ends[2 * e]), inward[e]) > 0.0 &&
           Dot3(Sub3(ends[2 * e], ends[2 * f]), inward[f]) > 0.0;
  };
  // Alongside with their faces on the same side (a thin plate's two large
  // faces), or facing each other across one face.
  auto overlying = [&](std::size_t e, std::size_t f) {
    return alongside(e, f) && (Dot3(inward[e], inward[f]) >= kSameSide || facing(e, f));
  };
  const LoopCorners corners(ends, apart, loops, onePoint);
  const std::vector<bool> holes = HolesInWideFaces(ends, loops, tolerance);
  const RunCorners runCorners(ends, apart, loops.runs, holes, tolerance, std::max(onePoint, kOnRimFraction * tolerance));
  std::vector<Pair> pairs;
  NearPairs(ends, tolerance, pairs);
  const PinDiscs discs(pairs, apart, corners, n);
  // Ends within the tolerance of a small face that is no pin's disc and no
  // hole in a wide face: the faces round it, all as small, gather into its
  // few points as they always did; keeping their corners apart would leave
  // them half joined. A narrow hole in a wide face keeps its corners, and
  // gathers no end across the plate, however small the faces round it (its
  // side in quarters through a plate as thin): gathered so, the holes of
  // both faces and the side's corners went into a few points across the
  // hole and the plate, each face's edges ending on the other face.
  std::vector<bool> atSmallFace(n, false);
  const auto inHole = [&](std::size_t edge) {
    return edge < loops.loop.size() && loops.loop[edge] < holes.size() && holes[loops.loop[edge]];
  };
  const auto amongSmallFaces = [&](std::size_t edge) {
    return corners.InShortLoop(edge) && !discs.IsDisc(edge) && !inHole(edge);
  };
  for (const Pair& p : pairs) {
    if (amongSmallFaces(p.b / 2)) atSmallFace[p.a] = true;
    if (amongSmallFaces(p.a / 2)) atSmallFace[p.b] = true;
  }
  // Whether the end's edge runs along a pin's side (or a narrow hole's) to
  // the disc corner its other end stands at: a long edge, or a piece of a
  // seam cut into pieces shorter than the tolerance, running square to the
  // disc's circle (not a piece of its rim). A hole 5 um across through a
  // plate twice the tolerance thick had a seam cut into three pieces, its
  // first cut gathered with the cut in the seam across the hole 13 um along.
  const auto alongSide = [&](std::size_t end) {
    if (!IsShortEdge(apart, end / 2)) return true;
    const std::size_t station = discs.StationOf(end ^ 1);
    const GeoVector3* axis = station == kNoCorner ? nullptr : runCorners.NarrowRimNormal(station);
    if (!axis) return false;
    const GeoVector3 d = Sub3(ends[end ^ 1], ends[end]);
    const double length = Length3(d);
    return length > onePoint && std::abs(Dot3(d, *axis)) >= kSideBySide * length;
  };
  const auto ofOtherFaces = [&](std::size_t i, std::size_t j) {
    return i / 2 < loops.face.size() && j / 2 < loops.face.size() && loops.face[i / 2] != loops.face[j / 2];
  };
  const auto keptApart = [&](std::size_t i, std::size_t j) {
    if (runCorners.HoleCornersApart(i, j, ends[i], ends[j]) || runCorners.OffHolePlane(i, ends[i], ends[j]) ||
        runCorners.OffHolePlane(j, ends[j], ends[i]) || runCorners.AcrossThePlate(i, ends[j]) ||
        runCorners.AcrossThePlate(j, ends[i]))
      return true;
    return !atSmallFace[i] && !atSmallFace[j] &&
           (corners.ShortWayApart(i, j) ||
            (ofOtherFaces(i, j) &&
             (runCorners.ApartOnOneRim(i, ends[j]) || runCorners.ApartOnOneRim(j, ends[i]))));
  };
  // Each face's edges, by the face's number: face f's are faceEdges[faceStart[f]]
  // up to faceEdges[faceStart[f + 1]], in the order given.
  const std::size_t placed = std::min(loops.face.size(), chord.size());
  std::size_t faces = 0;
  for (std::size_t e = 0; e < placed; ++e) faces = std::max(faces, loops.face[e] + 1);
  std::vector<std::size_t> faceStart(faces + 1, 0), faceEdges(placed);
  // Counted, summed to each face's end, then filled from the back.
  for (std::size_t e = 0; e < placed; ++e) ++faceStart[loops.face[e]];
  std::partial_sum(faceStart.begin(), faceStart.end(), faceStart.begin());
  for (std::size_t e = placed; e-- > 0;) faceEdges[--faceStart[loops.face[e]]] = e;
  // Whether end j lies across its face from end i: the face has another
  // edge alongside i's, off the line of j's own edge, that passes less than
  // half as far from i as j's edge does. The face is narrower than the
  // tolerance there, i a point of its near side (that edge's copy on the
  // face beyond), j of its far side.
  auto across = [&](std::size_t i, std::size_t j) {
    const std::size_t e = i / 2, f = j / 2;
    if (e >= loops.face.size() || f >= loops.face.size() || loops.face[e] == loops.face[f]) return false;
    if (e >= chord.size() || Length3(chord[e]) == 0.0) return false;
    const double reach = 0.5 * DistanceToSegment(ends[i], ends[2 * f], ends[2 * f + 1]);
    const std::size_t face = loops.face[f];
    if (face >= faces) return false;
    for (std::size_t k = faceStart[face]; k < faceStart[face + 1]; ++k) {
      const std::size_t g = faceEdges[k];
      if (g == f || !alongside(e, g) || !(DistanceToSegment(ends[i], ends[2 * g], ends[2 * g + 1]) < reach)) continue;
      const GeoVector3 middle = Scale3(Add3(ends[2 * g], ends[2 * g + 1]), 0.5);
      if (DistanceToLine(middle, ends[2 * f], ends[2 * f + 1]) > reach) return true;
    }
    return false;
  };
  auto mayJoin = [&](std::size_t a, std::size_t b) {
    for (std::size_t i = a; i != kNone; i = next[i])
      for (std::size_t j = b; j != kNone; j = next[j]) {
        const double distance = Length3(Sub3(ends[i], ends[j]));
        if (!(distance < tolerance)) return false;
        const bool sameEdge = i / 2 == j / 2;
        if (sameEdge && IsShortEdge(apart, i / 2) && !(distance <= onePoint)) return false;
        if (!sameEdge && !(distance <= onePoint) &&
            (overlying(i / 2, j / 2) || keptApart(i, j) || discs.Apart(i, j) ||
             discs.OnOtherSeams(i, j, alongSide) ||
             across(i, j) || across(j, i)))
          return false;
        if (!(distance <= onePoint) && runCorners.KeptApart(i, j, tolerance)) return false;
      }
    return true;
  };
  // Whether moving gathering b's ends onto a's first end leaves every edge
  // they end running its own way. A short side cut into pieces at other
  // places than its copy on the neighbouring face would else have a piece's
  // end gathered with one copy's end past the next: the side folds.
  auto keepsWay = [&](std::size_t a, std::size_t b) {
    for (std::size_t m = b; m != kNone; m = next[m]) {
      const std::size_t other = m ^ 1, far = first_[other];
      const GeoVector3 own = Sub3(ends[other], ends[m]);
      if (far == a || far == b || !(Length3(own) > onePoint) || !corners.InLongLoop(m / 2)) continue;
      if (atSmallFace[m] || atSmallFace[other]) continue;
      if (!(Dot3(own, Sub3(ends[far], ends[a])) > 0.0)) return false;
    }
    return true;
  };
  // Whether moving gathering b's ends onto a's first end takes none of them
  // halfway along its own edge or farther: the edge would end there, the
  // part of its curve passed folded back behind it. (A side's corner
  // on a rim wider than twice the tolerance, a little past a disc's corner
  // along the side's short edge, was gathered onto the disc's corner beyond
  // the edge's middle.) Moved on along its edge, an end is not moved half
  // the edge's chord or farther in a straight line either: the drawing
  // follows a vertex along its edge only so far, dropping the samples it
  // passed, and a point in the middle of a curved edge lies off its chord,
  // short of halfway along it. (The side's rim cut in the middle of an arc
  // of a hole's rim, 45 degrees round a hole a little wider than twice the
  // tolerance, was gathered with the arc's end, nearer it by a hair, and the
  // hole's boundary was drawn spiked back along the rim.)
  auto staysShortOfHalfway = [&](std::size_t a, std::size_t b) {
    for (std::size_t m = b; m != kNone; m = next[m]) {
      const std::size_t other = m ^ 1;
      const GeoVector3 own = Sub3(ends[other], ends[m]);
      if (first_[other] == a || first_[other] == b || !(Length3(own) > onePoint)) continue;
      if (!inHole(m / 2) && (!corners.InLongLoop(m / 2) || atSmallFace[m] || atSmallFace[other])) continue;
      const GeoVector3 moved = Sub3(ends[a], ends[m]);
      const double along = Dot3(moved, own);
      if (!(along < kHalfwayAlong * Dot3(own, own))) return false;
      if (along > 0.0 && !(Length3(moved) < kHalfwayAlong * Length3(own))) return false;
    }
    return true;
  };
  std::unordered_set<std::uint64_t> refused;
  auto key = [](std::size_t a, std::size_t b) { return std::uint64_t{a} << 32 ^ std::uint64_t{b}; };
  for (const Pair& p : pairs) {
    std::size_t a = first_[p.a], b = first_[p.b];
    if (a == b) continue;
    if (b < a) std::swap(a, b);
    if (refused.contains(key(a, b))) continue;
    if (!mayJoin(a, b) || !keepsWay(a, b) || !staysShortOfHalfway(a, b)) {
      refused.insert(key(a, b));
      continue;
    }
    for (std::size_t m = b; m != kNone; m = next[m]) first_[m] = a;
    next[last[a]] = b;
    last[a] = last[b];
  }
}

}  // namespace ov
