// Reversal of curves in place, loop area and the orientation of chains.
#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/curve_ends.h"
#include "toolkit/face_boundaries.h"

namespace ov {

namespace {

// Bound on how deep reverse_at follows nested references; past it nothing more is reversed and the
// call answers false, so a chain of references that leads back to itself cannot recurse without
// end.
constexpr int kMaxDepth = 64;

// Null arrays and arrays of fewer than two items are left alone.
template <class T>
void reverse_array(T* items, int count) {
  if (items != nullptr && count > 1) std::reverse(items, items + count);
}

// Knots and multiplicities are reversed together so each knot keeps its multiplicity, then every
// knot is reflected about the former last one: knots 1, 2, 5 become 5, 2, 1 and then 0, 3, 4,
// still ascending, with the same span now starting at zero. A missing array or an empty knot list
// leaves the knots untouched.
void reverse_knots(bspline_curve_with_knots* c) {
  if (c->knots == nullptr || c->multiplicities == nullptr || c->knot_count < 1) return;
  reverse_array(c->multiplicities, c->knot_count);
  reverse_array(c->knots, c->knot_count);
  const double last = c->knots[0];  // the former last value
  for (int i = 0; i < c->knot_count; ++i) c->knots[i] = last - c->knots[i];
}

// Declared ahead because the segment and trim helpers below recurse into it.
bool reverse_at(select_ref* curve, int depth);

// The segment order is reversed first, then each segment's own curve, so the chain is walked from
// its old end. Null segments and segments without a parent curve take their new place but are not
// turned, and neither is a curve that reverse_at cannot reverse.
template <class Segments>
void reverse_segments(Segments& s, int depth) {
  if (s.segments == nullptr) return;
  if (s.segment_count > 1) reverse_array(s.segments, s.segment_count);
  for (int i = 0; i < s.segment_count; ++i)
    if (s.segments[i] != nullptr && s.segments[i]->parent_curve != nullptr)
      reverse_at(s.segments[i]->parent_curve, depth + 1);
}

// Trims follow a reversed basis: the ends exchange, and a parameter t of the
// old range [lo, hi] becomes lo' + (hi - t) on the reversed one.
void reverse_trims(trimmed_curve* t, double lo_after, double hi_before) {
  // The old end becomes the new start.
  std::swap(t->trim1, t->trim2);
  // Only parameter entries change, because a point entry names the same place in either direction.
  // With old range [0, 10] and a new lower bound of 0, parameter 3 becomes 7.
  for (trimming_select* trims : {t->trim1, t->trim2})
    for (int i = 0; i < 2; ++i)
      if (trims[i].kind == trimming_select::kParameter) trims[i].parameter = lo_after + (hi_before - trims[i].parameter);
}

// The range is read both before and after reversing the basis because reversing knots can move it:
// if it goes from [1, 5] to [0, 4], a trim at 2 maps to 0 + (5 - 2) = 3, the same distance from
// the other end. When the basis is not reversed, the trims stay as they are.
bool reverse_trimmed(trimmed_curve* t, int depth) {
  double lo = 0.0, hi = 0.0, lo_after = 0.0, hi_after = 0.0;
  curve_param_range(t->basis_curve, &lo, &hi);
  if (!reverse_at(t->basis_curve, depth + 1)) return false;  // a circle stays as it is
  curve_param_range(t->basis_curve, &lo_after, &hi_after);
  reverse_trims(t, lo_after, hi);
  return true;
}

// Answers whether anything was reversed.
bool reverse_at(select_ref* curve, int depth) {
  // A null reference, a missing target or too deep a nesting changes nothing.
  if (curve == nullptr || curve->target == nullptr || depth > kMaxDepth) return false;
  void* target = curve->target;
  switch (curve->code) {
    case line::kCode: {
      auto* l = static_cast<line*>(target);
      // A line swaps its two points and negates its direction, keeping the magnitude of its
      // vector.
      std::swap(l->first_point, l->second_point);
      if (l->line_vector != nullptr && l->line_vector->orientation != nullptr) {
        direction* d = l->line_vector->orientation;
        d->x = -d->x;
        d->y = -d->y;
        d->z = -d->z;
      }
      return true;
    }
    case polyline::kCode: {
      auto* p = static_cast<polyline*>(target);
      reverse_array(p->points, p->point_count);
      return true;
    }
    // These codes are read only through the common head, so only the control point order changes.
    case 121:
    case 122:
    case 123: {
      auto* b = static_cast<bspline_curve_head*>(target);
      reverse_array(b->control_points, b->control_point_count);
      return true;
    }
    case 124: {
      auto* b = static_cast<bspline_curve_with_knots*>(target);
      reverse_array(b->control_points, b->control_point_count);
      reverse_knots(b);
      return true;
    }
    case 125: {
      auto* b = static_cast<rational_bspline_curve*>(target);
      reverse_array(b->control_points, b->control_point_count);
      // Weights are reversed over the control point count, so each weight stays with its point.
      reverse_array(b->weights, b->control_point_count);
      return true;
    }
    case 126: {
      auto* b = static_cast<nurbs_curve*>(target);
      reverse_array(b->control_points, b->control_point_count);
      reverse_array(b->weights, b->control_point_count);
      reverse_knots(b);
      return true;
    }
    // The target is itself a reference, followed one level down.
    case 120: return reverse_at(static_cast<select_ref*>(target), depth + 1);
    // The depth is passed unchanged because reverse_trimmed adds the step when it recurses into
    // the basis.
    case trimmed_curve::kCode: return reverse_trimmed(static_cast<trimmed_curve*>(target), depth);
    // Replicas and offset curves reverse the curve they refer to; their own fields are not
    // changed.
    case curve_replica::kCode: return reverse_at(static_cast<curve_replica*>(target)->parent_curve, depth + 1);
    case offset_curve_3d::kCode: return reverse_at(static_cast<offset_curve_3d*>(target)->basis_curve, depth + 1);
    // Answers true even when some segments could not be reversed.
    case composite_curve::kCode: reverse_segments(*static_cast<composite_curve*>(target), depth); return true;
    case composite_curve_segment::kCode:
      return reverse_at(static_cast<composite_curve_segment*>(target)->parent_curve, depth + 1);
    // Any other code is left unchanged.
    default: return false;
  }
}

}  // namespace

// The result of reverse_at is dropped, so callers cannot tell whether anything turned.
void reverse_curve(select_ref* curve) { reverse_at(curve, 0); }

void reverse_composite_curve(composite_curve* composite) {
  if (composite != nullptr) reverse_segments(*composite, 0);
}

// Only the first boundary of the outer kind is reversed, and the search stops there even when it
// has no outer curve.
void reverse_outer_boundary(curve_bounded_surface* face) {
  if (face == nullptr || face->boundaries == nullptr) return;
  for (int i = 0; i < face->boundary_count; ++i) {
    boundary_curve* b = face->boundaries[i];
    if (b != nullptr && b->kind == outer_boundary_curve::kCode) {
      if (b->outer != nullptr) reverse_segments(*b->outer, 0);
      return;
    }
  }
}

// k is a zero-based index into the boundaries; an index out of range or an empty slot is ignored.
void reverse_boundary(curve_bounded_surface* face, int k) {
  if (face == nullptr || face->boundaries == nullptr || k < 0 || k >= face->boundary_count ||
      face->boundaries[k] == nullptr)
    return;
  reverse_segments(*face->boundaries[k], 0);
}

// Over consecutive control points of each segment it adds the trapezoid (q.y + p.y)(q.x - p.x) /
// 2, so only x and y count and the sign gives the turn: (0,0), (1,0), (1,1), (0,1), (0,0) sums to
// -1, and the clockwise order to +1. Only segments of codes 121, 122 and 126 contribute, and only
// through their control polygons; gaps between segments add nothing. Null input gives 0.
double composite_curve_area(const composite_curve* composite) {
  if (composite == nullptr || composite->segments == nullptr) return 0.0;
  double area = 0.0;
  for (int s = 0; s < composite->segment_count; ++s) {
    const composite_curve_segment* segment = composite->segments[s];
    const select_ref* c = segment != nullptr ? segment->parent_curve : nullptr;
    if (c == nullptr || c->target == nullptr || (c->code != 121 && c->code != 122 && c->code != 126)) continue;
    const auto* b = static_cast<const bspline_curve_head*>(c->target);
    if (b->control_points == nullptr) continue;
    for (int i = 0; i + 1 < b->control_point_count; ++i) {
      const cartesian_point* p = b->control_points[i];
      const cartesian_point* q = b->control_points[i + 1];
      if (p != nullptr && q != nullptr) area += (q->y + p->y) * (q->x - p->x) / 2.0;
    }
  }
  return area;
}

namespace {

struct ends {
  cartesian_point start;
  cartesian_point end;
};

select_ref* curve_of(composite_curve* c, int i) {
  return c->segments[i] != nullptr ? c->segments[i]->parent_curve : nullptr;
}

ends ends_of(composite_curve* c, int i) {
  ends e;
  curve_start_point(curve_of(c, i), &e.start);
  curve_end_point(curve_of(c, i), &e.end);
  return e;
}

// The number of coordinates compared: x and y, plus z when with_z is set.
int compared(bool with_z) { return with_z ? 3 : 2; }

double coordinate(const cartesian_point& p, int k) { return k == 0 ? p.x : (k == 1 ? p.y : p.z); }

// A sum of absolute coordinate differences, not a Euclidean distance: (0,0,5) to (1,2,0) gives 3
// in the plane and 8 with z.
double gap(const cartesian_point& a, const cartesian_point& b, bool with_z) {
  double sum = 0.0;
  for (int k = 0; k < compared(with_z); ++k) sum += std::fabs(coordinate(a, k) - coordinate(b, k));
  return sum;
}

// How near p comes to either end of a curve.
double gap_to(const cartesian_point& p, const ends& curve, bool with_z) {
  return std::min(gap(p, curve.start, with_z), gap(p, curve.end, with_z));
}

// A chain of fewer than two segments is left as it is. Every comparison is strict, so a tie leaves
// a curve unturned.
void orient_chain(composite_curve* c, bool with_z) {
  if (c == nullptr || c->segments == nullptr || c->segment_count < 2) return;
  const int n = c->segment_count;
  {
    // The first runs on to the second: its end is the one nearer the second.
    // Nearness, not a fixed distance, tells it for parts of any size and for
    // ends left a little apart.
    const ends first = ends_of(c, 0);
    const ends second = ends_of(c, 1);
    if (gap_to(first.start, second, with_z) < gap_to(first.end, second, with_z)) reverse_curve(curve_of(c, 0));
  }
  // The end of the first curve, after it may have turned.
  cartesian_point e = ends_of(c, 0).end;
  for (int i = 1; i < n; ++i) {
    const ends here = ends_of(c, i);
    // A later curve is turned when its end lies nearer the previous end than its start does.
    if (gap(here.end, e, with_z) < gap(here.start, e, with_z)) reverse_curve(curve_of(c, i));
    e = ends_of(c, i).end;  // as it ends now (a circle does not turn round)
  }
  // The second curve may have turned in the loop, so the first is checked again against the start
  // the second now has; if the first's start is nearer to it, the first turns so that its end
  // leads into the second.
  const ends first = ends_of(c, 0);
  const cartesian_point s1 = ends_of(c, 1).start;
  if (gap(first.start, s1, with_z) < gap(first.end, s1, with_z)) reverse_curve(curve_of(c, 0));
}

}  // namespace

// The plane version ignores z.
void orient_curve_chain(composite_curve* composite) { orient_chain(composite, false); }
void orient_curve_chain_3d(composite_curve* composite) { orient_chain(composite, true); }

}  // namespace ov
