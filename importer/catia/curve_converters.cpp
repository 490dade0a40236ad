// Curves (splines, arcs as circles or trimmed circles, B-splines) and edges
// as composite curves.
#include <cmath>
#include <numeric>

#include "catia/conversion.h"
#include "catia/interrogation.h"
#include "catia/model_load.h"
#include "conversion_support.h"
#include "toolkit/entity_release.h"

namespace ov::catia {
namespace {

constexpr int kLine = 246, kSpline = 247, kArc = 248;

// The plane's nine lengths by rows (O, U, V column-wise); false when its data
// cannot be read.
bool read_plane_frame(int plane_number, double m[9]) {
  // A load error returns false before any section data is held, so only a successful load is
  // followed by free_entity_data.
  if (load_entity_data(plane_number) != 0) return false;
  for (int i = 0; i < 9; ++i) m[i] = section_cursor().LengthDouble();
  // The cursor state is checked once, after all nine reads, so a failure at any one of them makes
  // the whole frame unreadable.
  const bool ok = section_cursor().ok();
  free_entity_data();
  return ok;
}

// The point O + a U + b V of the plane frame.
cartesian_point* frame_point(const double m[9], double a, double b) {
  // Each row of m is one coordinate of O, U and V, so a=2, b=0 gives O + 2U.
  return detail::new_point(m[0] + a * m[1] + b * m[2], m[3] + a * m[4] + b * m[5], m[6] + a * m[7] + b * m[8]);
}

int convert_arc(int number, select_ref* target) {
  double d[7] = {};
  int plane_number = 0, error = 0;
  // Of d, the code uses d[1] and d[2] as the centre in plane coordinates, d[3] as the radius, and
  // d[5] and d[6] as the two trimming angles.
  arc_definition(nullptr, &number, d, &plane_number, &error);
  if (error) return 0;
  double m[9];
  // A failed arc_definition returns silently, but a missing or unreadable plane is reported as
  // inconsistent data.
  if (plane_number <= 0 || !read_plane_frame(plane_number, m)) {
    detail::report_bad_data(number);
    return 0;
  }
  plane* frame = new_plane();
  // The plane is built only to obtain its axis placement; without one, nothing is kept.
  convert_catia_plane(plane_number, frame, 1);
  if (frame->position == nullptr) {
    libere_plane(frame);
    return 0;
  }
  circle* c = new_circle();
  copy_entity_header(&c->head, &target->head);
  c->position = new_select_ref();
  c->position->code = axis2_placement_3d::kCode;
  // The placement is detached before libere_plane so that freeing the plane leaves it to the
  // circle.
  axis2_placement_3d* position = frame->position;
  frame->position = nullptr;
  libere_plane(frame);
  // The plane's own origin is freed and replaced by the arc centre, so the circle is placed at O +
  // d[1] U + d[2] V.
  libere_cartesian_point(position->location);
  position->location = frame_point(m, d[1], d[2]);
  c->position->target = position;
  c->radius = d[3];
  // Both angles within 1e-8 of zero give a full circle; any other pair gives a trimmed circle.
  if (std::fabs(d[5]) < 1e-8 && std::fabs(d[6]) < 1e-8) {
    target->code = circle::kCode;
    target->target = c;
    return 1;
  }
  trimmed_curve* t = new_trimmed_curve();
  copy_entity_header(&t->head, &target->head);
  t->basis_curve = new_select_ref();
  t->basis_curve->code = circle::kCode;
  copy_entity_header(&t->basis_curve->head, &target->head);
  t->basis_curve->target = c;
  // Each trim holds two selects, the point on the circle at that angle and the angle itself. For
  // example, angle 0 gives the centre plus d[3] along U.
  trimming_select* trims[2] = {t->trim1, t->trim2};
  for (int i = 0; i < 2; ++i) {
    const double angle = d[5 + i];
    trims[i][0].kind = trimming_select::kPoint;
    trims[i][0].point = frame_point(m, d[1] + d[3] * std::cos(angle), d[2] + d[3] * std::sin(angle));
    trims[i][1].kind = trimming_select::kParameter;
    trims[i][1].parameter = angle;
  }
  t->master_representation = 0;
  target->code = trimmed_curve::kCode;
  target->target = t;
  return 1;
}

// Degree, counts, multiplicities and knots describe one B-spline.
bool nurbs_holds(const nurbs_curve_data& d) {
  // Negative counts are clamped to zero before the vector sizes are compared, so a negative count
  // cannot turn into a huge size.
  const auto points = static_cast<std::size_t>(std::max(d.point_count, 0));
  const auto knots = static_cast<std::size_t>(std::max(d.knot_count, 0));
  if (d.degree < 1 || d.point_count < d.degree + 1 || d.knot_count < 2) return false;
  if (d.points.size() != 3 * points || d.weights.size() != points || d.multiplicities.size() != knots ||
      d.knots.size() != knots)
    return false;
  long long sum = 0;
  for (std::size_t i = 0; i < knots; ++i) {
    // Written as !(>=) so that a NaN knot fails as well as a decreasing one.
    if (d.multiplicities[i] < 1 || (i > 0 && !(d.knots[i] >= d.knots[i - 1]))) return false;
    sum += d.multiplicities[i];
  }
  // The multiplicities must add up to points + degree + 1. For example, degree 3 with 4 points
  // needs a sum of 8, such as knots with multiplicities 4 and 4.
  return sum == static_cast<long long>(d.point_count) + d.degree + 1;
}

// Indexes d.points up to 3 * point_count, so d must first pass nurbs_holds.
void fill_knotted(const nurbs_curve_data& d, const entity_header& head, bspline_curve_with_knots* c) {
  copy_entity_header(&c->head, &head);
  c->degree = d.degree;
  c->control_point_count = d.point_count;
  c->control_points = detail::pool_array<cartesian_point*>(detail::count_of(d.point_count));
  for (int i = 0; i < d.point_count; ++i) {
    const auto at = static_cast<std::size_t>(3 * i);
    c->control_points[i] = detail::new_point(d.points[at], d.points[at + 1], d.points[at + 2]);
  }
  c->knot_count = d.knot_count;
  c->multiplicities = detail::pool_array<int>(detail::count_of(d.knot_count));
  c->knots = detail::pool_array<double>(detail::count_of(d.knot_count));
  for (int i = 0; i < d.knot_count; ++i) {
    c->multiplicities[i] = d.multiplicities[static_cast<std::size_t>(i)];
    c->knots[i] = d.knots[static_cast<std::size_t>(i)];
  }
}

}  // namespace

int convert_catia_curve(int source, select_ref* target, int flag) {
  const int number = source_entity(source, flag);
  fill_header_from_catia(number, &target->head);
  int type = 0, holder = 0, error = 0;
  curve_kind(nullptr, &number, &type, &holder, &error);
  if (error) return 0;
  // A type of 3 is accepted when its holder is a spline or an arc.
  if (type == kSpline || (type == 3 && holder == kSpline)) {
    auto* spline = new_piecewise_bezier_curve();
    read_catia_spline(number, spline, 1);
    target->code = piecewise_bezier_curve::kCode;
    target->target = spline;
    return 1;
  }
  if (type == 46) return convert_catia_nurbs_curve(number, target, 1);
  if (type != kArc && !(type == 3 && holder == kArc)) return 0;
  return convert_arc(number, target);
}

int convert_catia_nurbs_curve(int source, select_ref* target, int flag) {
  const int number = source_entity(source, flag);
  fill_header_from_catia(number, &target->head);
  int error = 0;
  nurbs_curve_data* d = read_nurbs_curve_data(nullptr, &number, &error);
  if (!d) return 0;
  // Whichever branch is taken, d is freed before returning, and bad data yields 0 after the
  // report.
  int result = 0;
  if (!nurbs_holds(*d)) {
    detail::report_bad_data(number);
  } else if (d->rational) {
    auto* c = new_nurbs_curve();
    fill_knotted(*d, target->head, c);
    c->weights = detail::pool_array<double>(detail::count_of(d->point_count));
    for (int i = 0; i < d->point_count; ++i) c->weights[i] = d->weights[static_cast<std::size_t>(i)];
    target->code = nurbs_curve::kCode;
    target->target = c;
    result = 1;
  } else {
    auto* c = new_bspline_curve_with_knots();
    fill_knotted(*d, target->head, c);
    target->code = bspline_curve_with_knots::kCode;
    target->target = c;
    result = 1;
  }
  free_nurbs_curve_data(d);
  return result;
}

int convert_catia_edge(int source, composite_curve* target, int flag) {
  const int edge = source_entity(source, flag);
  fill_header_from_catia(edge, &target->head);
  // The segments in chain order, at most one per directory entry.
  struct segment_ref {
    int number, type;
  };
  std::vector<segment_ref> segments;
  bool lookup_failed = false;
  int current = 0;
  // The walk is bounded by the number of directory entries, so a chain that loops back on itself
  // still ends.
  for (int guard = 0; guard < entry_count(); ++guard) {
    int next = 0, type = 0, last = 0, error = 0;
    next_edge_segment(nullptr, &edge, &current, &next, &type, &last, &error);
    if (error) {
      // Error -5007 ends the walk like a last segment. Any other error makes the edge fail even
      // when segments were collected.
      lookup_failed = error != -5007;
      break;
    }
    // Other segment types are passed over, but the walk continues through them.
    if (type == kLine || type == kSpline || type == kArc) segments.push_back({next, type});
    if (last) break;
    current = next;
  }
  // An edge with no usable segments returns 0 before target's segments are touched.
  if (segments.empty()) return 0;
  target->segment_count = 0;
  // The array is sized for every collected segment. segment_count counts only those converted, so
  // failed arcs leave unused slots at the end.
  target->segments = detail::pool_array<composite_curve_segment*>(segments.size());
  for (const segment_ref& s : segments) {
    composite_curve_segment* segment = new_composite_curve_segment();
    segment->transition = 1;
    segment->same_sense = 1;
    segment->parent_curve = new_select_ref();
    select_ref* curve = segment->parent_curve;
    if (s.type == kArc) {
      // An arc that cannot be converted drops only its own segment, and the rest of the edge is
      // still built.
      if (convert_catia_curve(s.number, curve, 1) == 0) {
        libere_composite_curve_segment(segment);
        continue;
      }
    } else if (s.type == kSpline) {
      auto* spline = new_piecewise_bezier_curve();
      read_edge_spline(s.number, spline, 1);
      curve->code = piecewise_bezier_curve::kCode;
      curve->target = spline;
    } else {
      line* l = new_line();
      convert_edge_line(s.number, l, 1);
      curve->code = line::kCode;
      curve->target = l;
    }
    target->segments[target->segment_count++] = segment;
  }
  // On a failed lookup the segments already built stay in target, yet the result is 0.
  return lookup_failed ? 0 : 1;
}

}  // namespace ov::catia
