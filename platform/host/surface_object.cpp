// Surfaces: their (u, v) of a point in space, and the trimming loops a face
// made of them is bounded by.
//
// Plane: origin O = the point given, unit normal n, U = a unit vector across n,
//   V = n x U; (u, v) = ((P - O).U, (P - O).V).
// Revolution of the profile line L(t) = P0 + t d about the axis through C with
//   unit direction A: E1 = the unit radial direction of P0, E2 = A x E1;
//   u = the angle of P about the axis from E1; v = the t of the profile point
//   whose height and radius are nearest P's.
#include <cmath>
#include <numeric>

#include "host_objects.h"

namespace ov::host {

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }
// a divided by its length; none for a vector too short to give a direction.
std::optional<Vec> Unit(const Vec& a) {
  const double length = Length(a);
  if (length < 1e-12) return std::nullopt;
  return Scale(a, 1.0 / length);
}
// A unit vector across n.
Vec Across(const Vec& n) {
  const Vec helper = std::abs(n[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  return Unit(Cross(helper, n)).value_or(Vec{1, 0, 0});
}

std::array<double, 2> PlaneParameters(const Surface& s, const Vec& p) {
  const Vec n = Unit(s.normal).value_or(Vec{0, 0, 1});
  const Vec u = Across(n), v = Cross(n, u);
  const Vec d = Sub(p, s.point);
  return {Dot(d, u), Dot(d, v)};
}

std::array<double, 2> RevolutionParameters(const Surface& s, const Vec& p) {
  const Vec a = Unit(s.axis).value_or(Vec{0, 0, 1});
  const HostLine& profile = *s.profile;
  const Vec r0 = Sub(profile.point, s.point);
  const Vec radial0 = Sub(r0, Scale(a, Dot(r0, a)));
  const Vec e1 = Unit(radial0).value_or(Across(a)), e2 = Cross(a, e1);
  const Vec r = Sub(p, s.point);
  const Vec radial = Sub(r, Scale(a, Dot(r, a)));
  const double u = std::atan2(Dot(radial, e2), Dot(radial, e1));
  // Height and radius along the profile, solved for t by least squares.
  const double h0 = Dot(r0, a), rho0 = Length(radial0);
  const double dh = Dot(profile.direction, a), drho = Dot(profile.direction, e1);
  const double norm = dh * dh + drho * drho;
  const double v = norm < 1e-24 ? 0.0 : ((Dot(r, a) - h0) * dh + (Length(radial) - rho0) * drho) / norm;
  return {u, v};
}

// The loop's arrays are consistent: every count array covers count curves,
// the knots and poles cover what the counts say.
bool TakeLoop(LONG count, TrimLoop& loop) {
  const auto n = static_cast<std::size_t>(count);
  if (count <= 0 || loop.orders.size() < n || loop.dimensions.size() < n || loop.periodic.size() < n ||
      loop.knotCounts.size() < n || loop.poleCounts.size() < n)
    return false;
  std::size_t knots = 0, poleValues = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const LONG dimension = std::abs(loop.dimensions[i]);
    if (loop.orders[i] < 1 || dimension < 2 || dimension > 4 || loop.knotCounts[i] < 0 || loop.poleCounts[i] < 1)
      return false;
    knots += static_cast<std::size_t>(loop.knotCounts[i]);
    poleValues += static_cast<std::size_t>(loop.poleCounts[i]) * static_cast<std::size_t>(dimension);
  }
  if (loop.knots.size() < knots || loop.poles.size() < poleValues) return false;
  loop.count = count;
  for (auto* array : {&loop.orders, &loop.dimensions, &loop.periodic, &loop.knotCounts, &loop.poleCounts})
    array->resize(n);
  loop.knots.resize(knots);
  loop.poles.resize(poleValues);
  return true;
}

const char* KindName(SurfaceKind kind) {
  switch (kind) {
    case SurfaceKind::Plane: return "plane";
    case SurfaceKind::Revolution: return "revolution";
    case SurfaceKind::BSpline: return "bspline";
  }
  return "surface";
}

}  // namespace

SurfaceObject::SurfaceObject(std::shared_ptr<HostSession> session, std::shared_ptr<Surface> surface)
    : HostObject(std::move(session)), surface_(std::move(surface)) {}

std::string SurfaceObject::Describe() const {
  return std::string(KindName(surface_->kind)) + " " + std::to_string(surface_->id);
}

HRESULT SurfaceObject::ReverseEvaluate(double x, double y, double z, VARIANT* uv) {
  ResetOut(uv);
  CallLine line("HostSurface.ReverseEvaluate");
  line.Arg("surface", static_cast<IUnknown*>(static_cast<HostSurface*>(this))).Arg("x", x).Arg("y", y).Arg("z", z);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(uv);
    if (nothing) return;
    const Vec p{x, y, z};
    std::array<double, 2> answer{};
    switch (surface_->kind) {
      case SurfaceKind::Plane: answer = PlaneParameters(*surface_, p); break;
      case SurfaceKind::Revolution: answer = RevolutionParameters(*surface_, p); break;
      case SurfaceKind::BSpline: throw ComError(E_NOTIMPL);
    }
    WriteDoubles(answer, uv);
  });
}

HRESULT SurfaceObject::AddTrimmingLoop(LONG count, VARIANT orders, VARIANT dimensions, VARIANT periodic,
                                       VARIANT knotCounts, VARIANT poleCounts, VARIANT knots, VARIANT poles,
                                       VARIANT_BOOL* accepted) {
  ResetOut(accepted);
  CallLine line("HostSurface.AddTrimmingLoop");
  line.Arg("surface", static_cast<IUnknown*>(static_cast<HostSurface*>(this))).Arg("count", count);
  line.Arg("orders", orders).Arg("dimensions", dimensions).Arg("periodic", periodic);
  line.Arg("knotcounts", knotCounts).Arg("polecounts", poleCounts).Arg("knots", knots).Arg("poles", poles);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(accepted);
    TrimLoop loop;
    loop.orders = ReadLongs(orders);
    loop.dimensions = ReadLongs(dimensions);
    loop.periodic = ReadLongs(periodic);
    loop.knotCounts = ReadLongs(knotCounts);
    loop.poleCounts = ReadLongs(poleCounts);
    loop.knots = ReadDoubles(knots);
    loop.poles = ReadDoubles(poles);
    if (nothing || !TakeLoop(count, loop)) return;
    surface_->loops.push_back(std::move(loop));
    *accepted = VARIANT_TRUE;
  });
}

}  // namespace ov::host
