/*
 * Bench helpers that make NURBS curve and surface server objects through their class factories,
 * load them with B-spline data and hand back their evaluation interfaces. A failed creation, data
 * load or interface query aborts the process, so a benchmark never runs against a null or half-set
 * object.
 */
#pragma once
// The NURBS curve and surface as a client holds them: server objects made by
// their class factories and set through their interfaces, evaluated through
// DMCurve3Eval / DMSurfaceEval one call at a time.
#include <cstdlib>
#include <vector>

#include "bspline_curve.h"
#include "bspline_surface.h"
#include "geometry_classes.h"
#include "kernel/dm_eval.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/packed_vectors.h"
#include "platform/com_ptr.h"

namespace ov::geometry::bench {

// Creates one object with no outer object and asks it for interface I.
template <class I>
ComPtr<I> Made(IClassFactory* factory) {
  ComPtr<I> object;
  if (FAILED(factory->CreateInstance(nullptr, IidOf<I>(), object.PutVoid()))) std::abort();
  return object;
}

// Flattens the poles into x, y, z triples, so two poles give six doubles.
inline std::vector<double> Packed(const std::vector<GeoVector3>& poles) {
  std::vector<double> out(3 * poles.size());
  for (std::size_t i = 0; i < poles.size(); ++i) StoreVector3(out.data(), i, poles[i]);
  return out;
}

inline ComPtr<DMCurve3Eval> CurveObject(const BSplineCurveData<GeoVector3>& c) {
  auto curve = Made<IOVGeoNurbs3>(FactoryOf_OVGeoNurbs3());
  std::vector<double> poles = Packed(c.poles);
  // Local copies hand the setter writable arrays taken from a const record.
  std::vector<double> knots = c.knots;
  std::vector<double> weights = c.weights;
  // The setter takes the order, one more than the degree: degree 3 gives order 4.
  if (FAILED(curve->SetBSplineData(c.degree + 1, c.PoleCount(), 1, 0, 0, 0, poles.data(), knots.data(),
                                   weights.data())))
    std::abort();
  ComPtr<DMCurve3Eval> eval;
  if (FAILED(curve.As(eval))) std::abort();
  return eval;
}

inline ComPtr<DMSurfaceEval> SurfaceObject(const BSplineSurfaceData& s) {
  auto surface = Made<IOVGeoNurbsSurface>(FactoryOf_OVGeoNurbsSurface());
  // Each direction's order is its degree plus one, so du = 3 gives 4.
  INT order[] = {s.du + 1, s.dv + 1};
  INT count[] = {s.nu, s.nv};
  CHAR flags[] = {0, 0};
  std::vector<double> poles = Packed(s.poles);
  std::vector<double> knotsU = s.knotsU;
  std::vector<double> knotsV = s.knotsV;
  std::vector<double> weights = s.weights;
  if (FAILED(surface->SetBSplineData(order, count, 1, flags, flags, 0, poles.data(), knotsU.data(), knotsV.data(),
                                     weights.data())))
    std::abort();
  // Evaluation goes through DMSurfaceEval on the same object.
  ComPtr<DMSurfaceEval> eval;
  if (FAILED(surface.As(eval))) std::abort();
  return eval;
}

}  // namespace ov::geometry::bench
