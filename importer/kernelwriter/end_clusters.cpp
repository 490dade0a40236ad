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

}  // namespace

// Two edges closer than this to parallel run alongside, and two whose ways
// into their faces are closer than this have their faces on the same side.
constexpr double kSideBySide = 0.9;
constexpr double kSameSide = 0.9;

EndClusters::EndClusters(const std::vector<GeoVector3>& ends, const std::vector<bool>& apart, double tolerance,
                         const std::vector<GeoVector3>& inward)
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
  const double onePoint = kOnePointFraction * tolerance;
  // Each edge's chord, of unit length; zero for one shorter than the tolerance.
  std::vector<GeoVector3> chord(ends.size() / 2);
  for (std::size_t k = 0; k < chord.size() && k < inward.size(); ++k) {
    const GeoVector3 d = Sub3(ends[2 * k + 1], ends[2 * k]);
    if (Length3(d) >= tolerance) chord[k] = Normalized3(d);
  }
  // Edges that run side by side over more than the tolerance (not one going
  // on from the other), their faces on the same side.
  auto overlying = [&](std::size_t e, std::size_t f) {
    if (e >= inward.size() || f >= inward.size()) return false;
    if (Length3(chord[e]) == 0.0 || Length3(chord[f]) == 0.0) return false;
    if (!(std::abs(Dot3(chord[e], chord[f])) >= kSideBySide) || !(Dot3(inward[e], inward[f]) >= kSameSide)) return false;
    const GeoVector3& o = ends[2 * e];
    const double e1 = Dot3(Sub3(ends[2 * e + 1], o), chord[e]);
    const double f0 = Dot3(Sub3(ends[2 * f], o), chord[e]), f1 = Dot3(Sub3(ends[2 * f + 1], o), chord[e]);
    return std::min(e1, std::max(f0, f1)) - std::max(0.0, std::min(f0, f1)) > tolerance;
  };
  auto mayJoin = [&](std::size_t a, std::size_t b) {
    for (std::size_t i = a; i != kNone; i = next[i])
      for (std::size_t j = b; j != kNone; j = next[j]) {
        const double distance = Length3(Sub3(ends[i], ends[j]));
        if (!(distance < tolerance)) return false;
        const bool sameEdge = i / 2 == j / 2;
        if (sameEdge && i / 2 < apart.size() && apart[i / 2] && !(distance <= onePoint)) return false;
        if (!sameEdge && !(distance <= onePoint) && overlying(i / 2, j / 2)) return false;
      }
    return true;
  };
  std::unordered_set<std::uint64_t> refused;
  auto key = [](std::size_t a, std::size_t b) { return std::uint64_t{a} << 32 ^ std::uint64_t{b}; };
  std::vector<Pair> pairs;
  NearPairs(ends, tolerance, pairs);
  for (const Pair& p : pairs) {
    std::size_t a = first_[p.a], b = first_[p.b];
    if (a == b) continue;
    if (b < a) std::swap(a, b);
    if (refused.contains(key(a, b))) continue;
    if (!mayJoin(a, b)) {
      refused.insert(key(a, b));
      continue;
    }
    for (std::size_t m = b; m != kNone; m = next[m]) first_[m] = a;
    next[last[a]] = b;
    last[a] = last[b];
  }
}

}  // namespace ov
