// Surfaces evaluated both ways, and the B-spline surface's arrays checked
// against its header: v order, u order, v pole count, u pole count, 0, 0,
// values per pole (3, or 4 with the weight last), 0; the u knots are the
// first knot array.
#include <algorithm>
#include <cmath>

#include "bspline_values.h"
#include "surface_map.h"

namespace ov::host {

namespace {

// Maps (u, v) to points and bounding boxes for the three surface kinds, maps points back to (u, v)
// on planes and revolutions, and checks a B-spline surface's header against its arrays. SurfaceMap
// works out the per-kind data once (the plane's axes, the unit revolution axis or the B-spline
// grid), and At and Bound dispatch on the kind to the helpers here. SurfacePoint builds a fresh
// map for every call. The B-spline helpers index the header, knots and poles without checks, so
// they need a surface that SurfaceFault accepts.
struct PlaneFrame {
  Xyz u, v;
};

PlaneFrame FrameOf(const Surface& s) {
  // When Unit gives no direction the frame is built about +z; U and V come out orthonormal with V
  // = n x U, which SurfaceParameters relies on.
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
  // A profile that starts on the axis has no radial direction, so e1 falls back to a vector across
  // the axis.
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
  // u is the angle from e1 towards e2, in (-pi, pi]; a point on the axis gives atan2(0, 0) = 0.
  const double u = std::atan2(Dot(radial, f.e2), Dot(radial, f.e1));
  // Height and radius along the profile, solved for t by least squares.
  const double h0 = Dot(r0, f.a), rho0 = Length(radial0);
  const double dh = Dot(profile.direction, f.a), drho = Dot(profile.direction, f.e1);
  const double norm = dh * dh + drho * drho;
  // Minimises the squared misfit of height h0 + v dh and radius rho0 + v drho against the point's;
  // e.g. a profile parallel to the axis (dh = 1, drho = 0) gives v = the point's height above the
  // profile start. A profile direction with no length gives v = 0 instead of dividing by zero.
  const double v = norm < 1e-24 ? 0.0 : ((Dot(r, f.a) - h0) * dh + (Length(radial) - rho0) * drho) / norm;
  return {u, v};
}

Xyz RevolutionPoint(const Surface& s, const Xyz& a, double u, double v) {
  const Xyz r = Sub(Add(s.profile->point, Scale(s.profile->direction, v)), s.point);
  const Xyz along = Scale(a, Dot(r, a));
  const Xyz radial = Sub(r, along);
  // Rotation about the unit axis a: radial is perpendicular to a, so along stays fixed and radial
  // turns in the plane of radial and a x radial; a must be unit, as axis_ is.
  return Add(s.point, Add(along, Add(Scale(radial, std::cos(u)), Scale(Cross(a, radial), std::sin(u)))));
}

// The box of the revolution's points with the profile between v0 and v1:
// the profile's circles have their centres on the axis between those of the
// ends, and radii at most the larger end's (the distance from the axis is
// convex along a line).
Extent RevolutionBound(const Surface& s, const Xyz& a, double v0, double v1) {
  Extent box;
  double radius = 0.0;
  for (double v : {v0, v1}) {
    const Xyz r = Sub(Add(s.profile->point, Scale(s.profile->direction, v)), s.point);
    const Xyz along = Scale(a, Dot(r, a));
    // Only the axis centres of the two end circles enter the box; centres between them lie on the
    // segment the box already spans.
    box.Extend(Add(s.point, along));
    radius = std::max(radius, Length(Sub(r, along)));
  }
  // Example: a = (0, 0, 1) gives reach 0 in z and the full radius in x and y. No u range is taken,
  // so the box covers whole turns.
  for (std::size_t c = 0; c < 3; ++c) {
    // A circle about a reaches radius * sqrt(1 - a[c]^2) either side in c.
    const double reach = radius * std::sqrt(std::max(0.0, 1.0 - a[c] * a[c]));
    box.low[c] -= reach;
    box.high[c] += reach;
  }
  return box;
}

SurfaceGrid GridOf(const Surface& s) {
  // The header lists v before u, so its entries are read in the order 1, 0, 3, 2, 6; a negative
  // count would wrap in the size_t casts, which SurfaceFault rules out first.
  const auto& h = s.header;
  return {static_cast<int>(h[1]), static_cast<int>(h[0]), static_cast<std::size_t>(h[3]),
          static_cast<std::size_t>(h[2]), static_cast<std::size_t>(h[6])};
}

Xyz BSplineSurfacePoint(const Surface& s, const SurfaceGrid& g, double u, double v) {
  const auto ku = static_cast<std::size_t>(g.uOrder), kv = static_cast<std::size_t>(g.vOrder);
  // Clamps into the domain [knots[k-1], knots[count]]; e.g. order 2, knots [0,0,1,1] and 2 poles
  // give [0, 1], and a parameter outside it is evaluated at the nearest edge.
  u = std::clamp(u, s.uKnots[ku - 1], s.uKnots[g.uCount]);
  v = std::clamp(v, s.vKnots[kv - 1], s.vKnots[g.vCount]);
  const std::size_t su = SpanOf(g.uOrder, s.uKnots, g.uCount, u), sv = SpanOf(g.vOrder, s.vKnots, g.vCount, v);
  SpanPoles rowPoles(g.uOrder), columnPoles(g.vOrder);
  Homogeneous *row = rowPoles.data(), *column = columnPoles.data();
  for (std::size_t jj = 0; jj < kv; ++jj) {
    // Poles run u fastest, so row sv+1-kv+jj starts at that row times uCount, and the ku poles
    // blended in span su begin at column su+1-ku; a 2 x 2 linear grid of stride 3 with su = sv = 1
    // reads row jj from offset jj * 6.
    const double* pole = s.poles.data() + ((sv + 1 - kv + jj) * g.uCount + su + 1 - ku) * g.stride;
    for (std::size_t ii = 0; ii < ku; ++ii, pole += g.stride) {
      const double w = g.stride == 4 ? pole[3] : 1.0;
      // Poles are stored unweighted, so coordinates are multiplied by the weight here and the
      // final point divided by it; stride 3 means weight 1.
      row[ii] = {pole[0] * w, pole[1] * w, pole[2] * w, w};
    }
    // Each of the kv rows is reduced in u to one point, and those kv points are then blended in v.
    column[jj] = DeBoorInSpan(g.uOrder, s.uKnots, su, u, row);
  }
  const Homogeneous h = DeBoorInSpan(g.vOrder, s.vKnots, sv, v, column);
  return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

// The box of the poles that the spans over [u0, u1] x [v0, v1] blend.
Extent BSplineBound(const Surface& s, double u0, double u1, double v0, double v1) {
  const SurfaceGrid g = GridOf(s);
  const auto spans = [](int order, const std::vector<double>& knots, std::size_t count, double t0, double t1) {
    const auto k = static_cast<std::size_t>(order);
    const auto clamp = [&](double t) { return std::clamp(t, knots[k - 1], knots[count]); };
    // The first pole blended over the range is the start span minus order plus one, the last is
    // the end span; both ends are clamped to the domain first.
    return std::array<std::size_t, 2>{SpanOf(order, knots, count, clamp(t0)) + 1 - k,
                                      SpanOf(order, knots, count, clamp(t1))};
  };
  const auto [i0, i1] = spans(g.uOrder, s.uKnots, g.uCount, std::min(u0, u1), std::max(u0, u1));
  const auto [j0, j1] = spans(g.vOrder, s.vKnots, g.vCount, std::min(v0, v1), std::max(v0, v1));
  Extent box;
  // The j < vCount and i < uCount tests keep the loops inside the pole grid.
  for (std::size_t j = j0; j <= j1 && j < g.vCount; ++j)
    for (std::size_t i = i0; i <= i1 && i < g.uCount; ++i) {
      const double* pole = s.poles.data() + (j * g.uCount + i) * g.stride;
      box.Extend(Xyz{pole[0], pole[1], pole[2]});
    }
  return box;
}

}  // namespace

SurfaceMap::SurfaceMap(const Surface& surface) : surface_(surface) {
  // Only the member the kind uses is set; the others keep their defaults.
  if (surface.kind == SurfaceKind::Plane) {
    const PlaneFrame f = FrameOf(surface);
    u_ = f.u, v_ = f.v;
  } else if (surface.kind == SurfaceKind::Revolution) {
    axis_ = Unit(surface.axis).value_or(Xyz{0, 0, 1});
  } else if (surface.kind == SurfaceKind::BSpline) {
    grid_ = GridOf(surface);
  }
}

Xyz SurfaceMap::At(double u, double v) const {
  switch (surface_.kind) {
    case SurfaceKind::Plane: return Add(surface_.point, Add(Scale(u_, u), Scale(v_, v)));
    case SurfaceKind::Revolution: return RevolutionPoint(surface_, axis_, u, v);
    case SurfaceKind::BSpline: return BSplineSurfacePoint(surface_, grid_, u, v);
  }
  // Reached only for a kind outside the three, giving the origin.
  return {};
}

Extent SurfaceMap::Bound(double u0, double u1, double v0, double v1) const {
  switch (surface_.kind) {
    case SurfaceKind::Plane: {
      Extent box;
      // The plane map is affine, so the four corners of the parameter box bound the whole patch.
      for (double u : {u0, u1})
        for (double v : {v0, v1}) box.Extend(At(u, v));
      return box;
    }
    case SurfaceKind::Revolution: return RevolutionBound(surface_, axis_, v0, v1);
    case SurfaceKind::BSpline: return BSplineBound(surface_, u0, u1, v0, v1);
  }
  return {};
}

// Each call builds a new map and so recomputes the frame; repeated evaluation can keep one
// SurfaceMap instead.
Xyz SurfacePoint(const Surface& surface, double u, double v) { return SurfaceMap(surface).At(u, v); }

std::optional<std::array<double, 2>> SurfaceParameters(const Surface& surface, const Xyz& point) {
  switch (surface.kind) {
    case SurfaceKind::Plane: {
      const PlaneFrame f = FrameOf(surface);
      const Xyz d = Sub(point, surface.point);
      // With U and V orthonormal, dot products give (u, v); the part along the normal is dropped,
      // so a point off the plane maps to that of its projection.
      return std::array<double, 2>{Dot(d, f.u), Dot(d, f.v)};
    }
    case SurfaceKind::Revolution: return RevolutionParameters(surface, point);
    case SurfaceKind::BSpline: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> SurfaceFault(const Surface& s) {
  // Planes and revolutions are never refused here.
  if (s.kind != SurfaceKind::BSpline) return std::nullopt;
  const auto& h = s.header;
  // Checked before any header entry is read.
  if (h.size() < 8) return "a header of fewer than 8 values";
  if (h[6] != 3 && h[6] != 4) return "a header with " + std::to_string(h[6]) + " values per pole";
  // Checked before GridOf casts the counts to size_t.
  if (h[0] < 1 || h[1] < 1 || h[2] < 1 || h[3] < 1) return "a header with an order or pole count below 1";
  const SurfaceGrid g = GridOf(s);
  // Example: 2 x 2 poles with stride 3 need 12 values.
  if (s.poles.size() != g.uCount * g.vCount * g.stride)
    return std::to_string(s.poles.size()) + " pole values where the header needs " +
           std::to_string(g.uCount * g.vCount * g.stride);
  if (auto fault = KnotFault(g.uOrder, g.uCount, s.uKnots)) return "u: " + *fault;
  if (auto fault = KnotFault(g.vOrder, g.vCount, s.vKnots)) return "v: " + *fault;
  // The poles are checked with the u order and knots; a stride of 4 marks them rational, with the
  // weight after three coordinates.
  return PoleFault(
      {.order = g.uOrder, .knots = s.uKnots, .poles = s.poles, .coordinates = 3, .rational = g.stride == 4});
}

}  // namespace ov::host
