#pragma once
// Dimension-free spellings of the vector core, so that code written once as a
// template serves 3D chains and 2D (parameter-space) chains alike.
#include <cmath>
#include <cstddef>

#include "kernel/geo_vector.h"
#include "kernel/packed_vectors.h"

namespace ov::point_ops {

inline GeoVector3 Sub(const GeoVector3& a, const GeoVector3& b) { return Sub3(a, b); }
inline GeoVector2 Sub(const GeoVector2& a, const GeoVector2& b) { return Sub2(a, b); }
inline GeoVector3 Add(const GeoVector3& a, const GeoVector3& b) { return Add3(a, b); }
inline GeoVector2 Add(const GeoVector2& a, const GeoVector2& b) { return Add2(a, b); }
inline GeoVector3 Scale(const GeoVector3& v, double s) { return Scale3(v, s); }
inline GeoVector2 Scale(const GeoVector2& v, double s) { return Scale2(v, s); }
inline double Dot(const GeoVector3& a, const GeoVector3& b) { return Dot3(a, b); }
inline double Dot(const GeoVector2& a, const GeoVector2& b) { return Dot2(a, b); }
inline double Length(const GeoVector3& v) { return Length3(v); }
inline double Length(const GeoVector2& v) { return Length2(v); }
// Equal within the coordinate tolerance, coordinate by coordinate.
inline bool Same(const GeoVector3& a, const GeoVector3& b) { return Equal3(a, b); }
inline bool Same(const GeoVector2& a, const GeoVector2& b) { return Equal2(a, b); }

// v / |v|. A zero (or non-finite) length leaves v unchanged instead of
// turning it into NaNs.
inline GeoVector3 Normalized(const GeoVector3& v) { return Normalized3(v); }
inline GeoVector2 Normalized(const GeoVector2& v) {
  const double length = Length2(v);
  return length > 0.0 && std::isfinite(length) ? GeoVector2{v.x / length, v.y / length} : v;
}

// Point i of a packed D&M array (3 or 2 doubles per point).
template <class Point>
Point Load(const double* array, std::size_t i);
template <>
inline GeoVector3 Load<GeoVector3>(const double* array, std::size_t i) {
  return LoadVector3(array, i);
}
template <>
inline GeoVector2 Load<GeoVector2>(const double* array, std::size_t i) {
  return LoadVector2(array, i);
}
inline void Store(double* array, std::size_t i, const GeoVector3& v) { StoreVector3(array, i, v); }
inline void Store(double* array, std::size_t i, const GeoVector2& v) { StoreVector2(array, i, v); }

// b (a.b / b.b); the zero vector onto a zero b.
template <class Point>
Point ProjectOnto(const Point& a, const Point& b) {
  const double bb = Dot(b, b);
  return bb == 0.0 ? Point{} : Scale(b, Dot(a, b) / bb);
}

// P0 + s (P1 - P0): the point a fraction s along from p0 towards p1.
template <class Point>
Point Along(const Point& p0, const Point& p1, double s) {
  return Add(p0, Scale(Sub(p1, p0), s));
}

}  // namespace ov::point_ops
