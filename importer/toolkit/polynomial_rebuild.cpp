// Power-basis arcs and patches rebuilt as Bezier control values.
#include "toolkit/polynomial_rebuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry_support.h"
#include "toolkit/curve_evaluation.h"
#include "toolkit/entity_release.h"
#include "toolkit/nurbs_conversion.h"

namespace ov {

using namespace geometry_detail;

namespace {

// Room for n doubles: in place up to kInPlace (every degree a file carries in
// practice), on the heap beyond. Arcs and patches are rebuilt by the thousand,
// each with a few small scratch rows.
class double_room {
 public:
  static constexpr std::size_t kInPlace = 16;
  explicit double_room(std::size_t n, double fill = 0.0) {
    if (n > kInPlace) {
      heap_.assign(n, fill);
      data_ = heap_.data();
    } else {
      std::fill_n(in_place_, n, fill);
      data_ = in_place_;
    }
  }
  double_room(const double_room&) = delete;
  double_room& operator=(const double_room&) = delete;
  double* data() { return data_; }
  double& operator[](std::size_t i) { return data_[i]; }

 private:
  double in_place_[kInPlace];
  std::vector<double> heap_;
  double* data_;
};

}  // namespace

namespace {

// a to the k as std::pow gives it; a zero base (patches start at 0) answers
// without the call: +0, or -0 for -0 to an odd power.
double power_of(double a, int k) {
  if (a == 0.0 && k > 0) return std::copysign(0.0, k % 2 == 1 ? a : 1.0);
  return std::pow(a, k);
}

}  // namespace

void reparametrise_polynomial(double a, double b, int p, double* c) {
  const std::size_t size = count_of(p + 1);
  double_room d(size);
  for (int i = 0; i <= p; ++i) {
    double sum = 0.0;
    for (int k = 0; k <= p - i; ++k) {
      const double power = k == 0 && std::fabs(a) < 1e-8 ? 1.0 : power_of(a, k);
      sum += binomial(i + k, i) * power * c[i + k];
    }
    d[static_cast<std::size_t>(i)] = i == 0 ? sum : sum * std::pow(b - a, i);
  }
  std::copy(d.data(), d.data() + size, c);
}

void power_to_bezier_matrix(int p, double* const* matrix) {
  for (int i = 0; i <= p; ++i)
    for (int j = 0; j <= p; ++j) matrix[i][j] = j <= i ? binomial(i, j) / binomial(p, j) : 0.0;
}

void apply_matrix(int p, double* v, const double* const* matrix) {
  const std::size_t size = count_of(p + 1);
  double_room product(size);
  for (int i = 0; i <= p; ++i)
    for (int j = 0; j <= p; ++j) product[static_cast<std::size_t>(i)] += matrix[i][j] * v[j];
  std::copy(product.data(), product.data() + size, v);
}

void matrix_column_get(int n, double* target, int column, const double* const* rows) {
  for (int i = 0; i < n; ++i) target[i] = rows[i][column];
}

void matrix_column_put(int n, const double* source, int column, double* const* rows) {
  for (int i = 0; i < n; ++i) rows[i][column] = source[i];
}

namespace {

// A square matrix of doubles with row pointers for the routines above; in
// place up to kInPlace rows.
class square_matrix {
 public:
  static constexpr std::size_t kInPlace = 16;
  explicit square_matrix(int size) : size_(count_of(size)) {
    double* values = in_place_values_;
    rows_ = in_place_rows_;
    if (size_ > kInPlace) {
      values_.assign(size_ * size_, 0.0);
      row_room_.resize(size_);
      values = values_.data();
      rows_ = row_room_.data();
    } else {
      std::fill_n(in_place_values_, size_ * size_, 0.0);
    }
    for (std::size_t i = 0; i < size_; ++i) rows_[i] = values + i * size_;
  }
  square_matrix(const square_matrix&) = delete;
  square_matrix& operator=(const square_matrix&) = delete;
  double* const* rows() { return rows_; }
  double& at(int r, int c) { return rows_[static_cast<std::size_t>(r)][c]; }

