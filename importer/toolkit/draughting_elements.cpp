// Draughting records regrouped into element lists of texts, curves,
// terminators and whole dimensions, and hatched areas.
#include <algorithm>
#include <vector>

#include "annotation_support.h"
#include "release_support.h"
#include "text_tree.h"
#include "toolkit/conf_record.h"
#include "toolkit/entity_release.h"
#include "toolkit/structure_builders.h"
#include "toolkit/vector_utils.h"

namespace ov {

using namespace annotation_detail;

namespace {

// Written into aux3 of a terminator record when it is added with mark set.
constexpr int kTerminatorMark = 11;
using element_list = record_list<draughting_callout_element>;

// The numbered items of a draughting callout (852 to 857), or null.
element_list* items_of(entity_code code, void* source) {
  if (source == nullptr) return nullptr;
  switch (code) {
    case 852: return &static_cast<draughting_callout*>(source)->contents;
    case 853: return &static_cast<datum_feature_callout*>(source)->contents;
    case 854: return &static_cast<angular_dimension*>(source)->contents;
    case 855: return &static_cast<leader_directed_callout*>(source)->contents;
    case 856: return &static_cast<radius_dimension*>(source)->contents;
    case 857: return &static_cast<dimension_curve_directed_callout*>(source)->contents;
    default: return nullptr;
  }
}

// Item n (from 1), or null when missing.
draughting_callout_element* item(const element_list& items, int n) {
  if (items.items == nullptr || n < 1 || n > items.count) return nullptr;
  draughting_callout_element* e = items.items[n - 1];
  return e != nullptr && e->record != nullptr ? e : nullptr;
}

// One more owner of the record is registered before it is wrapped, since the element list shares
// the record with its source.
select_ref* shared(entity_code code, void* record) {
  add_owner(record);
  return select_of(code, record);
}

// Collects the elements, then hands them to out.
class elements {
 public:
  void add(select_ref* element) {
    if (element != nullptr) list_.push_back(element);
  }

  // Only a text occurrence or a text literal is taken; it is wrapped in a new composite text with
  // that single member, which becomes another owner of the record.
  void text(const element_list& items, int n) {
    draughting_callout_element* e = item(items, n);
    if (e == nullptr || (e->kind != annotation_text_occurrence::kCode && e->kind != text_literal::kCode)) return;
    composite_text* text = new_composite_text();
    make_list(text->collected_texts, 1);
    add_owner(e->record);
    text->collected_texts.items[0] = choice<text_or_character>(e->kind, e->record);
    add(select_of(composite_text::kCode, text));
  }

  // A missing item or a wrong kind adds nothing. The mark is written into the shared record
  // itself, so the source sees it too.
  void of_kind(const element_list& items, int n, entity_code kind, bool mark = false) {
    draughting_callout_element* e = item(items, n);
    if (e == nullptr || e->kind != kind) return;
    if (mark) static_cast<entity_header*>(e->record)->aux3 = kTerminatorMark;
    add(shared(kind, e->record));
  }

  void curve(const element_list& items, int n) { of_kind(items, n, callout_curve::kCode); }
  void terminator(const element_list& items, int n, bool mark) {
    of_kind(items, n, annotation_fill_area_occurrence::kCode, mark);
  }

  // What out held before is released, then the source's header is taken while out keeps its own
  // use count, which the copy would otherwise overwrite.
  void store(const entity_header& head, geometric_set* out) const {
    release_detail::release_each(out->items, out->item_count, libere_geometric_set_select);
    const int owners = out->head.use_count;
    copy_entity_header(&out->head, &head);
    out->head.use_count = owners;
    out->item_count = static_cast<int>(list_.size());
    out->items = geometry_detail::pool_copy(list_);
  }

