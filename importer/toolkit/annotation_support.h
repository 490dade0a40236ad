#pragma once
// Shared by the annotation and structure builders: pool texts, selects, 2D
// placements, style lists and element lists. Everything raises like the
// record constructors when the pool refuses.
#include <string>

#include "geometry_support.h"
#include "toolkit/draughting_records.h"

namespace ov::annotation_detail {

using ov::pool_text;
// "%d" of value, in the pool.
char* number_text(int value);
// The decimal value at the start of a text; 0 for null, empty or not a number.
int text_number(const char* text);

// A new select_ref of the code holding target.
select_ref* select_of(entity_code code, void* target);

// A 2D placement select (code 12) at (x, y, z) with the reference direction
// (rx, ry); the location has dimension 2 when flat is set.
select_ref* placement_2d(double x, double y, double z, double rx, double ry, bool flat = false);
// A deep copy of a placement select of code 12 or 13 (null for anything else).
select_ref* copy_placement(const select_ref* source);

// A list of count new slots (nulls); count 0 gives an empty list.
template <class T>
void make_list(record_list<T>& list, int count) {
  list.count = count > 0 ? count : 0;
  list.items = geometry_detail::pool_array<T*>(geometry_detail::count_of(count));
}

// A new kind select record choosing record.
template <class Select>
Select* choice(int kind, void* record) {
  Select* s = make_record<Select>();
  s->kind = kind;
  s->record = record;
  return s;
}

// A style list of one presentation_style_assignment holding the given styles
// (kind, record) in order.
struct style_entry {
  int kind;
  void* record;
};
void set_styles(record_list<presentation_style_assignment>& styles, std::initializer_list<style_entry> entries);

// A curve style (834) named "%d" of colour, with a font entry named "%d" of
// the line font and the width.
curve_style* new_named_curve_style(int colour, int line_font, double width);

// One more owner of a record (every record starts with its header).
inline void add_owner(void* record) {
  if (record != nullptr) ++static_cast<entity_header*>(record)->use_count;
}

}  // namespace ov::annotation_detail
