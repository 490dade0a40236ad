/*
 * Allocates and frees the writer's curve and surface records from the st_ pool. Each constructor
 * derives a per-point stride from dimension and rational, checks that points × stride and points +
 * degree + 1 fit an int, then allocates the record and its zeroed arrays. On a failed array, the
 * partial record goes back through the matching free function, so the pool keeps no block. The
 * free functions accept null, then release the arrays before the record.
 */
#include "writer/writer_data.h"

#include <cstddef>
#include <limits>

#include "toolkit/pool.h"

namespace ov {
namespace {

// All counts are computed in long long and compared against this, so a product cannot wrap before
// it is checked.
constexpr long long kMaxCount = std::numeric_limits<int>::max();

// a x b when both are non-negative and the product fits an int; else -1.
long long checked_product(long long a, long long b) {
  if (a < 0 || b < 0) return -1;
  // b > max / a is the same as a × b > max without computing the product: a = INT_MAX, b = 4 gives
  // 1, and 4 > 1 refuses it.
  if (a != 0 && b > kMaxCount / a) return -1;
  return a * b;
}

// n + degree + 1 when it fits an int; else -1.
long long knot_count_for(int point_count, int degree) {
  if (point_count < 0 || degree < 0) return -1;
  // For 5 points of degree 3 this gives 9; valid input always gives at least 1.
  const long long count = static_cast<long long>(point_count) + degree + 1;
  return count > kMaxCount ? -1 : count;
}

double* new_doubles(long long count) {
  // st_calloc hands back zeroed memory, which is why fresh points and knots read 0.0.
  return static_cast<double*>(st_calloc(static_cast<std::size_t>(count), sizeof(double)));
}

curve_data* new_curve_data(int dimension, int point_count, int degree, int rational) {
  const int stride = curve_data_stride(dimension, rational);
  const long long doubles = checked_product(point_count, stride);
  const long long knots = knot_count_for(point_count, degree);
  // A stride of 0 comes only from a negative rational.
  if (stride == 0 || doubles < 0 || knots < 0) return nullptr;
  auto* data = static_cast<curve_data*>(st_alloc(sizeof(curve_data)));
  if (data == nullptr) return nullptr;
  data->points = new_doubles(doubles);
  data->knots = new_doubles(knots);
  data->rational = rational;
  data->double_count = static_cast<int>(doubles);
  data->knot_count = static_cast<int>(knots);
  // Zero doubles may legitimately leave points null, but knots are at least 1, so a null knots
  // array always means failure; both arrays are already stored, so the free releases whatever was
  // obtained.
  if ((doubles > 0 && data->points == nullptr) || data->knots == nullptr) {
    free_curve_data(data);
    return nullptr;
  }
  return data;
}

}  // namespace

// A negative rational is invalid (0). Above 1 the value itself is the stride. Otherwise 0 or 1 is
// added to the dimension as a weight: 3D with 1 gives 4, and 2D with 5 gives 5.
int curve_data_stride(int dimension, int rational) {
  if (rational < 0) return 0;
  if (rational > 1) return rational;
  return dimension + rational;
}

curve_data* new_curve_data_3d(int point_count, int degree, int rational) {
  return new_curve_data(3, point_count, degree, rational);
}

curve_data* new_curve_data_2d(int point_count, int degree, int rational) {
  return new_curve_data(2, point_count, degree, rational);
}

void free_curve_data(curve_data* data) {
  if (data == nullptr) return;
  st_free(data->points);
  st_free(data->knots);
  st_free(data);
}

surface_data* new_surface_data(int u_point_count, int v_point_count, int u_degree, int v_degree,
                               int rational) {
  // Surfaces take the 3D stride whatever the rational value.
  const int stride = curve_data_stride(3, rational);
  // A -1 from the inner product makes the outer call return -1 through its negative check, so
  // overflow in u × v carries through.
  const long long doubles = checked_product(checked_product(u_point_count, v_point_count), stride);
  const long long u_knots = knot_count_for(u_point_count, u_degree);
  const long long v_knots = knot_count_for(v_point_count, v_degree);
  if (stride == 0 || doubles < 0 || u_knots < 0 || v_knots < 0) return nullptr;
  auto* data = static_cast<surface_data*>(st_alloc(sizeof(surface_data)));
  if (data == nullptr) return nullptr;
  data->u_degree = u_degree;
  data->v_degree = v_degree;
  data->u_point_count = u_point_count;
  data->v_point_count = v_point_count;
  data->points = new_doubles(doubles);
  data->u_knots = new_doubles(u_knots);
  data->v_knots = new_doubles(v_knots);
  data->rational = rational;
  data->double_count = static_cast<int>(doubles);
  data->u_knot_count = static_cast<int>(u_knots);
  data->v_knot_count = static_cast<int>(v_knots);
  // u_knots and v_knots are at least 1 each, so only points may be null without that meaning a
  // failed allocation.
  if ((doubles > 0 && data->points == nullptr) || data->u_knots == nullptr || data->v_knots == nullptr) {
    free_surface_data(data);
    return nullptr;
  }
  return data;
}

void free_surface_data(surface_data* data) {
  if (data == nullptr) return;
  st_free(data->points);
  st_free(data->u_knots);
  st_free(data->v_knots);
  st_free(data);
}

}  // namespace ov