 private:
  std::vector<select_ref*> list_;
};

// source must begin with an entity header.
const entity_header& header_of(void* source) { return *static_cast<entity_header*>(source); }

// The common frame: check the source, build, store.
template <class Build>
int build_elements(entity_code code, void* source, geometric_set* out, Build&& build) {
  element_list* items = items_of(code, source);
  if (items == nullptr || out == nullptr) return -1;
  elements e;
  build(*items, e);
  e.store(header_of(source), out);
  return 0;
}

// A missing current configuration counts as unset.
bool conf_flag(int conf_record::*field) {
  const conf_record* conf = current_conf();
  return conf != nullptr && conf->*field != 0;
}

// The place of the text of item 1.
const cartesian_point* text_place(const element_list& items) {
  // Any other kind of item 1 gives null.
  const draughting_callout_element* e = item(items, 1);
  if (e == nullptr) return nullptr;
  const text_literal* literal = nullptr;
  if (e->kind == annotation_text_occurrence::kCode)
    literal = text_tree::literal_of(static_cast<const annotation_text_occurrence*>(e->record));
  else if (e->kind == text_literal::kCode)
    literal = static_cast<const text_literal*>(e->record);
  return literal != nullptr ? text_tree::placement_of(literal->placement).location : nullptr;
}

// The two points of the curve of item n when it is a line or a two-point
// polyline.
bool two_points(const element_list& items, int n, const cartesian_point* points[2]) {
  // Fails for other curve kinds, for polylines of any other length, and when either point is null.
  const draughting_callout_element* e = item(items, n);
  if (e == nullptr || e->kind != callout_curve::kCode) return false;
  const select_ref* curve = static_cast<const callout_curve*>(e->record)->item;
  if (curve == nullptr || curve->target == nullptr) return false;
  if (curve->code == line::kCode) {
    const auto* l = static_cast<const line*>(curve->target);
    points[0] = l->first_point;
    points[1] = l->second_point;
  } else if (curve->code == polyline::kCode) {
    const auto* p = static_cast<const polyline*>(curve->target);
    if (p->point_count != 2 || p->points == nullptr) return false;
    points[0] = p->points[0];
    points[1] = p->points[1];
  } else {
    return false;
  }
  return points[0] != nullptr && points[1] != nullptr;
}

// True only for two present points that points_coincide reports as the same.
bool reaches(const cartesian_point* point, const cartesian_point* place) {
  return point != nullptr && place != nullptr && points_coincide(point, place) == 1;
}

}  // namespace

// Adds the text, then every callout curve, then the remaining items, in that order; it answers -1
// only on null input.
int callout_elements(drawing_annotation* source, geometric_set* out) {
  if (source == nullptr || out == nullptr) return -1;
  elements e;
  if (source->text != nullptr) e.add(shared(composite_text::kCode, source->text));
  for (int i = 0; source->callout_curves.items != nullptr && i < source->callout_curves.count; ++i)
    if (callout_curve* curve = source->callout_curves.items[i]) e.add(shared(callout_curve::kCode, curve));
  for (int i = 0; source->items.items != nullptr && i < source->items.count; ++i)
    if (select_ref* other = source->items.items[i]) {
      ++other->head.use_count;  // the select itself is shared
      e.add(other);
    }
  e.store(source->head, out);
  return 0;
}

// Items are numbered from 1: here the curves of items 2 and 3 are taken.
int two_curve_elements(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [](const element_list& items, elements& e) {
    e.curve(items, 2);
    e.curve(items, 3);
  });
}

int single_curve_element(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [](const element_list& items, elements& e) { e.curve(items, 2); });
}

// With the xalde flag set, the whole source becomes the single, shared element instead of its
// parts; otherwise text 1, curves 4 and 5 and marked terminators 2 and 3 are taken.
int dimension_elements(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [code, source](const element_list& items, elements& e) {
    if (conf_flag(&conf_record::xalde)) {
      e.add(shared(code, source));
      return;
    }
    e.text(items, 1);
    e.curve(items, 4);
    e.curve(items, 5);
    e.terminator(items, 2, true);
    e.terminator(items, 3, true);
  });
}

// Curves 2 and 3 with marked terminators 4 and 5.
int two_curve_dimension_elements(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [](const element_list& items, elements& e) {
    e.curve(items, 2);
    e.curve(items, 3);
    e.terminator(items, 4, true);
    e.terminator(items, 5, true);
  });
}

int terminator_element(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [](const element_list& items, elements& e) {
    e.text(items, 1);
    e.terminator(items, 2, false);
  });
}

// The same layout as a dimension, but the terminators are not marked.
int leader_elements(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [](const element_list& items, elements& e) {
    e.text(items, 1);
    e.curve(items, 4);
    e.curve(items, 5);
    e.terminator(items, 2, false);
    e.terminator(items, 3, false);
  });
}

