// The releases of vectors, placements, points, representations and curves.
#include "release_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov {

using namespace release_detail;

// While the record is shared (use count above zero), decrements the count once and returns the
// record. Once the count is zero, frees the block and returns null. Callers store the result back
// into the field they released.
void* libere_simple(void* record) {
  if (record == nullptr) return nullptr;
  // The use count is read from an entity_header at the start of the block, so this works for any
  // record that begins with that header.
  auto* head = static_cast<entity_header*>(record);
  if (head->use_count != 0) {
    --head->use_count;
    return record;
  }
  // Unlike free_entity_block further down, free_any_entity_block is given no expected code.
  free_any_entity_block(record);
  return nullptr;
}

// These three records own no child records, so each is released through release_plain alone.
direction* libere_direction(direction* r) { return release_plain(r); }
cartesian_point* libere_cartesian_point(cartesian_point* r) { return release_plain(r); }
trimming_select* libere_trimming_select(trimming_select* r) { return release_plain(r); }

vector* libere_vector(vector* r) {
  // Storing a child release's result back into its field is the pattern used by every release in
  // this file.
  return release_record(r, [](vector& v) { v.orientation = libere_direction(v.orientation); });
}

placement_select* libere_placement(placement_select* r) {
  return release_record(r, [](placement_select& p) {
    // Releases the held placement by its own code when kind lies from axis1_placement to
    // axis2_placement_3d. Kind 0 holds nothing, and any other kind is only reported on the message
    // stream.
    if (p.kind >= axis1_placement::kCode && p.kind <= axis2_placement_3d::kCode)
      p.placement = release_entity(p.kind, p.placement);
    else if (p.kind != 0)
      vx_fprintf(message_stream(), "ERREUR liberation non prevue pour  %d dans [placement]\n", p.kind);
    // The point is released whatever the kind, including kind 0 and unexpected kinds.
    p.point = libere_cartesian_point(p.point);
  });
}
// Same release as libere_placement, under the name used for placement selects.
placement_select* libere_placement_select(placement_select* r) { return libere_placement(r); }

axis1_placement* libere_axis1_placement(axis1_placement* r) {
  return release_record(r, [](axis1_placement& a) {
    a.location = libere_cartesian_point(a.location);
    a.axis = libere_direction(a.axis);
  });
}

axis2_placement_2d* libere_axis2_placement_2d(axis2_placement_2d* r) {
  return release_record(r, [](axis2_placement_2d& a) {
    a.location = libere_cartesian_point(a.location);
    a.ref_direction = libere_direction(a.ref_direction);
  });
}

// The 3D placement owns one more direction than the 2D one: its axis.
axis2_placement_3d* libere_axis2_placement_3d(axis2_placement_3d* r) {
  return release_record(r, [](axis2_placement_3d& a) {
    a.location = libere_cartesian_point(a.location);
    a.ref_direction = libere_direction(a.ref_direction);
    a.axis = libere_direction(a.axis);
  });
}

transformation_operator_2d* libere_transformation_operator_2d(transformation_operator_2d* r) {
  return release_record(r, [](transformation_operator_2d& t) {
    t.axis1 = libere_direction(t.axis1);
    t.axis2 = libere_direction(t.axis2);
    t.local_origin = libere_cartesian_point(t.local_origin);
  });
}

transformation_operator_3d* libere_transformation_operator_3d(transformation_operator_3d* r) {
  return release_record(r, [](transformation_operator_3d& t) {
    t.axis1 = libere_direction(t.axis1);
    t.axis2 = libere_direction(t.axis2);
    t.local_origin = libere_cartesian_point(t.local_origin);
    t.axis3 = libere_direction(t.axis3);
  });
}

item_transform* libere_item_transform(item_transform* r) {
  return release_record(r, [](item_transform& t) {
    // The operator is released only for the two operator kinds, each after a cast to its own type;
    // other kinds leave it untouched. The record's own axes and origin are released in every case.
    if (t.kind == item_transform::kOperator2d)
      t.transform_operator = libere_transformation_operator_2d(static_cast<transformation_operator_2d*>(t.transform_operator));
    else if (t.kind == item_transform::kOperator3d)
      t.transform_operator = libere_transformation_operator_3d(static_cast<transformation_operator_3d*>(t.transform_operator));
    t.axis1 = libere_direction(t.axis1);
    t.axis2 = libere_direction(t.axis2);
    t.local_origin = libere_cartesian_point(t.local_origin);
  });
}

