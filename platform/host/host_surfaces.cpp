// Surfaces evaluated both ways, and the B-spline surface's arrays checked
// against its header: v order, u order, v pole count, u pole count, 0, 0,
// values per pole (3, or 4 with the weight last), 0; the u knots are the
// first knot array.
#include <cmath>

#include "bspline_values.h"
#include "host/trim_geometry.h"
#include "vector_math.h"

namespace ov::host {

namespace {

struct PlaneFrame {
  Xyz u, v;
};

PlaneFrame FrameOf(const Surface& s) {
  const Xyz n = Unit(s.normal).value_or(Xyz{0, 0, 1});
  const Xyz u = Across(n);
  return {u, Cross(n, u)};
}

// Unit axis, E1 the unit radial direction of the profile's start and E2 = A x E1.
struct RevolutionFrame {
  Xyz a, e1, e2;
};

RevolutionFrame FrameOfRevolution(const Surface& s) {
  const Xyz a = Unit(s.axis).value_or(Xyz{0, 0, 1});
  const Xyz r0 = Sub(s.profile->point, s.point);
  const Xyz e1 = Unit(Sub(r0, Scale(a, Dot(r0, a)))).value_or(Across(a));
  return {a, e1, Cross(a, e1)};
}

std::array<double, 2> RevolutionParameters(const Surface& s, const Xyz& p) {
  const RevolutionFrame f = FrameOfRevolution(s);
  const HostLine& profile = *s.profile;
  const Xyz r0 = Sub(profile.point, s.point);
  const Xyz radial0 = Sub(r0, Scale(f.a, Dot(r0, f.a)));
  const Xyz r = Sub(p, s.point);
  const Xyz radial = Sub(r, Scale(f.a, Dot(r, f.a)));
  const double u = std::atan2(Dot(radial, f.e2), Dot(radial, f.e1));
  // Height and radius along the profile, solved for t by least squares.
  const double h0 = Dot(r0, f.a), rho0 = Length(radial0);
  const double dh = Dot(profile.direction, f.a), drho = Dot(profile.direction, f.e1);
  const double norm = dh * dh + drho * drho;
  const double v = norm < 1e-24 ? 0.0 : ((Dot(r, f.a) - h0) * dh + (Length(radial) - rho0) * drho) / norm;
  return {u, v};
}

Xyz RevolutionPoint(const Surface& s, double u, double v) {
  const RevolutionFrame f = FrameOfRevolution(s);
  const Xyz r = Sub(Add(s.profile->point, Scale(s.profile->direction, v)), s.point);
  const Xyz along = Scale(f.a, Dot(r, f.a));
  const Xyz radial = Sub(r, along);
  return Add(s.point, Add(along, Add(Scale(radial, std::cos(u)), Scale(Cross(f.a, radial), std::sin(u)))));
}

struct SurfaceGrid {
  int uOrder = 0, vOrder = 0;
  std::size_t uCount = 0, vCount = 0, stride = 3;
};

SurfaceGrid GridOf(const Surface& s) {
  const auto& h = s.header;
  return {static_cast<int>(h[1]), static_cast<int>(h[0]), static_cast<std::size_t>(h[3]),
          static_cast<std::size_t>(h[2]), static_cast<std::size_t>(h[6])};
}

Xyz BSplineSurfacePoint(const Surface& s, double u, double v) {
  const SurfaceGrid g = GridOf(s);
  std::vector<std::array<double, 4>> row(g.uCount), column(g.vCount);
  for (std::size_t j = 0; j < g.vCount; ++j) {
    for (std::size_t i = 0; i < g.uCount; ++i) {
      const double* pole = s.poles.data() + (j * g.uCount + i) * g.stride;
      const double w = g.stride == 4 ? pole[3] : 1.0;
      row[i] = {pole[0] * w, pole[1] * w, pole[2] * w, w};
    }
    column[j] = DeBoor(g.uOrder, s.uKnots, row, u);
  }
  const std::array<double, 4> h = DeBoor(g.vOrder, s.vKnots, column, v);
  return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

}  // namespace

Xyz SurfacePoint(const Surface& surface, double u, double v) {
  switch (surface.kind) {
    case SurfaceKind::Plane: {
      const PlaneFrame f = FrameOf(surface);
      return Add(surface.point, Add(Scale(f.u, u), Scale(f.v, v)));
    }
    case SurfaceKind::Revolution: return RevolutionPoint(surface, u, v);
    case SurfaceKind::BSpline: return BSplineSurfacePoint(surface, u, v);
  }
  return {};
}

std::optional<std::array<double, 2>> SurfaceParameters(const Surface& surface, const Xyz& point) {
  switch (surface.kind) {
    case SurfaceKind::Plane: {
      const PlaneFrame f = FrameOf(surface);
      const Xyz d = Sub(point, surface.point);
      return std::array<double, 2>{Dot(d, f.u), Dot(d, f.v)};
    }
    case SurfaceKind::Revolution: return RevolutionParameters(surface, point);
    case SurfaceKind::BSpline: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> SurfaceFault(const Surface& s) {
  if (s.kind != SurfaceKind::BSpline) return std::nullopt;
  const auto& h = s.header;
  if (h.size() < 8) return "a header of fewer than 8 values";
  if (h[6] != 3 && h[6] != 4) return "a header with " + std::to_string(h[6]) + " values per pole";
  if (h[0] < 1 || h[1] < 1 || h[2] < 1 || h[3] < 1) return "a header with an order or pole count below 1";
  const SurfaceGrid g = GridOf(s);
  if (s.poles.size() != g.uCount * g.vCount * g.stride)
    return std::to_string(s.poles.size()) + " pole values where the header needs " +
           std::to_string(g.uCount * g.vCount * g.stride);
  if (auto fault = KnotFault(g.uOrder, g.uCount, s.uKnots)) return "u: " + *fault;
  if (auto fault = KnotFault(g.vOrder, g.vCount, s.vKnots)) return "v: " + *fault;
  return PoleFault(
      {.order = g.uOrder, .knots = s.uKnots, .poles = s.poles, .coordinates = 3, .rational = g.stride == 4});
}

}  // namespace ov::host
