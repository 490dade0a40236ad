// The releases of surfaces and of the structure records.
#include "release_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov {

using namespace release_detail;

// Shared by the five elementary surfaces below, it releases only the position placement. As with
// every field in this file, the pointer returned by the release is written back into the field.
template <class Surface>
Surface* release_elementary(Surface* r) {
  return release_record(r, [](Surface& s) { s.position = libere_axis2_placement_3d(s.position); });
}
plane* libere_plane(plane* r) { return release_elementary(r); }
cylindrical_surface* libere_cylindrical_surface(cylindrical_surface* r) { return release_elementary(r); }
conical_surface* libere_conical_surface(conical_surface* r) { return release_elementary(r); }
spherical_surface* libere_spherical_surface(spherical_surface* r) { return release_elementary(r); }
toroidal_surface* libere_toroidal_surface(toroidal_surface* r) { return release_elementary(r); }

// --- swept surfaces ---------------------------------------------------------

swept_surface* libere_sweep_surface(swept_surface* r) {
  // Only linear_extrusion and surface_of_revolution subtypes are released. Kind 0 means no subtype
  // and passes quietly, while any other kind prints a message and leaves the subtype in place. The
  // swept curve is released in every case.
  return release_record(r, [](swept_surface& s) {
    if (s.kind == linear_extrusion::kCode || s.kind == surface_of_revolution::kCode)
      s.subtype = release_entity(s.kind, s.subtype);
    else if (s.kind != 0)
      vx_fprintf(message_stream(), "ERREUR liberation non prevue pour  %d dans [sweep surface]\n", s.kind);
    s.swept_curve = libere_curve_entity(s.swept_curve);
  });
}
// The same release under the swept_surface name.
swept_surface* libere_swept_surface(swept_surface* r) { return libere_sweep_surface(r); }

linear_extrusion* libere_linear_extrusion(linear_extrusion* r) {
  return release_record(r, [](linear_extrusion& s) {
    s.swept_curve = libere_curve_entity(s.swept_curve);
    s.extrusion = libere_vector(s.extrusion);
  });
}

surface_of_revolution* libere_surface_of_revolution(surface_of_revolution* r) {
  return release_record(r, [](surface_of_revolution& s) {
    s.swept_curve = libere_curve_entity(s.swept_curve);
    s.axis_position = libere_axis1_placement(s.axis_position);
  });
}

two_curve_surface* libere_two_curve_surface(two_curve_surface* r) {
  return release_record(r, [](two_curve_surface& s) {
    s.first_curve = libere_curve_entity(s.first_curve);
    s.second_curve = libere_curve_entity(s.second_curve);
  });
}

// --- bounded surfaces -------------------------------------------------------

rectangular_composite_surface* libere_rectangular_composite_surface(rectangular_composite_surface* r) {
  return release_record(r, [](rectangular_composite_surface& s) {
    // Releases the u_count by v_count patch grid, each patch through libere_surface_patch.
    release_grid(s.patches, s.u_count, s.v_count, libere_surface_patch);
  });
}

rectangular_trimmed_surface* libere_rectangular_trimmed_surface(rectangular_trimmed_surface* r) {
  return release_record(r, [](rectangular_trimmed_surface& s) { s.basis_surface = libere_surface_entity(s.basis_surface); });
}

curve_bounded_surface* libere_curve_bounded_surface(curve_bounded_surface* r) {
  return release_record(r, [](curve_bounded_surface& s) {
    s.basis_surface = libere_surface_entity(s.basis_surface);
    // The basis surface goes first, then each of the boundary_count boundary curves.
    release_each(s.boundaries, s.boundary_count, libere_boundary_curve);
  });
}

surface_patch* libere_surface_patch(surface_patch* r) {
  // A patch's parent goes through the bounded-surface release, not the general surface one.
  return release_record(r, [](surface_patch& s) { s.parent_surface = libere_bounded_surface_entity(s.parent_surface); });
}

// --- B-spline surfaces ------------------------------------------------------

template <class Surface>
void release_control_grid(Surface& s) {
  // Each of the u_count by v_count control points is released; the rational, knotted and NURBS
  // releases all start from this.
  release_grid(s.control_points, s.u_count, s.v_count, libere_cartesian_point);
}

template <class Surface>
Surface* release_bspline_surface_head(Surface* r) {
  // Quasi-uniform, piecewise Bezier and Bezier surfaces release only the control grid.
  return release_record(r, release_control_grid<Surface>);
}
quasi_uniform_surface* libere_quasi_uniform_surface(quasi_uniform_surface* r) { return release_bspline_surface_head(r); }
piecewise_bezier_surface* libere_piecewise_bezier_surface(piecewise_bezier_surface* r) {
  return release_bspline_surface_head(r);
}
bezier_surface* libere_bezier_surface(bezier_surface* r) { return release_bspline_surface_head(r); }