// --- points -------------------------------------------------------------------

point_on_curve* libere_point_on_curve(point_on_curve* r) {
  return release_record(r, [](point_on_curve& p) { p.basis_curve = libere_curve_entity(p.basis_curve); });
}

point_on_surface* libere_point_on_surface(point_on_surface* r) {
  return release_record(r, [](point_on_surface& p) { p.basis_surface = libere_surface_entity(p.basis_surface); });
}

degenerate_pcurve* libere_degenerate_pcurve(degenerate_pcurve* r) {
  return release_record(r, [](degenerate_pcurve& p) {
    p.basis_surface = libere_surface_entity(p.basis_surface);
    // The curve's definitional representation is released with the record, and through it its
    // items and its context.
    p.reference_to_curve = libere_definitional_representation(p.reference_to_curve);
  });
}

evaluated_degenerate_pcurve* libere_evaluated_degenerate_pcurve(evaluated_degenerate_pcurve* r) {
  return release_record(r, [](evaluated_degenerate_pcurve& p) {
    p.basis_surface = libere_surface_entity(p.basis_surface);
    p.reference_to_curve = libere_definitional_representation(p.reference_to_curve);
    p.equivalent_point = libere_cartesian_point(p.equivalent_point);
  });
}

point_replica* libere_point_replica(point_replica* r) {
  return release_record(r, [](point_replica& p) {
    p.parent_point = libere_point(p.parent_point);
    p.transformation = libere_item_transform(p.transformation);
  });
}

// --- representations ----------------------------------------------------------

representation_context* libere_representation_context(representation_context* r) {
  return release_record(r, [](representation_context& c) {
    // The two strings are arrays owned by the record, so they go through free_array rather than a
    // record release.
    free_array(c.context_identifier);
    free_array(c.context_type);
  });
}

context_pair* libere_context_pair(context_pair* r) {
  return release_record(r, [](context_pair& c) {
    free_array(c.context_identifier);
    free_array(c.context_type);
  });
}

definitional_representation* libere_definitional_representation(definitional_representation* r) {
  return release_record(r, [](definitional_representation& d) {
    // Items are released one by one through libere_representation_item, then the context.
    release_each(d.items, d.item_count, libere_representation_item);
    d.context = libere_representation_context(d.context);
  });
}

representation* libere_representation(representation* r) {
  return release_record(r, [](representation& d) {
    release_each(d.items, d.item_count, libere_representation_item);
    d.context = libere_representation_context(d.context);
  });
}

item_list* libere_item_list(item_list* r) {
  return release_record(r, [](item_list& l) { release_each(l.items, l.item_count, libere_representation_item); });
}

// --- lines and conics ---------------------------------------------------------

line* libere_line(line* r) {
  return release_record(r, [](line& l) {
    l.first_point = libere_cartesian_point(l.first_point);
    l.second_point = libere_cartesian_point(l.second_point);
    l.line_vector = libere_vector(l.line_vector);
  });
}

polyline* libere_polyline(polyline* r) {
  // Every vertex is passed to libere_cartesian_point together with the polyline.
  return release_record(r, [](polyline& p) { release_each(p.points, p.point_count, libere_cartesian_point); });
}

template <class Conic>
Conic* release_conic_record(Conic* r) {
  // Circle, ellipse, hyperbola and parabola share this body because each one owns only its
  // position.
  return release_record(r, [](Conic& c) { c.position = libere_axis2_placement(c.position); });
}
circle* libere_circle(circle* r) { return release_conic_record(r); }
ellipse* libere_ellipse(ellipse* r) { return release_conic_record(r); }
hyperbola* libere_hyperbola(hyperbola* r) { return release_conic_record(r); }
parabola* libere_parabola(parabola* r) { return release_conic_record(r); }

conic* libere_conic(conic* r) {
  return release_record(r, [](conic& c) {
    // Releases the subtype by its own code when that code lies from circle to parabola. Code 0
    // holds no subtype, other codes are reported, and the position is released in every case.
    if (c.code >= circle::kCode && c.code <= parabola::kCode)
      c.subtype = release_entity(c.code, c.subtype);
    else if (c.code != 0)
      vx_fprintf(message_stream(), "ERREUR liberation non prevue pour  %d dans [conic]\n", c.code);
    c.position = libere_axis2_placement(c.position);
  });
}

