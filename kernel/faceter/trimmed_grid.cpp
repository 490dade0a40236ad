#include "trimmed_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "cell_triangulation.h"
#include "full_grid.h"
#include "loop_joining.h"
#include "plane_ops.h"
#include "scratch_vector.h"
#include "platform/com_error.h"

namespace ov::faceter {

namespace {

// Loops closer than the join factor times this are joined.
constexpr double kJoinUnit = 1e-7;
constexpr double kJoinTolerance = 1e-7;
// Faces with this many loops are neither joined nor measured.
constexpr USHORT kJoinLoopLimit = 10;
constexpr double kDefaultFeatureGap = 1e-6;
constexpr double kFar = 1e6;
// The winding test of a cell centre, and the tolerances of a cell's triangulation.
constexpr double kInsideDistance = 1e-7;
constexpr double kInsideAngle = 1e-7;
// A crossed cell is cut only when its box overlaps loop 0's by this much.
constexpr double kOverlap = 1e-8;

double Coordinate(const GeoVector2& p, GridDirection d) { return d == kGridU ? p.x : p.y; }
double& Coordinate(GeoVector2& p, GridDirection d) { return d == kGridU ? p.x : p.y; }

bool IsFinite(const GeoVector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The room a store makes up front: what a run usually needs. The stores grow
// beyond it, and refuse what does not fit the 16-bit indices.
std::size_t Reserve(long long wanted) {
  return static_cast<std::size_t>(std::clamp<long long>(wanted, 0, static_cast<long long>(kMaxMeshRecords)));
}

void ClearMesh(MeshHolder& mesh) {
  mesh.loops.reset();
  mesh.edges.reset();
  mesh.store.reset();
  mesh.ResetTriangles(0);
}

// A point that is not a number (or is infinite) has no place in the grid and
// would make every comparison of the clipping false.
void RefuseNonFinite(const LoopList& loops, const GridSampler& sampler) {
  if (!IsFinite(sampler.Low()) || !IsFinite(sampler.High())) throw ComError(E_FAIL);
  for (USHORT i = 0; i < loops.ItemCount(); ++i)
    if (!IsFinite(PointOf(loops, i))) throw ComError(E_FAIL);
}

// Calls visit(a, b) for every segment (item a to its successor b) of every loop.
template <class Visit>
void ForEachSegment(const LoopList& list, Visit&& visit) {
  for (USHORT l = 0; l < list.LoopCount(); ++l)
    WalkCycle(list, list.Head(l), [&](USHORT a) {
      visit(a, NextOf(list, a));
      return true;
    });
}

// One vertex where a loop segment crosses a grid line.
struct BoundaryCrossing {
  USHORT vertex;
  USHORT start;  // the item at which the crossed segment starts
  double f;      // where along the segment, 0 at its start
  USHORT multiplicity;
};

// Keeps the crossings sorted by segment, then by f (a new one after equal
// ones). A segment that meets a grid node crosses both lines at one vertex,
// which counts once.
void RecordBoundaryCrossing(std::vector<BoundaryCrossing>& crossings, USHORT vertex, USHORT start, double f) {
  const auto bySegment = [](const BoundaryCrossing& c, USHORT s) { return c.start < s; };
  const auto segmentBegin = std::lower_bound(crossings.begin(), crossings.end(), start, bySegment);
  auto it = segmentBegin;
  for (; it != crossings.end() && it->start == start; ++it) {
    if (it->vertex == vertex) {
      ++it->multiplicity;
      return;
    }
  }
  auto place = segmentBegin;
  while (place != it && !(f < place->f)) ++place;
  crossings.insert(place, {vertex, start, f, 1});
}

// The grid lines of direction d that the segment p-q crosses at least tol
// from its ends: each gets a vertex on the line.
// p and q are copies: the vertices added here may move the store's records.
void CrossGridLines(LoopList& meshLoops, const GridSampler& sampler, GridDirection d, USHORT start,
                    const GeoVector2 p, const GeoVector2 q, std::vector<BoundaryCrossing>& crossings) {
  VertexStore& store = meshLoops.Store();
  const double tol = store.MergeTolerance();
  const double pd = Coordinate(p, d);
  const double qd = Coordinate(q, d);
  // A segment running along the lines crosses none of them (and would divide
  // by zero below when the tolerance is 0).
  if (pd == qd) return;
  const double lo = std::min(pd, qd);
  const double hi = std::max(pd, qd);
  const GridDirection other = d == kGridU ? kGridV : kGridU;
  for (int k = 1; k < sampler.IntervalCount(d); ++k) {
    const double g = sampler.Value(d, k);
    if (g > hi - tol) break;
    if (g < lo + tol) continue;
    const double f = (g - pd) / (qd - pd);
    GeoVector2 x;
    Coordinate(x, d) = g;
    Coordinate(x, other) = Coordinate(p, other) + (Coordinate(q, other) - Coordinate(p, other)) * f;
    x = SnapToGrid(sampler, x, tol);
    RecordBoundaryCrossing(crossings, store.AddOrFindVertex(x, kTagInserted), start, f);
  }
}

// Grid cells to flag along direction d: s .. e.
struct CellSpan {
  int s;
  int e;
};

CellSpan CrossedSpan(const GridSampler& sampler, GridDirection d, double pd, double qd, double tol) {
  const int n = sampler.IntervalCount(d);
  const double mid = (pd + qd) / 2.0;
  // A midpoint beyond the last line (a loop outside the box) belongs to the
  // last cell rather than to none.
  int s = n;
  for (int k = 1; k <= n; ++k) {
    if (!(sampler.Value(d, k) - tol < mid)) {
      s = k;
      break;
    }
  }
  int e = s;
  if (s > 1 && (pd < sampler.Value(d, s - 1) + tol || qd < sampler.Value(d, s - 1) + tol)) --s;
  if (e < n && (pd > sampler.Value(d, e) - tol || qd > sampler.Value(d, e) - tol)) ++e;
  return {s, e};
}

int StatusOf(ULONG state) {
  if (state & kTriangleKept) return 1;
  if (state & kTriangleDeleted) return 2;
  return 0;
}

bool Overlap(const GeoBox2& a, const GeoBox2& b) {
  const GeoVector2 aMin = a.Min(), aMax = a.Max(), bMin = b.Min(), bMax = b.Max();
  return aMax.x - kOverlap >= bMin.x && bMax.x - kOverlap >= aMin.x && aMax.y - kOverlap >= bMin.y &&
         bMax.y - kOverlap >= aMin.y;
}

// With mates wanted, the sides of kept triangles facing a crossed cell get an
// edge record, which the triangles replacing that cell then complete.
void RecordSidesFacingCrossedCells(MeshHolder& mesh) {
  if (!mesh.WantsMates()) return;
  EdgeList& edges = Deref(mesh.edges.get());
  for (USHORT t = 0; t < mesh.TriangleCount(); ++t) {
    const FacetTriangle& tri = mesh.Triangle(t);
    if (!(tri.state & kTriangleKept)) continue;
    for (USHORT k = 0; k < 3; ++k) {
      const USHORT mate = tri.mates[k];
      if (mate == kNone || !(mesh.Triangle(mate).state & kTriangleCrossed)) continue;
      edges.Append({tri.vertices[k], tri.vertices[(k + 1) % 3], t, kNone, k, kNone});
    }
  }
}

// The kept triangles move down in order; every mate is renumbered, and one
// naming a triangle that goes becomes kNone.
void CompactTriangles(MeshHolder& mesh) {
  std::vector<FacetTriangle>& triangles = mesh.Triangles();
  std::vector<USHORT> renumbered(triangles.size(), kNone);
  USHORT kept = 0;
  for (std::size_t t = 0; t < triangles.size(); ++t)
    if (triangles[t].state & kTriangleKept) renumbered[t] = kept++;
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    if (renumbered[t] == kNone) continue;
    FacetTriangle& moved = triangles[renumbered[t]];
    moved = triangles[t];
    for (USHORT& mate : moved.mates) mate = mate < renumbered.size() ? renumbered[mate] : kNone;
  }
  triangles.resize(kept);
}

// The vertices that kept triangles use move down in order into a fresh store
// that takes the old one's place (the loop list keeps pointing at it); the
// ordered ring keeps its order over them.
void CompactVertices(MeshHolder& mesh) {
  if (!mesh.store) return;
  VertexStore& store = *mesh.store;
  const USHORT count = store.Count();
  std::vector<USHORT> renumbered(count, kNone);
  for (const FacetTriangle& tri : mesh.Triangles())
    for (USHORT v : tri.vertices)
      if (v < count) renumbered[v] = 0;

  VertexStore compact(store.Count(), store.Surface());
  compact.SetMergeTolerance(store.MergeTolerance());
  for (USHORT v = 0; v < count; ++v) {
    if (renumbered[v] == kNone) continue;
    const USHORT moved = compact.AddVertex(store.VertexUV(v), store[v].tag);
    compact[moved] = store[v];
    compact[moved].next = moved;  // until the ring below takes it in
    renumbered[v] = moved;
  }
  for (FacetTriangle& tri : mesh.Triangles())
    for (USHORT& v : tri.vertices) v = v < count ? renumbered[v] : kNone;

  // The ring over the survivors, in the old ring's order.
  std::vector<USHORT> ring;
  ring.reserve(count);  // one block, not doubled up to the survivors
  if (count > 0) {
    USHORT v = store[store.RingAnchor()].next;
    for (USHORT n = 0; n < count; ++n) {
      if (renumbered[v] != kNone) ring.push_back(renumbered[v]);
      if (v == store.RingAnchor()) break;
      v = store[v].next;
    }
  }
  for (std::size_t k = 0; k < ring.size(); ++k) compact[ring[k]].next = ring[(k + 1) % ring.size()];
  compact.SetRingAnchor(ring.empty() ? 0 : ring.back());
  store = std::move(compact);
}

}  // namespace

// ---- The whole path ----

bool FacetTrimmedGrid(MeshHolder& mesh, DMSurfaceEval& surface, GridSampler& sampler, LoopList& loops,
                      double joinFactor) {
  if (loops.ItemCount() <= 2) {
    ClearMesh(mesh);
    return true;
  }
  RefuseNonFinite(loops, sampler);
  const double featureGap = TidyLoops(loops, joinFactor);
  LayTrimmedGrid(mesh, surface, sampler, loops, featureGap);
  BuildGridTriangles(mesh, sampler);
  ClipGridToLoops(mesh, sampler);
  RetriangulateCrossedCells(mesh, sampler);
  LinkPendingMates(mesh);
  mesh.edges.reset();
  CompactMesh(mesh);
  return true;
}

// ---- Phases ----

double TidyLoops(LoopList& loops, double joinFactor) {
  if (loops.LoopCount() >= kJoinLoopLimit) return kDefaultFeatureGap;
  JoinCloseLoops(loops, joinFactor * kJoinUnit, kJoinTolerance);
  return FeatureGap(loops);
}

void LayTrimmedGrid(MeshHolder& mesh, DMSurfaceEval& surface, GridSampler& sampler, const LoopList& loops,
                    double featureGap) {
  const long long nu = sampler.Nu();
  const long long nv = sampler.Nv();
  const long long n = loops.ItemCount();
  const std::size_t vertices = Reserve((nu + 1) * (nv + 1) + 4 * std::max(n, 2 * (nu + nv) + 4));
  const std::size_t triangles = Reserve(2 * nu * nv + 2LL * static_cast<long long>(vertices) - 4);

  mesh.loops.reset();
  mesh.edges = std::make_unique<EdgeList>(triangles);
  mesh.ResetTriangles(triangles);
  mesh.store = std::make_unique<VertexStore>(vertices, &surface);
  VertexStore& store = *mesh.store;

  const double g = std::min(BuildGridVertices(mesh, sampler, GridPath::kTrimmed), featureGap);
  store.SetMergeTolerance(std::min(store.MergeTolerance(), g / 3.0));
  ThreadGridVertices(store);

  mesh.loops = std::make_unique<LoopList>(store, vertices);
  CopyLoopsIntoMesh(loops, *mesh.loops, sampler);
  const double m = store.MergeTolerance();
  InsertBoundaryIntoMesh(*mesh.loops, sampler);
  store.SetMergeTolerance(std::min(store.MergeTolerance(), m / 3.0));

  const LoopList& meshLoops = *mesh.loops;
  ForEachSegment(meshLoops, [&](USHORT a, USHORT b) {
    MarkCrossedCells(sampler, PointOf(meshLoops, a), PointOf(meshLoops, b), store.MergeTolerance());
  });
}

// ---- Loop measures ----

double LoopSegmentGap(const GeoVector2& p, const GeoVector2& dir, const GeoVector2& r, double len) {
  const GeoVector2 d = Sub2(r, p);
  const double a = Dot2(d, dir);
  if (a < 0.0) return Length2(d);
  if (a > len) return kFar;
  return std::abs(Cross2(dir, d));
}

// A point can come nearer than the best gap so far only when its u lies
// within that gap of the segment's u range, so the points are taken in order
// of u and only that stretch of them is measured: the minimum is the same as
// over all of them.
double FeatureGap(const LoopList& loops) {
  struct Candidate {
    double u;
    USHORT item;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(loops.ItemCount());
  for (USHORT i = 0; i < loops.ItemCount(); ++i) {
    if (NextOf(loops, i) == kNone) continue;  // taken out of its loop
    const double u = PointOf(loops, i).x;
    candidates.push_back({std::isnan(u) ? std::numeric_limits<double>::infinity() : u, i});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.u < b.u; });

  double best = kFar;
  ForEachSegment(loops, [&](USHORT a, USHORT b) {
    const GeoVector2& p = PointOf(loops, a);
    const GeoVector2& q = PointOf(loops, b);
    const double len = Distance2(p, q);
    if (len == 0.0) return;
    const GeoVector2 dir = Scale2(Sub2(q, p), 1.0 / len);
    const double lo = std::min(p.x, q.x) - best;
    const double hi = std::max(p.x, q.x) + best;
    auto it = std::lower_bound(candidates.begin(), candidates.end(), lo,
                               [](const Candidate& c, double u) { return c.u < u; });
    for (; it != candidates.end() && it->u <= hi; ++it) {
      if (it->item == a || it->item == b) continue;
      best = std::min(best, LoopSegmentGap(p, dir, PointOf(loops, it->item), len));
    }
  });
  return best;
}

// ---- Laying the loops into the grid ----

GeoVector2 SnapToGrid(const GridSampler& sampler, const GeoVector2& uv, double tolerance) {
  GeoVector2 snapped = uv;
  for (GridDirection d : {kGridU, kGridV}) {
    double& c = Coordinate(snapped, d);
    for (int k = 0; k <= sampler.IntervalCount(d); ++k) {
      if (std::abs(c - sampler.Value(d, k)) < tolerance) {
        c = sampler.Value(d, k);
        break;
      }
    }
  }
  return snapped;
}

// Inserting the vertices one by one before the first ring element of a key
// not below their own puts a later vertex before earlier ones of equal key:
// the ring is the order of ascending key, then descending index.
void ThreadGridVertices(VertexStore& store) {
  const USHORT count = store.Count();
  if (count == 0) return;
  std::vector<USHORT> order(count);
  for (USHORT v = 0; v < count; ++v) {
    const GeoVector2& uv = store.VertexUV(v);
    store[v].key = std::abs(uv.y) + std::abs(uv.x);
    order[v] = v;
  }
  const auto rank = [&](USHORT v) {
    const double key = store[v].key;
    return std::isnan(key) ? std::numeric_limits<double>::infinity() : key;
  };
  std::sort(order.begin(), order.end(), [&](USHORT a, USHORT b) {
    const double ka = rank(a), kb = rank(b);
    return ka < kb || (ka == kb && a > b);
  });
  for (std::size_t k = 0; k < order.size(); ++k) store[order[k]].next = order[(k + 1) % order.size()];
  store.SetRingAnchor(order.back());
}

void CopyLoopsIntoMesh(const LoopList& loops, LoopList& meshLoops, const GridSampler& sampler) {
  VertexStore& store = meshLoops.Store();
  const double tol = store.MergeTolerance();
  for (USHORT l = 0; l < loops.LoopCount(); ++l) {
    bool head = true;
    WalkCycle(loops, loops.Head(l), [&](USHORT item) {
      const USHORT v = store.AddOrFindVertex(SnapToGrid(sampler, PointOf(loops, item), tol), kTagBoundary);
      if (head)
        meshLoops.StartLoop(v);
      else
        meshLoops.AppendLoopItem(v);
      head = false;
      return true;
    });
  }
  store.SetMergeTolerance(std::min(store.MergeTolerance(), tol / 3.0));
}

void InsertBoundaryIntoMesh(LoopList& meshLoops, const GridSampler& sampler) {
  ScratchVector<BoundaryCrossing> crossings;  // the shelf's block, face after face
  crossings.reserve(512);
  for (GridDirection d : {kGridU, kGridV}) {
    ForEachSegment(meshLoops, [&](USHORT a, USHORT b) {
      CrossGridLines(meshLoops, sampler, d, a, PointOf(meshLoops, a), PointOf(meshLoops, b), crossings);
    });
  }
  // Each crossing goes in after the one before it on its segment, so the new
  // vertices follow each other along the segment.
  USHORT after = kNone;
  for (std::size_t k = 0; k < crossings.size(); ++k) {
    if (k == 0 || crossings[k].start != crossings[k - 1].start) after = crossings[k].start;
    after = meshLoops.InsertLoopItem(crossings[k].vertex, after);
  }
}

void MarkCrossedCells(GridSampler& sampler, const GeoVector2& p, const GeoVector2& q, double tolerance) {
  const CellSpan u = CrossedSpan(sampler, kGridU, p.x, q.x, tolerance);
  const CellSpan v = CrossedSpan(sampler, kGridV, p.y, q.y, tolerance);
  for (int i = u.s; i <= u.e; ++i)
    for (int j = v.s; j <= v.e; ++j) sampler.CellFlag(i, j) = 1;
}

// ---- Classifying and cutting the cells ----

void ClipGridToLoops(MeshHolder& mesh, const GridSampler& sampler) {
  const LoopList& loops = Deref(mesh.loops.get());
  for (int i = 1; i <= sampler.Nu(); ++i) {
    for (int j = 1; j <= sampler.Nv(); ++j) {
      const USHORT first = GridCellFirstTriangle(sampler, i, j);
      const auto second = static_cast<USHORT>(first + 1);
      if (sampler.CellFlag(i, j)) {
        mesh.Triangle(first).state = kTriangleCrossed;
        mesh.Triangle(second).state = kTriangleCrossed;
        continue;
      }
      int status = CellNeighbourStatus(mesh, i, j, sampler);
      // Only the first cell of each region in scan order pays for the winding test.
      if (status == 0)
        status = PointInLoops(loops, GridCellCentreUV(sampler, i - 1, j - 1), kInsideDistance, kInsideAngle) ? 1 : 2;
      if (status == 1) {
        mesh.Triangle(first).state = kTriangleKept;
        mesh.Triangle(second).state = kTriangleKept;
      } else {
        mesh.DeleteTriangle(first);
        mesh.DeleteTriangle(second);
      }
    }
  }
}

int CellNeighbourStatus(const MeshHolder& mesh, int i, int j, const GridSampler& sampler) {
  if (i > 1) {
    const int status = StatusOf(mesh.Triangle(GridCellFirstTriangle(sampler, i - 1, j) + 1).state);
    if (status != 0) return status;
  }
  if (j > 1) return StatusOf(mesh.Triangle(GridCellFirstTriangle(sampler, i, j - 1) + 1).state);
  return 0;
}

// The loop list is only read by the cell triangulation (each region is a list
// of its own), so the cells are cut from the mesh's list itself.
bool RetriangulateCrossedCells(MeshHolder& mesh, const GridSampler& sampler) {
  RecordSidesFacingCrossedCells(mesh);
  const LoopList& loops = Deref(mesh.loops.get());
  const VertexStore& store = Deref(mesh.store.get());
  const GeoBox2 loopBox = loops.LoopBox();
  const std::vector<GeoBox2> loopBoxes = LoopPointBoxes(loops);
  for (int i = 1; i <= sampler.Nu(); ++i) {
    for (int j = 1; j <= sampler.Nv(); ++j) {
      const USHORT first = GridCellFirstTriangle(sampler, i, j);
      const auto second = static_cast<USHORT>(first + 1);
      if (!(mesh.Triangle(second).state & kTriangleCrossed)) continue;
      const CellCorners corners{GridNodeVertex(sampler, i - 1, j - 1), GridNodeVertex(sampler, i, j - 1),
                                GridNodeVertex(sampler, i, j), GridNodeVertex(sampler, i - 1, j)};
      const GeoBox2 cell = GeoBox2::FromPoints(store.VertexUV(corners[0]), store.VertexUV(corners[2]));
      if (cell.IsEmpty() || loopBox.IsEmpty() || !Overlap(cell, loopBox)) continue;
      TriangulateCell(loops, mesh, cell, first, corners, kInsideDistance, kInsideAngle,
                      LoopsNearCell(loopBoxes, cell, store.MergeTolerance()));
      mesh.DeleteTriangle(first);
      mesh.DeleteTriangle(second);
    }
  }
  return true;
}

// ---- Finishing ----

void LinkPendingMates(MeshHolder& mesh) {
  if (!mesh.WantsMates() || !mesh.edges) return;
  const EdgeList& edges = *mesh.edges;
  for (std::size_t e = 0; e < edges.Count(); ++e) {
    const EdgeRecord& r = edges[e];
    if (r.t0 != kNone && r.s0 < 3) mesh.Triangle(r.t0).mates[r.s0] = r.t1;
    if (r.t1 != kNone && r.s1 < 3) mesh.Triangle(r.t1).mates[r.s1] = r.t0;
  }
}

// Mates are renumbered whether or not they are wanted: without them the two
// triangles of a kept grid cell still name each other. The loop list goes:
// its items name the vertex numbers from before, some of which no longer
// exist, and nothing reads the loops once the cells are cut.
void CompactMesh(MeshHolder& mesh) {
  CompactTriangles(mesh);
  CompactVertices(mesh);
  mesh.loops.reset();
}

}  // namespace ov::faceter
