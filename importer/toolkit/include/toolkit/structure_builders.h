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
// instance transform (kind 22 or 21). 0, or -1 with out untouched when the
// item has no detail.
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
// (end to start when reversed is 1) along the shorter arc, a point every
// pi/6. 0, or -1 with out untouched when the cylinder or plane is unplaced,
// the radius is 0, or the plane is parallel to the axis.
int section_polyline(const cylindrical_surface* cylinder, const plane* p, const cartesian_point* start,
                     const cartesian_point* end, int reversed, polyline* out);

}  // namespace ov
