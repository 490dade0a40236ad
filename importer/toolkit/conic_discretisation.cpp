// Ellipses and circles of a drawing plane as polylines, whole or cut between
// two trims.
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "discretisation_support.h"
#include "geometry_support.h"
#include "toolkit/angle_utils.h"
#include "toolkit/discretisation.h"
#include "toolkit/entity_release.h"

namespace ov {

namespace {

// 31 points at steps of kConicStep run from parameter 0 to 30 steps, that is 2pi, so the last
// point repeats the first.
constexpr int kConicStartPoints = 31;
constexpr double kConicStep = 0.20943951023931934;            // the stored 2pi / 30
constexpr double kConicMinInterval = 0.00010471975511965967;  // the stored 2pi / 60000
// The chord tolerance given to refine_by_bisection, with kConicMinInterval as its smallest
// parameter interval.
constexpr double kConicTolerance = 0.001;

struct conic_frame {
  double cx, cy, cz;
  double a, b;
  double theta;
  bool downward;  // the placement's axis has a negative z
};

// Only 3D and 2D axis placements give a frame; a null target, another code, or a missing location
// or reference direction fails. A 2D placement is never downward.
bool frame_of(const select_ref* position, double a, double b, conic_frame* frame) {
  if (position == nullptr || position->target == nullptr) return false;
  const cartesian_point* location = nullptr;
  const direction* reference = nullptr;
  bool downward = false;
  if (position->code == axis2_placement_3d::kCode) {
    const auto* p = static_cast<const axis2_placement_3d*>(position->target);
    location = p->location;
    reference = p->ref_direction;
    downward = p->axis != nullptr && p->axis->z < 0.0;
  } else if (position->code == axis2_placement_2d::kCode) {
    const auto* p = static_cast<const axis2_placement_2d*>(position->target);
    location = p->location;
    reference = p->ref_direction;
  }
  if (location == nullptr || reference == nullptr) return false;
  *frame = {location->x, location->y, location->z, a, b, angle_of_vector_2pi(reference->x, reference->y), downward};
  return true;
}

// A null trim and a trim of kind 0 both count as not given.
bool trim_given(const trimming_select* trim) { return trim != nullptr && trim->kind != 0; }

// The trim's point: the conic's point at a parameter trim, else the trim's own.
bool trim_point(const trimming_select* trim, const conic_frame& f, cartesian_point* point) {
  if (trim->kind == trimming_select::kParameter) {
    conic_point(point, trim->parameter, f.cx, f.cy, f.cz, f.a, f.b, f.theta);
    return true;
  }
  if (trim->point == nullptr) return false;
  point->x = trim->point->x;
  point->y = trim->point->y;
  point->z = trim->point->z;
  return true;
}

cartesian_point* planar_point(const cartesian_point& p) {
  // Trim points are put at z = 0 with dimension 2, while the copied points of Q keep the conic's
  // z.
  cartesian_point* r = geometry_detail::new_point(p.x, p.y, 0.0);
  r->dimension = 2;
  return r;
}

// The last chord of the starting polygon that holds the point, else none.
int chord_index(const polyline& q, const cartesian_point& p, int none) {
  int index = none;
  // A later matching chord overwrites an earlier one, so a point on a shared vertex takes the
  // higher chord; with no match, `none` is returned.
  for (int k = 1; k < q.point_count; ++k)
    if (chord_contains(q.points[k - 1], q.points[k], p.x, p.y) != 0) index = k;
  return index;
}

// The chord found on the starting polygon, narrowed to the refined chord
// that holds the point: a cut then neither skips the refined points between
// a trim and the next starting point nor runs past the end trim and back.
int refined_chord_index(const polyline& q, const std::vector<int>& moved, int start_index, const cartesian_point& p) {
  const auto at = static_cast<std::size_t>(start_index);
  int index = moved[at];
  // Chord k of the starting polygon is searched between refined points moved[k-1] and moved[k];
  // index 0 and indices from kConicStartPoints on have no such range, so moved's value is kept.
  if (start_index <= 0 || start_index >= kConicStartPoints) return index;
  for (int k = moved[at - 1] + 1; k <= moved[at]; ++k)
    if (chord_contains(q.points[k - 1], q.points[k], p.x, p.y) != 0) index = k;
  return index;
}

int polygonise(polyline* target, const select_ref* position, double a, double b, const trimming_select* trim_a,
               const trimming_select* trim_b) {
  conic_frame f{};
  if (target == nullptr || !frame_of(position, a, b, &f)) return -1;
  // Exactly one trim given is rejected with -1; both or neither are accepted.
  if (trim_given(trim_a) != trim_given(trim_b)) return -1;
  const bool trimmed = trim_given(trim_a);
  // With the placement's axis pointing down the trims are swapped, so the arc kept runs from trim
  // b to trim a in increasing parameter.
  if (trimmed && f.downward) std::swap(trim_a, trim_b);
  cartesian_point pa;
  cartesian_point pb;
  if (trimmed && (!trim_point(trim_a, f, &pa) || !trim_point(trim_b, f, &pb))) return -1;

  const discretisation_detail::point_evaluator eval = [&f](double t, cartesian_point* p) {
    conic_point(p, t, f.cx, f.cy, f.cz, f.a, f.b, f.theta);
  };
  polyline* q = new_polyline();
  std::vector<double> params;
  // params receives each point's parameter, which refine_by_bisection needs to split chords.
  discretisation_detail::fill_uniform(q, eval, 0.0, kConicStep, kConicStartPoints, &params);
  int ia = 0;
  int ib = kConicStartPoints;
  if (trimmed) {
    // Chords are located on the starting polygon, before refinement renumbers its points.
    ia = chord_index(*q, pa, 0);
    ib = chord_index(*q, pb, kConicStartPoints);
  }
  const std::vector<int> moved = discretisation_detail::refine_by_bisection(
      q, params, eval, {kConicTolerance, kConicMinInterval, kMaxDiscretisationPoints});
  if (ia == ib) {
    // Both trims on one chord: copy_range then adds nothing, and the result is just the two trim
    // points.
    ia = ib = moved[static_cast<std::size_t>(ia)];
  } else {
    ia = refined_chord_index(*q, moved, ia, pa);
    ib = refined_chord_index(*q, moved, ib, pb);
  }

  std::vector<cartesian_point*> points;
  if (!trimmed) {
    // The points move to the target, and Q's array is freed and emptied so that libere_polyline
    // below leaves them alone.
    points.assign(q->points, q->points + q->point_count);
    st_free(q->points);
    q->points = nullptr;
    q->point_count = 0;
  } else {
    points.push_back(planar_point(pa));
    const auto copy_range = [&](int from, int to) {
      for (int k = from; k < to; ++k) points.push_back(geometry_detail::copy_point(q->points[k]));
    };
    if (ia < ib) {
      // Chord k runs from point k-1 to point k, so trim a in chord ia is followed by point ia, and
      // point ib-1 precedes trim b in chord ib.
      copy_range(ia, ib);
    } else if (ib < ia) {
      // Across parameter 0: the last point of Q (at 2pi) is already its first.
      copy_range(ia, q->point_count);
      copy_range(1, ib);
    }
    points.push_back(planar_point(pb));
  }
  libere_polyline(q);
  discretisation_detail::set_polyline_points(target, points);
  return 0;
}

}  // namespace

// The ellipse (a cos t, b sin t) rotated by theta about (cx, cy) in the plane z = cz; t = 0 gives
// the centre plus a along direction theta.
void conic_point(cartesian_point* target, double t, double cx, double cy, double cz, double a, double b, double theta) {
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  target->x = c * a * std::cos(t) - s * b * std::sin(t) + cx;
  target->y = c * b * std::sin(t) + s * a * std::cos(t) + cy;
  target->z = cz;
}

int conic_to_polyline(polyline* target, const ellipse* conic, const trimming_select* trim_a,
                      const trimming_select* trim_b) {
  if (conic == nullptr) return -1;
  return polygonise(target, conic->position, conic->semi_axis_1, conic->semi_axis_2, trim_a, trim_b);
}

int conic_to_polyline(polyline* target, const circle* conic, const trimming_select* trim_a,
                      const trimming_select* trim_b) {
  if (conic == nullptr) return -1;
  // A circle is an ellipse with both semi-axes equal to its radius.
  return polygonise(target, conic->position, conic->radius, conic->radius, trim_a, trim_b);
}

}  // namespace ov
