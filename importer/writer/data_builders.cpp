/*
 * Converts curve and surface records into newly allocated curve_data and surface_data buffers.
 * Each builder returns nullptr on null input, on a null control point or weight row, on a shape
 * bspline_shape_valid refuses, or on knot data knot_data_consistent refuses. Allocation happens
 * only after every check passes. The expanded knots are then copied and the points flattened. 2D
 * B-splines store x,y pairs, NURBS curves store x,y,z,w, and surfaces store writer-scaled x,y,z
 * followed by the weight.
 */
#include "writer/data_builders.h"

#include <algorithm>
#include <vector>

#include "toolkit/knot_vectors.h"

namespace ov {
namespace {

// The expanded knots of stored knot data, or empty when they do not fit p and n.
std::vector<double> checked_knots(int knot_count, const int* multiplicities, const double* values, int p, int n) {
  // An empty vector doubles as the failure signal, so callers treat any empty result as rejection.
  if (!knot_data_consistent(knot_count, multiplicities, values, p, n)) return {};
  return expand_knots(knot_count, multiplicities, values);
}

// The array must be non-null, and so must each of its first n entries.
bool points_present(cartesian_point* const* points, int n) {
  return points != nullptr && std::all_of(points, points + n, [](const cartesian_point* q) { return q != nullptr; });
}

// Every row of a [u][v] grid and every point in it.
bool grid_present(cartesian_point*** grid, int nu, int nv) {
  if (grid == nullptr) return false;
  return std::all_of(grid, grid + nu, [nv](cartesian_point** row) { return points_present(row, nv); });
}

// Only the row pointers are checked; row lengths are taken on trust from nv.
bool weights_present(double** weights, int nu) {
  return weights != nullptr && std::all_of(weights, weights + nu, [](const double* row) { return row != nullptr; });
}

}  // namespace

curve_data* bspline2d_to_curve_data(const bspline_curve_with_knots* curve) {
  if (curve == nullptr) return nullptr;
  const int n = curve->control_point_count, p = curve->degree;
  // All checks run before allocation, so a rejection has nothing to free.
  if (!bspline_shape_valid(p, n, curve->control_points) || !points_present(curve->control_points, n)) return nullptr;
  const std::vector<double> knots = checked_knots(curve->knot_count, curve->multiplicities, curve->knots, p, n);
  if (knots.empty()) return nullptr;
  curve_data* data = new_curve_data_2d(n, p, 0);
  if (data == nullptr) return nullptr;
  std::copy(knots.begin(), knots.end(), data->knots);
  for (int i = 0; i < n; ++i) {
    // Points are packed as interleaved x,y pairs; z is dropped.
    data->points[2 * i] = curve->control_points[i]->x;
    data->points[2 * i + 1] = curve->control_points[i]->y;
  }
  return data;
}

curve_data* nurbs_curve_to_curve_data(const nurbs_curve* curve) {
  // Weights are required for NURBS; the unweighted path above has no such check.
  if (curve == nullptr || curve->weights == nullptr) return nullptr;
  const int n = curve->control_point_count, p = curve->degree;
  if (!bspline_shape_valid(p, n, curve->control_points) || !points_present(curve->control_points, n)) return nullptr;
  const std::vector<double> knots = checked_knots(curve->knot_count, curve->multiplicities, curve->knots, p, n);
  if (knots.empty()) return nullptr;
  curve_data* data = new_curve_data_3d(n, p, 1);
  if (data == nullptr) return nullptr;
  std::copy(knots.begin(), knots.end(), data->knots);
  double* out = data->points;
  for (int i = 0; i < n; ++i) {
    const cartesian_point* q = curve->control_points[i];
    *out++ = q->x;
    *out++ = q->y;
    *out++ = q->z;
    *out++ = curve->weights[i];
  }
  return data;
}

surface_data* nurbs_surface_to_surface_data(const nurbs_surface* surface, const CModelWriter& writer) {
  if (surface == nullptr) return nullptr;
  const int nu = surface->u_count, nv = surface->v_count, pu = surface->u_degree, pv = surface->v_degree;
  // nu and nv are checked directly here, since surfaces do not go through bspline_shape_valid.
  if (nu < 1 || nv < 1 || !grid_present(surface->control_points, nu, nv) || !weights_present(surface->weights, nu))
    return nullptr;
  const std::vector<double> u_knots =
      checked_knots(surface->u_knot_count, surface->u_multiplicities, surface->u_knots, pu, nu);
  const std::vector<double> v_knots =
      checked_knots(surface->v_knot_count, surface->v_multiplicities, surface->v_knots, pv, nv);
  if (u_knots.empty() || v_knots.empty()) return nullptr;
  surface_data* data = new_surface_data(nu, nv, pu, pv, 1);
  if (data == nullptr) return nullptr;
  std::copy(u_knots.begin(), u_knots.end(), data->u_knots);
  std::copy(v_knots.begin(), v_knots.end(), data->v_knots);
  double* out = data->points;
  // v is the outer loop, so points are laid out v-major at offset (j*nu + i)*4. With nu = 2, point
  // i=1, j=1 starts at 12.
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const cartesian_point* q = surface->control_points[i][j];
      double xyz[3] = {q->x, q->y, q->z};
      // Only surface coordinates pass through writer.scale_point; weights and curve points are
      // copied unscaled.
      writer.scale_point(xyz);
      out = std::copy(xyz, xyz + 3, out);
      *out++ = surface->weights[i][j];
    }
  }
  return data;
}

}  // namespace ov