 private:
  std::size_t size_;
  double in_place_values_[kInPlace * kInPlace];
  double* in_place_rows_[kInPlace];
  std::vector<double> values_;
  std::vector<double*> row_room_;
  double** rows_;
};

bool segment_usable(const polynomial_segment* s) {
  return s != nullptr && s->coefficient_count >= 1 && s->x != nullptr && s->y != nullptr && s->z != nullptr;
}

// The coefficients of one coordinate, raised to p + 1 by zeros, into v.
void pad(const double* c, int count, int p, double_room& v) {
  std::copy(c, c + std::min(count, p + 1), v.data());
}

// Below this share of the largest term, a higher term of an arc or patch is
// round-off against its size: no term of the curve it changes.
constexpr double kNegligibleTermShare = 1e-13;

// The largest value |c| r^i takes over the terms of a row of n coefficients.
double largest_term(const double* c, int n, double r) {
  double largest = 0.0, power = 1.0;
  for (int i = 0; i < n; ++i, power *= r) largest = std::max(largest, std::fabs(c[i]) * power);
  return largest;
}

// The degree of a row: the index of its last term above `negligible`, where
// the parameter runs to r; 0 for a row of none.
int row_degree(const double* c, int n, double r, double negligible) {
  for (int i = n - 1; i > 0; --i)
    if (std::fabs(c[i]) * std::pow(r, i) > negligible) return i;
  return 0;
}

// How far the arc's parameter runs from its own start (at least 1).
double arc_reach(const polynomial_segment* seg, int s) {
  return std::max({1.0, std::fabs(seg->t_start - s), std::fabs(seg->t_end - s)});
}

// Up to this degree a curve or patch is carried at the degree it is stored
// with, as writers downstream have always seen it; the kernels it goes to take
// no higher (their evaluators work in arrays of 30).
constexpr int kHighestStoredDegreeKept = 29;

int stored_curve_degree(const polynomial_curve* curve) {
  int p = 1;  // a constant arc is carried as a flat line
  for (int s = 0; s < curve->segment_count; ++s) p = std::max(p, curve->segments[s]->coefficient_count - 1);
  return p;
}

// The curve's degree: as stored, unless that passes what a kernel holds.
// Files store arcs with zero coefficients above their real degree (one count
// for every arc of a chain); then the real degree is taken: the arcs' highest
// term that is not round-off against the curve's largest.
int curve_degree(const polynomial_curve* curve) {
  if (const int stored = stored_curve_degree(curve); stored <= kHighestStoredDegreeKept) return stored;
  double largest = 0.0;
  for (int s = 0; s < curve->segment_count; ++s) {
    const polynomial_segment* seg = curve->segments[s];
    for (const double* c : {seg->x, seg->y, seg->z})
      largest = std::max(largest, largest_term(c, seg->coefficient_count, arc_reach(seg, s)));
  }
  const double negligible = largest * kNegligibleTermShare;
  int p = 1;  // a constant arc is carried as a flat line
  for (int s = 0; s < curve->segment_count; ++s) {
    const polynomial_segment* seg = curve->segments[s];
    for (const double* c : {seg->x, seg->y, seg->z})
      p = std::max(p, row_degree(c, seg->coefficient_count, arc_reach(seg, s), negligible));
  }
  return p;
}

bool curve_usable(const polynomial_curve* curve) {
  if (curve == nullptr || curve->segment_count < 1 || curve->segments == nullptr) return false;
  for (int s = 0; s < curve->segment_count; ++s)
    if (!segment_usable(curve->segments[s])) return false;
  return true;
}

int rebuild_curve(const polynomial_curve* curve, piecewise_bezier_curve* target, bool rescale) {
  if (!curve_usable(curve)) return -1;
  const int p = curve_degree(curve);
  square_matrix m(p + 1);
  power_to_bezier_matrix(p, m.rows());
  copy_entity_header(&target->head, &curve->head);
  target->degree = p;
  target->control_point_count = curve->segment_count * p + 1;
  target->control_points = pool_array<cartesian_point*>(count_of(target->control_point_count));
  target->closed = target->self_intersect = 0;
  int next = 0;
  for (int s = 0; s < curve->segment_count; ++s) {
    const polynomial_segment* seg = curve->segments[s];
    double_room x(count_of(p + 1)), y(count_of(p + 1)), z(count_of(p + 1));
    pad(seg->x, seg->coefficient_count, p, x);
    pad(seg->y, seg->coefficient_count, p, y);
    pad(seg->z, seg->coefficient_count, p, z);
    double_room* xyz[3] = {&x, &y, &z};
    const bool off_unit = std::fabs(seg->t_start - s) > 1e-8 || std::fabs(seg->t_end - (s + 1)) > 1e-8;
    for (double_room* room : xyz) {
      double_room& c = *room;
      if (rescale && off_unit) reparametrise_polynomial(seg->t_start - s, seg->t_end - s, p, c.data());
      apply_matrix(p, c.data(), m.rows());
    }
    for (int i = s == 0 ? 0 : 1; i <= p; ++i) {
      const auto k = static_cast<std::size_t>(i);
      target->control_points[next++] = new_point(x[k], y[k], z[k]);
    }
  }
  return 0;
}

bool patch_usable(const polynomial_patch* patch) {
  if (patch == nullptr || patch->first_count < 1 || patch->second_count < 1) return false;
  for (double** c : {patch->x, patch->y, patch->z}) {
    if (c == nullptr) return false;
    for (int r = 0; r < patch->first_count; ++r)
      if (c[r] == nullptr) return false;
  }
  return true;
}

// A patch's coefficient c[r][k] scales v^r u^k; how far u and v run.
double patch_reach(double from, double to) { return std::max(1.0, std::fabs(to - from)); }

// The largest |c[r][k]| rv^r ru^k of a patch's coordinate; with a bound
// `negligible`, the highest r and k of a term above it instead.
double patch_terms(double* const* c, const polynomial_patch* patch, double negligible, int* degree) {
  const double ru = patch_reach(patch->u_start, patch->u_end), rv = patch_reach(patch->v_start, patch->v_end);
  double largest = 0.0;
  for (int r = 0; r < patch->first_count; ++r)
    for (int k = 0; k < patch->second_count; ++k) {
      const double term = std::fabs(c[r][k]) * std::pow(rv, r) * std::pow(ru, k);
      largest = std::max(largest, term);
      if (degree != nullptr && term > negligible) *degree = std::max({*degree, r, k});
    }
  return largest;
}

// The grid's degree, as curve_degree's: one for both directions.
int grid_degree(const patch_grid_surface* grid) {
  int stored = 1;
  for (int i = 0; i < grid->u_count; ++i)
    for (int j = 0; j < grid->v_count; ++j)
      stored = std::max({stored, grid->patches[i][j]->first_count - 1, grid->patches[i][j]->second_count - 1});
  if (stored <= kHighestStoredDegreeKept) return stored;
  double largest = 0.0;
  for (int i = 0; i < grid->u_count; ++i)
    for (int j = 0; j < grid->v_count; ++j)
      for (double* const* c : {grid->patches[i][j]->x, grid->patches[i][j]->y, grid->patches[i][j]->z})
        largest = std::max(largest, patch_terms(c, grid->patches[i][j], 0.0, nullptr));
  int d = 1;
  for (int i = 0; i < grid->u_count; ++i)
    for (int j = 0; j < grid->v_count; ++j)
      for (double* const* c : {grid->patches[i][j]->x, grid->patches[i][j]->y, grid->patches[i][j]->z})
        patch_terms(c, grid->patches[i][j], largest * kNegligibleTermShare, &d);
  return d;
}

bool grid_usable(const patch_grid_surface* grid, int* degree) {
  if (grid == nullptr || grid->u_count < 1 || grid->v_count < 1 || grid->patches == nullptr) return false;
  for (int i = 0; i < grid->u_count; ++i) {
    if (grid->patches[i] == nullptr) return false;
    for (int j = 0; j < grid->v_count; ++j) {
      const polynomial_patch* patch = grid->patches[i][j];
      if (!patch_usable(patch)) return false;
    }
  }
  *degree = grid_degree(grid);
  return true;
}

// One coordinate of a patch as (d + 1) x (d + 1) Bezier values [r][c], into w
// (of d + 1 rows, zeros).
void patch_bezier(double* const* c, const polynomial_patch* patch, int d, bool rescale, double* const* bezier,
                  square_matrix& w) {
  // Terms above d are round-off (grid_degree): left out.
  for (int r = 0; r < std::min(patch->first_count, d + 1); ++r)
    for (int k = 0; k < std::min(patch->second_count, d + 1); ++k) w.at(r, k) = c[r][k];
  double_room column(count_of(d + 1));
  if (rescale) {
    for (int k = 0; k <= d; ++k) {
      matrix_column_get(d + 1, column.data(), k, w.rows());
      reparametrise_polynomial(0.0, patch->v_end - patch->v_start, d, column.data());
      matrix_column_put(d + 1, column.data(), k, w.rows());
    }
    for (int r = 0; r <= d; ++r) reparametrise_polynomial(0.0, patch->u_end - patch->u_start, d, w.rows()[r]);
  }
  for (int r = 0; r <= d; ++r) apply_matrix(d, w.rows()[r], bezier);
  for (int k = 0; k <= d; ++k) {
    matrix_column_get(d + 1, column.data(), k, w.rows());
    apply_matrix(d, column.data(), bezier);
    matrix_column_put(d + 1, column.data(), k, w.rows());
  }
}

int rebuild_surface(const patch_grid_surface* grid, piecewise_bezier_surface* target, bool rescale) {
  int d = 1;
  if (!grid_usable(grid, &d)) return -1;
  square_matrix m(d + 1);
  power_to_bezier_matrix(d, m.rows());
  copy_entity_header(&target->head, &grid->head);
  target->u_degree = target->v_degree = d;
  target->u_count = grid->u_count * d + 1;
  target->v_count = grid->v_count * d + 1;
  target->control_points = pool_array<cartesian_point**>(count_of(target->u_count));
  for (int i = 0; i < target->u_count; ++i) target->control_points[i] = pool_array<cartesian_point*>(count_of(target->v_count));
  target->u_closed = target->v_closed = 0;
  for (int i = 0; i < grid->u_count; ++i)
    for (int j = 0; j < grid->v_count; ++j) {
      const polynomial_patch* patch = grid->patches[i][j];
      square_matrix x(d + 1), y(d + 1), z(d + 1);
      patch_bezier(patch->x, patch, d, rescale, m.rows(), x);
      patch_bezier(patch->y, patch, d, rescale, m.rows(), y);
      patch_bezier(patch->z, patch, d, rescale, m.rows(), z);
      // Neighbours share their boundary rows and columns: each patch after
      // the first in a direction starts one value in.
      for (int r = j == 0 ? 0 : 1; r <= d; ++r)
        for (int c = i == 0 ? 0 : 1; c <= d; ++c)
          target->control_points[i * d + c][j * d + r] = new_point(x.at(r, c), y.at(r, c), z.at(r, c));
    }
  return 0;
}

}  // namespace

int polynomial_curve_to_bspline(const polynomial_curve* curve, piecewise_bezier_curve* target) {
  return rebuild_curve(curve, target, true);
}

int polynomial_curve_degree(const polynomial_curve* curve) { return curve_usable(curve) ? curve_degree(curve) : -1; }

int polynomial_curve_to_piecewise_bezier(const polynomial_curve* curve, piecewise_bezier_curve* target,
                                         int no_rescale) {
  return rebuild_curve(curve, target, no_rescale == 0);
}

int polynomial_curve_to_bspline_unscaled(const polynomial_curve* curve, piecewise_bezier_curve* target) {
  return rebuild_curve(curve, target, false);
}

int patch_grid_to_bspline_surface(const patch_grid_surface* grid, piecewise_bezier_surface* target) {
  return rebuild_surface(grid, target, true);
}

int patch_grid_to_bspline_surface_unscaled(const patch_grid_surface* grid, piecewise_bezier_surface* target) {
  return rebuild_surface(grid, target, false);
}

int patch_grid_to_nurbs(const patch_grid_surface* grid, nurbs_surface* target) {
  piecewise_bezier_surface* bezier = new_piecewise_bezier_surface();
  const int result = patch_grid_to_bspline_surface(grid, bezier) == 0 ? piecewise_bezier_surface_to_nurbs(bezier, target) : -1;
  libere_piecewise_bezier_surface(bezier);
  return result;
}

int patch_grid_to_knotted(const patch_grid_surface* grid, bspline_surface_with_knots* target) {
  piecewise_bezier_surface* bezier = new_piecewise_bezier_surface();
  const int result = patch_grid_to_bspline_surface(grid, bezier) == 0 ? piecewise_bezier_surface_to_knotted(bezier, target) : -1;
  libere_piecewise_bezier_surface(bezier);
  return result;
}

}  // namespace ov
