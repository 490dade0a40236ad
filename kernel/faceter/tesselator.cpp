// OVTesselator: contours into the mesh model, one ear-clipping run, results
// read back by index.
#include "tesselator.h"

#include <cmath>
#include <memory>

#include "platform/registry_script.h"
#include "polygon_triangulation.h"

namespace ov::faceter {

namespace {

// The one tolerance of a run: the crossing band of the hole bridges and the
// store's merge tolerance. The store's tolerance also bounds the ear test (a
// corner must turn by more than its square), so it cannot stay at the 1e6 a
// store starts with, or no corner of any polygon would ever be cut.
constexpr double kTolerance = 1e-7;

LONG SideIndex(LONG side) {
  if (side < 0 || side > 2) throw ComError(E_INVALIDARG);
  return side;
}

}  // namespace

// Points are merged through the store's ordered ring: a point within the
// tolerance of an earlier one (a contour closed by repeating its first point,
// a hole touching the outer boundary) names that vertex again. Without this,
// two vertices on one spot would each lie on the other's ears and block them,
// and a bridge ending on a corner could not find that corner's vertex.
//
// The box of the points is kept as vertices are added (a merged point adds
// none), in the order of their numbers, as a walk over the store would
// extend it.
void Tesselator::AddContourPoint(double x, double y, bool startsContour) {
  if (!std::isfinite(x) || !std::isfinite(y)) throw ComError(E_INVALIDARG);
  if (executed_ || (!startsContour && !mesh_.loops)) throw ComError(E_UNEXPECTED);
  if (!mesh_.store) StartContours();
  LoopList& loops = *mesh_.loops;
  // Checked before the vertex is added, so a refused point leaves no trace. A
  // point adds at most one vertex and one item, so the store fills no sooner
  // than the list.
  if (loops.ItemCount() >= kMaxMeshRecords) throw ComError(E_FAIL);
  VertexStore& store = *mesh_.store;
  const USHORT count = store.Count();
  const USHORT vertex = store.AddOrFindVertex({x, y}, kTagBoundary);
  if (vertex == count) pointBox_.Extend({x, y});
  startsContour ? loops.StartLoop(vertex) : loops.AppendLoopItem(vertex);
}

void Tesselator::StartContours() {
  auto store = std::make_unique<VertexStore>();
  store->SetMergeTolerance(kTolerance);
  mesh_.loops = std::make_unique<LoopList>(*store);
  mesh_.store = std::move(store);
}

HRESULT Tesselator::StartContour(double X, double Y) {
  return ComBoundary([&] { AddContourPoint(X, Y, true); });
}

HRESULT Tesselator::AppendVertex(double X, double Y) {
  return ComBoundary([&] { AddContourPoint(X, Y, false); });
}

HRESULT Tesselator::CloseContour() { return S_OK; }

// The triangulation consumes the contours, so a run cannot be repeated; the
// results of the first stay readable. The extents are the box of the points
// handed in: bridge points lie on the contours' edges, inside it already.
HRESULT Tesselator::Execute() {
  return ComBoundary([&] {
    if (executed_ || !mesh_.loops) throw ComError(E_UNEXPECTED);
    executed_ = true;
    mesh_.options = kOptionResetExtents;
    mesh_.paramBox = pointBox_;
    mesh_.edges = std::make_unique<EdgeList>();
    // n points and h holes cut into n - 2 + 2 h triangles, and one more for
    // each bridge that ends inside an outer edge (splitting it).
    mesh_.ResetTriangles(mesh_.loops->ItemCount() + 3u * mesh_.loops->LoopCount());
    TriangulatePolygon(*mesh_.loops, mesh_, 0, kTolerance);
  });
}

HRESULT Tesselator::GetExtentXLower(double* pLower) {
  return ComBoundary([&] { Deref(pLower) = mesh_.paramBox.Min().x; });
}

HRESULT Tesselator::GetExtentXUpper(double* pLower) {
  return ComBoundary([&] { Deref(pLower) = mesh_.paramBox.Max().x; });
}

HRESULT Tesselator::GetExtentYLower(double* pLower) {
  return ComBoundary([&] { Deref(pLower) = mesh_.paramBox.Min().y; });
}

HRESULT Tesselator::GetExtentYUpper(double* pLower) {
  return ComBoundary([&] { Deref(pLower) = mesh_.paramBox.Max().y; });
}

HRESULT Tesselator::GetTriangleCount(USHORT* pCount) {
  return ComBoundary([&] { Deref(pCount) = mesh_.TriangleCount(); });
}

HRESULT Tesselator::GetVerticesCount(USHORT* pCount) {
  return ComBoundary([&] { Deref(pCount) = mesh_.store ? mesh_.store->Count() : USHORT{0}; });
}

const FacetTriangle& Tesselator::TriangleAt(USHORT i) const {
  if (i >= mesh_.TriangleCount()) throw ComError(E_INVALIDARG);
  return mesh_.Triangle(i);
}

const GeoVector2& Tesselator::VertexAt(USHORT i) const {
  if (!mesh_.store || i >= mesh_.store->Count()) throw ComError(E_INVALIDARG);
  return mesh_.store->VertexUV(i);
}

// Indices are unsigned 16-bit: widened, never sign-extended.
HRESULT Tesselator::GetATriangle(USHORT I, LONG Side, LONG* ip1) {
  return ComBoundary([&] {
    LONG& out = Deref(ip1);
    out = static_cast<LONG>(TriangleAt(I).vertices[SideIndex(Side)]);
  });
}

HRESULT Tesselator::GetVertexU(USHORT I, double* U) {
  return ComBoundary([&] { Deref(U) = VertexAt(I).x; });
}

HRESULT Tesselator::GetVertexV(USHORT I, double* V) {
  return ComBoundary([&] { Deref(V) = VertexAt(I).y; });
}

HRESULT Tesselator::GetTriangleMateBySide(USHORT I, LONG Side, LONG* IB1) {
  return ComBoundary([&] {
    LONG& out = Deref(IB1);
    out = static_cast<LONG>(TriangleAt(I).mates[SideIndex(Side)]);
  });
}

}  // namespace ov::faceter
