#include "face_triangulation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "boundary_mesh.h"
#include "face_width.h"
#include "kernel/boundary_discretisation.h"
#include "full_grid.h"
#include "grid_sampler.h"
#include "plane_ops.h"
#include "platform/com_error.h"
#include "trimmed_grid.h"

namespace ov::faceter {


namespace {

constexpr double kCellLimit = 81.0;
constexpr double kBandTolerance = 1e-7;

// The next loop of the face, or null when the enumerator has no more.
ComPtr<DMLoopTopology> NextLoop(DMLoopEnum& loops) {
  IUnknown* raw = nullptr;
  ULONG fetched = 0;
  if (loops.Next(1, &raw, &fetched) != S_OK || fetched != 1 || !raw) {
    if (raw) raw->Release();
    return {};
  }
  auto item = ComPtr<IUnknown>::Attach(raw);
  ComPtr<DMLoopTopology> loop;
  RaiseIfFailed(item->QueryInterface(IidOf<DMLoopTopology>(), loop.PutVoid()));
  return loop;
}

SegmentList2 Discretize(DMLoopTopology& loop, DMSurfaceEval& surface, double borderTolerance) {
  SegmentList2 polyline;
  DiscretizeLoop(polyline, loop, surface, borderTolerance, kTurningLimit, kLengthFloor, kFloorShareOfSize);
  return polyline;
}

GeoBox2 EndPointBox(const SegmentList2& polyline) {
  GeoBox2 box;
  for (const ChordRecord2& chord : polyline.Records()) box.Extend(chord.p1);
  return box;
}

bool Near(const GeoVector2& a, const GeoVector2& b) {
  return std::abs(a.x - b.x) <= kBandTolerance && std::abs(a.y - b.y) <= kBandTolerance;
}

// Twice the signed area of the loop's connected run of chords: it stops at
// the first chord that does not start where the one before ended.
double AreaSum(const SegmentList2& polyline) {
  double sum = 0.0;
  const ChordRecord2* previous = nullptr;
  for (const ChordRecord2& chord : polyline.Records()) {
    if (previous && !Near(chord.p0, previous->p1)) break;
    sum += chord.p0.x * chord.p1.y - chord.p0.y * chord.p1.x;
    previous = &chord;
  }
  return sum;
}

// Clockwise in (u, v): the loops are to be turned round. An area too small
// to tell leaves them as they are.
bool IsClockwise(const SegmentList2& polyline) {
  const double sum = AreaSum(polyline);
  return std::abs(sum) >= kBandTolerance * kBandTolerance && !(sum > 0.0);
}

SegmentList2 Reversed(const SegmentList2& polyline) {
  SegmentList2 reversed;
  const auto records = polyline.Records();
  for (auto it = records.rbegin(); it != records.rend(); ++it) reversed.Append({it->p1, it->p0, it->t1, it->t0});
  return reversed;
}

}  // namespace

// The band is the box grown by the tolerance less the box shrunk by it, both
// closed: a point exactly the tolerance inside a side lies in the shrunk box.
bool RunsAroundItsBox(const SegmentList2& polyline, const GeoBox2& box) {
  bool met[4] = {};
  for (const ChordRecord2& chord : polyline.Records()) {
    const GeoVector2& p = chord.p1;
    if (!BoxContains(box, p, kBandTolerance) || BoxContains(box, p, -kBandTolerance)) return false;
    for (int k = 0; k < 4; ++k) {
      if (Near(p, BoxCorner(box, k))) {
        met[k] = true;
        break;
      }
    }
  }
  return met[0] && met[1] && met[2] && met[3];
}

namespace {

// One vertex per chord, at its start, as a new loop of the list.
void AddLoopFromPolyline(LoopList& loops, VertexStore& store, const SegmentList2& polyline) {
  bool first = true;
  for (const ChordRecord2& chord : polyline.Records()) {
    const USHORT v = store.AddVertex(chord.p0, kTagBoundary);
    if (first)
      loops.StartLoop(v);
    else
      loops.AppendLoopItem(v);
    first = false;
  }
}

struct TrimmingLoops {
  DMLoopEnum& enumerator;
  ComPtr<DMLoopTopology> second;  // the loop fetched after the first
  SegmentList2 first;
  bool reverse = false;
};

// The ways a face is meshed: a first loop without a chord bounds nothing (the
// face gets no triangle, and its empty box is never sampled); a face without
// loops, or whose only loop runs round its box, is the whole grid of the box;
// any other face is the grid cut by its loops.
enum class FacePath { kEmpty, kFullGrid, kTrimmedGrid };

void EmptyMesh(MeshHolder& mesh) {
  mesh.store.reset();
  mesh.loops.reset();
  mesh.edges.reset();
  mesh.ResetTriangles(0);
}

// The loops of a trimmed face, one vertex per chord start, into a list of
// their own: the first as discretised already, the others as the face
// enumerates them, turned round with the first.
void CollectLoops(LoopList& list, VertexStore& store, DMSurfaceEval& surface, double borderTolerance,
                  TrimmingLoops& loops) {
  AddLoopFromPolyline(list, store, loops.first);
  for (ComPtr<DMLoopTopology> loop = std::move(loops.second); loop; loop = NextLoop(loops.enumerator)) {
    SegmentList2 polyline = Discretize(*loop.get(), surface, borderTolerance);
    AddLoopFromPolyline(list, store, loops.reverse ? Reversed(polyline) : polyline);
  }
}

// The box of the mesh's points in space. Every vertex is evaluated now, once,
// as the getters would on first use.
GeoBox3 SpaceBox(MeshHolder& mesh) {
  GeoBox3 box;
  if (!mesh.store) return box;
  VertexStore& store = *mesh.store;
  for (USHORT v = 0; v < store.Count(); ++v) box.Extend(store.EnsureVertexXYZ(v));
  return box;
}

ComPtr<DMSurfaceEval> SurfaceOf(DMFaceTopology& face) {
  ComPtr<DMSurfaceEval> surface;
  const HRESULT hr = face.QueryInterface(IidOf<DMSurfaceEval>(), surface.PutVoid());
  if (FAILED(hr) && hr != E_NOINTERFACE) throw ComError(hr);
  if (!surface) throw ComError(E_POINTER);
  return surface;
}

// Every loop of the face laid on its shared boundary; false where the work
// goes past its bound.
bool SampleLoops(DMFaceTopology& face, DMSurfaceEval& surface, const LoopDivision& division,
                 std::vector<BoundaryLoop>& loops, SampleWork& work) {
  ComPtr<DMLoopEnum> enumerator;
  RaiseIfFailed(face.EnumLoops(enumerator.Put()));
  if (!enumerator) throw ComError(E_POINTER);
  loops.clear();
  for (ComPtr<DMLoopTopology> loop = NextLoop(*enumerator.get()); loop; loop = NextLoop(*enumerator.get())) {
    loops.push_back(SampleSharedLoop(*loop.get(), surface, division, work));
    if (work.Exceeded()) return false;
  }
  return true;
}

// The loops laid to the border tolerance, and laid again, finer, where one
// of their chords may stand off its edge by more than the face's narrow
// width allows (face_width.h); false where the work goes past its bound.
// Lowers border to the deviation the loops were laid to.
bool SampleLoopsToWidth(DMFaceTopology& face, DMSurfaceEval& surface, double& border,
                        std::vector<BoundaryLoop>& loops) {
  SampleWork work;
  if (!SampleLoops(face, surface, {border}, loops, work)) return false;
  const double narrow = kNarrowWidthShare * NarrowWidthOf(surface, loops);
  if (!(narrow < work.loosest)) return true;
  const double most = std::max(narrow, kLeastDeviationShare * work.loosest);
  SampleWork finer;
  if (!SampleLoops(face, surface, {border, most}, loops, finer)) return false;
  border = std::min(border, most);
  return true;
}

// The face meshed on its loops' shared boundary (kOptionSharedBoundary):
// false when it has no loop to lay, or its loops cannot be cut into
// triangles as they are, and is to be meshed the usual way.
bool MeshOnSharedBoundary(FaceterState& state, DMFaceTopology& face, DMSurfaceEval& surface,
                          const MeshTolerances& tolerances) {
  std::vector<BoundaryLoop> loops;
  double border = tolerances.border;
  if (!SampleLoopsToWidth(face, surface, border, loops)) return false;
  if (loops.empty() || loops.front().size() < 3) return false;
  // Loop 0 counter-clockwise, and the others turned with it.
  if (TwiceSignedArea(loops.front()) < 0.0)
    for (BoundaryLoop& loop : loops) std::reverse(loop.begin(), loop.end());
  if (!FacetBoundaryMesh(state.mesh, surface, loops, tolerances)) return false;
  state.trimmed = true;
  state.tolerances.border = border;  // what the border error came to
  state.insideErrorObtained = tolerances.interior;
  state.mesh.spaceBox = SpaceBox(state.mesh);
  return true;
}

}  // namespace

bool TriangulateFaceMesh(FaceterState& state, DMFaceTopology* face, const MeshTolerances& tolerances, ULONG flags) {
  if (!face) throw ComError(E_POINTER);
  if (tolerances.interior < 0.0 || tolerances.border < 0.0) throw ComError(E_INVALIDARG);
  state.mesh.options = flags;
  if (flags & kOptionResetExtents) state.mesh.paramBox.MakeEmpty();
  state.face = ComPtr<DMFaceTopology>(face);

  ComPtr<DMLoopEnum> loops;
  RaiseIfFailed(face->EnumLoops(loops.Put()));
  if (!loops) throw ComError(E_POINTER);
  const ComPtr<DMSurfaceEval> surface = SurfaceOf(*face);
  double uvMin[2], uvMax[2];
  RaiseIfFailed(surface->GetParamRange(uvMin, uvMax));
  GeoBox2 box = GeoBox2::FromPoints({uvMin[0], uvMin[1]}, {uvMax[0], uvMax[1]});
  state.tolerances = tolerances;
  if ((flags & kOptionSharedBoundary) && MeshOnSharedBoundary(state, *face, *surface.get(), tolerances)) return true;

  // The path: the first loop's chords decide, with whether a second follows.
  FacePath path = FacePath::kFullGrid;
  const ComPtr<DMLoopTopology> first = NextLoop(*loops.get());
  TrimmingLoops trimming{*loops.get(), {}, {}};
  if (first) {
    trimming.first = Discretize(*first.get(), *surface.get(), tolerances.border);
    if (trimming.first.Empty()) {
      path = FacePath::kEmpty;
    } else {
      box = EndPointBox(trimming.first);
      trimming.reverse = IsClockwise(trimming.first);
      if (trimming.reverse) trimming.first = Reversed(trimming.first);
      trimming.second = NextLoop(*loops.get());
      if (trimming.second || !RunsAroundItsBox(trimming.first, box)) path = FacePath::kTrimmedGrid;
    }
  }

  // The grid: its density from the surface, and for a trimmed face the
  // number of its loops.
  VertexStore loopStore;
  LoopList loopList(loopStore);
  if (path == FacePath::kTrimmedGrid) CollectLoops(loopList, loopStore, *surface.get(), tolerances.border, trimming);
  std::optional<GridSampler> sampler;
  if (path != FacePath::kEmpty) {
    const USHORT loopCount = path == FacePath::kTrimmedGrid ? loopList.LoopCount() : USHORT{1};
    sampler.emplace(*surface.get(), box, loopCount, tolerances.interior, kTurningLimit);
  }

  state.trimmed = path == FacePath::kTrimmedGrid;
  // What the grid reached where it could not meet the tolerance.
  state.insideErrorObtained =
      sampler ? std::max(tolerances.interior, sampler->DeviationReached()) : tolerances.interior;
  state.mesh.spaceBox.MakeEmpty();
  bool done = true;
  switch (path) {
    case FacePath::kEmpty:
      EmptyMesh(state.mesh);
      break;
    case FacePath::kFullGrid:
      done = FacetFullGrid(state.mesh, *surface.get(), *sampler, kCellLimit);
      break;
    case FacePath::kTrimmedGrid:
      done = FacetTrimmedGrid(state.mesh, *surface.get(), *sampler, loopList, kCellLimit);
      break;
  }
  if (done) state.mesh.spaceBox = SpaceBox(state.mesh);
  return done;
}

}  // namespace ov::faceter
