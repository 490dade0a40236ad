#pragma once
// 2D and 3D vectors and the arithmetic the geometry is built from. Plain values:
// nothing here allocates, fails or reports an error; preconditions are the
// caller's. In parameter space a GeoVector2 holds (u, v) as (x, y).
#include <cmath>

#include "kernel/geo_constants.h"

namespace ov {

struct GeoVector2 {
  double x = 0.0;
  double y = 0.0;
};

struct GeoVector3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Stream records and D&M arrays copy these as packed doubles.
static_assert(sizeof(GeoVector2) == 2 * sizeof(double));
static_assert(sizeof(GeoVector3) == 3 * sizeof(double));

// ---- 2D ---------------------------------------------------------------------

constexpr GeoVector2 Add2(const GeoVector2& a, const GeoVector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr GeoVector2 Sub2(const GeoVector2& a, const GeoVector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr GeoVector2 Scale2(const GeoVector2& v, double s) { return {s * v.x, s * v.y}; }
constexpr double Dot2(const GeoVector2& a, const GeoVector2& b) { return a.x * b.x + a.y * b.y; }
inline double Length2(const GeoVector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline double Distance2(const GeoVector2& a, const GeoVector2& b) { return Length2(Sub2(a, b)); }
constexpr bool Equal2(const GeoVector2& a, const GeoVector2& b) {
  return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y);
}
// (1 - a) P0 + a P1.
constexpr GeoVector2 Lerp2(const GeoVector2& p0, const GeoVector2& p1, double a) {
  return {(1.0 - a) * p0.x + a * p1.x, (1.0 - a) * p0.y + a * p1.y};
}
inline GeoVector2 PointOnUnitCircle2(double t) { return {std::cos(t), std::sin(t)}; }
// The angle of v from the x axis in [0, 2 pi); 0 for a vector within the
// tolerance of zero.
double AngleOfVector2(const GeoVector2& v);

// ---- 3D ---------------------------------------------------------------------

constexpr GeoVector3 Add3(const GeoVector3& a, const GeoVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr GeoVector3 Sub3(const GeoVector3& a, const GeoVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr GeoVector3 Scale3(const GeoVector3& v, double s) { return {s * v.x, s * v.y, s * v.z}; }
constexpr GeoVector3 DivScalar3(const GeoVector3& v, double s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr GeoVector3 Negate3(const GeoVector3& v) { return {-v.x, -v.y, -v.z}; }

// In-place forms: change the left operand.
constexpr void AddInPlace3(GeoVector3& a, const GeoVector3& b) { a = Add3(a, b); }
constexpr void SubInPlace3(GeoVector3& a, const GeoVector3& b) { a = Sub3(a, b); }
constexpr void ScaleInPlace3(GeoVector3& v, double s) { v = Scale3(v, s); }
constexpr void DivScalarInPlace3(GeoVector3& v, double s) { v = DivScalar3(v, s); }

constexpr double Dot3(const GeoVector3& a, const GeoVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr GeoVector3 Cross3(const GeoVector3& a, const GeoVector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length3(const GeoVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// v / |v|. A vector whose length is zero (or not finite) has no direction to
// keep and is answered unchanged instead of as NaNs.
inline GeoVector3 Normalized3(const GeoVector3& v) {
  const double length = Length3(v);
  return length > 0.0 && std::isfinite(length) ? DivScalar3(v, length) : v;
}
// b (a.b / b.b): the part of a along b. Onto a zero b it is the zero vector.
constexpr GeoVector3 ProjectOnto3(const GeoVector3& a, const GeoVector3& b) {
  const double bb = Dot3(b, b);
  return bb == 0.0 ? GeoVector3{} : Scale3(b, Dot3(a, b) / bb);
}
constexpr bool Equal3(const GeoVector3& a, const GeoVector3& b) {
  return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y) && NearlyEqual(a.z, b.z);
}
// The unit vector along axis i (0 x, 1 y, 2 z); the zero vector for any other i.
constexpr GeoVector3 UnitAxis3(int i) {
  return {i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
}
// (1 - a) P0 + a P1.
constexpr GeoVector3 Lerp3(const GeoVector3& p0, const GeoVector3& p1, double a) {
  return Add3(Scale3(p0, 1.0 - a), Scale3(p1, a));
}

}  // namespace ov
