#pragma once
// Composite neutral structures made from simpler records: transformation
// operators from placements, DITTO details with their placement folded in,
// surfaces of revolution for the analytic surfaces, a bounded planar patch,
// the polyline of a plane-cylinder section, and the element lists that
// regroup draughting records. Every record comes from the pool; a builder
// that fills a caller's record replaces what it fills (releasing what was
// there).
#include "toolkit/draughting_records.h"

namespace ov {

// --- operators and placements ---------------------------------------------------

// The axes of a placement select (12: from its reference direction, axis 3
// (0, 0, 1); 13: from its axis and reference direction, the axis negated in
// place first when the select's aux3 is 1); origin (0, 0, 0); scale 1.0.
// 0, or -1 with op untouched for another code or a missing placement.
int operator_from_placement(select_ref* placement, transformation_operator_3d* op);

// As above over a 3D placement (the axis negated in place first when the
// placement's aux3 is 1); the origin is the placement's location.
int operator_from_axis_placement(axis2_placement_3d* placement, transformation_operator_3d* op);

// A curve to be moved along a direction by a length.
struct curve_offset {
  select_ref* curve = nullptr;
  double length = 0.0;
  const direction* along = nullptr;
};
// Moves the curve by along x (length / |along|) (nothing for a direction of
// length 0) and answers it.
select_ref* offset_curve_along(const curve_offset& offset);

// Kind 21: the 2D operator becomes a new 3D one (its header, axes, origin and
// scale, axis 3 (0, 0, 1)) and the item transform kind 22. Other kinds stay.
void item_transform_to_3d(item_transform* transform);

// out (kind 262) takes over the mapped item's detail items (the detail is
// left without items) with the mapped item's header, and moves them by the
// instance transform (kind 22 or 21). A detail that other DITTOs still hold
// (use_count above 0) keeps its items, which out then shares (each select's
// use_count + 1) and which move for every holder, as transform_mapped_item
// moves them. 0, or -1 with out untouched when the item has no detail.
int detail_from_mapped_item(mapped_item* item, representation_map* out);

// --- surfaces of revolution ---------------------------------------------------------
//
// Each fills out (its header initialised, its previous fields released) with
// an axis placement at the surface's location and a generatrix; 0, or -1 with
// out untouched when the source has no placement.

// The axis is the cylinder's axis; the generatrix the line from first to
// second.
int cylinder_to_revolution(const cylindrical_surface* cylinder, const cartesian_point* first,
                           const cartesian_point* second, surface_of_revolution* out);
// The axis is the cone's axis; the generatrix the line from the point at the
// radius on the reference direction to the apex (a unit step along the
// generatrix when the cone has no apex or the radius is 0).
int cone_to_revolution(const conical_surface* cone, surface_of_revolution* out);
// The axis is the sphere's reference direction; the generatrix the half
// circle of the sphere's radius on its own placement, parameters 0 to pi.
int sphere_to_revolution(const spherical_surface* sphere, surface_of_revolution* out);
// The axis is the torus axis; the generatrix the circle of the minor radius
// centred at the major radius from the axis, in the plane of the axis.
int torus_to_revolution(const toroidal_surface* torus, surface_of_revolution* out);

// --- planar patch and section ---------------------------------------------------------

// The box (first, second; ordered per coordinate, then enlarged by 20, both
// points changed) projected onto the plane as a degree 1 x 1 patch of 2 x 2
// control points in out. 0, or -1 with out untouched when the plane has no
// placement or no usable normal.
int plane_patch_in_box(const plane* p, cartesian_point* first, cartesian_point* second, quasi_uniform_surface* out);

// The polyline of the section of the cylinder by the plane from start to end
// along the shorter arc (half a turn goes the positive way about the axis), a
// point every pi/6, its points in the order end to start when reversed is 1.
// Angles come from the cylinder's own frame and the points are solved along
// its axis, so any placement works, not only axis-aligned ones. 0, or -1 with out untouched when the cylinder or plane is unplaced,
// the radius is 0, or the plane is parallel to the axis.
int section_polyline(const cylindrical_surface* cylinder, const plane* p, const cartesian_point* start,
                     const cartesian_point* end, int reversed, polyline* out);

// --- draughting element lists -----------------------------------------------------------
//
// Each regroups the records of a draughting source into out, a geometric set
// whose items are the elements: 866 a text, 816 a callout curve, 813 a
// terminator, 852 to 857 a whole dimension. out first takes the source's
// header (its own owners kept) and loses the items it held. Elements share
// the source's records (each use_count + 1), so that source and out are
// released each on its own; a text item (844 or 864) becomes a composite text
// (866) of its one element. The source's items are numbered from 1; an item
// that is missing, or whose record is not of the element's kind, is left out.
// Each answers 0, or -1 with out untouched for a source that is not a
// draughting callout (codes 852 to 857).

// The annotation's text as element 0, an 816 element per callout curve, then
// its items unchanged (each select shared).
int callout_elements(drawing_annotation* source, geometric_set* out);
// The curves of items 2 and 3.
int two_curve_elements(entity_code code, void* source, geometric_set* out);
// The curve of item 2.
int single_curve_element(entity_code code, void* source, geometric_set* out);
// With the configuration's XALDE set, one element holding the whole source;
// else the text (item 1), the curves of items 4 and 5, then the terminators
// of items 2 and 3, each terminator's aux3 set to 11.
int dimension_elements(entity_code code, void* source, geometric_set* out);
// The curves of items 2 and 3, then the terminators of items 4 and 5 (aux3
// set to 11).
int two_curve_dimension_elements(entity_code code, void* source, geometric_set* out);
// The text (item 1), then the terminator of item 2.
int terminator_element(entity_code code, void* source, geometric_set* out);
// The text (item 1), the curves of items 4 and 5, then the terminators of
// items 2 and 3 (a missing item 2 lets item 3 come first).
int leader_elements(entity_code code, void* source, geometric_set* out);
// The text (item 1), then the records of items 2 to n that an element can
// hold (curves and terminators).
int note_elements(entity_code code, void* source, geometric_set* out);
// The text (item 1) and the record of item 2.
int text_and_item_elements(entity_code code, void* source, geometric_set* out);
// The text (item 1); then, when the configuration's COUL_TXT_COT is set and
// the curve of item 2 is a two-point line or polyline one of whose points
// coincides with the text's place, that one curve (items 2 and the last
// exchanged in the source when it is the last item's curve that reaches the
// text), else the curves of items 2 and 3; then the terminators of items 4
// and 5 (aux3 set to 11).
int diameter_dimension_elements(entity_code code, void* source, geometric_set* out);

// A hatched area over the boundary polyline: out (a fill area occurrence)
// gets the source's header, a fill style (832) named "%d" of the source's
// aux3 - 30 whose hatching (835) runs at the toolkit's quarter pi, its
// spacing the distance of boundary points 0 and 2 and its reference at point
// 0; and a curve list (847) of one polyline through the boundary points 0, 2,
// 4, ..., then back down the odd ones. -1 with out untouched for fewer than
// three points.
int hatch_elements(const polyline* boundary, annotation_fill_area_occurrence* out);

}  // namespace ov
