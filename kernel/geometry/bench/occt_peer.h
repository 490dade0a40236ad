/*
 * Converts this system's B-spline curve and surface data into OCCT's Geom_BSplineCurve and
 * Geom_BSplineSurface. Flat knot vectors, which repeat each knot, go through the knot overload. It
 * folds runs of equal knots into OCCT's distinct knots and multiplicities. The curve and surface
 * overloads copy poles and weights into OCCT's 1-based arrays, then pass those arrays with the
 * degrees to the OCCT constructors.
 */
#pragma once
// The same curves and surfaces as OCCT objects, for timing OCCT's span-cached
// adaptors beside this system's evaluators. Built only where OCCT's -dev
// packages are installed; linked to the benchmarks only.
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <vector>

#include "bspline_curve.h"
#include "bspline_surface.h"

namespace ov::geometry::peer {

// A clamped knot vector as OCCT's distinct knots and multiplicities.
struct OcctKnots {
  TColStd_Array1OfReal knots;
  TColStd_Array1OfInteger mults;
};

// Equal neighbours fold into one knot with a count: {0, 0, 0, 0, 0.5, 1, 1, 1, 1} becomes knots
// {0, 0.5, 1} with multiplicities {4, 1, 4}. Equality is exact, so knots that differ only by
// rounding stay separate.
inline OcctKnots ToOcct(const std::vector<double>& flat) {
  std::vector<double> distinct;
  std::vector<int> mults;
  for (double k : flat) {
    if (!distinct.empty() && distinct.back() == k) {
      ++mults.back();
    } else {
      distinct.push_back(k);
      mults.push_back(1);
    }
  }
  // OCCT arrays are sized and indexed from 1, hence the i + 1 in the copy below.
  OcctKnots out{TColStd_Array1OfReal(1, static_cast<int>(distinct.size())),
                TColStd_Array1OfInteger(1, static_cast<int>(distinct.size()))};
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    out.knots.SetValue(static_cast<int>(i) + 1, distinct[i]);
    out.mults.SetValue(static_cast<int>(i) + 1, mults[i]);
  }
  return out;
}

inline Handle(Geom_BSplineCurve) ToOcct(const BSplineCurveData<GeoVector3>& c) {
  const int n = c.PoleCount();
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    poles.SetValue(i + 1, gp_Pnt(c.poles[i].x, c.poles[i].y, c.poles[i].z));
    weights.SetValue(i + 1, c.weights[i]);
  }
  const OcctKnots k = ToOcct(c.knots);
  return new Geom_BSplineCurve(poles, weights, k.knots, k.mults, c.degree);
}

inline Handle(Geom_BSplineSurface) ToOcct(const BSplineSurfaceData& s) {
  TColgp_Array2OfPnt poles(1, s.nu, 1, s.nv);
  TColStd_Array2OfReal weights(1, s.nu, 1, s.nv);
  for (int j = 0; j < s.nv; ++j)
    for (int i = 0; i < s.nu; ++i) {
      // Poles and weights are stored with u varying fastest, at i + nu * j; OCCT's two-dimensional
      // arrays take the u index first.
      const GeoVector3& p = s.poles[static_cast<std::size_t>(i + s.nu * j)];
      poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
      weights.SetValue(i + 1, j + 1, s.weights[static_cast<std::size_t>(i + s.nu * j)]);
    }
  const OcctKnots u = ToOcct(s.knotsU);
  const OcctKnots v = ToOcct(s.knotsV);
  return new Geom_BSplineSurface(poles, weights, u.knots, v.knots, u.mults, v.mults, s.du, s.dv);
}

}  // namespace ov::geometry::peer
