// Curves into rational B-spline records.
#include <algorithm>
#include <cmath>

#include "geometry_support.h"
#include "toolkit/angle_constants.h"
#include "toolkit/entity_release.h"
#include "toolkit/nurbs_conversion.h"
#include "toolkit/polynomial_rebuild.h"
#include "toolkit/vector_utils.h"

namespace ov {

using namespace geometry_detail;

namespace {

// Wrappers (trims, replicas) nest no deeper than this in any real model; a
// deeper chain is a cycle.
constexpr int kMaxWrapperDepth = 64;

// Checks the shape, that every control point is present, and that the knots agree with degree and
// count; for the weights, only the pointer is tested.
bool nurbs_curve_consistent(const nurbs_curve* c) {
  return bspline_shape_valid(c->degree, c->control_point_count, c->control_points) &&
         points_present(c->control_points, c->control_point_count) && c->weights != nullptr &&
         knot_data_consistent(c->knot_count, c->multiplicities, c->knots, c->degree, c->control_point_count);
}

// Allocates n weights from the pool and sets each one to 1, which makes the rational curve trace
// the same shape as its non-rational source.
void set_unit_weights(nurbs_curve* target, int n) {
  target->weights = pool_array<double>(count_of(n));
  for (int i = 0; i < n; ++i) target->weights[i] = 1.0;
}

// What every converter of codes 121 to 125 takes over from its source.
bool copy_curve_head(const bspline_curve_head* source, nurbs_curve* target) {
  // All checks come before any write, so a false return leaves target untouched.
  if (!bspline_shape_valid(source->degree, source->control_point_count, source->control_points) ||
      !points_present(source->control_points, source->control_point_count))
    return false;
  copy_entity_header(&target->head, &source->head);
  target->degree = source->degree;
  target->control_point_count = source->control_point_count;
  target->control_points = copy_points(source->control_points, source->control_point_count);
  target->closed = source->closed;
  target->self_intersect = source->self_intersect;
  return true;
}

// Returns 0 on success and -1 on refusal. The code selects the implied knot rule. When weights are
// given, at least n of them must be readable.
int implied_curve_to_nurbs(entity_code code, const bspline_curve_head* source, nurbs_curve* target,
                           const double* weights) {
  if (!implied_knots_fit(code, source->degree, source->control_point_count)) return -1;
  // Only code 125 requires weights. For the other codes, a null array leads to unit weights below.
  if (code == 125 && weights == nullptr) return -1;
  if (!copy_curve_head(source, target)) return -1;
  const int n = source->control_point_count;
  // The knot vector is derived from the code, count and degree; it is never read from the source.
  store_implied_knots(code, n, source->degree, &target->knot_count, &target->multiplicities, &target->knots);
  if (weights != nullptr)
    target->weights = pool_copy(weights, count_of(n));
  else
    set_unit_weights(target, n);
  return 0;
}

// Builds a degree-1 curve with two points from a and b; the target takes the two pointers as
// given.
void set_line_points(nurbs_curve* target, cartesian_point* a, cartesian_point* b) {
  target->degree = 1;
  target->control_point_count = 2;
  target->control_points = pool_array<cartesian_point*>(2);
  target->control_points[0] = a;
  target->control_points[1] = b;
  // 0 and 1, twice each
  store_implied_knots(123, 2, 1, &target->knot_count, &target->multiplicities, &target->knots);
  set_unit_weights(target, 2);
}

}  // namespace

// The end point is start plus the orientation scaled to the vector's magnitude. For example,
// orientation (0,3,4) with magnitude 10 gives squared 25, scale 2 and an offset of (0,6,8).
int line_to_nurbs(const line* source, nurbs_curve* target) {
  if (source == nullptr || source->first_point == nullptr) return -1;
  const cartesian_point* start = source->first_point;
  const vector* v = source->line_vector;
  double dx = 0, dy = 0, dz = 0;
  // When both a usable vector and a second point exist, the vector wins. A vector without an
  // orientation falls through to the second point.
  if (v != nullptr && v->orientation != nullptr) {
    const direction* d = v->orientation;
    const double squared = d->x * d->x + d->y * d->y + d->z * d->z;
    // When the squared length is 1e-8 or less, scale becomes that tiny squared value itself, so
    // the line shrinks to almost a point instead of dividing by nearly zero.
    const double scale = squared > 1e-8 ? v->magnitude / std::sqrt(squared) : squared;
    dx = scale * d->x;
    dy = scale * d->y;
    dz = scale * d->z;
  } else if (source->second_point != nullptr) {  // no vector: the stored end
    dx = source->second_point->x - start->x;
    dy = source->second_point->y - start->y;
    dz = source->second_point->z - start->z;
  } else {
    // With neither an oriented vector nor a second point, there is no way to find the end.
    return -1;
  }
  set_line_points(target, copy_point(start), new_point(start->x + dx, start->y + dy, start->z + dz));
  return 0;
}

// Each vertex becomes a control point of a degree-1 curve, so the result passes through every
// vertex. Fewer than two points, or a missing one, is refused.
int polyline_to_nurbs(const polyline* source, nurbs_curve* target) {
  if (source == nullptr || source->point_count < 2 || !points_present(source->points, source->point_count)) return -1;
  const int n = source->point_count;
  target->degree = 1;
  target->control_point_count = n;
  target->control_points = copy_points(source->points, n);
  // 0 .. n - 1, 2 at the ends
  store_implied_knots(121, n, 1, &target->knot_count, &target->multiplicities, &target->knots);
  set_unit_weights(target, n);
  return 0;
}

// Builds the circle as nine control points of a degree-2 rational curve. They are the corners and
// edge midpoints of a square of half-side r around the centre, in the frame x = ref_direction and
// y = z × x.
int circle_to_nurbs(const circle* source, nurbs_curve* target) {
  if (source == nullptr || source->position == nullptr || source->position->target == nullptr) return -1;
  const select_ref* position = source->position;
  const cartesian_point* l = nullptr;
  const direction* ref = nullptr;
  // A 2D placement, or a 3D one without an axis, keeps z at +Z.
  direction z{{}, 0.0, 0.0, 1.0};
  if (position->code == axis2_placement_3d::kCode) {
    const auto* a = static_cast<const axis2_placement_3d*>(position->target);
    l = a->location;
    ref = a->ref_direction;
    if (a->axis != nullptr) z = *a->axis;
  } else if (position->code == axis2_placement_2d::kCode) {
    const auto* a = static_cast<const axis2_placement_2d*>(position->target);
    l = a->location;
    ref = a->ref_direction;
  }
  if (l == nullptr || ref == nullptr) return -1;
  // The same X and Y as the circle's evaluation: any affine frame keeps the
  // rational quadratic exact.
  const double r = source->radius;
  // x is taken as stored, not normalised, so the control points follow the placement's frame
  // exactly as given.
  const direction x = *ref;
  direction y;
  cross_product(z, x, &y);
  // Square corners and midpoints in units of r, counterclockwise from (1,0); the ninth entry
  // repeats the first so the curve closes.
  static constexpr double kCorner[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  const double w = std::sqrt(0.5);
  target->degree = 2;
  target->control_point_count = 9;
  target->control_points = pool_array<cartesian_point*>(9);
  target->weights = pool_array<double>(9);
  for (int i = 0; i < 9; ++i) {
    const double a = r * kCorner[i][0], b = r * kCorner[i][1];
    target->control_points[i] = new_point(l->x + a * x.x + b * y.x, l->y + a * x.y + b * y.y, l->z + a * x.z + b * y.z);
    // Odd indices are the corners and get weight sqrt(0.5); the midpoints on the curve keep 1.
    // Each quarter then forms an exact arc.
    target->weights[i] = i % 2 == 1 ? w : 1.0;
  }
  // Multiplicities 3+2+2+2+3 make 12 knots, which matches 9 points + degree 2 + 1. The constants
  // named for quarter turns give one span per quarter.
  const knot_sequence k{{0.0, kToolkitHalfPi, kToolkitPi, kToolkitThreeHalfPi, kToolkitTwoPi}, {3, 2, 2, 2, 3}};
  store_knots(k, &target->knot_count, &target->multiplicities, &target->knots);
  // Marked closed because the last control point sits where the first does.
  target->closed = 1;
  target->self_intersect = 0;
  return 0;
}

// These four converters differ only in the code passed, which selects the implied knot rule. Only
// the rational form passes weights.
int quasi_uniform_curve_to_nurbs(const quasi_uniform_curve* source, nurbs_curve* target) {
  return source == nullptr ? -1 : implied_curve_to_nurbs(121, source, target, nullptr);
}

int rational_quasi_uniform_curve_to_nurbs(const rational_bspline_curve* source, nurbs_curve* target) {
  // source->weights is read only after the null check has passed.
  return source == nullptr ? -1 : implied_curve_to_nurbs(125, source, target, source->weights);
}

int piecewise_bezier_curve_to_nurbs(const piecewise_bezier_curve* source, nurbs_curve* target) {
  return source == nullptr ? -1 : implied_curve_to_nurbs(122, source, target, nullptr);
}

int bezier_curve_to_nurbs(const bezier_curve* source, nurbs_curve* target) {
  return source == nullptr ? -1 : implied_curve_to_nurbs(123, source, target, nullptr);
}

// Knots are validated before the head is copied, so a rejected source leaves target untouched. The
// stored knots are copied as they are, and every weight is set to 1.
int knotted_curve_to_nurbs(const bspline_curve_with_knots* source, nurbs_curve* target) {
  if (source == nullptr ||
      !knot_data_consistent(source->knot_count, source->multiplicities, source->knots, source->degree,
                            source->control_point_count) ||
      !copy_curve_head(source, target))
    return -1;
  copy_knots(source->knot_count, source->multiplicities, source->knots, &target->knot_count, &target->multiplicities,
             &target->knots);
  set_unit_weights(target, source->control_point_count);
  return 0;
}

// Fills only degree, count and points; code 121's rule supplies the knots wherever this curve is
// later converted.
int polyline_to_bspline(const polyline* source, quasi_uniform_curve* target) {
  if (source == nullptr || source->point_count < 2 || !points_present(source->points, source->point_count)) return -1;
  target->degree = 1;
  target->control_point_count = source->point_count;
  target->control_points = copy_points(source->points, source->point_count);
  return 0;
}

// Rebuilds the polynomial as a piecewise Bézier curve and converts that. The temporary is released
// on success and on failure alike.
int polynomial_curve_to_nurbs(const polynomial_curve* source, nurbs_curve* target) {
  piecewise_bezier_curve* bezier = new_piecewise_bezier_curve();
  const int result = polynomial_curve_to_bspline(source, bezier) == 0 ? piecewise_bezier_curve_to_nurbs(bezier, target) : -1;
  libere_piecewise_bezier_curve(bezier);
  return result;
}

namespace {

// Allocates a new curve and runs the converter, releasing the curve again if the converter fails.
// flag 0 marks a new curve for the caller to release; -1 marks a failure and comes with nullptr.
template <class Source>
nurbs_curve* convert_new(const void* source, int (*convert)(const Source*, nurbs_curve*), int* flag) {
  nurbs_curve* target = new_nurbs_curve();
  if (convert(static_cast<const Source*>(source), target) != 0) {
    libere_nurbs_curve(target);
    *flag = -1;
    return nullptr;
  }
  *flag = 0;
  return target;
}

// Dispatches on the entity code. flag ends as -1 with nullptr on failure, 0 for a newly built
// curve, or 1 for a code-126 record handed back as is, which the caller must not release.
nurbs_curve* curve_to_nurbs_at(const select_ref* curve, int* flag, int depth) {
  *flag = -1;
  // depth counts wrapper hops; past kMaxWrapperDepth the chain is treated as a cycle.
  if (curve == nullptr || curve->target == nullptr || depth > kMaxWrapperDepth) return nullptr;
  const void* t = curve->target;
  switch (curve->code) {
    case line::kCode: return convert_new<line>(t, line_to_nurbs, flag);
    case circle::kCode: return convert_new<circle>(t, circle_to_nurbs, flag);
    case 121: return convert_new<quasi_uniform_curve>(t, quasi_uniform_curve_to_nurbs, flag);
    case 122: return convert_new<piecewise_bezier_curve>(t, piecewise_bezier_curve_to_nurbs, flag);
    case 123: return convert_new<bezier_curve>(t, bezier_curve_to_nurbs, flag);
    case 124: return convert_new<bspline_curve_with_knots>(t, knotted_curve_to_nurbs, flag);
    case 125: return convert_new<rational_bspline_curve>(t, rational_quasi_uniform_curve_to_nurbs, flag);
    case 126: {
      // Handed on as it is: only when a reader can trust its counts.
      auto* own = static_cast<nurbs_curve*>(curve->target);
      if (!nurbs_curve_consistent(own)) return nullptr;
      *flag = 1;
      return own;
    }
    case trimmed_curve::kCode:
      // Only the basis curve is read, so the whole basis curve is converted and the trim ends play
      // no part.
      return curve_to_nurbs_at(static_cast<const trimmed_curve*>(t)->basis_curve, flag, depth + 1);
    case curve_replica::kCode:
      // Only the parent curve is read here.
      return curve_to_nurbs_at(static_cast<const curve_replica*>(t)->parent_curve, flag, depth + 1);
    case bspline_curve::kCode: {
      const auto* wrapper = static_cast<const bspline_curve*>(t);
      // Only kinds 121 to 126 are unwrapped. The inner reference is built on the stack and
      // followed like a direct reference.
      if (wrapper->kind < 121 || wrapper->kind > 126) return nullptr;
      select_ref inner{};
      inner.code = wrapper->kind;
      inner.target = wrapper->subtype;
      return curve_to_nurbs_at(&inner, flag, depth + 1);
    }
    case polynomial_curve::kCode: return convert_new<polynomial_curve>(t, polynomial_curve_to_nurbs, flag);
    default: return nullptr;
  }
}

// The degree curve_to_nurbs_at gives the curve, following the same wrappers
// as deep; the records' own degrees, whatever else they hold.
int curve_nurbs_degree_at(const select_ref* curve, int depth) {
  // 0 means no degree could be found, which also happens for codes that have no case here.
  if (curve == nullptr || curve->target == nullptr || depth > kMaxWrapperDepth) return 0;
  const void* t = curve->target;
  switch (curve->code) {
    case 121: return static_cast<const quasi_uniform_curve*>(t)->degree;
    case 122: return static_cast<const piecewise_bezier_curve*>(t)->degree;
    case 123: return static_cast<const bezier_curve*>(t)->degree;
    case 124: return static_cast<const bspline_curve_with_knots*>(t)->degree;
    case 125: return static_cast<const rational_bspline_curve*>(t)->degree;
    case 126: return static_cast<const nurbs_curve*>(t)->degree;
    case trimmed_curve::kCode:
      return curve_nurbs_degree_at(static_cast<const trimmed_curve*>(t)->basis_curve, depth + 1);
    case curve_replica::kCode:
      return curve_nurbs_degree_at(static_cast<const curve_replica*>(t)->parent_curve, depth + 1);
    case bspline_curve::kCode: {
      const auto* wrapper = static_cast<const bspline_curve*>(t);
      if (wrapper->kind < 121 || wrapper->kind > 126) return 0;
      select_ref inner{};
      inner.code = wrapper->kind;
      inner.target = wrapper->subtype;
      return curve_nurbs_degree_at(&inner, depth + 1);
    }
    // std::max turns a negative degree from polynomial_curve_degree into 0, the same result as a
    // refusal.
    case polynomial_curve::kCode: return std::max(0, polynomial_curve_degree(static_cast<const polynomial_curve*>(t)));
    default: return 0;
  }
}

}  // namespace

// A null flag is replaced by a local so callers can ignore the outcome, but they then cannot tell
// a returned code-126 record from a new one.
nurbs_curve* curve_to_nurbs(const select_ref* curve, int* flag) {
  int ignored = 0;
  return curve_to_nurbs_at(curve, flag != nullptr ? flag : &ignored, 0);
}

// Runs the same wrapper walk from depth 0.
int curve_nurbs_degree(const select_ref* curve) { return curve_nurbs_degree_at(curve, 0); }

}  // namespace ov
