#include "nurbs_circle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ov::geometry {

double CircleSweep(const GeoVector3& center, const GeoVector3& start, const GeoVector3& end,
                   const GeoVector3& normal) {
  const GeoVector3 u = Sub3(start, center);
  const GeoVector3 v = Sub3(end, center);
  const double sweep = std::atan2(Dot3(Cross3(u, v), normal), Dot3(u, v));
  return sweep < 0.0 ? sweep + 2.0 * std::numbers::pi : sweep;
}

int CirclePoleCount(double sweep) {
  constexpr double kQuarter = std::numbers::pi / 2.0;
  const double a = std::abs(sweep);
  if (a <= kQuarter) return 3;
  if (a <= 2.0 * kQuarter) return 5;
  if (a <= 3.0 * kQuarter) return 7;
  return 9;
}

double CircleKnotValue(int i, int n) {
  if (i < 3) return 0.0;
  return static_cast<double>((std::min(i, n) - 3) / 2 + 1);
}

CircleArc BuildCircleArc(const GeoVector3& center, const GeoVector3& start, const GeoVector3& end,
                         const GeoVector3& normal, double sweep) {
  const int n = CirclePoleCount(sweep);
  const int quarters = (n - 3) / 2;
  const GeoVector3 u = Sub3(start, center);
  const GeoVector3 tangent = Cross3(normal, u);
  const double radius = Length3(u);

  // The corners and ends of the whole quarters, turning from start; a
  // quarter's weights 1, 1, 2 (scaled by its power of two) are the same arc as
  // 1, cos 45 degrees, 1 and keep the pieces joined in homogeneous form.
  const GeoVector3 quarterPoles[] = {start,
                                     Add3(start, tangent),
                                     Add3(center, tangent),
                                     Add3(Sub3(center, u), tangent),
                                     Sub3(center, u),
                                     Sub3(Sub3(center, u), tangent),
                                     Sub3(center, tangent)};
  const double quarterWeights[] = {1, 1, 2, 2, 4, 4, 8};
  CircleArc arc;
  arc.poles.assign(quarterPoles, quarterPoles + 2 * quarters + 1);
  arc.weights.assign(quarterWeights, quarterWeights + 2 * quarters + 1);

  // The remainder: its middle pole on the bisector at r / cos(phi / 2) from
  // the centre, its weights 1, 1, 1 + t^2 (the same arc as 1, cos(phi / 2), 1).
  const double phi = std::abs(sweep) - quarters * std::numbers::pi / 2.0;
  const double half = phi / 2.0;
  double t = std::sin(half) / std::cos(half);
  if (std::abs(t - 1.0) <= 1e-6) t = 1.0;
  const GeoVector3 bisector = Add3(Sub3(arc.poles.back(), center), Sub3(end, center));
  const double scale = radius / (Length3(bisector) * std::cos(half));
  const double base = arc.weights.back();
  arc.poles.push_back(Add3(center, Scale3(bisector, scale)));
  arc.weights.push_back(base);
  arc.poles.push_back(end);
  arc.weights.push_back(base * (1.0 + t * t));
  return arc;
}

}  // namespace ov::geometry
