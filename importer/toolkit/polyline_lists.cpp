// Operations on a polyline's point list.
#include <cmath>
#include <cstddef>

#include "geometry_support.h"
#include "toolkit/discretisation.h"
#include "toolkit/entity_release.h"
#include "toolkit/vector_utils.h"

namespace ov {

using geometry_detail::copy_point;
using geometry_detail::count_of;
using geometry_detail::pool_array;

// Returns 1 when p1 and p2 lie on one line through p0, facing either way: the absolute cosine
// between the two normalised differences must be within tolerance of 1. A null point gives 0.
int points_colinear(const cartesian_point* p0, const cartesian_point* p1, const cartesian_point* p2, double tolerance) {
  if (p0 == nullptr || p1 == nullptr || p2 == nullptr) return 0;
  direction d1;
  direction d2;
  point_difference(p0, p1, &d1);
  point_difference(p0, p2, &d2);
  normalize_vector(&d1, &d1, 3);
  normalize_vector(&d2, &d2, 3);
  return std::fabs(std::fabs(dot_product(&d1, &d2, 3)) - 1.0) < tolerance ? 1 : 0;
}

// Tests, in x and y only, whether (x, y) lies in the disc whose diameter is the chord pq. For p =
// (0, 0) and q = (2, 0), the point (1, 1) is at distance 1, equal to the radius, so the result is
// 1.
int chord_contains(const cartesian_point* p, const cartesian_point* q, double x, double y) {
  const double mx = (p->x + q->x) / 2.0;
  const double my = (p->y + q->y) / 2.0;
  return std::hypot(mx - x, my - y) <= std::hypot(mx - q->x, my - q->y) ? 1 : 0;
}

// k may equal point_count, which appends. The array is replaced by one a slot longer, and the
// polyline holds the new point. A bad k returns -1 and changes nothing.
int insert_list_entry(polyline* line, cartesian_point* point, int k) {
  if (line == nullptr || k < 0 || k > line->point_count) return -1;
  const std::size_t count = count_of(line->point_count) + 1;
  auto** grown = pool_array<cartesian_point*>(count);
  for (int i = 0; i < k; ++i) grown[i] = line->points[i];
  grown[k] = point;
  for (int i = k; i < line->point_count; ++i) grown[i + 1] = line->points[i];
  st_free(line->points);
  line->points = grown;
  line->point_count = static_cast<int>(count);
  return 0;
}

// Frees the point at k and shifts later points down. The vacated last slot is set to null, and the
// array keeps its size.
void remove_list_entry(polyline* line, int k) {
  if (line == nullptr || line->points == nullptr || k < 0 || k >= line->point_count) return;
  line->points[k] = libere_cartesian_point(line->points[k]);
  for (int i = k; i + 1 < line->point_count; ++i) line->points[i] = line->points[i + 1];
  --line->point_count;
  line->points[line->point_count] = nullptr;
}

void remove_colinear_points(polyline* line, double tolerance) {
  if (line == nullptr || line->points == nullptr) return;
  // point_count is re-read on each pass, so the bound shrinks as points are removed. A list of
  // fewer than three points is left as it is.
  for (int i = 0; i < line->point_count - 2; ++i)
    if (points_colinear(line->points[i], line->points[i + 1], line->points[i + 2], tolerance) != 0)
      remove_list_entry(line, i + 1);
}

int polyline_to_line_set(const composite_curve_segment* segment, representation_map* target) {
  if (segment == nullptr || target == nullptr || segment->parent_curve == nullptr ||
      segment->parent_curve->code != polyline::kCode || segment->parent_curve->target == nullptr)
    return -1;
  const auto* source = static_cast<const polyline*>(segment->parent_curve->target);
  if (!geometry_detail::points_present(source->points, source->point_count)) return -1;
  // Points pair as 2k and 2k+1 into separate lines, so an odd last point is dropped: five points
  // give two lines. The points are copied, and the source polyline is left unchanged.
  const int lines = source->point_count / 2;
  copy_entity_header(&target->head, &segment->head);
  target->kind = representation_map::kCode;
  target->item_count = lines;
  target->items = pool_array<select_ref*>(count_of(lines));
  target->extra1 = 0;
  for (int k = 0; k < lines; ++k) {
    line* l = new_line();
    copy_entity_header(&l->head, &segment->head);
    l->first_point = copy_point(source->points[2 * k]);
    l->second_point = copy_point(source->points[2 * k + 1]);
    select_ref* item = new_select_ref();
    item->code = line::kCode;
    item->target = l;
    target->items[k] = item;
  }
  return 0;
}

}  // namespace ov
