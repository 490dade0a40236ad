#pragma once
// Neutral entities moved in place by a 3D transformation operator: points,
// directions, placements, curves, surfaces, faces, DITTO structures and
// draughting annotations. A transform rewrites the coordinates, directions
// and sizes the records hold; every routine returns at once for a null
// operator or record.
//
// Within one call, a record reached more than once (a curve shared by two
// segments, a point shared by two curves, a surface under two faces) moves
// once per operator. Separate calls know nothing of each other: a caller
// transforms the entities it owns.
//
// Points move by transform_point (p <- s R p + o). Directions turn by R
// alone. Lengths (radii, semi-axes, offsets, vector magnitudes, text sizes)
// are multiplied by |s|, so that a negative scale never makes them negative.
#include "toolkit/draughting_records.h"

namespace ov {

// --- basic records ----------------------------------------------------------------

void transform_direction(transformation_operator_3d* op, direction* d);
void transform_axis1_placement(transformation_operator_3d* op, axis1_placement* placement);
void transform_axis2_placement_3d(transformation_operator_3d* op, axis2_placement_3d* placement);
void transform_axis2_placement_2d(transformation_operator_3d* op, axis2_placement_2d* placement);
// A placement select of code 12 or 13.
void transform_placement_select(transformation_operator_3d* op, select_ref* placement);

// --- curves -----------------------------------------------------------------------

void transform_line(transformation_operator_3d* op, line* l);
void transform_polyline(transformation_operator_3d* op, polyline* p);
// A B-spline of codes 121 to 126: every control point; knots and weights
// stay.
void transform_curve_points(transformation_operator_3d* op, entity_code code, bspline_curve_head* curve);
// Code 127: the wrapped curve of codes 121 to 126, else its own points.
void transform_wrapped_curve(transformation_operator_3d* op, bspline_curve* curve);
// The whole placement turns with the conic (location, reference direction
// and axis); the radius or the semi-axes scale.
void transform_circle(transformation_operator_3d* op, circle* c);
void transform_ellipse(transformation_operator_3d* op, ellipse* e);
// The power coefficients themselves: the constant term moves as a point, the
// others turn and scale, so every arc keeps its parameter range.
void transform_polynomial_curve(transformation_operator_3d* op, polynomial_curve* curve);
// A trimmed conic whose parameter runs the other way once transformed (a
// mirror) has its sense inverted and its parameter trims t taken to 2pi - t,
// so that the same arc is kept; the point trims move; then the basis.
void transform_trimmed_curve(transformation_operator_3d* op, trimmed_curve* curve);
void transform_composite_curve(transformation_operator_3d* op, composite_curve* composite);
// Codes 100, 101, 111, 112, 120 (the nested select), 121 to 127, 130, 150,
// 151, 160; other codes are left alone.
void transform_curve_select(transformation_operator_3d* op, select_ref* curve);
// Code 150: the parent curve by the replica's own operator, then by op; the
// replica's operator becomes the identity.
void transform_placed_curve(transformation_operator_3d* op, curve_replica* replica);

// --- surfaces and faces -----------------------------------------------------------

// Codes 231 to 236: every point of the grid.
void transform_surface_points(transformation_operator_3d* op, entity_code code, bspline_surface_head* surface);
// Code 230: the wrapped surface of codes 231 to 236, else its own grid.
void transform_bounded_surface(transformation_operator_3d* op, bspline_surface* surface);
void transform_revolution_surface(transformation_operator_3d* op, surface_of_revolution* surface);
// The basis surface, then the 3D curves of every boundary; parameter-space
// curves stay.
void transform_face(transformation_operator_3d* op, curve_bounded_surface* face);
// Code 250: the parent surface by the replica's own operator, which then
// receives op's axes, origin and scale.
void transform_wrapped_surface(transformation_operator_3d* op, surface_replica* replica);
// Elementary surfaces (201 to 205), extrusions (211), revolutions (212),
// trimmed and offset surfaces (221, 240), faces (222), B-spline surfaces (230
// to 236), patch grids (245, rebuilt first as code 233) and replicas (250).
void transform_surface_select(transformation_operator_3d* op, select_ref* surface);

// --- structures --------------------------------------------------------------------

// Points, curves, surfaces, faces, DITTOs (261), details (262) and the
// draughting annotations (813, 816, 846, 852 to 857, 866, 869, 870).
void transform_entity(transformation_operator_3d* op, select_ref* entity);
// Kind 261: its mapped item; else every item (and those of a kind 260 set).
void transform_representation_map(transformation_operator_3d* op, representation_map* map);
// The DITTO's placement folded into its detail: the detail moves by the
// instance transform, then by op, and the instance transform becomes the
// identity. Every instance sharing the detail sees it moved.
void transform_mapped_item(transformation_operator_3d* op, mapped_item* item);
void transform_representation_item(transformation_operator_3d* op, select_ref* item);
void transform_representation_items(transformation_operator_3d* op, representation_map* map);

// A new operator applying b, then a: p -> a(b(p)) (the origin's z follows
// the plain formula whatever the view mode). Null when either is null; the
// caller owns the result.
transformation_operator_3d* compose_operators(const transformation_operator_3d* a, const transformation_operator_3d* b);

// --- draughting ------------------------------------------------------------------------

// Whether the text (first item) of a leader-directed callout (855) stays
// where it is while the rest moves: the bound configuration's TEXTE_TOMBRIL
// (off without one).
bool transform_keeps_leader_text();

void transform_annotation_text(transformation_operator_3d* op, composite_text* text);
void transform_dimension_curve(transformation_operator_3d* op, callout_curve* curve);
void transform_terminator(transformation_operator_3d* op, annotation_fill_area_occurrence* terminator);
// Callouts of codes 852 to 857 by their code.
void transform_dimension(transformation_operator_3d* op, entity_code code, void* callout);
void transform_callout_870(transformation_operator_3d* op, drawing_annotation* annotation);
void transform_dimension_846(transformation_operator_3d* op, annotation_symbol_occurrence* symbol);
void transform_placed_annotation(transformation_operator_3d* op, drawing_replica* replica);

}  // namespace ov
