#pragma once
// What the writers add to the shared 2D vector and box.
#include "kernel/geo_box.h"
#include "kernel/geo_vector.h"

namespace ov {

constexpr GeoVector2 MakeVector2(double x, double y) { return {x, y}; }
constexpr GeoVector2 Negate2(const GeoVector2& v) { return {-v.x, -v.y}; }
// a becomes a + b.
constexpr void AddInPlace2(GeoVector2& a, const GeoVector2& b) { a = Add2(a, b); }

// Per coordinate the smaller value is the minimum; with equal values both
// corners take it.
inline GeoBox2 Box2FromPoints(const GeoVector2& a, const GeoVector2& b) { return GeoBox2::FromPoints(a, b); }
inline GeoBox2 Box2Copy(const GeoBox2& box) { return box; }
// Extending an empty box by a point makes the box of that point.
inline void Box2Extend(GeoBox2& box, const GeoVector2& p) { box.Extend(p); }
inline GeoVector2 Box2Size(const GeoBox2& box) { return Sub2(box.Max(), box.Min()); }

}  // namespace ov
