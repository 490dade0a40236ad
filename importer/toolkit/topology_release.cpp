// The releases of the topology and solid records and their selects.
#include "release_support.h"

namespace ov {

using namespace release_detail;

// Adjacent literals join the family name into one format at compile time, with one %d for a
// number; the macro is undefined at the end of the file.
#define OV_MESSAGE(family) "ERREUR liberation non prevue pour  %d dans [" family "]\n"

// For records owning a single child: the member is passed to its release function inside
// release_record and the returned pointer is stored back in the same member.
template <class T, class Field>
T* release_single(T* r, Field T::*field, Field (*release)(Field)) {
  return release_record(r, [field, release](T& t) { t.*field = release(t.*field); });
}

// The vertex point's only child is its point, released through libere_point.
vertex_point* libere_vertex_point(vertex_point* r) { return release_single(r, &vertex_point::point, libere_point); }

// The vertices are the select's own whatever its kind.
edge_select* libere_edge_select(edge_select* r) {
  return release_record(r, [](edge_select& s) {
    // Kind pairs are inclusive ranges, as one-kind pairs such as {878, 878} show; the edge choice
    // covers 310 and 311, and the edge message is the format for any other kind.
    release_choice(s, {{{310, 311}}, OV_MESSAGE("edge")});
    s.start = libere_vertex_point(s.start);
    s.end = libere_vertex_point(s.end);
  });
}

edge_curve* libere_edge_curve(edge_curve* r) {
  return release_record(r, [](edge_curve& e) {
    // The edge curve owns both end vertices and its curve, and releases all three.
    e.start = libere_vertex_point(e.start);
    e.end = libere_vertex_point(e.end);
    e.edge_geometry = libere_curve_entity(e.edge_geometry);
  });
}

oriented_edge* libere_oriented_edge(oriented_edge* r) {
  return release_record(r, [](oriented_edge& e) {
    e.start = libere_vertex_point(e.start);
    e.end = libere_vertex_point(e.end);
    // The element is an edge select, so its own start and end vertices are released through it as
    // well, apart from the oriented edge's.
    e.edge_element = libere_edge_select(e.edge_element);
  });
}

// No message is passed here, unlike the loop select's call.
edge_pair_select* libere_edge_pair_select(edge_pair_select* r) { return release_kind_select(r, {{{310, 311}}}); }

path* libere_path(path* r) {
  // A path owns its edge selects, each released through libere_edge_select.
  return release_record(r, [](path& p) { release_list(p.edges, libere_edge_select); });
}

path_list* libere_path_list(path_list* r) {
  // Each path goes through libere_path, so the list's release reaches every edge of every path.
  return release_record(r, [](path_list& p) { release_list(p.paths, libere_path); });
}

// --- loops and faces -----------------------------------------------------------------

vertex_loop* libere_vertex_loop(vertex_loop* r) {
  return release_single(r, &vertex_loop::vertex, libere_vertex_point);
}

edge_loop* libere_edge_loop(edge_loop* r) {
  return release_record(r, [](edge_loop& l) { release_list(l.edges, libere_oriented_edge); });
}

poly_loop* libere_poly_loop(poly_loop* r) {
  // A poly loop's polygon is a list of cartesian points.
  return release_record(r, [](poly_loop& l) { release_list(l.polygon, libere_cartesian_point); });
}

loop_select* libere_loop_select(loop_select* r) {
  // Loops cover kinds 320 to 322.
  return release_kind_select(r, {{{320, 322}}, OV_MESSAGE("loop")});
}

loop_holder* libere_loop_holder(loop_holder* r) { return release_single(r, &loop_holder::loop, libere_loop_select); }

face_bound* libere_face_bound(face_bound* r) {
  return release_record(r, [](face_bound& b) {
    // The holder's loop select and the bound's own select are separate children, each released.
    b.outer_bound = libere_loop_holder(b.outer_bound);
    b.bound = libere_loop_select(b.bound);
  });
}

face_select* libere_face_select(face_select* r) {
  return release_record(r, [](face_select& s) {
    // The chosen face record, kinds 332 to 335, goes first, then the select's own bounds.
    release_choice(s, {{{332, 335}}, OV_MESSAGE("face")});
    release_list(s.bounds, libere_face_bound);
  });
}

// Shared by face_surface and advanced_face, which both hold a bounds list and a face_geometry
// surface.
template <class Face>
Face* release_geometric_face(Face* r) {
  return release_record(r, [](Face& f) {
    release_list(f.bounds, libere_face_bound);
    f.face_geometry = libere_surface_entity(f.face_geometry);
  });
}
face_surface* libere_face_surface(face_surface* r) { return release_geometric_face(r); }
advanced_face* libere_advanced_face(advanced_face* r) { return release_geometric_face(r); }

oriented_face* libere_oriented_face(oriented_face* r) {
  return release_record(r, [](oriented_face& f) {
    release_list(f.bounds, libere_face_bound);
    f.face_element = libere_face_select(f.face_element);
  });
}

subface* libere_subface(subface* r) {
  return release_record(r, [](subface& f) {
    release_list(f.bounds, libere_face_bound);
    // The parent face is a face select, so its bounds and chosen face record are released with it.
    f.parent_face = libere_face_select(f.parent_face);
  });
}

face_kind_select* libere_face_kind_select(face_kind_select* r) {
  // Three kinds: 332, 333 and 335; 334 is not in the list.
  return release_kind_select(r, {{{332, 333}, {335, 335}}});
}

// --- shells ------------------------------------------------------------------------------

vertex_shell* libere_vertex_shell(vertex_shell* r) { return release_single(r, &vertex_shell::loop, libere_vertex_loop); }

wire_shell* libere_wire_shell(wire_shell* r) {
  return release_record(r, [](wire_shell& s) { release_list(s.loops, libere_loop_select); });
}

open_shell* libere_open_shell(open_shell* r) {
  // Open and closed shells have the same body: each releases its list of face selects.
  return release_record(r, [](open_shell& s) { release_list(s.faces, libere_face_select); });
}

closed_shell* libere_closed_shell(closed_shell* r) {
  return release_record(r, [](closed_shell& s) { release_list(s.faces, libere_face_select); });
}

// The release of the inner shell is passed in, so one body serves the open and closed oriented
// shells; faces go first, then the shell.
template <int Tag, class Shell>
oriented_shell_record<Tag, Shell>* release_oriented_shell(oriented_shell_record<Tag, Shell>* r,
                                                          Shell* (*release)(Shell*)) {
  return release_record(r, [release](oriented_shell_record<Tag, Shell>& s) {
    release_list(s.faces, libere_face_select);
    s.shell = release(s.shell);
  });
}
oriented_open_shell* libere_oriented_open_shell(oriented_open_shell* r) {
  return release_oriented_shell(r, libere_open_shell);
}
oriented_closed_shell* libere_oriented_closed_shell(oriented_closed_shell* r) {
  return release_oriented_shell(r, libere_closed_shell);
}

// 343 (an oriented shell without a record here) frees nothing more.
shell_select* libere_shell_select(shell_select* r) { return release_kind_select(r, {{{340, 342}, {344, 344}}}); }

shell_pair_select* libere_shell_pair_select(shell_pair_select* r) {
  return release_record(r, [](shell_pair_select& s) {
    // Only kinds 342 and 344 are chosen; the faces list is then released whatever the kind.
    release_choice(s, {{{342, 342}, {344, 344}}});
    release_list(s.faces, libere_face_select);
  });
}

closed_or_open_shell_select* libere_closed_or_open_shell_select(closed_or_open_shell_select* r) {
  return release_kind_select(r, {{{342, 342}, {344, 344}}});
}

oriented_edge_list* libere_oriented_edge_list(oriented_edge_list* r) {
  return release_record(r, [](oriented_edge_list& l) { release_list(l.edges, libere_oriented_edge); });
}

edge_list_select* libere_edge_list_select(edge_list_select* r) {
  return release_record(r, [](edge_list_select& s) {
    // The second range holds just the code of oriented_edge_list.
    release_choice(s, {{{321, 321}, {oriented_edge_list::kCode, oriented_edge_list::kCode}}});
    release_list(s.edges, libere_oriented_edge);
  });
}

shell_select_list* libere_shell_select_list(shell_select_list* r) {
  return release_record(r, [](shell_select_list& l) { release_list(l.shells, libere_shell_select); });
}

shell_pair_select_list* libere_shell_pair_select_list(shell_pair_select_list* r) {
  return release_record(r, [](shell_pair_select_list& l) { release_list(l.shells, libere_shell_pair_select); });
}

shell_list_select* libere_shell_list_select(shell_list_select* r) {
  // One inclusive range from the code of shell_select_list to that of shell_pair_select_list.
  return release_kind_select(r, {{{shell_select_list::kCode, shell_pair_select_list::kCode}}});
}

topological_item_select* libere_topological_item_select(topological_item_select* r) {
  // Eight separate ranges; kinds between them are outside the list.
  return release_kind_select(r, {{{300, 300},
                                  {312, 313},
                                  {323, 323},
                                  {330, 330},
                                  {336, 336},
                                  {340, 341},
                                  {346, 346},
                                  {362, 362}}});
}

topological_item_list* libere_topological_item_list(topological_item_list* r) {
  return release_record(r, [](topological_item_list& l) { release_list(l.items, libere_topological_item_select); });
}

// --- solids ------------------------------------------------------------------------------

brep_with_voids* libere_brep_with_voids(brep_with_voids* r) {
  return release_record(r, [](brep_with_voids& b) {
    // The outer shell first, then each void through libere_oriented_closed_shell, which also
    // releases the void's faces and inner closed shell.
    b.outer = libere_closed_shell(b.outer);
    release_list(b.voids, libere_oriented_closed_shell);
  });
}

faceted_brep* libere_faceted_brep(faceted_brep* r) {
  return release_single(r, &faceted_brep::outer, libere_closed_shell);
}

manifold_solid_brep* libere_manifold_solid_brep(manifold_solid_brep* r) {
  return release_record(r, [](manifold_solid_brep& b) {
    // Kinds 390 and 391 are chosen before the outer shell goes.
    release_choice(b, {{{390, 391}}});
    b.outer = libere_closed_shell(b.outer);
  });
}

solid_model_select* libere_solid_model_select(solid_model_select* r) {
  // Solid models cover 392, 393 and 878.
  return release_kind_select(r, {{{392, 393}, {878, 878}}});
}

boolean_operand_select* libere_boolean_operand_select(boolean_operand_select* r) {
  // Operands take the wider range 871 to 879 beside 392 and 393.
  return release_kind_select(r, {{{392, 393}, {871, 879}}});
}

// 877 and 878 free nothing more.
constructive_select* libere_constructive_select(constructive_select* r) {
  return release_kind_select(r, {{{871, 876}, {879, 879}}});
}

// Primitives are 871 to 876 only, without the 879 that constructive selects add.
primitive_select* libere_primitive_select(primitive_select* r) { return release_kind_select(r, {{{871, 876}}}); }

solid_replica* libere_solid_replica(solid_replica* r) {
  return release_record(r, [](solid_replica& s) {
    // The parent solid and its transformation are both owned by the replica.
    s.parent_solid = libere_solid_model_select(s.parent_solid);
    s.transformation = libere_transformation_operator_3d(s.transformation);
  });
}

// Each primitive owns one placement or point, released through release_single.
sphere* libere_sphere(sphere* r) { return release_single(r, &sphere::centre, libere_point); }
block* libere_block(block* r) { return release_single(r, &block::position, libere_axis2_placement); }
right_angular_wedge* libere_right_angular_wedge(right_angular_wedge* r) {
  return release_single(r, &right_angular_wedge::position, libere_axis2_placement);
}
torus* libere_torus(torus* r) { return release_single(r, &torus::position, libere_axis1_placement); }
right_circular_cone* libere_right_circular_cone(right_circular_cone* r) {
  return release_single(r, &right_circular_cone::position, libere_axis1_placement);
}
right_circular_cylinder* libere_right_circular_cylinder(right_circular_cylinder* r) {
  return release_single(r, &right_circular_cylinder::position, libere_axis1_placement);
}
half_space_solid* libere_half_space_solid(half_space_solid* r) {
  // The half space's base surface goes through the general surface release.
  return release_single(r, &half_space_solid::base_surface, libere_surface_entity);
}
csg_solid* libere_csg_solid(csg_solid* r) { return release_single(r, &csg_solid::tree_root, libere_constructive_select); }

boolean_result* libere_boolean_result(boolean_result* r) {
  return release_record(r, [](boolean_result& b) {
    // Both operands are released the same way, first then second.
    b.first_operand = libere_boolean_operand_select(b.first_operand);
    b.second_operand = libere_boolean_operand_select(b.second_operand);
  });
}

face_surface_holder* libere_face_surface_holder(face_surface_holder* r) {
  // Holders each wrap one owned record and are released like any single-child record.
  return release_single(r, &face_surface_holder::held, libere_face_surface);
}
direction_holder* libere_direction_holder(direction_holder* r) {
  return release_single(r, &direction_holder::held, libere_direction);
}
axis1_placement_holder* libere_axis1_placement_holder(axis1_placement_holder* r) {
  return release_single(r, &axis1_placement_holder::held, libere_axis1_placement);
}
point_holder* libere_point_holder(point_holder* r) {
  return release_single(r, &point_holder::held, libere_cartesian_point);
}
// The inner holder releases its point in turn, so one call releases both levels.
point_holder_holder* libere_point_holder_holder(point_holder_holder* r) {
  return release_single(r, &point_holder_holder::held, libere_point_holder);
}

#undef OV_MESSAGE

}  // namespace ov
