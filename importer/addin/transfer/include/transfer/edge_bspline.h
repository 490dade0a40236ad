#pragma once
// Lines and circles of kernel edges handed on as B-spline curve data, so that
// every space curve of a trimming loop reaches the host in one form.
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/geo_vector.h"
#include "platform/com_ptr.h"

namespace ov {

// The curve data of one edge: order, counts, flags and at most 10 poles with
// their knots and weights. Answers DMBSplineCurve3Data.
struct EdgeBSpline {
  LONG order = 0;
  bool rational = false;
  std::vector<GeoVector3> poles;
  std::vector<double> knots;
  std::vector<double> weights;  // one per pole when rational, else empty
};

// The segment from start to end: order 2, knots 0, 0, 1, 1, not rational.
EdgeBSpline LineBSpline(const GeoVector3& start, const GeoVector3& end);

// The angle swept from start to end round the centre, counter-clockwise
// about the axis, in [0, 2 pi). An arc that closes on itself comes out as 0.
double SweptAngle(const GeoVector3& start, const GeoVector3& end, const GeoVector3& centre, const GeoVector3& axis);

// The arc from start to end round the centre about the axis as a rational
// quadratic made of quarter turns and one last segment: 3, 5, 7 or 9 poles.
// A closed arc (start and end one point, swept angle 0) is the full circle.
EdgeBSpline CircleBSpline(const GeoVector3& start, const GeoVector3& end, const GeoVector3& centre,
                          const GeoVector3& axis);

// A new reference-counted DMBSplineCurve3Data answering data.
ComPtr<DMBSplineCurve3Data> MakeEdgeBSplineData(EdgeBSpline data);

}  // namespace ov