// --- B-spline curves ------------------------------------------------------------

template <class Curve>
Curve* release_bspline_head(Curve* r) {
  // Quasi-uniform, piecewise Bézier and Bézier curves own only their control points.
  return release_record(r, [](Curve& c) {
    release_each(c.control_points, c.control_point_count, libere_cartesian_point);
  });
}
quasi_uniform_curve* libere_quasi_uniform_curve(quasi_uniform_curve* r) { return release_bspline_head(r); }
piecewise_bezier_curve* libere_piecewise_bezier_curve(piecewise_bezier_curve* r) { return release_bspline_head(r); }
bezier_curve* libere_bezier_curve(bezier_curve* r) { return release_bspline_head(r); }

rational_bspline_curve* libere_rational_bspline_curve(rational_bspline_curve* r) {
  return release_record(r, [](rational_bspline_curve& c) {
    release_each(c.control_points, c.control_point_count, libere_cartesian_point);
    // The weight array is owned together with the points. nurbs_curve below adds to these the knot
    // arrays that bspline_curve_with_knots owns.
    free_array(c.weights);
  });
}

bspline_curve_with_knots* libere_bspline_curve_with_knots(bspline_curve_with_knots* r) {
  return release_record(r, [](bspline_curve_with_knots& c) {
    release_each(c.control_points, c.control_point_count, libere_cartesian_point);
    free_array(c.multiplicities);
    free_array(c.knots);
  });
}

nurbs_curve* libere_nurbs_curve(nurbs_curve* r) {
  return release_record(r, [](nurbs_curve& c) {
    release_each(c.control_points, c.control_point_count, libere_cartesian_point);
    free_array(c.multiplicities);
    free_array(c.knots);
    free_array(c.weights);
  });
}

bspline_curve* libere_bspline_curve(bspline_curve* r) {
  return release_record(r, [](bspline_curve& c) {
    // Releases only one of the two: the subtype when its kind is in the known range, or else the
    // record's own control points.
    if (c.kind >= quasi_uniform_curve::kCode && c.kind <= nurbs_curve::kCode)
      c.subtype = release_entity(c.kind, c.subtype);
    else
      release_each(c.control_points, c.control_point_count, libere_cartesian_point);
  });
}

// --- other curves ---------------------------------------------------------------

trimmed_curve* libere_trimmed_curve(trimmed_curve* r) {
  return release_record(r, [](trimmed_curve& t) {
    t.basis_curve = libere_curve_entity(t.basis_curve);
    // trim1 and trim2 each hold two trimming selects. Only entries of kind kPoint own a point; the
    // other kinds release nothing here.
    for (trimming_select* trims : {t.trim1, t.trim2})
      for (int i = 0; i < 2; ++i)
        if (trims[i].kind == trimming_select::kPoint) trims[i].point = libere_cartesian_point(trims[i].point);
  });
}

pcurve* libere_pcurve(pcurve* r) {
  return release_record(r, [](pcurve& p) {
    p.basis_surface = libere_surface_entity(p.basis_surface);
    p.reference_to_curve = libere_definitional_representation(p.reference_to_curve);
  });
}

curve_replica* libere_curve_replica(curve_replica* r) {
  return release_record(r, [](curve_replica& c) {
    c.parent_curve = libere_curve_entity(c.parent_curve);
    c.transformation = libere_item_transform(c.transformation);
  });
}

polynomial_segment* libere_polynomial_segment(polynomial_segment* r) {
  return release_record(r, [](polynomial_segment& s) {
    free_array(s.x);
    free_array(s.y);
    free_array(s.z);
  });
}

polynomial_curve* libere_polynomial_curve(polynomial_curve* r) {
  // Each segment owns its x, y and z coefficient arrays, which libere_polynomial_segment frees.
  return release_record(r, [](polynomial_curve& c) { release_each(c.segments, c.segment_count, libere_polynomial_segment); });
}

composite_curve_segment* libere_composite_curve_segment(composite_curve_segment* r) {
  return release_record(r, [](composite_curve_segment& s) { s.parent_curve = libere_curve_entity(s.parent_curve); });
}

reparametrised_segment* libere_reparametrised_segment(reparametrised_segment* r) {
  return release_record(r, [](reparametrised_segment& s) { s.parent_curve = libere_curve_entity(s.parent_curve); });
}

