/*
 * Triangulate runs one face through TriangulateFaceMesh into state_, and every getter reads back
 * what that run left in it. The getters pass each index through TriangleAt or VertexStoreFor,
 * which refuse it with E_INVALIDARG. A getter called before any run, or after an empty mesh, finds
 * no vertex store and refuses every vertex index.
 */
#include "faceter.h"

namespace ov::faceter {

namespace {

void WritePoint(const GeoVector3& p, double* out) {
  Deref(out);
  out[0] = p.x, out[1] = p.y, out[2] = p.z;
}

}  // namespace

std::span<const IID* const> Faceter::ErrorInfoInterfaces() {
  static const IID* const iids[] = {&IID_IOVFaceter};
  return iids;
}

// A run that answers false is reported as E_FAIL; whatever the run stored before it failed stays
// in state_.
HRESULT Faceter::Triangulate(DMFaceTopology* CYC, double PREC_CORPS, double PREC_BORD, ULONG Flags_) {
  return ComBoundary([&] {
    if (!TriangulateFaceMesh(state_, CYC, {PREC_CORPS, PREC_BORD}, Flags_)) throw ComError(E_FAIL);
  });
}

HRESULT Faceter::GetExtent(double* pLower, double* pUpper) {
  return ComBoundary([&] {
    WritePoint(state_.mesh.spaceBox.Min(), pLower);
    WritePoint(state_.mesh.spaceBox.Max(), pUpper);
  });
}

// The shared-boundary path can lower this below the border tolerance passed in, when it had to lay
// the loops finer for a narrow face.
HRESULT Faceter::GetBorderError(double* pResult) {
  return ComBoundary([&] { Deref(pResult) = state_.tolerances.border; });
}

HRESULT Faceter::GetInsideError(double* pResult) {
  return ComBoundary([&] { Deref(pResult) = state_.tolerances.interior; });
}

// The interior tolerance, or the larger deviation the grid reached.
HRESULT Faceter::GetInsideErrorObtained(double* pResult) {
  return ComBoundary([&] { Deref(pResult) = state_.insideErrorObtained; });
}

HRESULT Faceter::GetTriangleCount(USHORT* pCount) {
  return ComBoundary([&] { Deref(pCount) = state_.mesh.TriangleCount(); });
}

HRESULT Faceter::GetVerticesCount(USHORT* pCount) {
  return ComBoundary([&] { Deref(pCount) = state_.mesh.store ? state_.mesh.store->Count() : 0; });
}

// Indices at or beyond the counts are refused rather than read.
const FacetTriangle& Faceter::TriangleAt(USHORT i) const {
  if (i >= state_.mesh.TriangleCount()) throw ComError(E_INVALIDARG);
  return state_.mesh.Triangle(i);
}

// Checks the index against the store's count and hands back the store, so callers read vertex i
// from it only after the check.
VertexStore& Faceter::VertexStoreFor(USHORT i) {
  if (!state_.mesh.store || i >= state_.mesh.store->Count()) throw ComError(E_INVALIDARG);
  return *state_.mesh.store;
}

// Handed out in reverse stored order.
HRESULT Faceter::GetATriangle(USHORT I, USHORT* ip1, USHORT* ip2, USHORT* ip3) {
  return ComBoundary([&] {
    const FacetTriangle& t = TriangleAt(I);
    Deref(ip1) = t.vertices[2];
    Deref(ip2) = t.vertices[1];
    Deref(ip3) = t.vertices[0];
  });
}

// EnsureVertexXYZ evaluates the surface on first use; state_.face keeps the surface alive between
// runs.
HRESULT Faceter::GetVertexXYZ(USHORT I, double* pPoint) {
  return ComBoundary([&] {
    Deref(pPoint);
    WritePoint(VertexStoreFor(I).EnsureVertexXYZ(I), pPoint);
  });
}

HRESULT Faceter::GetUV(USHORT I, double* pUV) {
  return ComBoundary([&] {
    Deref(pUV);
    const GeoVector2 uv = VertexStoreFor(I).VertexUV(I);
    pUV[0] = uv.x, pUV[1] = uv.y;
  });
}

HRESULT Faceter::GetNormal(USHORT I, double* pNormal) {
  return ComBoundary([&] {
    Deref(pNormal);
    WritePoint(VertexStoreFor(I).EnsureVertexNormal(I), pNormal);
  });
}

HRESULT Faceter::GetTriangleXYZ(USHORT I, double* XYZ1, double* XYZ2, double* XYZ3) {
  return ComBoundary([&] {
    Deref(XYZ1), Deref(XYZ2), Deref(XYZ3);
    // The vertices are read in the same reversed order as GetATriangle, so XYZ1 belongs to ip1.
    const FacetTriangle& t = TriangleAt(I);
    double* outs[3] = {XYZ1, XYZ2, XYZ3};
    for (int k = 0; k < 3; ++k) {
      const USHORT v = t.vertices[2 - k];
      // Each vertex index is checked in turn, so a triangle naming a vertex past the count is
      // refused.
      WritePoint(VertexStoreFor(v).EnsureVertexXYZ(v), outs[k]);
    }
  });
}

// In stored order, unlike the vertices.
HRESULT Faceter::GetTriangleMate(USHORT I, USHORT* IB1, USHORT* IB2, USHORT* IB3) {
  // Mate k lies across stored side k, from vertices[k] to vertices[k+1]; with the vertices handed
  // out reversed, IB1 lies across the side between ip3 and ip2.
  return ComBoundary([&] {
    const FacetTriangle& t = TriangleAt(I);
    Deref(IB1) = t.mates[0];
    Deref(IB2) = t.mates[1];
    Deref(IB3) = t.mates[2];
  });
}

HRESULT Faceter::GetCurvatures(USHORT I, double* pMinCurvature, double* pMaxCurvature) {
  return ComBoundary([&] {
    Deref(pMinCurvature), Deref(pMaxCurvature);
    const auto [minimum, maximum] = VertexStoreFor(I).EnsureVertexCurvatures(I);
    *pMinCurvature = minimum;
    *pMaxCurvature = maximum;
  });
}

}  // namespace ov::faceter
