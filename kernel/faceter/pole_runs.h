#pragma once
// The stretches of a face's loops that its surface takes to one point (a
// pole: a cone's apex, a sphere's pole, each a whole side of the (u, v) box
// in one point). The triangles with a corner there are fans round one point
// in space whatever their (u, v), and are judged as such by the boundary
// mesh (boundary_mesh.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/geo_vector.h"
#include "shared_boundary.h"

namespace ov::faceter {

// A pole's (u, v) ends, from its first point to its last along the loop.
struct PoleRun {
  GeoVector2 from, to;
};

// The runs, and the run each vertex on one lies in.
class PoleRuns {
 public:
  bool Empty() const { return runs_.empty(); }
  const PoleRun* RunOf(USHORT v) const {
    return v < runOf_.size() && runOf_[v] != kNoRun ? &runs_[runOf_[v]] : nullptr;
  }
  void Add(const std::vector<USHORT>& vertices, const PoleRun& run) {
    for (USHORT v : vertices) {
      if (runOf_.size() <= v) runOf_.resize(std::size_t{v} + 1, kNoRun);
      runOf_[v] = static_cast<std::uint32_t>(runs_.size());
    }
    runs_.push_back(run);
  }

 private:
  static constexpr std::uint32_t kNoRun = UINT32_MAX;
  std::vector<PoleRun> runs_;
  std::vector<std::uint32_t> runOf_;
};

// The loop's runs of two points or more, each by its points' places in the
// loop, in which each point is within `within` of the next in space (only
// rounding puts them apart) and apart from it in (u, v), and the surface
// takes the (u, v) between them to one point: two coedges that merely
// disagree on where their common vertex lies in (u, v) make no pole.
// surfaceCloses(a, b) answers the last. A loop that is one point all round
// has none.
template <class SurfaceCloses>
std::vector<std::vector<std::size_t>> FindPoleRuns(const BoundaryLoop& loop, double within,
                                                   SurfaceCloses&& surfaceCloses) {
  const std::size_t n = loop.size();
  const auto onePoint = [&](std::size_t k) {
    const BoundaryPoint &a = loop[k % n], &b = loop[(k + 1) % n];
    return Length3(Sub3(a.xyz, b.xyz)) <= within && !Equal2(a.uv, b.uv) && surfaceCloses(a.uv, b.uv);
  };
  std::vector<std::vector<std::size_t>> runs;
  if (n < 2) return runs;
  std::size_t start = 0;
  while (start < n && onePoint(start + n - 1)) ++start;
  if (start == n) return runs;
  for (std::size_t k = start; k < start + n;) {
    if (!onePoint(k)) {
      ++k;
      continue;
    }
    std::vector<std::size_t>& run = runs.emplace_back(1, k % n);
    while (onePoint(k)) run.push_back(++k % n);
  }
  return runs;
}

}  // namespace ov::faceter
