// Points, lines and planes.
#include <algorithm>

#include "catia/conversion.h"
#include "conversion_support.h"
#include "toolkit/vector_utils.h"

namespace ov::catia {
namespace {

using detail::read_lengths3;
using detail::xyz;

// Loads the entity's data; false (after the report when the data is there
// but unreadable) when the converter has nothing to read.
bool load(int number) { return number > 0 && load_entity_data(number) == 0; }

// The end of a read: true when every value read lay inside the data.
bool read_ok(int number) {
  const bool ok = section_cursor().ok();
  free_entity_data();
  if (!ok) detail::report_bad_data(number);
  return ok;
}

// A line from t1, t2, direction and origin; the data after the cursor.
struct line_data {
  double t1 = 0.0, t2 = 0.0;
  xyz d, o;
};

int fill_line(int number, line* target, int skipped_doubles) {
  fill_header_from_catia(number, &target->head);
  if (!load(number)) return 0;
  line_data l;
  l.t1 = section_cursor().LengthDouble();
  l.t2 = section_cursor().LengthDouble();
  section_cursor().SkipWords(static_cast<std::size_t>(skipped_doubles));
  l.d = read_lengths3();
  l.o = read_lengths3();
  if (!read_ok(number)) return 0;
  const double t[2] = {std::min(l.t1, l.t2), std::max(l.t1, l.t2)};
  cartesian_point* p[2];
  for (int i = 0; i < 2; ++i) p[i] = detail::new_point(l.o.x + t[i] * l.d.x, l.o.y + t[i] * l.d.y, l.o.z + t[i] * l.d.z);
  target->first_point = p[0];
  target->second_point = p[1];
  target->line_vector = new_vector();
  target->line_vector->orientation = detail::new_direction(l.d.x, l.d.y, l.d.z);
  target->line_vector->magnitude = point_distance(p[0], p[1]);
  return 1;
}

}  // namespace

void convert_catia_point(int source, cartesian_point* target, int flag) {
  const int number = source_entity(source, flag);
  fill_header_from_catia(number, &target->head);
  if (!load(number)) return;
  const xyz p = read_lengths3();
  if (!read_ok(number)) return;
  target->dimension = 3;
  target->x = p.x;
  target->y = p.y;
  target->z = p.z;
}

int convert_catia_line(int source, line* target, int flag) { return fill_line(source_entity(source, flag), target, 1); }

void convert_edge_line(int source, line* target, int flag) { fill_line(source_entity(source, flag), target, 4); }

void convert_catia_plane(int source, plane* target, int flag) {
  const int number = source_entity(source, flag);
  fill_header_from_catia(number, &target->head);
  if (!load(number)) return;
  double m[9];
  for (double& value : m) value = section_cursor().LengthDouble();
  if (!read_ok(number)) return;
  target->kind = -3;
  auto* position = new_axis2_placement_3d();
  position->location = detail::new_point(m[0], m[3], m[6]);
  position->ref_direction = detail::new_direction(m[1], m[4], m[7]);
  direction axis{};
  cross_product(direction{{}, m[1], m[4], m[7]}, direction{{}, m[2], m[5], m[8]}, &axis);
  position->axis = detail::new_direction(axis.x, axis.y, axis.z);
  target->position = position;
}

}  // namespace ov::catia
