// Vector and point arithmetic over the neutral records.
#include "toolkit/vector_utils.h"

#include <algorithm>
#include <cmath>

#include "toolkit/angle_constants.h"

namespace ov {

namespace {

// Index 0 is x, 1 is y, and any other index is z. Callers keep i below the count from used_ratios
// or used_coordinates.
double ratio(const direction* d, int i) { return i == 0 ? d->x : (i == 1 ? d->y : d->z); }

void set_ratio(direction* d, int i, double value) { (i == 0 ? d->x : (i == 1 ? d->y : d->z)) = value; }

double coordinate(const cartesian_point* p, int i) { return i == 0 ? p->x : (i == 1 ? p->y : p->z); }

// A point's dimension comes from the file: never more than the three
// coordinates it has.
int used_coordinates(const cartesian_point* p) { return std::clamp(p->dimension, 0, 3); }

// For example, n = 5 reads only three components and a negative n reads none, so the loops below
// never run past z.
int used_ratios(int n) { return std::clamp(n, 0, 3); }

}  // namespace

// Only the first n components count; n <= 0 gives 0.
double vector_length(const direction* d, int n) {
  double sum = 0.0;
  for (int i = 0; i < used_ratios(n); ++i) sum += ratio(d, i) * ratio(d, i);
  return std::sqrt(sum);
}

double dot_product(const direction* a, const direction* b, int n) {
  double sum = 0.0;
  for (int i = 0; i < used_ratios(n); ++i) sum += ratio(a, i) * ratio(b, i);
  return sum;
}

// n is not clamped here: the caller must supply arrays of at least n doubles.
double dot_product_array(const double* a, const double* b, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += a[i] * b[i];
  return sum;
}

// Returns 0 and leaves target unchanged when the length is 1e-8 or less. source and target may be
// the same record, since the length is computed before any write and each component is read just
// before it is replaced.
int normalize_vector(const direction* source, direction* target, int n) {
  const double length = vector_length(source, n);
  if (length <= 1e-8) return 0;
  for (int i = 0; i < used_ratios(n); ++i) set_ratio(target, i, ratio(source, i) / length);
  return 1;
}

// a and b are passed by value, so target may be either of them.
void cross_product(direction a, direction b, direction* target) {
  target->x = a.y * b.z - a.z * b.y;
  target->y = a.z * b.x - a.x * b.z;
  target->z = a.x * b.y - a.y * b.x;
}

// Computes b - a over a's dimension only; components of target beyond that keep their old values.
void point_difference(const cartesian_point* a, const cartesian_point* b, direction* target) {
  for (int i = 0; i < used_coordinates(a); ++i) set_ratio(target, i, coordinate(b, i) - coordinate(a, i));
}

double point_distance(const cartesian_point* a, const cartesian_point* b) {
  double sum = 0.0;
  for (int i = 0; i < used_coordinates(a); ++i) {
    const double d = coordinate(b, i) - coordinate(a, i);
    sum += d * d;
  }
  return std::sqrt(sum);
}

// A per-axis box test, not a Euclidean one. With tolerance 0.1, offsets of 0.09 in x and in y
// pass, although the distance is about 0.127.
int points_within_tolerance(const cartesian_point* a, const cartesian_point* b, double tolerance) {
  for (int i = 0; i < used_coordinates(a); ++i)
    if (std::fabs(coordinate(a, i) - coordinate(b, i)) > tolerance) return 0;
  return 1;
}

// Unlike the helpers above, this ignores dimension and always compares x, y and z against the
// fixed 1e-8.
int points_coincide(const cartesian_point* a, const cartesian_point* b) {
  return std::fabs(a->x - b->x) <= 1e-8 && std::fabs(a->y - b->y) <= 1e-8 && std::fabs(a->z - b->z) <= 1e-8 ? 1 : 0;
}

// u is the unit direction from o to q, and |op x u|^2 is the squared distance from p to that line.
// This holds only while u has unit length.
double point_line_distance_squared(const cartesian_point* p, const cartesian_point* o, const cartesian_point* q) {
  direction u;
  direction op;
  point_difference(o, q, &u);
  normalize_vector(&u, &u, 3);
  point_difference(o, p, &op);
  direction c;
  cross_product(op, u, &c);
  return c.x * c.x + c.y * c.y + c.z * c.z;
}

double point_line_distance(const cartesian_point* p, const cartesian_point* o, const cartesian_point* q) {
  return std::sqrt(point_line_distance_squared(p, o, q));
}

// A zero-length segment yields (0, 0) instead of dividing by zero.
void unit_direction_2d(double x1, double y1, double x2, double y2, double* ux, double* uy) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  *ux = length == 0.0 ? 0.0 : dx / length;
  *uy = length == 0.0 ? 0.0 : dy / length;
}

void unit_direction_3d(double x1, double y1, double z1, double x2, double y2, double z2, double* ux, double* uy,
                       double* uz) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double dz = z2 - z1;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  *ux = length == 0.0 ? 0.0 : dx / length;
  *uy = length == 0.0 ? 0.0 : dy / length;
  *uz = length == 0.0 ? 0.0 : dz / length;
}

// Returns 0 and leaves *result unchanged when the product of the lengths is below 1e-10. Example:
// a = (1,0,0) and b = (0,2,0) give lengths 2 and dot 0, so *result = half pi.
int angle_between_vectors(double* result, const double a[3], const double b[3]) {
  const double lengths = std::sqrt(dot_product_array(a, a, 3)) * std::sqrt(dot_product_array(b, b, 3));
  if (lengths < 1e-10) return 0;
  const double dot = dot_product_array(a, b, 3);
  if (std::fabs(dot) < 1e-10) {
    *result = kToolkitHalfPi;
    return 1;
  }
  // Rounding can carry the cosine of (anti)parallel vectors just past 1.
  *result = std::acos(std::clamp(dot / lengths, -1.0, 1.0));
  return 1;
}

}  // namespace ov
