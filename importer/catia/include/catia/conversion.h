#pragma once
// Conversion of the loaded model's entities into neutral records.
//
// Every converter takes (source, target, flag): with flag 0 the source is an
// index into the current inventory, with flag 1 an entity number. The target
// is a record the caller allocated; the converter fills it and allocates from
// the toolkit pool what the target owns.
//
// The entity's data is read through one conversion buffer (load, read, free
// before another converter runs) with the section cursor. Every count and
// index read from the data is checked against the data it indexes: an entity
// whose data does not hold together is reported in the reader report
// ("Entity #%d: inconsistent data") and left with its header and default
// geometry, never read past its data.
//
// The arc, DITTO and B-spline definitions are read as big-endian IEEE doubles
// whatever the model's float format, as the interrogation routines read them.
#include "toolkit/surface_records.h"

namespace ov::catia {

// The conversion buffer. 0, an interrogation error, or -1 without data words.
int load_entity_data(int number);
// The one section of that kind; 0 or an error (-1 when it is empty).
int load_entity_section(int number, int kind);
void free_entity_data();

void fill_header_from_catia(int number, entity_header* header);
int catia_line_font(int line_type);

// The entity number a (source, flag) pair names; -1 for an inventory index
// outside the inventory.
int source_entity(int source, int flag);

// Wireframe.
void convert_catia_point(int source, cartesian_point* target, int flag);
int convert_catia_line(int source, line* target, int flag);
void convert_edge_line(int source, line* target, int flag);
void convert_catia_plane(int source, plane* target, int flag);
int convert_catia_curve(int source, select_ref* target, int flag);
// 1 when the select was filled (its siblings' convention), else 0.
int convert_catia_nurbs_curve(int source, select_ref* target, int flag);
int convert_catia_edge(int source, composite_curve* target, int flag);
void read_catia_spline(int source, piecewise_bezier_curve* target, int flag);
void read_edge_spline(int source, piecewise_bezier_curve* target, int flag);
// The boundary arc's curve in the parameters of its surface (z = 0).
void read_boundary_pcurve(int number, piecewise_bezier_curve* target, int plane_flag, int flag);

// Surfaces and faces.
int convert_catia_surface(int source, patch_grid_surface* target, int flag);
int convert_catia_revolution_surface(int source, select_ref* target, int flag);
void convert_catia_face(int source, curve_bounded_surface* target, int flag);
// The 3D curve of a face's boundary arc (a type-249 record), or null.
select_ref* boundary_3d_curve(int arc);
void orient_boundary_pcurves(int count, select_ref** curves);
void clamp_boundary_pcurves(int count, select_ref** curves, const select_ref* basis);
void close_boundary_gaps(curve_bounded_surface* face);
// A face on a patch grid that closes on itself, bounded by two rims that each
// run round the whole turn (from one side of the grid across to the other,
// which is the same place): the rims become one outer boundary joined by the
// seam, run along twice (rim, seam, the other rim, the seam back), and the
// second rim's boundary goes. One rim whose grid closes at a point across
// from it (a cone's apex) becomes rim, seam, the point's side, the seam
// back. Any other face is left as it is.
void seam_whole_turn_boundaries(curve_bounded_surface* face);

// Solids, skins and DITTOs.
int convert_catia_solid(int source, int** faces, entity_header* header, int flag);
int convert_catia_skin(int source, int** faces, int flag);
int convert_catia_skin_d(int source, representation_map* target, int flag);
int convert_catia_ditto(int source, mapped_item* target, int flag);
void convert_ditto_detail(int owner, representation_map* map);
int ditto_child_count(int number);
void convert_ditto_child(int number, select_ref* target);

}  // namespace ov::catia
