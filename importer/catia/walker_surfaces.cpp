// B-spline surfaces as surface_data for CPartWriter::CreateSurface.
#include <algorithm>
#include <memory>
#include <vector>

#include "catia/model_walker.h"
#include "toolkit/curve_ends.h"
#include "toolkit/entity_release.h"
#include "toolkit/int_stack.h"
#include "toolkit/knot_vectors.h"
#include "toolkit/polynomial_rebuild.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"
#include "walker_state.h"

namespace ov::catia {
namespace {

// A grid of control points [u][v] with its degrees and, for the rational
// forms, its weights [u][v].
struct Grid {
  // Degrees then control-point counts, in u and in v, in the order grid_of fills them.
  int pu = 0, pv = 0, nu = 0, nv = 0;
  cartesian_point*** points = nullptr;
  double** weights = nullptr;
};

// Leaving weights null makes the grid non-rational for create_surface.
Grid grid_of(const bspline_surface_head& s, double** weights = nullptr) {
  return Grid{s.u_degree, s.v_degree, s.u_count, s.v_count, s.control_points, weights};
}

// Needs degree at least 1 and at least degree + 1 points each way, with no null row, point or
// (when rational) weight row; a grid of 3 points at degree 3 is rejected.
bool grid_holds(const Grid& g, bool rational) {
  if (g.pu < 1 || g.pv < 1 || g.nu < g.pu + 1 || g.nv < g.pv + 1 || g.points == nullptr) return false;
  if (rational && g.weights == nullptr) return false;
  for (int i = 0; i < g.nu; ++i) {
    if (g.points[i] == nullptr || (rational && g.weights[i] == nullptr)) return false;
    if (std::any_of(g.points[i], g.points[i] + g.nv, [](const cartesian_point* q) { return q == nullptr; }))
      return false;
  }
  return true;
}

struct SurfaceDataFree {
  void operator()(surface_data* data) const { free_surface_data(data); }
};

// Rounds through float, so the last knot holds only single precision.
double single_precision(double value) { return static_cast<double>(static_cast<float>(value)); }

// Quasi-uniform: p + 1 zeros, 1 .. n - p - 1, then n - p repeated p + 1 times.
std::vector<double> uniform_knots(int n, int p) {
  std::vector<double> knots(static_cast<std::size_t>(p + 1), 0.0);
  for (int k = 1; k <= n - p - 1; ++k) knots.push_back(k);
  knots.insert(knots.end(), static_cast<std::size_t>(p + 1), single_precision(n - p));
  return knots;
}

// Piecewise Bezier: p + 1 zeros, 1 .. s each repeated p times with
// s = (n - p - 1) / p, then s + 1 repeated p + 1 times.
std::vector<double> piecewise_knots(int n, int p) {
  const int s = (n - p - 1) / p;
  std::vector<double> knots(static_cast<std::size_t>(p + 1), 0.0);
  for (int k = 1; k <= s; ++k) knots.insert(knots.end(), static_cast<std::size_t>(p), k);
  knots.insert(knots.end(), static_cast<std::size_t>(p + 1), single_precision(s + 1));
  return knots;
}

// Gives 2(p + 1) knots, which fits only a grid of p + 1 points in that direction.
std::vector<double> bezier_knot_vector(int p) {
  std::vector<double> knots(static_cast<std::size_t>(p + 1), 0.0);
  knots.insert(knots.end(), static_cast<std::size_t>(p + 1), 1.0);
  return knots;
}

// An inconsistent knot description gives an empty vector, which fails create_surface's length
// check.
std::vector<double> stored_knots(int count, const int* multiplicities, const double* values, int p, int n) {
  if (!knot_data_consistent(count, multiplicities, values, p, n)) return {};
  return expand_knots(count, multiplicities, values);
}

// Makes the surface_data, hands it to the writer and frees it. The knot
// vectors must be n + p + 1 long, or nothing is written.
int create_surface(entity_code code, void* record, const Grid& g, const std::vector<double>& u_knots,
                   const std::vector<double>& v_knots, CModelWriter* writer) {
  // Whether the grid has weights decides both the check and the point layout.
  const bool rational = g.weights != nullptr;
  if (!grid_holds(g, rational)) return 0;
  if (u_knots.size() != static_cast<std::size_t>(g.nu + g.pu + 1) ||
      v_knots.size() != static_cast<std::size_t>(g.nv + g.pv + 1))
    return 0;
  // Owning the data frees it on every return below, whether CreateSurface succeeds or not.
  const std::unique_ptr<surface_data, SurfaceDataFree> owned(new_surface_data(g.nu, g.nv, g.pu, g.pv, rational ? 1 : 0));
  surface_data* data = owned.get();
  if (data == nullptr) return 0;
  std::copy(u_knots.begin(), u_knots.end(), data->u_knots);
  std::copy(v_knots.begin(), v_knots.end(), data->v_knots);
  double* out = data->points;
  // Points go in with v in the outer loop, so u runs fastest; each point is scaled by the writer
  // and, for a rational grid, followed by its weight, giving four doubles per point instead of
  // three.
  for (int j = 0; j < g.nv; ++j) {
    for (int i = 0; i < g.nu; ++i) {
      const cartesian_point* q = g.points[i][j];
      double xyz[3] = {q->x, q->y, q->z};
      writer->scale_point(xyz);
      out = std::copy(xyz, xyz + 3, out);
      if (rational) *out++ = g.weights[i][j];
    }
  }
  // A select of the record's own code lets surface_param_range read the parameter bounds for that
  // record type.
  select_ref range;
  range.code = code;
  range.target = record;
  surface_param_range(&range, &data->u_min, &data->u_max, &data->v_min, &data->v_max);
  const bool made = writer->CreateSurface(data);
  // A failed creation is logged with the record's label and reported as 0.
  if (!made)
    write_log_line(vx_format("Error : can't create surface #%s ", static_cast<entity_header*>(record)->label).c_str());
  return made ? 1 : 0;
}

// The grid is checked before its knots are made, so no knot vector is built from counts that do
// not fit the degrees.
int write_uniform(entity_code code, void* record, const Grid& g, CModelWriter* writer) {
  if (!grid_holds(g, g.weights != nullptr)) return 0;
  return create_surface(code, record, g, uniform_knots(g.nu, g.pu), uniform_knots(g.nv, g.pv), writer);
}

}  // namespace

// Code 231: knots are read from the record's stored values and multiplicities.
int write_surface(bspline_surface_with_knots* surface, const void*, CModelWriter* writer) {
  if (surface == nullptr) return 0;
  const Grid g = grid_of(*surface);
  return create_surface(231, surface, g,
                        stored_knots(surface->u_knot_count, surface->u_multiplicities, surface->u_knots, g.pu, g.nu),
                        stored_knots(surface->v_knot_count, surface->v_multiplicities, surface->v_knots, g.pv, g.nv),
                        writer);
}

// Code 236: like 231, but the weights must be present and make the grid rational.
int write_nurbs_surface(nurbs_surface* surface, const void*, CModelWriter* writer) {
  if (surface == nullptr || surface->weights == nullptr) return 0;
  const Grid g = grid_of(*surface, surface->weights);
  return create_surface(236, surface, g,
                        stored_knots(surface->u_knot_count, surface->u_multiplicities, surface->u_knots, g.pu, g.nu),
                        stored_knots(surface->v_knot_count, surface->v_multiplicities, surface->v_knots, g.pv, g.nv),
                        writer);
}

// Code 232: the stored knots are not read; quasi-uniform ones are generated.
int write_quasi_uniform_surface(quasi_uniform_surface* surface, const void*, CModelWriter* writer) {
  if (surface == nullptr) return 0;
  return write_uniform(232, surface, grid_of(*surface), writer);
}

// Code 235: quasi-uniform knots with the record's weights.
int write_rational_quasi_uniform_surface(rational_bspline_surface* surface, const void*, CModelWriter* writer) {
  if (surface == nullptr || surface->weights == nullptr) return 0;
  return write_uniform(235, surface, grid_of(*surface, surface->weights), writer);
}

// Code 233: piecewise Bezier knots are generated from the grid's counts.
int write_piecewise_bezier_surface(piecewise_bezier_surface* surface, const void*, CModelWriter* writer) {
  if (surface == nullptr) return 0;
  const Grid g = grid_of(*surface);
  if (!grid_holds(g, false)) return 0;
  return create_surface(233, surface, g, piecewise_knots(g.nu, g.pu), piecewise_knots(g.nv, g.pv), writer);
}

// Code 234: a single Bezier patch, whose counts must be degree + 1 each way.
int write_bezier_surface(bezier_surface* surface, const void*, CModelWriter* writer) {
  if (surface == nullptr) return 0;
  const Grid g = grid_of(*surface);
  if (!grid_holds(g, false)) return 0;
  return create_surface(234, surface, g, bezier_knot_vector(g.pu), bezier_knot_vector(g.pv), writer);
}

// A record that carries no wrapped surface holds no degrees of its own: its
// first two integer fields are taken as the u and v degrees, and a grid they
// do not fit is not written.
int write_bounded_surface(bspline_surface* surface, const void* unused, CModelWriter* writer) {
  if (surface == nullptr) return 0;
  // A record of kind 231 to 236 with a subtype is written as that kind through
  // write_surface_select; kind 230 is outside the range, so this cannot come back here.
  if (surface->kind >= 231 && surface->kind <= 236 && surface->subtype != nullptr) {
    select_ref wrapped;
    wrapped.code = surface->kind;
    wrapped.target = surface->subtype;
    return write_surface_select(&wrapped, unused, writer);
  }
  const Grid g{surface->extra1, surface->extra2, surface->u_count, surface->v_count, surface->control_points, nullptr};
  // Code 230 is what surface_param_range and the log see for the bounded record.
  return write_uniform(230, surface, g, writer);
}

// Converts the patch grid to a piecewise Bezier surface and writes that; the temporary surface is
// freed whatever the outcome.
int write_patch_grid_surface(patch_grid_surface* grid, CModelWriter* writer) {
  if (grid == nullptr || grid->patches == nullptr || grid->patches[0] == nullptr || grid->patches[0][0] == nullptr)
    return 0;
  // With params_to_bspline at 0, a grid whose first patch has 4 or fewer second-direction
  // coefficients is skipped.
  if (detail::walker_conf().params_to_bspline == 0 && grid->patches[0][0]->second_count <= 4) return 0;
  piecewise_bezier_surface* surface = new_piecewise_bezier_surface();
  int written = 0;
  if (patch_grid_to_bspline_surface(grid, surface) == 0) {
    // The grid's header is copied onto the converted surface so its label is the one a failure
    // logs.
    copy_entity_header(&surface->head, &grid->head);
    written = write_piecewise_bezier_surface(surface, nullptr, writer);
  }
  libere_piecewise_bezier_surface(surface);
  return written;
}

// Dispatches on the select's code; a face always counts as 1 written, an unknown code as 0.
int write_surface_select(select_ref* surface, const void* unused, CModelWriter* writer) {
  if (surface == nullptr || surface->target == nullptr) return 0;
  void* record = surface->target;
  switch (surface->code) {
    case curve_bounded_surface::kCode:
      write_face(static_cast<curve_bounded_surface*>(record), writer);
      return 1;
    case 230: return write_bounded_surface(static_cast<bspline_surface*>(record), unused, writer);
    case 231: return write_surface(static_cast<bspline_surface_with_knots*>(record), unused, writer);
    case 232: return write_quasi_uniform_surface(static_cast<quasi_uniform_surface*>(record), unused, writer);
    case 233: return write_piecewise_bezier_surface(static_cast<piecewise_bezier_surface*>(record), unused, writer);
    case 234: return write_bezier_surface(static_cast<bezier_surface*>(record), unused, writer);
    case 235:
      return write_rational_quasi_uniform_surface(static_cast<rational_bspline_surface*>(record), unused, writer);
    case 236: return write_nurbs_surface(static_cast<nurbs_surface*>(record), unused, writer);
    case patch_grid_surface::kCode: return write_patch_grid_surface(static_cast<patch_grid_surface*>(record), writer);
    case surface_replica::kCode: return write_wrapped_surface(static_cast<surface_replica*>(record), writer);
    default: return 0;
  }
}

// Writes the parent surface, first giving its aux1 the top of the stack when the stack holds
// anything.
int write_wrapped_surface(surface_replica* replica, CModelWriter* writer) {
  if (replica == nullptr || replica->parent_surface == nullptr) return 0;
  // Nothing pushed for this surface: its aux1 stays, and no stack error is raised.
  if (stack_empty() == 0) replica->parent_surface->head.aux1 = stack_pop();
  return write_surface_select(replica->parent_surface, nullptr, writer);
}

// Writes the parent surface as it is, without touching the stack.
int write_placed_surface(surface_replica* replica, CModelWriter* writer) {
  if (replica == nullptr) return 0;
  return write_surface_select(replica->parent_surface, nullptr, writer);
}

}  // namespace ov::catia