// Each item from 2 on is offered as a curve and as a terminator, and only the matching kind is
// added.
int note_elements(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [](const element_list& items, elements& e) {
    e.text(items, 1);
    for (int n = 2; n <= items.count; ++n) {
      e.curve(items, n);
      e.terminator(items, n, false);
    }
  });
}

int text_and_item_elements(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [](const element_list& items, elements& e) {
    e.text(items, 1);
    e.curve(items, 2);
    e.terminator(items, 2, false);
  });
}

// With coul_txt_cot set, if item 2 is a two-point curve touching the text place, item 3 is left
// out. If item 2 does not touch it but the last item does, the two are exchanged in the source's
// own list, so with six items item 6 moves to slot 2 and is the only curve kept.
int diameter_dimension_elements(entity_code code, void* source, geometric_set* out) {
  return build_elements(code, source, out, [](element_list& items, elements& e) {
    e.text(items, 1);
    const cartesian_point* place = text_place(items);
    const cartesian_point* second[2] = {};
    const cartesian_point* last[2] = {};
    bool one_curve = false;
    if (conf_flag(&conf_record::coul_txt_cot) && two_points(items, 2, second)) {
      if (reaches(second[0], place) || reaches(second[1], place)) {
        one_curve = true;
      } else if (items.count > 2 && two_points(items, items.count, last) &&
                 (reaches(last[0], place) || reaches(last[1], place))) {
        std::swap(items.items[1], items.items[items.count - 1]);
        one_curve = true;
      }
    }
    e.curve(items, 2);
    if (!one_curve) e.curve(items, 3);
    e.terminator(items, 4, true);
    e.terminator(items, 5, true);
  });
}

// At least three points, all present, are needed; otherwise it answers -1 and leaves out as it
// was. The previous styles and item of out are released, and its use count is kept across the
// header copy.
int hatch_elements(const polyline* boundary, annotation_fill_area_occurrence* out) {
  if (boundary == nullptr || out == nullptr || boundary->points == nullptr || boundary->point_count < 3 ||
      !geometry_detail::points_present(boundary->points, boundary->point_count))
    return -1;
  cartesian_point* const* points = boundary->points;
  const int n = boundary->point_count;
  release_detail::release_list(out->styles, libere_presentation_style_assignment);
  out->item = libere_representation_item(out->item);
  const int owners = out->head.use_count;
  copy_entity_header(&out->head, &boundary->head);
  out->head.use_count = owners;

  fill_area_style_hatching* hatching = new_fill_area_style_hatching();
  hatching->start_of_next_hatch_line = new_vector_record();
  hatching->start_of_next_hatch_line->value = new_vector();
  // The hatch spacing is the distance from point 0 to point 2.
  hatching->start_of_next_hatch_line->value->magnitude = point_distance(points[0], points[2]);
  hatching->point_of_reference_hatch_line = geometry_detail::copy_point(points[0]);
  fill_area_style* style = new_fill_area_style();
  // The style name is the number aux3 minus 30, so an aux3 of 35 names it from 5.
  style->name = number_text(boundary->head.aux3 - 30);
  make_list(style->fill_styles, 1);
  style->fill_styles.items[0] = choice<fill_style_select>(fill_area_style_hatching::kCode, hatching);
  set_styles(out->styles, {{fill_area_style::kCode, style}});

  // Even indices up, then odd ones down: the outline of a strip of pairs.
  polyline* outline = new_polyline();
  outline->point_count = n;
  // The outline holds copies, so the boundary keeps its own points.
  outline->points = geometry_detail::pool_array<cartesian_point*>(static_cast<std::size_t>(n));
  int k = 0;
  for (int i = 0; i < n; i += 2) outline->points[k++] = geometry_detail::copy_point(points[i]);
  // Starts at the last odd index: five points give 0, 2, 4, 3, 1 and six give 0, 2, 4, 5, 3, 1,
  // filling exactly n slots.
  for (int i = (n - 1) % 2 == 1 ? n - 1 : n - 2; i >= 1; i -= 2) outline->points[k++] = geometry_detail::copy_point(points[i]);
  curve_list* curves = new_curve_list();
  make_list(curves->curves, 1);
  curves->curves.items[0] = select_of(polyline::kCode, outline);
  // out ends with a single curve list that holds the outline.
  out->item = select_of(curve_list::kCode, curves);
  return 0;
}

}  // namespace ov
