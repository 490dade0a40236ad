// Pool texts, selects, placements and style lists for the builders.
#include "annotation_support.h"

#include <charconv>
#include <cstring>

namespace ov::annotation_detail {

using geometry_detail::new_point;
using geometry_detail::pool_array;

// Decimal text of value, stored in the pool.
char* number_text(int value) { return pool_text(std::to_string(value)); }

int text_number(const char* text) {
  if (text == nullptr) return 0;
  const char* end = text + std::strlen(text);
  while (text != end && (*text == ' ' || *text == '+')) ++text;
  int value = 0;
  const auto [unused, error] = std::from_chars(text, end, value);
  // Any parse error, including a value outside int's range, gives 0.
  return error == std::errc() ? value : 0;
}

select_ref* select_of(entity_code code, void* target) {
  select_ref* s = new_select_ref();
  s->code = code;
  s->target = target;
  return s;
}

// Only x and y of the reference direction are set here, whatever new_direction leaves in z.
select_ref* placement_2d(double x, double y, double z, double rx, double ry, bool flat) {
  axis2_placement_2d* placement = new_axis2_placement_2d();
  placement->location = new_point(x, y, z);
  if (flat) placement->location->dimension = 2;
  placement->ref_direction = new_direction();
  placement->ref_direction->x = rx;
  placement->ref_direction->y = ry;
  return select_of(axis2_placement_2d::kCode, placement);
}

namespace {

// Unlike new_point alone, the copy carries the source's dimension and entity header.
cartesian_point* copy_full_point(const cartesian_point* p) {
  if (p == nullptr) return nullptr;
  cartesian_point* copy = new_point(p->x, p->y, p->z);
  copy->dimension = p->dimension;
  copy_entity_header(&copy->head, &p->head);
  return copy;
}

// Copies the three components only; the header is not copied.
direction* copy_direction(const direction* d) {
  if (d == nullptr) return nullptr;
  direction* copy = new_direction();
  copy->x = d->x;
  copy->y = d->y;
  copy->z = d->z;
  return copy;
}

}  // namespace

// Makes new location and direction records for 2D and 3D placements; a null field in the source
// stays null in the copy, and any other code gives null.
select_ref* copy_placement(const select_ref* source) {
  if (source == nullptr || source->target == nullptr) return nullptr;
  if (source->code == axis2_placement_2d::kCode) {
    const auto* from = static_cast<const axis2_placement_2d*>(source->target);
    axis2_placement_2d* p = new_axis2_placement_2d();
    p->location = copy_full_point(from->location);
    p->ref_direction = copy_direction(from->ref_direction);
    return select_of(source->code, p);
  }
  if (source->code == axis2_placement_3d::kCode) {
    const auto* from = static_cast<const axis2_placement_3d*>(source->target);
    axis2_placement_3d* p = new_axis2_placement_3d();
    p->location = copy_full_point(from->location);
    p->ref_direction = copy_direction(from->ref_direction);
    p->axis = copy_direction(from->axis);
    return select_of(source->code, p);
  }
  return nullptr;
}

// Replaces the list with one new assignment; the earlier items are not released here, which is why
// assemble releases the fields before calling.
void set_styles(record_list<presentation_style_assignment>& styles, std::initializer_list<style_entry> entries) {
  make_list(styles, 1);
  presentation_style_assignment* assignment = new_presentation_style_assignment();
  styles.items[0] = assignment;
  make_list(assignment->styles, static_cast<int>(entries.size()));
  int i = 0;
  // Entries keep their order, each wrapped in a presentation_style_select of its kind.
  for (const style_entry& e : entries) assignment->styles.items[i++] = choice<presentation_style_select>(e.kind, e.record);
}

// Colour and line font are stored as decimal names, e.g. colour 3 gives the name "3".
curve_style* new_named_curve_style(int colour, int line_font, double width) {
  curve_style* style = new_curve_style();
  style->name = number_text(colour);
  style->font = new_curve_font_entry();
  style->font->name = number_text(line_font);
  style->width = width;
  return style;
}

}  // namespace ov::annotation_detail