rational_bspline_surface* libere_rational_bspline_surface(rational_bspline_surface* r) {
  return release_record(r, [](rational_bspline_surface& s) {
    release_control_grid(s);
    // The weights grid is freed with u_count alone as its row count, while the points go through
    // release_grid with both counts.
    free_grid(s.weights, s.u_count);
  });
}

template <class Surface>
void release_knotted_grid(Surface& s) {
  // After the points, both knot vectors and both multiplicity arrays are freed.
  release_control_grid(s);
  free_array(s.u_multiplicities);
  free_array(s.u_knots);
  free_array(s.v_multiplicities);
  free_array(s.v_knots);
}

bspline_surface_with_knots* libere_bspline_surface_with_knots(bspline_surface_with_knots* r) {
  return release_record(r, release_knotted_grid<bspline_surface_with_knots>);
}

nurbs_surface* libere_nurbs_surface(nurbs_surface* r) {
  return release_record(r, [](nurbs_surface& s) {
    // NURBS adds the weights to the knotted release, with the same u_count row count.
    release_knotted_grid(s);
    free_grid(s.weights, s.u_count);
  });
}

bspline_surface* libere_bspline_surface(bspline_surface* r) {
  return release_record(r, [](bspline_surface& s) {
    // A kind from bspline_surface_with_knots::kCode through nurbs_surface::kCode hands the whole
    // release to the subtype and leaves this record's own control grid alone. Any other kind
    // releases the record's own grid and leaves the subtype untouched.
    if (s.kind >= bspline_surface_with_knots::kCode && s.kind <= nurbs_surface::kCode)
      s.subtype = release_entity(s.kind, s.subtype);
    else
      release_control_grid(s);
  });
}

// --- other surfaces -----------------------------------------------------------

offset_surface* libere_offset_surface(offset_surface* r) {
  return release_record(r, [](offset_surface& s) { s.basis_surface = libere_surface_entity(s.basis_surface); });
}

polynomial_patch* libere_polynomial_patch(polynomial_patch* r) {
  return release_record(r, [](polynomial_patch& p) {
    // The three coefficient grids are each freed with first_count rows.
    free_grid(p.x, p.first_count);
    free_grid(p.y, p.first_count);
    free_grid(p.z, p.first_count);
  });
}

patch_grid_surface* libere_patch_grid_surface(patch_grid_surface* r) {
  return release_record(r, [](patch_grid_surface& s) {
    release_grid(s.patches, s.u_count, s.v_count, libere_polynomial_patch);
  });
}

surface_replica* libere_surface_replica(surface_replica* r) {
  return release_record(r, [](surface_replica& s) {
    s.parent_surface = libere_surface_entity(s.parent_surface);
    // Both the replica's parent surface and its own transformation operator are released.
    s.transformation = libere_transformation_operator_3d(s.transformation);
  });
}

surface_alternatives* libere_surface_alternatives(surface_alternatives* r) {
  return release_record(r, [](surface_alternatives& s) {
    s.analytic = libere_surface_entity(s.analytic);
    s.original = libere_surface_entity(s.original);
  });
}

// --- structure ----------------------------------------------------------------

geometric_set* libere_geometric_set(geometric_set* r) {
  // Each of the item_count items is released as a geometric_set_select.
  return release_record(r, [](geometric_set& g) { release_each(g.items, g.item_count, libere_geometric_set_select); });
}

mapped_item* libere_mapped_item(mapped_item* r) {
  return release_record(r, [](mapped_item& m) {
    // Both the source map and the target transform are released with the item.
    m.mapping_source = libere_representation_map(m.mapping_source);
    m.mapping_target = libere_item_transform(m.mapping_target);
  });
}

representation_map* libere_representation_map(representation_map* r) {
  return release_record(r, [](representation_map& m) {
    // A geometric_set or mapped_item kind releases only the subtype, and the items list is not
    // walked. Every other kind releases the items and leaves the subtype as it is.
    if (m.kind == geometric_set::kCode)
      m.subtype = libere_geometric_set(static_cast<geometric_set*>(m.subtype));
    else if (m.kind == mapped_item::kCode)
      m.subtype = libere_mapped_item(static_cast<mapped_item*>(m.subtype));
    else
      release_each(m.items, m.item_count, libere_geometric_set_select);
  });
}

}  // namespace ov
