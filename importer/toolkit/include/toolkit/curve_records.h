/*
 * Declares the plain records that hold parsed geometry: directions, vectors, placements and
 * transformation operators, points, representations, and the curve families from lines and conics
 * through B-splines to trimmed, composite, offset and surface curves. Records link to one another
 * in three ways: through typed pointers, through an untyped subtype or placement pointer whose
 * meaning a sibling kind field gives, or through select_ref pointers where the target may be one
 * of several records. Many records repeat another's fields in the same order, and the B-spline
 * families share a base struct. OV_CURVE_RECORDS lists every struct that has a kCode, and
 * OV_DECLARE_NEW_RECORD turns that list into one new_ constructor declaration per record.
 */
#pragma once
// The neutral records of vectors, placements, transformations, points,
// representations and curves, with their defaults.
//
// Each record's kCode is its entity code (or a private block tag, 1000 and
// up, for records that no select names); its default member initialisers are
// the defaults its constructor gives, so a record and its defaults cannot
// drift apart. Pointer fields own what they point to (see entity_release.h);
// counts precede their arrays; a grid is a pool array of pool rows.
#include "toolkit/entity_header.h"

namespace ov {

// These forward declarations let earlier records point at records defined further down; vector and
// the placements, for example, point at cartesian_point before its definition. A pointer member
// needs only an incomplete type.
struct cartesian_point;
struct definitional_representation;
struct composite_curve_segment;
struct polynomial_segment;

// --- vectors, placements, transformations ---------------------------------

struct direction {
  // A new direction is the zero vector; nothing in the record keeps x, y and z at unit length.
  static constexpr int kCode = 1;
  entity_header head;
  double x = 0.0, y = 0.0, z = 0.0;
};

struct vector {
  static constexpr int kCode = 2;
  entity_header head;
  direction* orientation = nullptr;
  double magnitude = 0.0;
};

struct placement_select {
  static constexpr int kCode = 10;
  entity_header head;
  int kind = 0;  // 11, 12 or 13
  // placement is untyped, and kind names the record behind it by that record's kCode: 11
  // axis1_placement, 12 axis2_placement_2d, 13 axis2_placement_3d. point is a separate field of
  // its own.
  void* placement = nullptr;
  cartesian_point* point = nullptr;
};

struct axis1_placement {
  static constexpr int kCode = 11;
  entity_header head;
  cartesian_point* location = nullptr;
  direction* axis = nullptr;
};

struct axis2_placement_2d {
  static constexpr int kCode = 12;
  entity_header head;
  cartesian_point* location = nullptr;
  direction* ref_direction = nullptr;
};

struct axis2_placement_3d {
  static constexpr int kCode = 13;
  entity_header head;
  cartesian_point* location = nullptr;
  direction* ref_direction = nullptr;  // local X
  direction* axis = nullptr;           // local Z
};

struct transformation_operator_2d {
  static constexpr int kCode = 1001;
  entity_header head;
  direction* axis1 = nullptr;
  direction* axis2 = nullptr;
  cartesian_point* local_origin = nullptr;
  // scale defaults to 1.0, not 0.0, here as in transformation_operator_3d and item_transform.
  double scale = 1.0;
};

struct transformation_operator_3d {
  static constexpr int kCode = 1002;
  // head, axis1, axis2, local_origin and scale run in the same order and types as in
  // transformation_operator_2d; axis3 is appended after scale.
  entity_header head;
  direction* axis1 = nullptr;
  direction* axis2 = nullptr;
  cartesian_point* local_origin = nullptr;
  double scale = 1.0;
  direction* axis3 = nullptr;
};

struct item_transform {
  static constexpr int kCode = 1003;
  // These are the kind values for transform_operator. They differ from the operators' own tags,
  // 1001 and 1002, so kind is never equal to either operator's kCode.
  static constexpr int kOperator2d = 21;
  static constexpr int kOperator3d = 22;
  entity_header head;
  int kind = 0;
  void* transform_operator = nullptr;
  // axis1 through scale repeat the operator fields in the same order, as fields of this record
  // alongside whatever transform_operator points at.
  direction* axis1 = nullptr;
  direction* axis2 = nullptr;
  cartesian_point* local_origin = nullptr;
  double scale = 1.0;
};

// --- points -----------------------------------------------------------------

struct cartesian_point {
  static constexpr int kCode = 30;
  entity_header head;
  // dimension defaults to 3. x, y and z are stored whatever the dimension, so z stays 0.0 unless
  // it is set. discretisation.h makes dimension-2 trim points for cut conics.
  int dimension = 3;
  double x = 0.0, y = 0.0, z = 0.0;
};

struct point_on_curve {
  static constexpr int kCode = 31;
  entity_header head;
  select_ref* basis_curve = nullptr;
  double parameter = 0.0;
};

struct point_on_surface {
  static constexpr int kCode = 32;
  entity_header head;
  select_ref* basis_surface = nullptr;
  double u = 0.0, v = 0.0;
};

struct degenerate_pcurve {
  // pcurve (140) has exactly these two fields in this order; evaluated_degenerate_pcurve appends
  // equivalent_point after them.
  static constexpr int kCode = 33;
  entity_header head;
  select_ref* basis_surface = nullptr;
  definitional_representation* reference_to_curve = nullptr;
};

struct evaluated_degenerate_pcurve {
  static constexpr int kCode = 34;
  entity_header head;
  select_ref* basis_surface = nullptr;
  definitional_representation* reference_to_curve = nullptr;
  cartesian_point* equivalent_point = nullptr;
};

struct point_replica {
  static constexpr int kCode = 35;
  entity_header head;
  // curve_replica has the same shape: a parent reached through a select, then an item_transform.
  select_ref* parent_point = nullptr;
  item_transform* transformation = nullptr;
};

// --- representations --------------------------------------------------------

struct representation_context {
  static constexpr int kCode = 1004;
  entity_header head;
  char* context_identifier = nullptr;
  char* context_type = nullptr;
  // context_pair has the same two strings in the same order but no dimension.
  int dimension = 0;
};

struct context_pair {
  static constexpr int kCode = 1005;
  entity_header head;
  char* context_identifier = nullptr;
  char* context_type = nullptr;
};

struct definitional_representation {
  static constexpr int kCode = 1006;
  entity_header head;
  // definitional_representation and representation have identical layouts and differ only in type
  // and tag. item_list (726) is the same count and items without a context.
  int item_count = 0;
  select_ref** items = nullptr;
  representation_context* context = nullptr;
};

struct representation {
  static constexpr int kCode = 1007;
  entity_header head;
  int item_count = 0;
  select_ref** items = nullptr;
  representation_context* context = nullptr;
};

struct item_list {
  static constexpr int kCode = 726;
  entity_header head;
  int item_count = 0;
  select_ref** items = nullptr;
};

// --- curves -----------------------------------------------------------------

struct line {
  static constexpr int kCode = 100;
  entity_header head;
  cartesian_point* first_point = nullptr;
  cartesian_point* second_point = nullptr;
  vector* line_vector = nullptr;
};

struct polyline {
  static constexpr int kCode = 101;
  entity_header head;
  int point_count = 0;
  // The list operations of discretisation.h (insert_list_entry, remove_list_entry,
  // remove_colinear_points) keep point_count equal to the number of entries in points.
  cartesian_point** points = nullptr;
};

// The position of a conic is a select of code 12 or 13.
struct circle {
  static constexpr int kCode = 111;
  entity_header head;
  select_ref* position = nullptr;
  double radius = 0.0;
};

struct ellipse {
  static constexpr int kCode = 112;
  entity_header head;
  select_ref* position = nullptr;
  double semi_axis_1 = 0.0, semi_axis_2 = 0.0;
};

struct hyperbola {
  static constexpr int kCode = 113;
  entity_header head;
  select_ref* position = nullptr;
  double semi_axis = 0.0, semi_imag_axis = 0.0;
};

struct parabola {
  static constexpr int kCode = 114;
  entity_header head;
  select_ref* position = nullptr;
  double focal_dist = 0.0;
};

// Select-shaped: the code (111 to 114) comes before the header.
struct conic {
  static constexpr int kCode = 1008;
  // code is an entity_code rather than an int. Because it precedes head, conic is the only record
  // here whose header is not its first member.
  entity_code code = 0;
  entity_header head;
  void* subtype = nullptr;
  select_ref* position = nullptr;
};

// The head shared by the B-spline curve families.
struct bspline_curve_head {
  // bspline_curve_head has no kCode and is absent from OV_CURVE_RECORDS, so no
  // new_bspline_curve_head is declared. It serves only as the base of codes 121 to 126.
  entity_header head;
  int degree = 0;
  int control_point_count = 0;
  cartesian_point** control_points = nullptr;
  // bspline_curve repeats these three defaults: curve_form 5, closed -1 and self_intersect -1.
  int curve_form = 5;
  int closed = -1;
  int self_intersect = -1;
};

struct quasi_uniform_curve : bspline_curve_head {
  // quasi_uniform_curve, piecewise_bezier_curve and bezier_curve add nothing but a code, so they
  // differ from one another only in type and kCode.
  static constexpr int kCode = 121;
};
struct piecewise_bezier_curve : bspline_curve_head {
  static constexpr int kCode = 122;
};
struct bezier_curve : bspline_curve_head {
  static constexpr int kCode = 123;
};

struct bspline_curve_with_knots : bspline_curve_head {
  static constexpr int kCode = 124;
  // The one knot_count sizes both multiplicities and knots.
  int knot_count = 0;
  int* multiplicities = nullptr;
  double* knots = nullptr;
  int knot_spec = 1;
};

struct rational_bspline_curve : bspline_curve_head {
  static constexpr int kCode = 125;
  // weights carries no count of its own. This record has weights but no knots.
  double* weights = nullptr;
};

struct nurbs_curve : bspline_curve_with_knots {
  static constexpr int kCode = 126;
  // nurbs_curve gets the knot fields by deriving from bspline_curve_with_knots and adds weights of
  // its own.
  double* weights = nullptr;
};

// Carries one of 121 to 126 (kind and subtype), or its own points.
struct bspline_curve {
  static constexpr int kCode = 127;
  entity_header head;
  // kind, subtype, extra1 and extra2 sit ahead of the control-point fields. bspline_curve
  // therefore does not line up with bspline_curve_head field for field, even though it shares the
  // last three defaults.
  int kind = 0;
  void* subtype = nullptr;
  int extra1 = 0;
  int extra2 = 0;
  int control_point_count = 0;
  cartesian_point** control_points = nullptr;
  int curve_form = 5;
  int closed = -1;
  int self_intersect = -1;
};

// kind 30: point holds the trim; kind 10000: parameter does; 0: empty.
struct trimming_select {
  static constexpr int kCode = 1009;
  // kPoint equals cartesian_point::kCode (30); kParameter is not the kCode of any record in this
  // header.
  static constexpr int kPoint = 30;
  static constexpr int kParameter = 10000;
  entity_header head;
  int kind = 0;
  cartesian_point* point = nullptr;
  double parameter = 0.0;
};

struct trimmed_curve {
  static constexpr int kCode = 130;
  entity_header head;
  select_ref* basis_curve = nullptr;
  // Each end is an array of two trimming_selects held by value. Array elements take the default
  // member initialisers, so every entry of a new trimmed curve starts at kind 0.
  trimming_select trim1[2];
  trimming_select trim2[2];
  int sense = 1;
  int master_representation = 2;
};

struct pcurve {
  static constexpr int kCode = 140;
  entity_header head;
  select_ref* basis_surface = nullptr;
  definitional_representation* reference_to_curve = nullptr;
};

struct curve_replica {
  static constexpr int kCode = 150;
  entity_header head;
  select_ref* parent_curve = nullptr;
  item_transform* transformation = nullptr;
};

struct polynomial_curve {
  static constexpr int kCode = 151;
  entity_header head;
  int dimension = 3;
  int extra1 = 0;
  int extra2 = 0;
  int segment_count = 0;
  polynomial_segment** segments = nullptr;
  double extra3 = 0.0;
  double extra4 = 0.0;
};

struct polynomial_segment {
  static constexpr int kCode = 1010;
  entity_header head;
  // x, y and z each point at an array. The single coefficient_count comes after them, so here,
  // unlike most records, the count follows its arrays.
  double* x = nullptr;
  double* y = nullptr;
  double* z = nullptr;
  int coefficient_count = 0;
  double t_start = 0.0, t_end = 0.0;
};

// Ownership mode: 0 the segments own their curves; 1 the segments are the
// composite's but their curve selects are not; 2 the curve selects are the
// composite's but the curves behind them are not.
struct composite_curve {
  static constexpr int kCode = 160;
  entity_header head;
  int ownership_mode = 0;
  int segment_count = 0;
  // composite_curve_on_surface and boundary_curve keep segment_count, segments and self_intersect
  // in this order but have no ownership_mode. outer_boundary_curve puts its extra field where
  // ownership_mode is.
  composite_curve_segment** segments = nullptr;
  int self_intersect = -1;
};

struct composite_curve_segment {
  static constexpr int kCode = 170;
  entity_header head;
  int transition = 1;
  int same_sense = 1;
  select_ref* parent_curve = nullptr;
};

struct reparametrised_segment {
  static constexpr int kCode = 171;
  entity_header head;
  int transition = 1;
  int same_sense = 1;
  select_ref* parent_curve = nullptr;
  // reparametrised_segment repeats composite_curve_segment's fields in the same order and appends
  // param_length.
  double param_length = 0.0;
};

struct composite_curve_on_surface {
  static constexpr int kCode = 161;
  entity_header head;
  int segment_count = 0;
  composite_curve_segment** segments = nullptr;
  int self_intersect = -1;
};

struct outer_boundary_curve {
  static constexpr int kCode = 163;
  entity_header head;
  int extra = 0;
  int segment_count = 0;
  composite_curve_segment** segments = nullptr;
  int self_intersect = -1;
};

// kind 162: an inner boundary; 163: it also holds the outer boundary.
struct boundary_curve {
  static constexpr int kCode = 162;
  entity_header head;
  int segment_count = 0;
  composite_curve_segment** segments = nullptr;
  int self_intersect = -1;
  int kind = 162;
  outer_boundary_curve* outer = nullptr;
};

struct offset_curve_2d {
  static constexpr int kCode = 180;
  entity_header head;
  select_ref* basis_curve = nullptr;
  double distance = 0.0;
  int self_intersect = -1;
};

struct offset_curve_3d {
  static constexpr int kCode = 181;
  entity_header head;
  select_ref* basis_curve = nullptr;
  double distance = 0.0;
  int self_intersect = -1;
  // offset_curve_3d is offset_curve_2d with ref_direction appended.
  direction* ref_direction = nullptr;
};

// Associated geometry: selects of code 140 (pcurve) or 237 (surface).
struct intersection_curve {
  static constexpr int kCode = 191;
  entity_header head;
  select_ref* curve_3d = nullptr;
  int associated_count = 0;
  select_ref** associated_geometry = nullptr;
  int master_representation = 0;
};

struct seam_curve {
  static constexpr int kCode = 192;
  entity_header head;
  select_ref* curve_3d = nullptr;
  int associated_count = 0;
  // seam_curve has exactly intersection_curve's fields; the two differ only in type and tag.
  select_ref** associated_geometry = nullptr;
  int master_representation = 0;
};

// kind 191 or 192 makes the record a carrier of that subtype.
struct surface_curve {
  static constexpr int kCode = 190;
  entity_header head;
  int kind = 0;
  void* subtype = nullptr;
  // After kind and subtype, surface_curve repeats the four fields of intersection_curve and
  // seam_curve in the same order.
  select_ref* curve_3d = nullptr;
  int associated_count = 0;
  select_ref** associated_geometry = nullptr;
  int master_representation = 0;
};

// The records above, for the constructor and release declarations.
#define OV_CURVE_RECORDS(X)                                                                              \
  X(direction) X(vector) X(placement_select) X(axis1_placement) X(axis2_placement_2d) X(axis2_placement_3d) \
  X(transformation_operator_2d) X(transformation_operator_3d) X(item_transform) X(cartesian_point)          \
  X(point_on_curve) X(point_on_surface) X(degenerate_pcurve) X(evaluated_degenerate_pcurve) X(point_replica) \
  X(representation_context) X(context_pair) X(definitional_representation) X(representation) X(item_list) \
  X(line) X(polyline) X(circle) X(ellipse) X(hyperbola) X(parabola) X(conic) X(quasi_uniform_curve)        \
  X(piecewise_bezier_curve) X(bezier_curve) X(bspline_curve_with_knots) X(rational_bspline_curve)          \
  X(nurbs_curve) X(bspline_curve) X(trimming_select) X(trimmed_curve) X(pcurve) X(curve_replica)           \
  X(polynomial_curve) X(polynomial_segment) X(composite_curve) X(composite_curve_segment)                 \
  X(reparametrised_segment) X(composite_curve_on_surface) X(boundary_curve) X(outer_boundary_curve)       \
  X(offset_curve_2d) X(offset_curve_3d) X(surface_curve) X(intersection_curve) X(seam_curve)

// For each name the macro expands to one constructor declaration; X(line), for example, gives
// line* new_line();. draughting_records.h applies the same macro to its own record lists.
#define OV_DECLARE_NEW_RECORD(name) name* new_##name();
OV_CURVE_RECORDS(OV_DECLARE_NEW_RECORD)

}  // namespace ov
