// Faces: a support surface bounded by loops of parameter-space arcs.
#include <algorithm>
#include <numeric>
#include <vector>

#include "boundary_support.h"
#include "catia/conversion.h"
#include "catia/interrogation.h"
#include "catia/inventory.h"
#include "conversion_support.h"
#include "inventory_state.h"
#include "toolkit/conf_record.h"
#include "toolkit/entity_release.h"
#include "toolkit/report_files.h"
#include "toolkit/surface_mapping.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

// These are the support types as face_support_surface reports them.
constexpr int kPlane = 4, kSurface = 5;

// The boundary arc counts of the face; empty when its data does not hold
// them.
std::vector<int> read_arc_counts(int number) {
  // The data holds a short boundary count n, then n shorts giving one arc count per boundary.
  // Shorts [2, 4, 3] give {4, 3}: an outer boundary of 4 arcs and one inner boundary of 3. A
  // failed read or a negative count empties the result.
  std::vector<int> counts;
  // When loading fails there is nothing to free, so the function returns before free_entity_data.
  if (load_entity_data(number) != 0) return counts;
  SectionCursor& c = section_cursor();
  const int n = c.Short();
  if (c.ok() && n >= 1 && detail::buffer_holds(n, 2)) {
    counts.resize(static_cast<std::size_t>(n));
    for (int& k : counts) k = c.Short();
    if (!c.ok() || std::any_of(counts.begin(), counts.end(), [](int k) { return k < 0; })) counts.clear();
  }
  free_entity_data();
  return counts;
}

// Any type other than kPlane becomes a patch grid surface, and the select takes its header from
// the converted entity.
select_ref* new_support(int surface, int type) {
  select_ref* basis = new_select_ref();
  if (type == kPlane) {
    plane* p = new_plane();
    convert_catia_plane(surface, p, 1);
    basis->code = plane::kCode;
    basis->target = p;
  } else {
    patch_grid_surface* grid = new_patch_grid_surface();
    convert_catia_surface(surface, grid, 1);
    basis->code = patch_grid_surface::kCode;
    basis->target = grid;
  }
  copy_entity_header(&basis->head, static_cast<entity_header*>(basis->target));
  return basis;
}

// One boundary segment: a surface curve holding the arc's 3D curve and its
// parameter-space curve; the 2D curve select is returned through curve2d.
composite_curve_segment* new_arc_segment(int arc, int plane_flag, select_ref** curve2d) {
  auto* curve = new_piecewise_bezier_curve();
  read_boundary_pcurve(arc, curve, plane_flag, 1);
  *curve2d = new_select_ref();
  (*curve2d)->code = piecewise_bezier_curve::kCode;
  (*curve2d)->target = curve;
  auto* sc = new_surface_curve();
  // curve_3d may be null when the arc's 3D curve cannot be found or converted (see
  // boundary_3d_curve); the segment is built either way.
  sc->curve_3d = boundary_3d_curve(arc);
  sc->associated_count = 1;
  sc->associated_geometry = detail::pool_array<select_ref*>(1);
  sc->associated_geometry[0] = detail::new_pcurve_select(*curve2d);
  auto* segment = new_composite_curve_segment();
  segment->parent_curve = new_select_ref();
  segment->parent_curve->code = surface_curve::kCode;
  segment->parent_curve->target = sc;
  return segment;
}

// Arcs are taken in order, counts[b] at a time: counts {4, 3} give arcs 0 to 3 to the outer
// boundary and arcs 4 to 6 to one inner boundary. The caller checks that the counts sum to the arc
// total, which keeps arcs[next++] in range.
void build_boundaries(curve_bounded_surface* face, const std::vector<int>& counts, const std::vector<int>& arcs,
                      int plane_flag) {
  const int n = static_cast<int>(counts.size());
  face->boundary_count = n;
  face->boundaries = detail::pool_array<boundary_curve*>(counts.size());
  std::size_t next = 0;
  for (int b = 0; b < n; ++b) {
    const int k = counts[static_cast<std::size_t>(b)];
    auto* segments = detail::pool_array<composite_curve_segment*>(detail::count_of(k));
    std::vector<select_ref*> curves(detail::count_of(k));
    for (int i = 0; i < k; ++i) segments[i] = new_arc_segment(arcs[next++], plane_flag, &curves[static_cast<std::size_t>(i)]);
    // Orientation comes before clamping, and clamping reads basis_surface, so the support must
    // already be set.
    orient_boundary_pcurves(k, curves.data());
    clamp_boundary_pcurves(k, curves.data(), face->basis_surface);
    boundary_curve* boundary = new_boundary_curve();
    // Only the first boundary is outer, and its segments are held by a separate outer object; the
    // other boundaries keep their segments on the boundary itself.
    if (b == 0) {
      boundary->kind = outer_boundary_curve::kCode;
      boundary->outer = new_outer_boundary_curve();
      boundary->outer->segment_count = k;
      boundary->outer->segments = segments;
    } else {
      boundary->kind = boundary_curve::kCode;
      boundary->segment_count = k;
      boundary->segments = segments;
    }
    face->boundaries[b] = boundary;
  }
}

