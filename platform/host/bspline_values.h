#pragma once
// B-spline arithmetic of the host: knot vectors checked as a host checks
// them, and points evaluated by de Boor's scheme in homogeneous form.
#include <array>
#include <optional>
#include <span>
#include <string>

namespace ov::host {

// A B-spline's poles: `coordinates` values each, then its weight when rational.
struct BSplineView {
  int order = 0;
  std::span<const double> knots;
  std::span<const double> poles;
  int coordinates = 2;
  bool rational = false;

  int Stride() const { return coordinates + (rational ? 1 : 0); }
  std::size_t PoleCount() const { return poles.size() / static_cast<std::size_t>(Stride()); }
  // The parameters the curve is defined over: knots[order - 1] to knots[pole count].
  std::array<double, 2> Domain() const;
};

// Why the knots cannot be those of a B-spline of this order and pole count:
// not order + pole count of them, fewer poles than the order, a value that
// is not finite, a decrease, or an empty domain. None when they can.
std::optional<std::string> KnotFault(int order, std::size_t poleCount, std::span<const double> knots);

// Why the poles cannot be taken: a value that is not finite, a weight that is
// not positive. None when they can.
std::optional<std::string> PoleFault(const BSplineView& curve);

// The point at t (clamped to the domain), its coordinates first; the rest 0.
// The view must have passed KnotFault and PoleFault.
std::array<double, 3> BSplinePoint(const BSplineView& curve, double t);

// Homogeneous de Boor on poles (x w, y w, z w, w) of the given order.
std::array<double, 4> DeBoor(int order, std::span<const double> knots, std::span<const std::array<double, 4>> poles,
                             double t);

}  // namespace ov::host
