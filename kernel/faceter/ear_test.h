#pragma once
// The ear test of ear cutting: whether a point of the cycle lies in a
// candidate ear, and whether any point of a box could.
#include <algorithm>
#include <cstdint>

#include "mesh_records.h"
#include "plane_ops.h"

namespace ov::faceter {

// Whether p (relative to the ear's first corner) lies in the closed ear with
// sides e1, e2 and d = Cross2(e1, e2) > 0. A point on a side counts as in it:
// cut, the ear would leave that point on the side of one triangle and a
// corner of the next (a T-junction). Rounding can put a point computed on a
// side a hair outside, so the barycentric bounds are widened by kOnSide.
constexpr double kOnSide = 1e-12;
inline bool InEar(const GeoVector2& e1, const GeoVector2& e2, double d, const GeoVector2& p) {
  const double s = Cross2(e1, p) / d;
  if (s < -kOnSide) return false;
  const double w = Cross2(p, e2) / d;
  return w >= -kOnSide && s + w <= 1.0 + kOnSide;
}

// An ear (a, b, c) turning left, as the point searches test it.
struct EarTest {
  EarTest(const GeoVector2& a, const GeoVector2& b, const GeoVector2& c, USHORT va, USHORT vb, USHORT vc);

  // The point of vertex v lies in the ear and is none of its corners. A point
  // outside the ear's (widened) box never does: for a sliver that turns by
  // rounding alone, d and the cross products are rounding noise, and the
  // barycentric weights of a point far along the sliver's line could come out
  // anywhere.
  bool Holds(const GeoVector2& point, USHORT v) const {
    const GeoVector2 q = Sub2(point, pa);
    if (Cross2(e1, q) < outside || Cross2(q, e2) < outside) return false;
    if (v == va || v == vb || v == vc) return false;
    if (!(point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y)) return false;
    return InEar(e1, e2, d, q);
  }
  // No point of the box [lo, hi] can hold, whatever the rounding. Only after
  // SetLimits.
  bool MissesBox(const GeoVector2& lo, const GeoVector2& hi) const;
  // Works out MissesBox's bounds (not needed by Holds).
  void SetLimits();

  GeoVector2 pa, pb, pc;
  GeoVector2 e1, e2;
  double d;
  // A point whose cross product with a side is below this lies outside the
  // widened ear whatever the rounding of InEar's quotients, so most points
  // are turned away without a division. (-HUGE_VAL for an ear so small that
  // the bound itself would round away.)
  double outside;
  USHORT va, vb, vc;
  // The ear's box, widened for the rounding of the ear test.
  GeoVector2 lo, hi;

 private:
  // MissesBox's bounds of the sides' cross products; bounded is false for
  // an ear too small to bound them.
  bool bounded = false;
  GeoVector2 e3;
  double limit1 = 0.0, limit2 = 0.0, limit3 = 0.0;
};

// The cross products are linear in the point, so over a box they are
// largest and smallest at corners picked by the signs of the side's
// direction; the slack covers the rounding of a point's value and of the
// corner's.
inline bool EarTest::MissesBox(const GeoVector2& boxLo, const GeoVector2& boxHi) const {
  if (boxHi.x < lo.x || boxLo.x > hi.x || boxHi.y < lo.y || boxLo.y > hi.y) return true;
  if (!bounded) return false;
  const GeoVector2 q0 = Sub2({std::max(boxLo.x, lo.x), std::max(boxLo.y, lo.y)}, pa);
  const GeoVector2 q1 = Sub2({std::min(boxHi.x, hi.x), std::min(boxHi.y, hi.y)}, pa);
  // Side a-b: InEar's s (Cross2(e1, q) / d), which the quick test bounds
  // by outside.
  if (Cross2(e1, {e1.y > 0.0 ? q0.x : q1.x, e1.x > 0.0 ? q1.y : q0.y}) < limit1) return true;
  // Side a-c: w (Cross2(q, e2) / d), likewise.
  if (Cross2({e2.y > 0.0 ? q1.x : q0.x, e2.x > 0.0 ? q0.y : q1.y}, e2) < limit2) return true;
  // Side b-c: s + w, which InEar bounds by 1 + kOnSide; their numerators
  // sum to Cross2(q, e2 - e1).
  return Cross2({e3.y > 0.0 ? q0.x : q1.x, e3.x > 0.0 ? q1.y : q0.y}, e3) > limit3;
}

}  // namespace ov::faceter