namespace {

// Mode 1: the segment's block alone, its curve select left to its owner.
composite_curve_segment* free_segment_block(composite_curve_segment* s) {
  // Frees the segment block, checked against its code. The select it points to and the curve
  // behind that select are left alone.
  free_entity_block(s, composite_curve_segment::kCode);
  return nullptr;
}

// Mode 2: the curve select's block too, but not the curve behind it.
composite_curve_segment* free_segment_and_select(composite_curve_segment* s) {
  // Frees the select block by code without releasing the curve it targets.
  if (s != nullptr) free_entity_block(s->parent_curve, select_ref::kCode);
  return free_segment_block(s);
}

}  // namespace

// Handles the use count itself rather than going through release_record, because what the segments
// own depends on ownership_mode.
composite_curve* libere_composite_curve(composite_curve* r) {
  if (r == nullptr) return nullptr;
  check_entity_tag(r, composite_curve::kCode);
  if (r->head.use_count != 0) {
    --r->head.use_count;
    return r;
  }
  // Mode 0 releases each segment fully, parent curve included. Mode 1 frees only the segment
  // blocks. Mode 2 frees the segment and select blocks but keeps the curves.
  switch (r->ownership_mode) {
    case 0: release_each(r->segments, r->segment_count, libere_composite_curve_segment); break;
    case 1: release_each(r->segments, r->segment_count, free_segment_block); break;
    case 2: release_each(r->segments, r->segment_count, free_segment_and_select); break;
    default: return nullptr;  // an unknown mode owns nothing that can be named
  }
  free_entity_block(r, composite_curve::kCode);
  return nullptr;
}

composite_curve_on_surface* libere_composite_curve_on_surface(composite_curve_on_surface* r) {
  return release_record(r, [](composite_curve_on_surface& c) {
    release_each(c.segments, c.segment_count, libere_composite_curve_segment);
  });
}

outer_boundary_curve* libere_outer_boundary_curve(outer_boundary_curve* r) {
  return release_record(r, [](outer_boundary_curve& c) {
    release_each(c.segments, c.segment_count, libere_composite_curve_segment);
  });
}

boundary_curve* libere_boundary_curve(boundary_curve* r) {
  return release_record(r, [](boundary_curve& c) {
    // The outer boundary is released only when kind names it, while the record's own segments are
    // released in every case.
    if (c.kind == outer_boundary_curve::kCode) c.outer = libere_outer_boundary_curve(c.outer);
    release_each(c.segments, c.segment_count, libere_composite_curve_segment);
  });
}

offset_curve_2d* libere_offset_curve_2d(offset_curve_2d* r) {
  return release_record(r, [](offset_curve_2d& c) { c.basis_curve = libere_curve_entity(c.basis_curve); });
}

offset_curve_3d* libere_offset_curve_3d(offset_curve_3d* r) {
  return release_record(r, [](offset_curve_3d& c) {
    c.basis_curve = libere_curve_entity(c.basis_curve);
    c.ref_direction = libere_direction(c.ref_direction);
  });
}

template <class Curve>
void release_curve_with_geometry(Curve& c) {
  // Shared by intersection curves, seam curves and the plain surface_curve case: releases the 3D
  // curve and then each associated pcurve or surface.
  c.curve_3d = libere_curve_entity(c.curve_3d);
  release_each(c.associated_geometry, c.associated_count, libere_pcurve_or_surface);
}

intersection_curve* libere_intersection_curve(intersection_curve* r) {
  return release_record(r, release_curve_with_geometry<intersection_curve>);
}

seam_curve* libere_seam_curve(seam_curve* r) { return release_record(r, release_curve_with_geometry<seam_curve>); }

surface_curve* libere_surface_curve(surface_curve* r) {
  return release_record(r, [](surface_curve& c) {
    // A subtype of intersection or seam kind is released as that type. Any other kind is released
    // as a surface curve holding its own 3D curve and associated geometry.
    if (c.kind == intersection_curve::kCode)
      c.subtype = libere_intersection_curve(static_cast<intersection_curve*>(c.subtype));
    else if (c.kind == seam_curve::kCode)
      c.subtype = libere_seam_curve(static_cast<seam_curve*>(c.subtype));
    else
      release_curve_with_geometry(c);
  });
}

}  // namespace ov
