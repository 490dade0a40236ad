#pragma once
// Shared by the geometry routines: pool arrays that raise like the record
// constructors, point copies, knot and grid builders.
#include <cstddef>
#include <vector>

#include "toolkit/knot_vectors.h"
#include "toolkit/pool_arrays.h"
#include "toolkit/surface_records.h"

namespace ov::geometry_detail {

using ov::count_of;
using ov::pool_array;
using ov::pool_copy;

// A new point of dimension 3 with the source's x, y and z.
inline cartesian_point* copy_point(const cartesian_point* source) {
  cartesian_point* p = new_cartesian_point();
  p->x = source->x;
  p->y = source->y;
  p->z = source->z;
  return p;
}

inline cartesian_point* new_point(double x, double y, double z) {
  cartesian_point* p = new_cartesian_point();
  p->x = x;
  p->y = y;
  p->z = z;
  return p;
}

inline bool points_present(cartesian_point* const* points, int n) {
  if (points == nullptr) return false;
  for (int i = 0; i < n; ++i)
    if (points[i] == nullptr) return false;
  return true;
}

inline cartesian_point** copy_points(cartesian_point* const* source, int n) {
  auto** points = pool_array<cartesian_point*>(count_of(n));
  for (int i = 0; i < n; ++i) points[i] = copy_point(source[i]);
  return points;
}

inline bool grid_present(cartesian_point** const* grid, int rows, int columns) {
  if (grid == nullptr) return false;
  for (int i = 0; i < rows; ++i)
    if (!points_present(grid[i], columns)) return false;
  return true;
}

inline cartesian_point*** copy_grid(cartesian_point** const* source, int rows, int columns) {
  auto*** grid = pool_array<cartesian_point**>(count_of(rows));
  for (int i = 0; i < rows; ++i) grid[i] = copy_points(source[i], columns);
  return grid;
}

inline double** weight_grid(int rows, int columns, const double* const* source) {
  auto** grid = pool_array<double*>(count_of(rows));
  for (int i = 0; i < rows; ++i) {
    grid[i] = pool_array<double>(count_of(columns));
    for (int j = 0; j < columns; ++j) grid[i][j] = source != nullptr ? source[i][j] : 1.0;
  }
  return grid;
}

inline bool weight_grid_present(const double* const* weights, int rows) {
  if (weights == nullptr) return false;
  for (int i = 0; i < rows; ++i)
    if (weights[i] == nullptr) return false;
  return true;
}

// Stored knot data (count, multiplicities, values) from a sequence.
inline void store_knots(const knot_sequence& k, int* count, int** multiplicities, double** values) {
  *count = static_cast<int>(k.values.size());
  *multiplicities = pool_copy(k.multiplicities);
  *values = pool_copy(k.values);
}

inline void copy_knots(int source_count, const int* source_multiplicities, const double* source_values, int* count,
                       int** multiplicities, double** values) {
  *count = source_count;
  *multiplicities = pool_copy(source_multiplicities, count_of(source_count));
  *values = pool_copy(source_values, count_of(source_count));
}

// The knots of one direction of an implicit form stored straight into pool
// arrays: the sequence knot_vectors.h gives for the form, without the
// sequence itself.
inline void store_implied_knots(entity_code code, int n, int p, int* count, int** multiplicities, double** values) {
  *count = implied_knot_count(code, n, p);
  *multiplicities = pool_array<int>(count_of(*count));
  *values = pool_array<double>(count_of(*count));
  if (*count > 0) write_implied_knots(code, n, p, *values, *multiplicities);
}

}  // namespace ov::geometry_detail
