// Parameter-space curves mapped onto a surface as degree 1 rational B-splines
// through sampled surface points.
#include <cstdio>

#include "curve_points.h"
#include "geometry_support.h"
#include "toolkit/curve_evaluation.h"
#include "toolkit/discretisation.h"
#include "toolkit/entity_release.h"
#include "toolkit/nurbs_conversion.h"
#include "toolkit/surface_mapping.h"
#include "toolkit/vx_format.h"

namespace ov {

namespace {

// Writes a progress message to standard output through vx_fprintf.
void trace(const char* line) { vx_fprintf(stdout, line); }

// A rational surface that the caller owns (flag 0) is released with it.
struct owned_surface {
  nurbs_surface* surface = nullptr;
  // Starts at -1, so an owned_surface whose conversion never set the flag releases nothing.
  int flag = -1;
  // The destructor runs on every return path of the functions below, so their early returns need
  // no explicit release of the surface.
  ~owned_surface() {
    if (flag == 0) libere_nurbs_surface(surface);
  }
};

// Lines and B-spline codes 121 to 126 are the only curves sent to curve_to_nurbs here. Any other
// code is rejected before conversion.
bool has_rational_form(entity_code code) { return code == line::kCode || (code >= 121 && code <= 126); }

// The 2D curve's points in parameter space: the polyline itself, or the
// uniform discretisation of its rational form (new, released by the caller).
polyline* parameter_polyline(const select_ref* curve, bool* made) {
  *made = false;
  // A polyline is used in place and not copied, so *made stays false and the caller must not
  // release it.
  if (curve->code == polyline::kCode) return static_cast<polyline*>(curve->target);
  int flag = -1;
  nurbs_curve* rational = curve_to_nurbs(curve, &flag);
  if (rational == nullptr) return nullptr;
  trace("conversion de la nurbs 2d en polyline \n");
  select_ref rational_select;
  rational_select.code = nurbs_curve::kCode;
  rational_select.target = rational;
  polyline* samples = new_polyline();
  curve_to_polyline(&rational_select, samples);
  // The rational curve is needed only for sampling. It is released right afterwards when
  // curve_to_nurbs reports flag 0.
  if (flag == 0) libere_nurbs_curve(rational);
  *made = true;
  return samples;
}

}  // namespace

// Returns 0 with target set to a new NURBS curve, or -1 on any failure with target unchanged. The
// 2D curve's x and y are read as the surface's u and v.
int curve_on_surface_to_3d(const select_ref* curve2d, const select_ref* surface, select_ref* target) {
  if (target == nullptr) return -1;
  owned_surface rational;
  rational.surface = surface_to_nurbs(surface, &rational.flag);
  if (rational.surface == nullptr) return -1;
  trace("conversion de la curve 2d en nurbs \n");
  // Nested code 120 selects are followed to the curve they hold before its code is checked.
  const select_ref* curve = geometry_detail::innermost_select(const_cast<select_ref*>(curve2d));
  if (curve == nullptr || curve->target == nullptr ||
      (curve->code != polyline::kCode && !has_rational_form(curve->code)))
    return -1;
  bool made = false;
  polyline* flat = parameter_polyline(curve, &made);
  // Every parameter point must be present, because the lifting loop below reads each one without
  // checking.
  if (flat == nullptr || !geometry_detail::points_present(flat->points, flat->point_count)) {
    if (made) libere_polyline(flat);
    return -1;
  }

  polyline* lifted = new_polyline();
  lifted->point_count = flat->point_count;
  lifted->points = geometry_detail::pool_array<cartesian_point*>(geometry_detail::count_of(flat->point_count));
  trace("conversion de la polyline 2d en polyline 3d \n");
  // Built once, so the surface's knot vectors are expanded a single time for all samples.
  nurbs_surface_point_evaluator on_surface(rational.surface);
  for (int i = 0; i < flat->point_count; ++i) {
    lifted->points[i] = new_cartesian_point();
    // The lifted polyline gets one 3D point per parameter point, in the same order.
    on_surface.point_at(flat->points[i]->x, flat->points[i]->y, lifted->points[i]);
  }
  trace("conversion de la polyline 3d en nurbs 3d \n");
  nurbs_curve* result = new_nurbs_curve();
  // Both polylines are released whatever the result. On failure, the half-built result is released
  // as well.
  const int converted = polyline_to_nurbs(lifted, result);
  libere_polyline(lifted);
  if (made) libere_polyline(flat);
  if (converted != 0) {
    libere_nurbs_curve(result);
    return -1;
  }
  target->code = nurbs_curve::kCode;
  target->target = result;
  trace("fin de la conversion \n");
  return 0;
}

// Returns 0 when every segment converts, or -1 at the first failing segment. Segments converted
// before the failure stay in target and are counted in segment_count.
int composite_on_surface_to_3d(const composite_curve* composite2d, const select_ref* surface, composite_curve* target) {
  if (composite2d == nullptr || target == nullptr) return -1;
  owned_surface rational;
  rational.surface = surface_to_nurbs(surface, &rational.flag);
  if (rational.surface == nullptr) return -1;
  // Each segment receives this select of the rational surface built once here, not the original
  // surface select.
  select_ref shared;
  shared.code = nurbs_surface::kCode;
  shared.target = rational.surface;
  // A null segment array counts as zero segments, giving an empty target and a result of 0.
  const int count = composite2d->segments != nullptr ? composite2d->segment_count : 0;
  target->segments = geometry_detail::pool_array<composite_curve_segment*>(geometry_detail::count_of(count));
  target->segment_count = 0;
  for (int i = 0; i < count; ++i) {
    composite_curve_segment* segment = new_composite_curve_segment();
    segment->parent_curve = new_select_ref();
    const composite_curve_segment* source = composite2d->segments[i];
    if (source == nullptr || curve_on_surface_to_3d(source->parent_curve, &shared, segment->parent_curve) != 0) {
      // The failing segment and its new select are released before returning; the segment was
      // never stored in target.
      libere_composite_curve_segment(segment);
      return -1;
    }
    target->segments[target->segment_count++] = segment;
  }
  return 0;
}

}  // namespace ov
