// Points of curves and rational B-spline surfaces.
#include "toolkit/curve_evaluation.h"

#include <algorithm>
#include <cmath>

#include "toolkit/knot_vectors.h"
#include "toolkit/vector_utils.h"

namespace ov {

namespace {

// Smallest absolute weight sum that sum3::write still divides by. Below it, the written point is
// the origin instead of a division by a near-zero weight.
constexpr double kDenominator = 1e-10;

// Accumulates a weighted numerator (x, y, z) and its denominator w for a rational combination.
// Since w receives each coefficient, with unit weights it is just the sum of the basis values
// used.
struct sum3 {
  double x = 0.0, y = 0.0, z = 0.0, w = 0.0;

  void add(const cartesian_point* p, double c) {
    x += c * p->x;
    y += c * p->y;
    z += c * p->z;
    w += c;
  }

  // Example: basis values 0.5 and 0.5 with weights 1 and 3 on poles at x = 0 and x = 4 give x =
  // 0.5·1·0 + 0.5·3·4 = 6 and w = 0.5 + 1.5 = 2, so the written x is 3.
  void write(cartesian_point* point) const {
    const bool usable = std::fabs(w) >= kDenominator;
    point->x = usable ? x / w : 0.0;
    point->y = usable ? y / w : 0.0;
    point->z = usable ? z / w : 0.0;
  }
};

// Only codes 125 and 126 carry a weight array. Every other B-spline code answers null and is
// evaluated with unit weights.
const double* curve_weights(entity_code code, const bspline_curve_head* curve) {
  if (code == 125) return static_cast<const rational_bspline_curve*>(curve)->weights;
  if (code == 126) return static_cast<const nurbs_curve*>(curve)->weights;
  return nullptr;
}

// Writes nothing when the knot vector is empty or when a control point needed for a non-zero basis
// value is null, so *point keeps its previous contents.
void eval_bspline(entity_code code, const bspline_curve_head* curve, const std::vector<double>& knots,
                  basis_workspace* workspace, double t, cartesian_point* point) {
  if (knots.empty()) return;
  const int p = curve->degree;
  const int n = curve->control_point_count;
  // Clamping keeps t inside the knot range, so parameters past either end give the end points
  // instead of extrapolating.
  t = std::clamp(t, knots.front(), knots.back());
  int first = 0;
  // basis_functions_at leaves in first the index of the control point that matches basis[0], so
  // basis value k weights pole first + k.
  basis_functions_at(knots, p, n, t, &first, workspace);
  const std::vector<double>& basis = workspace->values;
  const double* weights = curve_weights(code, curve);
  sum3 sum;
  for (std::size_t k = 0; k < basis.size(); ++k) {
    // Zero basis values are skipped before the pole is read, so a null pole with no influence on
    // this parameter does not stop evaluation.
    if (basis[k] == 0.0) continue;
    const std::size_t i = static_cast<std::size_t>(first) + k;
    const cartesian_point* pole = curve->control_points[i];
    if (pole == nullptr) return;
    sum.add(pole, basis[k] * (weights != nullptr ? weights[i] : 1.0));
  }
  sum.write(point);
}

// Codes 121 to 126 are all read through bspline_curve_head, which both eval_bspline and the knot
// cache in reset rely on.
bool is_bspline(entity_code code) { return code >= 121 && code <= 126; }

// Interpolates from first_point at t = 0 to second_point at t = 1, and t = 0.5 gives the midpoint.
// t is not clamped, so values outside [0, 1] extend past the end points.
void eval_line(const line* l, double t, cartesian_point* point) {
  const cartesian_point* a = l->first_point;
  const cartesian_point* b = l->second_point;
  if (a == nullptr || b == nullptr) return;
  point->x = a->x + t * (b->x - a->x);
  point->y = a->y + t * (b->y - a->y);
  point->z = a->z + t * (b->z - a->z);
}

// The location, stored reference direction and axis of a conic's position.
bool conic_frame(const select_ref* position, cartesian_point* location, direction* x, direction* z) {
  // Fails on a missing placement, a placement code other than the two handled, or a null location
  // or reference direction; eval_conic then leaves the point untouched.
  if (position == nullptr || position->target == nullptr) return false;
  const cartesian_point* l = nullptr;
  const direction* ref = nullptr;
  const direction* axis = nullptr;
  if (position->code == axis2_placement_3d::kCode) {
    const auto* a = static_cast<const axis2_placement_3d*>(position->target);
    l = a->location;
    ref = a->ref_direction;
    axis = a->axis;
  } else if (position->code == axis2_placement_2d::kCode) {
    const auto* a = static_cast<const axis2_placement_2d*>(position->target);
    l = a->location;
    ref = a->ref_direction;
  } else {
    return false;
  }
  // A 2D placement has no axis, so z falls back to (0, 0, 1). The directions are copied as stored,
  // with no normalising here.
  if (l == nullptr || ref == nullptr) return false;
  *location = *l;
  *x = *ref;
  *z = axis != nullptr ? *axis : direction{{}, 0.0, 0.0, 1.0};
  return true;
}

// Computes l + a·cos(t)·x + b·sin(t)·y with y = z × x, so t = 0 gives l + a·x and t = π/2 gives l
// + b·y. Circles pass the radius as both a and b.
void eval_conic(const select_ref* position, double a, double b, double t, cartesian_point* point) {
  cartesian_point l;
  direction x;
  direction z;
  if (!conic_frame(position, &l, &x, &z)) return;
  direction y;
  cross_product(z, x, &y);
  const double c = a * std::cos(t);
  const double s = b * std::sin(t);
  point->x = l.x + c * x.x + s * y.x;
  point->y = l.y + c * x.y + s * y.y;
  point->z = l.z + c * x.z + s * y.z;
}

}  // namespace

curve_point_evaluator::curve_point_evaluator(const select_ref* curve) { reset(curve); }

// The expanded knot vector is cached only for B-spline codes, and point_at reuses it, so reset
// must be called whenever the select or the curve it targets changes.
void curve_point_evaluator::reset(const select_ref* curve) {
  curve_ = curve;
  knots_.clear();
  if (curve != nullptr && curve->target != nullptr && is_bspline(curve->code))
    curve_knot_vector(curve->code, static_cast<const bspline_curve_head*>(curve->target), &knots_);
}

void curve_point_evaluator::point_at(double t, cartesian_point* point) {
  const select_ref* curve = curve_;
  if (curve == nullptr || curve->target == nullptr || point == nullptr) return;
  // Codes not listed below leave *point unchanged, as does any listed case whose data is
  // incomplete.
  switch (curve->code) {
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
    case 126:
      // basis_ is a workspace reused from call to call, which is why point_at is not const.
      eval_bspline(curve->code, static_cast<const bspline_curve_head*>(curve->target), knots_, &basis_, t, point);
      break;
    case line::kCode: eval_line(static_cast<const line*>(curve->target), t, point); break;
    case circle::kCode: {
      const auto* c = static_cast<const circle*>(curve->target);
      eval_conic(c->position, c->radius, c->radius, t, point);
      break;
    }
    case ellipse::kCode: {
      const auto* e = static_cast<const ellipse*>(curve->target);
      eval_conic(e->position, e->semi_axis_1, e->semi_axis_2, t, point);
      break;
    }
    default: break;
  }
}

// Builds a new evaluator on each call, so the knot vector is expanded every time. Repeated
// evaluation of one curve should keep a curve_point_evaluator instead.
void eval_curve_point(const select_ref* curve, double t, cartesian_point* point) {
  if (curve == nullptr || curve->target == nullptr || point == nullptr) return;
  curve_point_evaluator(curve).point_at(t, point);
}

namespace {

// Checks only the u_count row pointers of the control and weight grids. A null pole inside a row
// is caught later, in point_at.
bool grid_complete(const nurbs_surface* s) {
  if (s->control_points == nullptr) return false;
  for (int i = 0; i < s->u_count; ++i) {
    if (s->control_points[i] == nullptr) return false;
    if (s->weights != nullptr && s->weights[i] == nullptr) return false;
  }
  return true;
}

}  // namespace

// surface_ stays null unless both knot descriptions agree with their degrees and counts and every
// grid row is present; point_at then does nothing.
nurbs_surface_point_evaluator::nurbs_surface_point_evaluator(const nurbs_surface* surface) : surface_(nullptr) {
  if (surface == nullptr) return;
  const nurbs_surface& s = *surface;
  if (!knot_data_consistent(s.u_knot_count, s.u_multiplicities, s.u_knots, s.u_degree, s.u_count) ||
      !knot_data_consistent(s.v_knot_count, s.v_multiplicities, s.v_knots, s.v_degree, s.v_count) ||
      !grid_complete(surface))
    return;
  surface_ = surface;
  u_knots_ = expand_knots(s.u_knot_count, s.u_multiplicities, s.u_knots);
  v_knots_ = expand_knots(s.v_knot_count, s.v_multiplicities, s.v_knots);
}

// Poles are indexed [u][v]: the u basis values choose the row i and the v basis values the column
// j. Each term's coefficient is nv·nu·weight.
void nurbs_surface_point_evaluator::point_at(double u, double v, cartesian_point* point) {
  if (surface_ == nullptr || point == nullptr) return;
  const nurbs_surface& s = *surface_;
  // Both parameters are clamped into their knot ranges, so points requested outside the domain
  // land on the surface boundary.
  u = std::clamp(u, u_knots_.front(), u_knots_.back());
  v = std::clamp(v, v_knots_.front(), v_knots_.back());
  int u_first = 0, v_first = 0;
  basis_functions_at(u_knots_, s.u_degree, s.u_count, u, &u_first, &u_basis_);
  basis_functions_at(v_knots_, s.v_degree, s.v_count, v, &v_first, &v_basis_);
  const std::vector<double>& nu = u_basis_.values;
  const std::vector<double>& nv = v_basis_.values;
  sum3 sum;
  for (std::size_t b = 0; b < nv.size(); ++b) {
    if (nv[b] == 0.0) continue;
    const std::size_t j = static_cast<std::size_t>(v_first) + b;
    for (std::size_t a = 0; a < nu.size(); ++a) {
      if (nu[a] == 0.0) continue;
      const std::size_t i = static_cast<std::size_t>(u_first) + a;
      const cartesian_point* pole = s.control_points[i][j];
      // A null pole stops evaluation before sum.write, leaving *point as it was.
      if (pole == nullptr) return;
      sum.add(pole, nv[b] * nu[a] * (s.weights != nullptr ? s.weights[i][j] : 1.0));
    }
  }
  sum.write(point);
}

// One-shot form that expands both knot vectors again on every call. Loops over many (u, v) pairs
// should keep a nurbs_surface_point_evaluator, as curve_on_surface_to_3d does.
void eval_nurbs_surface_point(const nurbs_surface* surface, double u, double v, cartesian_point* point) {
  if (surface == nullptr || point == nullptr) return;
  nurbs_surface_point_evaluator(surface).point_at(u, v, point);
}

}  // namespace ov
