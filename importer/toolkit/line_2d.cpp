// Lines of the XY plane.
#include "toolkit/line_2d.h"

#include <cmath>
#include <cstdio>

#include "toolkit/vx_format.h"

namespace ov {

// Classifies the line through p1 and p2: 1 for a vertical line x = a, tested first so coincident
// points also give 1; 2 for a horizontal line y = b; otherwise 0 with y = a x + b, as (0, 1), (2,
// 5) give a = 2, b = 1.
int line_coefficients_2d(const double p1[2], const double p2[2], double* a, double* b) {
  if (std::fabs(p1[0] - p2[0]) < 1e-10) {
    *a = p1[0];
    *b = 0.0;
    return 1;
  }
  if (std::fabs(p1[1] - p2[1]) < 1e-10) {
    *a = 0.0;
    *b = p1[1];
    return 2;
  }
  *a = (p1[1] - p2[1]) / (p1[0] - p2[0]);
  *b = p1[1] - *a * p1[0];
  return 0;
}

int intersect_lines_2d(double* x, double* y, const double p1[2], const double p2[2], const double p3[2],
                       const double p4[2]) {
  double a1 = 0, b1 = 0, a2 = 0, b2 = 0;
  const int k1 = line_coefficients_2d(p1, p2, &a1, &b1);
  const int k2 = line_coefficients_2d(p3, p4, &a2, &b2);
  // Two vertical or two horizontal lines never meet at a single point.
  if (k1 == k2 && k1 != 0) return -1;
  if (k1 == 1) {  // x = a1
    *x = a1;
    *y = a2 * a1 + b2;
  } else if (k1 == 2) {  // y = b1
    *x = k2 == 1 ? a2 : (b1 - b2) / a2;
    *y = b1;
  } else if (k2 == 1) {
    *x = a2;
    *y = a2 * a1 + b1;
  } else if (k2 == 2) {
    *x = (b2 - b1) / a1;
    *y = b2;
  } else {
    // Near-equal slopes count as parallel, with a looser tolerance than the axis tests.
    if (std::fabs(a1 - a2) < 1e-5) return -1;
    *x = -(b1 - b2) / (a1 - a2);
    *y = *x * a1 + b1;
  }
  return 0;
}

// Coefficients of a x - y + c = 0; a is 0 when the points share x within 1e-10.
void line_through_points_2d(const double p1[2], const double p2[2], double* a, double* b, double* c) {
  *a = std::fabs(p2[0] - p1[0]) >= 1e-10 ? (p2[1] - p1[1]) / (p2[0] - p1[0]) : 0.0;
  *b = -1.0;
  *c = p1[1] - p1[0] * *a;
}

double line_distance_2d(const double point[2], double a, double b, double c) {
  return std::fabs(a * point[0] + b * point[1] + c) / std::sqrt(a * a + b * b);
}

double point_line_distance_2d(const double point[2], const double p1[2], const double p2[2]) {
  double a = 0, b = 0, c = 0;
  line_through_points_2d(p1, p2, &a, &b, &c);
  return line_distance_2d(point, a, b, c);
}

// Distance from p1 to p2, signed by x order, then by y order for equal x: (0, 0) to (-3, 4) gives
// -5.
double signed_distance_2d(const double p1[2], const double p2[2]) {
  const double d = std::hypot(p2[0] - p1[0], p2[1] - p1[1]);
  if (p2[0] < p1[0]) return -d;
  if (p1[0] < p2[0]) return d;
  if (p2[1] < p1[1]) return -d;
  if (p1[1] < p2[1]) return d;
  return 0.0;
}

// The angle is in degrees. Returns 1 for a chord along an axis, a non-finite centre, or radii
// differing by 1e-10, with the centre already written in the last case. For (0, 0), (2, 2) and 90:
// d = sqrt 2, centre (2, 0), radius 2.
int arc_centre_from_chord(double centre[3], const double p1[2], const double p2[2], double angle) {
  const double dx = p2[0] - p1[0];
  const double dy = p2[1] - p1[1];
  if (std::fabs(dx) < 1e-10 || std::fabs(dy) < 1e-10) return 1;
  // On the chord's perpendicular bisector, at the distance that makes the
  // chord subtend the angle.
  const double half = angle / 2.0 * 0.017453292519943278;
  const double chord = std::hypot(dx, dy);
  const double d = (chord / 2.0) / std::tan(half);
  const double cx = (p1[0] + p2[0]) / 2.0 + d * dy / chord;
  const double cy = (p1[1] + p2[1]) / 2.0 - d * dx / chord;
  if (!std::isfinite(cx) || !std::isfinite(cy)) return 1;
  centre[0] = cx;
  centre[1] = cy;
  centre[2] = 0.0;
  const double r1 = std::hypot(cx - p1[0], cy - p1[1]);
  const double r2 = std::hypot(cx - p2[0], cy - p2[1]);
  if (std::fabs(r1 - r2) >= 1e-10) return 1;
  vx_fprintf(stdout, "Cercle de centre %k, %k, %k.\n", centre[0], centre[1], centre[2]);
  vx_fprintf(stdout, "       de point1 %k, %k, %k.\n", p1[0], p1[1], 0.0);
  vx_fprintf(stdout, "       de point2 %k, %k, %k.\n", p2[0], p2[1], 0.0);
  vx_fprintf(stdout, "       d'angle   %k.\n", angle);
  vx_fprintf(stdout, "       de rayon  %k.\n", r1);
  return 0;
}

}  // namespace ov
