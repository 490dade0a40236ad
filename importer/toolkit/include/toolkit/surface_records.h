/*
 * Each record opens with an entity_header and a static kCode, pointer fields start null and counts
 * at 0, so a default record is an empty one of its code. The B-spline surfaces of codes 231 to 236
 * share bspline_surface_head by inheritance: code that takes the head reads degrees, counts and
 * the control grid of any of them alike, and nurbs_surface (236) extends the 231 record with
 * weights, so it can also be read as one with knots. Wrapper records (210, 230, 262) hold a kind
 * and an untyped subtype that only the kind tells how to read. The closing list runs
 * OV_DECLARE_NEW_RECORD once for each record named in it.
 */
#pragma once
// The neutral surface records and the structure records (geometric set,
// mapped item, representation map) of a DITTO and its detail, with their
// defaults; the conventions of curve_records.h.
#include "toolkit/curve_records.h"

namespace ov {

// These are declared ahead because rectangular_composite_surface, patch_grid_surface and
// mapped_item point to them before their definitions.
struct surface_patch;
struct polynomial_patch;
struct representation_map;

// --- elementary surfaces ------------------------------------------------------

struct plane {
  static constexpr int kCode = 201;
  entity_header head;
  int kind = 0;
  axis2_placement_3d* position = nullptr;
};

struct cylindrical_surface {
  static constexpr int kCode = 202;
  entity_header head;
  axis2_placement_3d* position = nullptr;
  double radius = 0.0;
};

struct conical_surface {
  static constexpr int kCode = 203;
  entity_header head;
  axis2_placement_3d* position = nullptr;
  double radius = 0.0;
  double semi_angle = 0.0;
};

struct spherical_surface {
  static constexpr int kCode = 204;
  entity_header head;
  axis2_placement_3d* position = nullptr;
  double radius = 0.0;
};

struct toroidal_surface {
  static constexpr int kCode = 205;
  entity_header head;
  axis2_placement_3d* position = nullptr;
  double major_radius = 0.0;
  double minor_radius = 0.0;
};

// --- swept surfaces ---------------------------------------------------------

// kind 211 or 212 names the subtype.
struct swept_surface {
  static constexpr int kCode = 210;
  entity_header head;
  int kind = 0;
  void* subtype = nullptr;
  select_ref* swept_curve = nullptr;
};

struct linear_extrusion {
  static constexpr int kCode = 211;
  entity_header head;
  select_ref* swept_curve = nullptr;
  vector* extrusion = nullptr;
};

struct surface_of_revolution {
  static constexpr int kCode = 212;
  entity_header head;
  select_ref* swept_curve = nullptr;
  axis1_placement* axis_position = nullptr;
};

struct two_curve_surface {
  static constexpr int kCode = 213;
  entity_header head;
  select_ref* first_curve = nullptr;
  select_ref* second_curve = nullptr;
  int extra = 0;
  // Each range defaults to the unit interval [0, 1].
  double range1[2] = {0.0, 1.0};
  double range2[2] = {0.0, 1.0};
  double range3[2] = {0.0, 1.0};
};

// --- bounded surfaces -------------------------------------------------------

struct rectangular_composite_surface {
  static constexpr int kCode = 220;
  entity_header head;
  int u_count = 0;
  int v_count = 0;
  // u_count arrays, each of v_count patch pointers.
  surface_patch*** patches = nullptr;  // [u][v]
};

struct rectangular_trimmed_surface {
  static constexpr int kCode = 221;
  entity_header head;
  select_ref* basis_surface = nullptr;
  // The bounds default to the unit square, both senses to 1.
  double u1 = 0.0, u2 = 1.0, v1 = 0.0, v2 = 1.0;
  int u_sense = 1;
  int v_sense = 1;
};

struct curve_bounded_surface {
  static constexpr int kCode = 222;
  entity_header head;
  select_ref* basis_surface = nullptr;
  int boundary_count = 0;
  boundary_curve** boundaries = nullptr;
  int implicit_outer = 1;
};

struct surface_patch {
  static constexpr int kCode = 223;
  entity_header head;
  select_ref* parent_surface = nullptr;
  int u_transition = 1;
  int v_transition = 1;
  int u_sense = 1;
  int v_sense = 1;
};

// --- B-spline surfaces ------------------------------------------------------

struct bspline_surface_head {
  entity_header head;
  int u_degree = 0;
  int v_degree = 0;
  int u_count = 0;
  int v_count = 0;
  // u_count arrays of v_count point pointers; counts and degrees come from CATIA files and are
  // checked (bspline_shape_valid needs count >= degree + 1 in each direction) before any point is
  // read.
  cartesian_point*** control_points = nullptr;  // [u][v]
  int surface_form = 10;
  int u_closed = -1;
  int v_closed = -1;
  int self_intersect = -1;
};

struct quasi_uniform_surface : bspline_surface_head {
  static constexpr int kCode = 232;
};
struct piecewise_bezier_surface : bspline_surface_head {
  static constexpr int kCode = 233;
};
struct bezier_surface : bspline_surface_head {
  static constexpr int kCode = 234;
};

struct rational_bspline_surface : bspline_surface_head {
  static constexpr int kCode = 235;
  // Same [u][v] shape as the control grid; this form has no stored knots, and
  // quasi_uniform_surface_to_knotted drops these weights.
  double** weights = nullptr;  // [u][v]
};

// Knots are stored as distinct values with multiplicities, each value array holding its knot count
// of entries; knot_data_consistent requires the multiplicities to add to count + degree + 1, e.g.
// degree 2 with 4 points needs 7, as values 0, 1, 2 with multiplicities 3, 1, 3.
struct bspline_surface_with_knots : bspline_surface_head {
  static constexpr int kCode = 231;
  int u_knot_count = 0;
  int v_knot_count = 0;
  int* u_multiplicities = nullptr;
  int* v_multiplicities = nullptr;
  double* u_knots = nullptr;
  double* v_knots = nullptr;
  int knot_spec = 1;
};

struct nurbs_surface : bspline_surface_with_knots {
  static constexpr int kCode = 236;
  // One weight per control point, in the control grid's [u][v] shape.
  double** weights = nullptr;  // [u][v]
};

// Carries one of 231 to 236 (kind and subtype), or its own grid.
struct bspline_surface {
  static constexpr int kCode = 230;
  // The fields after the header do not follow bspline_surface_head's layout (kind, subtype and
  // three extras come before the counts), so this record cannot be read through the head.
  entity_header head;
  int kind = 0;
  void* subtype = nullptr;
  int extra1 = 0;
  int extra2 = 0;
  int extra3 = 0;
  int u_count = 0;
  int v_count = 0;
  cartesian_point*** control_points = nullptr;  // [u][v]
  int surface_form = 10;
  int u_closed = -1;
  int v_closed = -1;
  int self_intersect = -1;
};

// --- other surfaces -----------------------------------------------------------

struct offset_surface {
  static constexpr int kCode = 240;
  entity_header head;
  select_ref* basis_surface = nullptr;
  double distance = 0.0;
  int self_intersect = -1;
};

struct patch_grid_surface {
  static constexpr int kCode = 245;
  entity_header head;
  int dimension = 3;
  int extra1 = 0;
  int extra2 = 0;
  int u_count = 0;
  int v_count = 0;
  polynomial_patch*** patches = nullptr;  // [u][v]
  // Unlike the curve-surface ranges above, these bounds default to 0, 0.
  double u_start = 0.0, u_end = 0.0, v_start = 0.0, v_end = 0.0;
};

// Coefficient grids [first count][second count]: rows run along v, columns
// along u.
struct polynomial_patch {
  static constexpr int kCode = 1011;
  entity_header head;
  double** x = nullptr;
  double** y = nullptr;
  double** z = nullptr;
  // Each of x, y and z is a grid of first_count rows by second_count columns; the polynomial
  // rebuild raises a patch with fewer coefficients to the common degree by zero higher ones.
  int first_count = 0;
  int second_count = 0;
  int extra1 = 0;
  int extra2 = 0;
  double u_start = 0.0, u_end = 0.0, v_start = 0.0, v_end = 0.0;
};

struct surface_replica {
  static constexpr int kCode = 250;
  entity_header head;
  select_ref* parent_surface = nullptr;
  transformation_operator_3d* transformation = nullptr;
};

// The recognised analytic form first, the form it came from second.
struct surface_alternatives {
  static constexpr int kCode = 251;
  entity_header head;
  select_ref* analytic = nullptr;
  select_ref* original = nullptr;
};

// --- structure ----------------------------------------------------------------

struct geometric_set {
  static constexpr int kCode = 260;
  entity_header head;
  int item_count = 0;
  select_ref** items = nullptr;
};

struct mapped_item {
  static constexpr int kCode = 261;
  entity_header head;
  representation_map* mapping_source = nullptr;
  item_transform* mapping_target = nullptr;
  int extra = 0;
};

// kind 260 or 261 names the subtype; 262 uses the record's own items.
struct representation_map {
  static constexpr int kCode = 262;
  entity_header head;
  int kind = 0;
  void* subtype = nullptr;
  int item_count = 0;
  // The record's own items, read when kind is 262.
  select_ref** items = nullptr;
  int extra1 = 0;
  int extra2 = 0;
};

// A surface record is only declared through OV_DECLARE_NEW_RECORD when its name appears in this
// list.
#define OV_SURFACE_RECORDS(X)                                                                            \
  X(plane) X(cylindrical_surface) X(conical_surface) X(spherical_surface) X(toroidal_surface)              \
  X(swept_surface) X(linear_extrusion) X(surface_of_revolution) X(two_curve_surface)                      \
  X(rectangular_composite_surface) X(rectangular_trimmed_surface) X(curve_bounded_surface) X(surface_patch) \
  X(bspline_surface) X(bspline_surface_with_knots) X(quasi_uniform_surface) X(piecewise_bezier_surface)   \
  X(bezier_surface) X(rational_bspline_surface) X(nurbs_surface) X(offset_surface) X(patch_grid_surface)  \
  X(polynomial_patch) X(surface_replica) X(surface_alternatives) X(geometric_set) X(mapped_item)           \
  X(representation_map)

OV_SURFACE_RECORDS(OV_DECLARE_NEW_RECORD)

}  // namespace ov
