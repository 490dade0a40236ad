#pragma once
// The neutral-model walker: one loaded and inventoried CATIA model turned
// into calls on a model writer.
//
// write_model goes through the inventory twice. The first pass makes one part
// per solid, skin and volume and one assembly component per DITTO instance;
// the second puts every remaining face and free surface into one extra part.
// Each item is converted into neutral records, written at once and released.
// Below it, a family of routines writes one neutral entity by its type code:
// faces as loops of boundary chains, B-spline surfaces as surface_data, DITTO
// instances as components with nested assembly levels and, in drawing mode
// only, curves and points as drawing entities.
//
// Inputs besides the inventory: the current configuration record, the output
// names (output_names.h) and the length factor (unit_factor). Progress and
// cancel go through the progress dialog: every progress step answers the
// cancel flag, and a cancelled walk makes no further writer call.
//
// Records passed in stay the caller's; the walker releases only what it
// converted itself.
#include <cstdio>

#include "toolkit/surface_records.h"
#include "writer/data_builders.h"
#include "writer/model_writer.h"

namespace ov::catia {

// 0 done, 1 cancelled.
int write_model(CModelWriter* writer);

// What the last write_model did not carry into documents, for the summary.
struct WalkTally {
  int wire = 0;      // points, lines, curves and edges: converted, not written
  int hidden = 0;    // no-show entities skipped (GetMaskedEntities 0)
  int left_out = 0;  // free faces and surfaces that could not be converted
  // After a walk the user stopped: the entities it had got past, counted as a
  // finished walk counts them for the messages (what it reports "not
  // process" left out); wire and hidden then count only those it got past.
  int processed = 0;
};
WalkTally last_walk_tally();

// One face with its outer loop and its holes.
void write_face(curve_bounded_surface* face, CModelWriter* writer);

// One entity by its select code, with the attributes the select passes to its
// record. The transform is handed to the draughting transforms (null: they do
// nothing). Answers the face count for a face, a cancel value for a DITTO or
// detail, the integer stack's depth for a code without a rule, else 0 or
// what the drawing facet's EndEntity answered.
int write_entity(select_ref* entity, transformation_operator_3d* transform, CModelWriter* writer);

// One curve by its code; the trims are trim blocks (two trimming selects each)
// or null. Answers EndEntity's result when a drawing entity was made, else 0.
int write_curve(select_ref* curve, trimming_select* trim1, trimming_select* trim2, CModelWriter* writer);

// Curve and point writers: nothing outside drawing mode; in drawing mode
// SetLayer(0), the entity, and EndEntity, whose result is answered.
int write_point(cartesian_point* point, CModelWriter* writer);
int write_line(line* entity, CModelWriter* writer);
int write_polyline(polyline* entity, CModelWriter* writer);
// An arc between the trims when both are given and differ by 1e-8 or more in
// x or in y; otherwise the whole circle.
int write_circle(circle* entity, cartesian_point* trim1, cartesian_point* trim2, CModelWriter* writer);
// The basis curve with the trimmed curve's trim blocks.
int write_trimmed_curve(trimmed_curve* curve, CModelWriter* writer);
// Codes 121 to 127, 140, 150 and 151 as one non-rational spline of the
// curve's rational B-spline form: points scaled and placed, weights dropped.
int write_spline_curve(select_ref* curve, CModelWriter* writer);
int write_pcurve(pcurve* curve, CModelWriter* writer);
// Every segment's curve, with the composite's attributes passed on.
void write_composite_segments(composite_curve* composite, CModelWriter* writer);
void write_boundary_segments(boundary_curve* boundary, CModelWriter* writer);

// One DITTO instance: 0, or the cancel value of its detail.
int write_component(mapped_item* item, CModelWriter* writer);
// One DITTO detail: 0, or a cancel value (the walk then stops at once, without
// closing calls).
int write_assembly(representation_map* map, CModelWriter* writer);

// Surface writers (record, an argument not read, writer): 1 when the writer
// made the surface, 0 when it refused it ("Error : can't create surface #%s "
// in the writer report) or the record's counts, grid or knots do not hold
// together (nothing is written).
int write_surface(bspline_surface_with_knots* surface, const void* unused, CModelWriter* writer);            // 231
int write_nurbs_surface(nurbs_surface* surface, const void* unused, CModelWriter* writer);                   // 236
int write_quasi_uniform_surface(quasi_uniform_surface* surface, const void* unused, CModelWriter* writer);   // 232
int write_rational_quasi_uniform_surface(rational_bspline_surface* surface, const void* unused,
                                         CModelWriter* writer);                                              // 235
int write_piecewise_bezier_surface(piecewise_bezier_surface* surface, const void* unused,
                                   CModelWriter* writer);                                                    // 233
int write_bezier_surface(bezier_surface* surface, const void* unused, CModelWriter* writer);                 // 234
int write_bounded_surface(bspline_surface* surface, const void* unused, CModelWriter* writer);               // 230
// Code 245, rebuilt as a piecewise Bezier surface; nothing while
// PARAMS_TO_BSPLINE is 0 and the first patch has at most 4 coefficients in u.
int write_patch_grid_surface(patch_grid_surface* grid, CModelWriter* writer);
// 222, 230 to 236, 245 and 250 by their writers; other codes nothing.
int write_surface_select(select_ref* surface, const void* unused, CModelWriter* writer);
// The parent surface select, its aux1 taken from the integer stack when the
// stack holds a value.
int write_wrapped_surface(surface_replica* replica, CModelWriter* writer);
int write_placed_surface(surface_replica* replica, CModelWriter* writer);

// The face's outer chain followed by its inner chains, each in parameter
// space and oriented: the outer one to turn counter-clockwise (reversed when
// its signed area is positive), the inner ones clockwise. A pool array of
// inner_count + 1 chains (null where a chain could not be made); the caller
// releases the chains and frees the array.
composite_curve** oriented_face_boundaries(curve_bounded_surface* face, int inner_count);

// Debugging dumps appended to a text file.
void dump_points(const char* file_name, const double* points, int count, int rational);
void dump_polyline(const char* file_name, const polyline* entity, const char* title);

// Appends the reader report, then the writer report, to the log; each report
// is read from its start, and left positioned at its end.
void merge_reports(std::FILE* log, std::FILE* reader_report, std::FILE* writer_report);

}  // namespace ov::catia