// The analytic forms the configuration asks for.
void apply_surface_options(curve_bounded_surface* face, int surface, bool on_plane) {
  const conf_record* conf = current_conf();
  if (conf == nullptr) return;
  // super_surface takes precedence over read_analytique_surf. It keeps the original support and
  // adds the revolution form as an alternative when that conversion returns 0, then wraps both
  // under a new basis select with the same header.
  if (!on_plane && conf->super_surface == 1) {
    auto* alternatives = new_surface_alternatives();
    alternatives->original = face->basis_surface;
    select_ref* analytic = new_select_ref();
    if (convert_catia_revolution_surface(surface, analytic, 1) == 0)
      alternatives->analytic = analytic;
    else
      libere_surface_entity(analytic);
    copy_entity_header(&alternatives->head, &face->basis_surface->head);
    face->basis_surface = new_select_ref();
    copy_entity_header(&face->basis_surface->head, &alternatives->head);
    face->basis_surface->code = surface_alternatives::kCode;
    face->basis_surface->target = alternatives;
  } else if (!on_plane && conf->read_analytique_surf == 1) {
    // With this option, an analytic form that converts successfully replaces the support outright.
    select_ref* analytic = new_select_ref();
    if (convert_catia_revolution_surface(surface, analytic, 1) == 0) {
      libere_surface_entity(face->basis_surface);
      face->basis_surface = analytic;
    } else {
      libere_surface_entity(analytic);
    }
  } else if (on_plane && conf->convert_plan_to_bspline) {
    // Only planar faces take the B-spline option.
    plane_face_to_bspline(face);
  }
}

}  // namespace

void convert_catia_face(int source, curve_bounded_surface* target, int flag) {
  const int number = source_entity(source, flag);
  // flag 0 first checks that the inventory item is of type 6.
  if (flag == 0) {
    const inventory* inv = current_inventory();
    if (number < 0 || inv->items[source].type != 6) {
      write_reader_log_line(vx_format("\nError entitie %ld Not Type 6 \n", static_cast<long>(number)).c_str());
      return;
    }
  }
  fill_header_from_catia(number, &target->head);
  // flag 1 also clears the blank flag.
  if (flag == 1) target->head.blank = 0;
  const std::vector<int> counts = read_arc_counts(number);
  int surface = 0, type = 0, error = 0;
  face_support_surface(nullptr, &number, &surface, &type, &error);
  const std::vector<int> arcs = detail::members_of(number);
  // The counts are summed as long long so the comparison with the arc total cannot overflow.
  const long long total = std::accumulate(counts.begin(), counts.end(), 0LL);
  // Any mismatch between the face data, its support and its member arcs reports bad data and
  // leaves the target with only its header.
  if (counts.empty() || error || (type != kPlane && type != kSurface) ||
      total != static_cast<long long>(arcs.size())) {
    detail::report_bad_data(number);
    return;
  }
  const bool on_plane = type == kPlane;
  // The support is set before the boundaries are built because clamping reads it. The surface
  // options come last and may replace or wrap the support afterwards.
  target->basis_surface = new_support(surface, type);
  build_boundaries(target, counts, arcs, on_plane ? 1 : 0);
  if (!on_plane) seam_whole_turn_boundaries(target);
  const conf_record* conf = current_conf();
  if (conf && conf->frontiere_catia) close_boundary_gaps(target);
  apply_surface_options(target, surface, on_plane);
}

// Finds the arc's curve through edge_segment_curve_deep and converts it by type. For types 248 and
// 246, a 0 from the converter releases the select and returns libere_curve_entity's result; any
// other type does the same.
select_ref* boundary_3d_curve(int arc) {
  int curve = 0, type = 0, error = 0;
  edge_segment_curve_deep(nullptr, &arc, &curve, &type, &error);
  if (error) return nullptr;
  select_ref* select = new_select_ref();
  if (type == 248) {
    if (convert_catia_curve(curve, select, 1) == 0) return libere_curve_entity(select);
  } else if (type == 247) {
    auto* spline = new_piecewise_bezier_curve();
    read_catia_spline(curve, spline, 1);
    select->code = piecewise_bezier_curve::kCode;
    select->target = spline;
  } else if (type == 246) {
    line* l = new_line();
    if (convert_catia_line(curve, l, 1) == 0) {
      libere_line(l);
      return libere_curve_entity(select);
    }
    select->code = line::kCode;
    select->target = l;
  } else {
    return libere_curve_entity(select);
  }
  return select;
}

}  // namespace ov::catia
