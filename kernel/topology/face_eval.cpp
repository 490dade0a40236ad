// DMSurfaceEval of the face: its surface, seen through the face's parameter
// box and sense. A reversed face (sense -1) turns its normals round and, so
// that the two derivatives still span a frame with the turned normal, its
// second derivative output. A face without a surface answers E_FAIL for every
// method that needs one; its parameter box needs none.
#include <cstddef>

#include "face.h"
#include "face_projection.h"
#include "geometry_tear_off.h"

namespace ov::topology {

namespace {

void NegateVectors(ULONG count, double* vectors) {
  if (!vectors) return;
  for (std::size_t i = 0, n = 3 * std::size_t{count}; i < n; ++i) vectors[i] = -vectors[i];
}

// The box of the surface points at the four corners of the parameter box;
// corner k takes u from the maximum when bit 0 of k is set, v when bit 1 is.
void CornerExtents(DMSurfaceEval& surface, const GeoBox2& box, double* minCorner, double* maxCorner) {
  Deref(minCorner);
  Deref(maxCorner);
  GeoBox3 extents;
  for (int k = 0; k < 4; ++k) {
    const double uv[2] = {(k & 1) ? box.Max().x : box.Min().x, (k & 2) ? box.Max().y : box.Min().y};
    double p[3] = {};
    RaiseIfFailed(surface.ParamsToPoints(1, uv, p));
    extents.Extend({p[0], p[1], p[2]});
  }
  const GeoVector3 lo = extents.Min(), hi = extents.Max();
  minCorner[0] = lo.x, minCorner[1] = lo.y, minCorner[2] = lo.z;
  maxCorner[0] = hi.x, maxCorner[1] = hi.y, maxCorner[2] = hi.z;
}

}  // namespace

HRESULT Face::GetTypeIID(GUID* typeIid) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) { return s.GetTypeIID(typeIid); });
}

// No surface class of the kernel knows its own box; the face's corners stand in.
HRESULT Face::GetExtents(double* minCorner, double* maxCorner) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) {
    const HRESULT hr = s.GetExtents(minCorner, maxCorner);
    if (hr != E_NOTIMPL) return hr;
    return ComBoundary([&] { CornerExtents(s, box_, minCorner, maxCorner); });
  });
}

HRESULT Face::GetParamRange(double* uvMin, double* uvMax) {
  return ComBoundary([&] {
    Deref(uvMin);
    Deref(uvMax);
    uvMin[0] = box_.Min().x, uvMin[1] = box_.Min().y;
    uvMax[0] = box_.Max().x, uvMax[1] = box_.Max().y;
  });
}

// A surface that cannot project (or fails to) leaves it to the face's
// triangulation, which writes no flags.
HRESULT Face::PointsToParams(ULONG count, const double* points, const double* hints, double* deviations, double* uv,
                             LONG* flags) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) {
    const HRESULT hr = s.PointsToParams(count, points, hints, deviations, uv, flags);
    if (SUCCEEDED(hr)) return hr;
    return ComBoundary([&] {
      Deref(points);
      Deref(uv);
      FaceProjectPoints(*this, count, points, deviations, uv);
    });
  });
}

HRESULT Face::ParamsToPoints(ULONG count, const double* uv, double* points) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) { return s.ParamsToPoints(count, uv, points); });
}

HRESULT Face::GetNormals(ULONG count, const double* uv, double* normals) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) {
    const HRESULT hr = s.GetNormals(count, uv, normals);
    if (SUCCEEDED(hr) && sense_ == -1) NegateVectors(count, normals);
    return hr;
  });
}

HRESULT Face::GetDerivatives(ULONG count, const double* uv, double* first, double* second) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) {
    const HRESULT hr = s.GetDerivatives(count, uv, first, second);
    if (SUCCEEDED(hr) && sense_ == -1) NegateVectors(count, second);
    return hr;
  });
}

HRESULT Face::GetCurvatures(ULONG count, const double* uv, double* directions, double* curvature1, double* curvature2) {
  return ForwardTo(Surface(),
                   [&](DMSurfaceEval& s) { return s.GetCurvatures(count, uv, directions, curvature1, curvature2); });
}

HRESULT Face::GetSecondDerivatives(ULONG count, const double* uv, double* first1, double* first2, double* second11,
                                   double* second12, double* second22, double* extra6, double* extra7) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) {
    return s.GetSecondDerivatives(count, uv, first1, first2, second11, second12, second22, extra6, extra7);
  });
}

HRESULT Face::Reserved10(ULONG count, const double* uv, BYTE* flags) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) { return s.Reserved10(count, uv, flags); });
}

HRESULT Face::Reserved11(void* argument) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) { return s.Reserved11(argument); });
}

HRESULT Face::Reserved12(void* argument) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) { return s.Reserved12(argument); });
}

HRESULT Face::GetPeriodicity(double* u, double* v, LONG* uFlag, void* unused1, LONG* vFlag, void* unused2) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) { return s.GetPeriodicity(u, v, uFlag, unused1, vFlag, unused2); });
}

HRESULT Face::Reserved14(void* argument) {
  return ForwardTo(Surface(), [&](DMSurfaceEval& s) { return s.Reserved14(argument); });
}

HRESULT Face::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  if (const HRESULT hr = Entity::QueryInterfaceBeyondTable(riid, ppv); hr != E_NOINTERFACE) return hr;
  return QuerySurfaceKind(Self(), Surface(), riid, ppv);
}

}  // namespace ov::topology
