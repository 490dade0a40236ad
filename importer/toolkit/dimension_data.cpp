// The places of a dimension or symbol callout read back for a writer.
#include <algorithm>

#include "text_tree.h"
#include "toolkit/annotation_builders.h"

namespace ov {

namespace {

// p must not be null; each caller checks it first.
void copy_xyz(const cartesian_point* p, double out[3]) {
  out[0] = p->x;
  out[1] = p->y;
  out[2] = p->z;
}

// The item of an element that is an occurrence (811) or a text (844, 864).
const select_ref* occurrence_item(const draughting_callout_element* e) {
  // Any other kind, or an element without a record, gives null.
  if (e == nullptr || e->record == nullptr) return nullptr;
  if (e->kind == annotation_occurrence::kCode) return static_cast<const annotation_occurrence*>(e->record)->item;
  if (e->kind == annotation_text_occurrence::kCode)
    return static_cast<const annotation_text_occurrence*>(e->record)->item;
  return nullptr;
}

// The point comes from the placement of the symbol's target; a symbol without a target gives null.
const cartesian_point* symbol_place(const select_ref* item) {
  const auto* symbol = static_cast<const defined_symbol*>(item->target);
  return symbol->target != nullptr ? text_tree::placement_of(symbol->target->placement).location : nullptr;
}

// Only a trimmed curve whose two trims both start with a point entry, or a polyline, is read;
// anything else answers false, so a later element can still supply the leader. A polyline
// contributes the x and y of every point except the first, skips null points, and counts as read
// even when nothing is copied.
bool read_leader(const select_ref* item, dimension_points* out) {
  if (item->code == trimmed_curve::kCode) {
    const auto* arc = static_cast<const trimmed_curve*>(item->target);
    const trimming_select& t1 = arc->trim1[0];
    const trimming_select& t2 = arc->trim2[0];
    if (t1.kind != trimming_select::kPoint || t2.kind != trimming_select::kPoint || t1.point == nullptr ||
        t2.point == nullptr)
      return false;
    out->arc = true;
    copy_xyz(t1.point, out->trim1);
    copy_xyz(t2.point, out->trim2);
    return true;
  }
  if (item->code == polyline::kCode) {
    const auto* p = static_cast<const polyline*>(item->target);
    for (int i = 1; p->points != nullptr && i < p->point_count; ++i) {
      if (p->points[i] == nullptr) continue;
      out->xs.push_back(p->points[i]->x);
      out->ys.push_back(p->points[i]->y);
    }
    return true;
  }
  return false;
}

}  // namespace

// The first symbol with a place sets the anchor, the first text literal with a location sets the
// text place, and the first other item that reads as a leader sets the leader; later items of each
// sort are ignored. Answers -1, with out cleared, when neither an anchor nor a text is found, and
// 0 otherwise.
int get_dimension_data(const draughting_callout* callout, dimension_points* out) {
  *out = dimension_points{};
  if (callout == nullptr || callout->contents.items == nullptr) return -1;
  bool anchored = false, texted = false, led = false;
  for (int i = 0; i < callout->contents.count; ++i) {
    const draughting_callout_element* e = callout->contents.items[i];
    const select_ref* item = occurrence_item(e);
    if (item == nullptr || item->target == nullptr) continue;
    if (item->code == defined_symbol::kCode && !anchored) {
      if (const cartesian_point* place = symbol_place(item)) {
        copy_xyz(place, out->anchor);
        anchored = true;
      }
    } else if (item->code == text_literal::kCode && !texted) {
      const auto* literal = static_cast<const text_literal*>(item->target);
      if (const cartesian_point* place = text_tree::placement_of(literal->placement).location) {
        copy_xyz(place, out->text_location);
        texted = true;
      }
    } else if (!led) {
      led = read_leader(item, out);
    }
  }
  if (!anchored && !texted) {
    *out = dimension_points{};
    return -1;
  }
  // Without a text, the text location falls back to the anchor.
  if (!texted) std::copy(out->anchor, out->anchor + 3, out->text_location);
  return 0;
}

}  // namespace ov
