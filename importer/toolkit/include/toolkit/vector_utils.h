#pragma once
// Lengths, products and distances over direction and point records. n is the
// number of ratios or coordinates used (2 or 3); functions over two points
// loop over the first point's dimension (at most its three coordinates).
#include "toolkit/curve_records.h"

namespace ov {

double vector_length(const direction* d, int n);
double dot_product(const direction* a, const direction* b, int n);
double dot_product_array(const double* a, const double* b, int n);
// 1 and target = source / |source| when |source| exceeds 1e-8; else 0 with the
// target left as it was. Source and target may be the same record.
int normalize_vector(const direction* source, direction* target, int n);
void cross_product(direction a, direction b, direction* target);
// target_i = b_i - a_i for each of a's coordinates.
void point_difference(const cartesian_point* a, const cartesian_point* b, direction* target);
double point_distance(const cartesian_point* a, const cartesian_point* b);
// 1 when each of a's coordinates is within tolerance of b's (a dimension
// below 1 gives 1).
int points_within_tolerance(const cartesian_point* a, const cartesian_point* b, double tolerance);
// 1 when x, y and z each differ by at most 1e-8.
int points_coincide(const cartesian_point* a, const cartesian_point* b);
// |(P - O) x u|^2 with u the unit vector from O to Q (Q - O itself when it is
// not longer than 1e-8).
double point_line_distance_squared(const cartesian_point* p, const cartesian_point* o, const cartesian_point* q);
double point_line_distance(const cartesian_point* p, const cartesian_point* o, const cartesian_point* q);
// The unit vector from (x1, y1) to (x2, y2); (0, 0) for equal points.
void unit_direction_2d(double x1, double y1, double x2, double y2, double* ux, double* uy);
void unit_direction_3d(double x1, double y1, double z1, double x2, double y2, double z2, double* ux, double* uy,
                       double* uz);
// 1 with the angle between a and b in *result (a right angle when a . b is
// below 1e-10); 0 with *result untouched when |a| |b| is below 1e-10.
int angle_between_vectors(double* result, const double a[3], const double b[3]);

}  // namespace ov
