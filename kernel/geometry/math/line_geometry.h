#pragma once
// Straight lines and segments as plain values. A line is parameterised by
// signed distance along its direction from its origin: with the unit direction
// every setter keeps, the parameter is arc length. Evaluation uses the stored
// direction as it is (a loaded record may hold any vector), so a line that
// never had a direction set evaluates to its origin everywhere.
#include "kernel/geo_vector.h"
#include "kernel/point_ops.h"

namespace ov::geometry {

template <class Point>
struct LineData {
  Point origin;
  Point direction;
};
using LineData3 = LineData<GeoVector3>;
using LineData2 = LineData<GeoVector2>;

template <class Point>
struct SegmentData {
  Point start;
  Point end;
};
using SegmentData3 = SegmentData<GeoVector3>;
using SegmentData2 = SegmentData<GeoVector2>;

// O + t D.
template <class Point>
Point PointOnLine(const LineData<Point>& line, double t) {
  return point_ops::Add(line.origin, point_ops::Scale(line.direction, t));
}

// (P - O) . D: the foot of the perpendicular from P, as a parameter.
template <class Point>
double ParamOnLine(const LineData<Point>& line, const Point& p) {
  return point_ops::Dot(point_ops::Sub(p, line.origin), line.direction);
}

// The direction every line setter stores: the given vector over its length.
// A zero vector has no direction and is kept as the zero vector.
template <class Point>
Point LineDirection(const Point& v) {
  return point_ops::Normalized(v);
}

}  // namespace ov::geometry
