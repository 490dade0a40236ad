#include "ear_test.h"

#include <algorithm>
#include <cmath>

namespace ov::faceter {

namespace {

// The box searched round an ear is widened by this much of its size: the
// ear test's widened bounds take in points a hair outside the triangle.
constexpr double kBoxMargin = 1e-9;
// Below this twice-area the bound of the quick test could underflow.
constexpr double kSmallestBoundedEar = 1e-280;
// A box is passed over only when its corners clear a side by this much of
// the sizes in the side's cross products: far more than their rounding (a
// few units of 1e-16 of those sizes), so that no point inside the box, whose
// cross product rounds differently from the corner's, could still pass.
constexpr double kRoundingSlack = 1e-12;

}  // namespace

EarTest::EarTest(const GeoVector2& a, const GeoVector2& b, const GeoVector2& c, USHORT va_, USHORT vb_, USHORT vc_)
    : pa(a), pb(b), pc(c), e1(Sub2(b, a)), e2(Sub2(c, a)), d(Cross2(e1, e2)), va(va_), vb(vb_), vc(vc_) {
  outside = d > kSmallestBoundedEar ? -2.0 * kOnSide * d : -HUGE_VAL;
  const double x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
  const double y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
  const double margin = kBoxMargin * std::max(x1 - x0, y1 - y0);
  lo = {x0 - margin, y0 - margin};
  hi = {x1 + margin, y1 + margin};
}

// Only the part of a box within the ear's box matters (no point outside
// that can hold), so the sizes in the sides' cross products are bounded by
// the ear's box, and the limits are worked out once an ear.
void EarTest::SetLimits() {
  bounded = d > kSmallestBoundedEar;
  if (!bounded) return;
  const double qx = hi.x - lo.x, qy = hi.y - lo.y;
  const double size1 = std::abs(e1.x) * qy + std::abs(e1.y) * qx;
  const double size2 = std::abs(e2.x) * qy + std::abs(e2.y) * qx;
  e3 = Sub2(e2, e1);
  limit1 = outside - kRoundingSlack * size1;
  limit2 = outside - kRoundingSlack * size2;
  limit3 = d * (1.0 + 2.0 * kOnSide) + kRoundingSlack * (size1 + size2 + d);
}

}  // namespace ov::faceter
