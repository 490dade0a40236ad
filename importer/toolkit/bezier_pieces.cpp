// Bezier pieces and their power form.
#include "toolkit/bezier_pieces.h"

#include <cmath>
#include <vector>

#include "geometry_support.h"
#include "toolkit/curve_evaluation.h"
#include "toolkit/entity_release.h"

namespace ov {

using namespace geometry_detail;

namespace {

// The degree, point count and point array must pass bspline_shape_valid, and every control point
// must be present.
bool shape_valid(const bspline_curve_head* c) {
  return c != nullptr && bspline_shape_valid(c->degree, c->control_point_count, c->control_points) &&
         points_present(c->control_points, c->control_point_count);
}

// Copies p + 1 points starting at first, takes the source's header and clears the closed and
// self-intersect flags.
bezier_curve* new_piece(const entity_header& head, int p, cartesian_point* const* first) {
  bezier_curve* piece = new_bezier_curve();
  copy_entity_header(&piece->head, &head);
  piece->degree = p;
  piece->control_point_count = p + 1;
  piece->control_points = copy_points(first, p + 1);
  piece->closed = piece->self_intersect = 0;
  return piece;
}

}  // namespace

// Neighbouring pieces share an end point, so piece k starts at point k*p: with degree 3, piece 0
// takes points 0 to 3 and piece 1 takes points 3 to 6. slots needs room for every segment, and -1
// means the source failed the checks.
int split_piecewise_bezier(const piecewise_bezier_curve* source, bezier_curve** slots) {
  if (!shape_valid(source) || !implied_knots_fit(122, source->degree, source->control_point_count)) return -1;
  const int p = source->degree;
  const int s = piecewise_bezier_segment_count(source->control_point_count, p);
  for (int k = 0; k < s; ++k) slots[k] = new_piece(source->head, p, source->control_points + k * p);
  return s;
}

// Pieces here share no points and start at stride p + 1. Only count / (p + 1) whole pieces are
// built: with degree 3 and 8 points that gives 2 pieces, points 0 to 3 and 4 to 7. Later slots are
// set to null, and the return is the number of pieces filled.
int split_piecewise_bezier_unshared(const piecewise_bezier_curve* source, bezier_curve** slots) {
  if (!shape_valid(source)) return -1;
  const int p = source->degree;
  const int s = piecewise_bezier_segment_count(source->control_point_count, p);
  const int whole = source->control_point_count / (p + 1);
  int filled = 0;
  for (int k = 0; k < s; ++k) {
    slots[k] = k < whole ? new_piece(source->head, p, source->control_points + k * (p + 1)) : nullptr;
    if (slots[k] != nullptr) ++filled;
  }
  return filled;
}

// Patches share their boundary rows and columns: patch (i, j) copies rows i*pu to i*pu + pu, each
// starting at column j*pv. rows must already hold su arrays of sv slots, and the return is su *
// sv.
int split_piecewise_bezier_surface(const piecewise_bezier_surface* source, bezier_surface*** rows) {
  if (source == nullptr || source->u_degree < 1 || source->v_degree < 1 ||
      !implied_knots_fit(122, source->u_degree, source->u_count) ||
      !implied_knots_fit(122, source->v_degree, source->v_count) ||
      !grid_present(source->control_points, source->u_count, source->v_count))
    return -1;
  const int pu = source->u_degree, pv = source->v_degree;
  const int su = piecewise_bezier_segment_count(source->u_count, pu);
  const int sv = piecewise_bezier_segment_count(source->v_count, pv);
  for (int i = 0; i < su; ++i)
    for (int j = 0; j < sv; ++j) {
      bezier_surface* patch = new_bezier_surface();
      copy_entity_header(&patch->head, &source->head);
      patch->u_degree = pu;
      patch->v_degree = pv;
      patch->u_count = pu + 1;
      patch->v_count = pv + 1;
      patch->control_points = pool_array<cartesian_point**>(count_of(pu + 1));
      for (int r = 0; r <= pu; ++r) patch->control_points[r] = copy_points(source->control_points[i * pu + r] + j * pv, pv + 1);
      patch->u_closed = patch->v_closed = patch->self_intersect = 0;
      rows[i][j] = patch;
    }
  return su * sv;
}

// Writes coefficient i as C(p,i) times the sum over j <= i of C(i,j)(-1)^(i-j) P_j, which for
// degree 1 gives c0 = P0 and c1 = P1 - P0, on the parameter range 0 to 1.
int bezier_to_power(const bspline_curve_head* bezier, polynomial_segment* segment) {
  if (!shape_valid(bezier) || bezier->control_point_count < bezier->degree + 1) return -1;
  const int p = bezier->degree;
  // The sums are built with +=, so the pool arrays must start at zero.
  double* coefficients[3] = {pool_array<double>(count_of(p + 1)), pool_array<double>(count_of(p + 1)),
                             pool_array<double>(count_of(p + 1))};
  for (int i = 0; i <= p; ++i)
    for (int j = 0; j <= i; ++j) {
      const double m = binomial(i, j) * binomial(p, i) * std::pow(-1.0, i - j);
      const cartesian_point* point = bezier->control_points[j];
      coefficients[0][i] += m * point->x;
      coefficients[1][i] += m * point->y;
      coefficients[2][i] += m * point->z;
    }
  segment->x = coefficients[0];
  segment->y = coefficients[1];
  segment->z = coefficients[2];
  segment->coefficient_count = p + 1;
  segment->t_start = 0.0;
  segment->t_end = 1.0;
  return 0;
}

namespace {

void start_polynomial_curve(polynomial_curve* target, int segments) {
  target->dimension = 3;
  // The polynomial curve is always three-dimensional, with extra1 set to 1.
  target->extra1 = 1;
  target->segment_count = segments;
  target->segments = pool_array<polynomial_segment*>(count_of(segments));
  target->extra3 = 0.0;  // the curve's parameter range
  target->extra4 = 1.0;
}

}  // namespace

// Converts the whole curve into one power-form segment.
int bezier_to_polynomial_curve(const bezier_curve* source, polynomial_curve* target) {
  if (!shape_valid(source) || !implied_knots_fit(123, source->degree, source->control_point_count)) return -1;
  start_polynomial_curve(target, 1);
  target->segments[0] = new_polynomial_segment();
  bezier_to_power(source, target->segments[0]);
  return 0;
}

int piecewise_bezier_to_polynomial_curve(const piecewise_bezier_curve* source, polynomial_curve* target) {
  if (!shape_valid(source) || !implied_knots_fit(122, source->degree, source->control_point_count)) return -1;
  const int s = piecewise_bezier_segment_count(source->control_point_count, source->degree);
  // The pieces are temporary: each is converted into segment k and then released.
  std::vector<bezier_curve*> pieces(count_of(s), nullptr);
  split_piecewise_bezier(source, pieces.data());
  start_polynomial_curve(target, s);
  for (int k = 0; k < s; ++k) {
    target->segments[k] = new_polynomial_segment();
    bezier_to_power(pieces[static_cast<std::size_t>(k)], target->segments[k]);
    libere_bezier_curve(pieces[static_cast<std::size_t>(k)]);
  }
  return 0;
}

}  // namespace ov
