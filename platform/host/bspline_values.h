#pragma once
// B-spline arithmetic of the host: knot vectors checked as a host checks
// them, and points evaluated by de Boor's scheme in homogeneous form.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

using Homogeneous = std::array<double, 4>;  // (x w, y w, z w, w)

// The span [knots[s], knots[s + 1]) of a B-spline of `poleCount` poles that
// holds t: order - 1 for t at or below the domain's start, the last
// non-empty one at or past its end. Found by bisection.
std::size_t SpanOf(int order, std::span<const double> knots, std::size_t poleCount, double t);

// De Boor's scheme in homogeneous form within span s on its `order` poles
// (those of index s + 1 - order to s), which it overwrites; t already
// clamped to the domain. The point is left in the last of them.
Homogeneous DeBoorInSpan(int order, std::span<const double> knots, std::size_t s, double t, Homogeneous* poles);

// Room for the poles one de Boor evaluation works on, on the stack for the
// orders met in practice, so that evaluating a point allocates nothing.
class SpanPoles {
 public:
  explicit SpanPoles(int order) {
    if (static_cast<std::size_t>(order) > kInline) heap_.resize(static_cast<std::size_t>(order));
  }
  Homogeneous* data() { return heap_.empty() ? inline_.data() : heap_.data(); }

 private:
  static constexpr std::size_t kInline = 16;
  std::array<Homogeneous, kInline> inline_;
  std::vector<Homogeneous> heap_;
};

}  // namespace ov::host
