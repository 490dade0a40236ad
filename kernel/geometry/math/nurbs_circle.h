#pragma once
// A circular arc as an exact rational quadratic B-spline: whole quarter
// circles followed by one remainder piece, each piece one unit of parameter.
// The inputs are taken as given (unit normal perpendicular to start - centre,
// end on the circle); nothing here corrects or refuses them.
#include <vector>

#include "kernel/geo_vector.h"

namespace ov::geometry {

// The poles and weights of an arc, n of each (n = 3, 5, 7 or 9).
struct CircleArc {
  std::vector<GeoVector3> poles;
  std::vector<double> weights;
};

// The angle from start to end about normal, turning positively, in [0, 2 pi);
// end equal to start gives 0.
double CircleSweep(const GeoVector3& center, const GeoVector3& start, const GeoVector3& end,
                   const GeoVector3& normal);

// 3 poles up to a quarter turn, 5 up to a half, 7 up to three quarters, else 9.
int CirclePoleCount(double sweep);

// Knot i (0 .. n + 2) of an arc of n poles: three 0s, each whole number
// twice, the last three equal.
double CircleKnotValue(int i, int n);

// The arc's poles and weights for its sweep (from CircleSweep); end becomes
// the last pole unchanged.
CircleArc BuildCircleArc(const GeoVector3& center, const GeoVector3& start, const GeoVector3& end,
                         const GeoVector3& normal, double sweep);

}  // namespace ov::geometry
