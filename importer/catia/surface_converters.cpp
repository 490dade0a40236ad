// Surfaces: polynomial patch grids, and the analytic cylinders and cones of
// section 51 as surfaces of revolution.
#include <cmath>
#include <numbers>
#include <vector>

#include "catia/conversion.h"
#include "conversion_support.h"
#include "toolkit/report_files.h"
#include "toolkit/vector_utils.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

constexpr std::size_t kDouble = 8;
constexpr int kAnalyticSection = 51;

// One patch as read: for x, y and z, ndv groups (index l) of ndu values
// (index m), the value at [l * ndu + m].
struct patch_data {
  int ndu = 0, ndv = 0;
  std::vector<double> c[3];  // l * ndu + m
};

bool read_patch(patch_data* p) {
  SectionCursor& c = section_cursor();
  c.SkipShorts(1);
  p->ndu = c.Short();
  p->ndv = c.Short();
  c.SkipShorts(2 + 3);
  c.SkipWords(3);
  if (!c.ok() || p->ndu < 1 || p->ndv < 1) return false;
  const long long count = static_cast<long long>(p->ndu) * p->ndv;
  if (!detail::buffer_holds(3 * count, kDouble)) return false;
  for (auto& list : p->c) {
    list.resize(static_cast<std::size_t>(count));
    for (double& value : list) value = c.LengthDouble();
  }
  return c.ok();
}

// The value at group l, place m is coefficient [m][l]: row m, which runs
// along v, and column l, along u. Read the other way round, every patch
// would lie across its own place in the grid: neighbours would not meet,
// and their shared poles would land on one another.
polynomial_patch* new_patch(const patch_data& p, int i, int j) {
  polynomial_patch* patch = new_polynomial_patch();
  patch->first_count = p.ndu;
  patch->second_count = p.ndv;
  double*** grids[3] = {&patch->x, &patch->y, &patch->z};
  for (int k = 0; k < 3; ++k) {
    double** rows = detail::pool_array<double*>(detail::count_of(p.ndu));
    for (int m = 0; m < p.ndu; ++m) {
      rows[m] = detail::pool_array<double>(detail::count_of(p.ndv));
      for (int l = 0; l < p.ndv; ++l) rows[m][l] = p.c[k][static_cast<std::size_t>(l * p.ndu + m)];
    }
    *grids[k] = rows;
  }
  patch->u_start = i;
  patch->u_end = i + 1;
  patch->v_start = j;
  patch->v_end = j + 1;
  return patch;
}

}  // namespace

int convert_catia_surface(int source, patch_grid_surface* target, int flag) {
  const int number = source_entity(source, flag);
  fill_header_from_catia(number, &target->head);
  if (number <= 0 || load_entity_data(number) != 0) return 0;
  SectionCursor& c = section_cursor();
  const int nv = c.Short();
  const int nu = c.Short();
  c.SkipShorts(2);
  c.SkipWords(3);
  // Every patch takes at least its head and one coefficient per coordinate.
  constexpr std::size_t kSmallestPatch = 40 + 3 * kDouble;
  if (!c.ok() || nu < 1 || nv < 1 || !detail::buffer_holds(static_cast<long long>(nu) * nv, kSmallestPatch)) {
    free_entity_data();
    write_reader_log_line(vx_format("Surface #%d Incorrect DATA Value", number).c_str());
    return 0;
  }
  std::vector<patch_data> patches(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv));
  bool ok = true;
  for (std::size_t k = 0; k < patches.size() && ok; ++k) ok = read_patch(&patches[k]);
  free_entity_data();
  if (!ok) {
    detail::report_bad_data(number);
    return 0;
  }
  target->u_count = nu;
  target->v_count = nv;
  target->u_start = 0.0;
  target->u_end = nu;
  target->v_start = 0.0;
  target->v_end = nv;
  target->patches = detail::pool_array<polynomial_patch**>(detail::count_of(nu));
  for (int i = 0; i < nu; ++i) target->patches[i] = detail::pool_array<polynomial_patch*>(detail::count_of(nv));
  // File order: v index outer, u index inner.
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i)
      target->patches[i][j] = new_patch(patches[static_cast<std::size_t>(j * nu + i)], i, j);
  return 1;
}

int convert_catia_revolution_surface(int source, select_ref* target, int flag) {
  const int number = source_entity(source, flag);
  if (number <= 0 || load_entity_section(number, kAnalyticSection) != 0) return -2;
  SectionCursor& c = section_cursor();
  const int kind = c.Short();
  c.SkipShorts(1);
  c.SkipInts(1);
  const detail::xyz a = detail::read_lengths3();
  const detail::xyz b = detail::read_lengths3();
  const double r1 = c.LengthDouble();
  const double r2 = c.LengthDouble();
  const double d[3] = {c.RawDouble(), c.RawDouble(), c.RawDouble()};
  const double start = c.RawDouble();
  const double end = c.RawDouble();
  const bool ok = c.ok();
  free_entity_data();
  if (kind != 7 && kind != 9) return -1;
  if (!ok) {
    detail::report_bad_data(number);
    return -1;
  }
  surface_of_revolution* revolution = new_surface_of_revolution();
  fill_header_from_catia(number, &revolution->head);
  revolution->axis_position = new_axis1_placement();
  revolution->axis_position->location = detail::new_point(a.x, a.y, a.z);
  revolution->axis_position->axis = detail::new_direction(b.x - a.x, b.y - a.y, b.z - a.z);
  line* generator = new_line();
  generator->first_point = detail::new_point(a.x + r1 * d[0], a.y + r1 * d[1], a.z + r1 * d[2]);
  generator->second_point = detail::new_point(b.x + r2 * d[0], b.y + r2 * d[1], b.z + r2 * d[2]);
  const cartesian_point* p1 = generator->first_point;
  const cartesian_point* p2 = generator->second_point;
  generator->line_vector = new_vector();
  generator->line_vector->orientation = detail::new_direction(p2->x - p1->x, p2->y - p1->y, p2->z - p1->z);
  generator->line_vector->magnitude = point_distance(p1, p2);
  revolution->swept_curve = new_select_ref();
  revolution->swept_curve->code = line::kCode;
  revolution->swept_curve->target = generator;
  copy_entity_header(&target->head, &revolution->head);
  const bool full = std::fabs(start) < 1e-10 && std::fabs(std::fabs(end) - 2.0 * std::numbers::pi) < 1e-10;
  if (full) {
    target->code = surface_of_revolution::kCode;
    target->target = revolution;
    return 0;
  }
  rectangular_trimmed_surface* trimmed = new_rectangular_trimmed_surface();
  copy_entity_header(&trimmed->head, &revolution->head);
  trimmed->basis_surface = new_select_ref();
  trimmed->basis_surface->code = surface_of_revolution::kCode;
  copy_entity_header(&trimmed->basis_surface->head, &revolution->head);
  trimmed->basis_surface->target = revolution;
  trimmed->u1 = start;
  trimmed->u2 = end;
  target->code = rectangular_trimmed_surface::kCode;
  target->target = trimmed;
  return 0;
}

}  // namespace ov::catia
