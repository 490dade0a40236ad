// Reading a text tree back into plain values, and the walk over the text
// literals of an annotation.
#include <unordered_set>
#include <vector>

#include "annotation_support.h"
#include "text_tree.h"
#include "toolkit/annotation_builders.h"

namespace ov {

using annotation_detail::text_number;

namespace {

// Compares x and y exactly and ignores z; null gives false.
bool is_exactly_x(const direction* d) { return d != nullptr && d->x == 1.0 && d->y == 0.0; }

// Each element of the annotation that leads to a text, in order, nested
// texts depth first; a record reached twice is visited once. visit answers
// true to stop the walk. An explicit stack keeps the order of a recursive walk
// without recursing on hostile nesting.
template <class Visit>
void walk_text_elements(const composite_text* annotation, Visit&& visit) {
  std::unordered_set<const void*> seen;
  std::vector<std::pair<const composite_text*, int>> stack;
  // The annotation itself is marked seen, so a nested reference back to it is skipped.
  if (annotation != nullptr && seen.insert(annotation).second) stack.emplace_back(annotation, 0);
  while (!stack.empty()) {
    const composite_text* text = stack.back().first;
    // The index is advanced in place before any child is pushed, so this frame resumes at the
    // following element when the child's frame pops.
    const int next = stack.back().second++;
    if (text->collected_texts.items == nullptr || next >= text->collected_texts.count) {
      stack.pop_back();
      continue;
    }
    const text_or_character* element = text->collected_texts.items[next];
    // One seen set serves every kind, so a composite reached twice is walked once and a cycle
    // ends.
    if (element == nullptr || element->record == nullptr || !seen.insert(element->record).second) continue;
    const annotation_text_occurrence* occurrence = nullptr;
    const text_literal* literal = nullptr;
    if (element->kind == annotation_text_occurrence::kCode) {
      occurrence = static_cast<const annotation_text_occurrence*>(element->record);
      literal = text_tree::literal_of(occurrence);
    } else if (element->kind == text_literal::kCode) {
      literal = static_cast<const text_literal*>(element->record);
    } else if (element->kind == composite_text::kCode) {
      stack.emplace_back(static_cast<const composite_text*>(element->record), 0);
    }
    // A literal reached through an occurrence is marked here, so two occurrences sharing it give
    // one visit; a direct literal was already marked above. Other kinds give nothing.
    if (literal != nullptr && (occurrence == nullptr || seen.insert(literal).second) && visit(occurrence, literal))
      return;
  }
}

// The occurrence is null when the first text found is a bare literal.
bool first_text_element(const composite_text* annotation, const annotation_text_occurrence** occurrence,
                        const text_literal** literal) {
  bool found = false;
  walk_text_elements(annotation, [&](const annotation_text_occurrence* o, const text_literal* l) {
    *occurrence = o;
    *literal = l;
    found = true;
    return true;
  });
  return found;
}

void read_literal(const text_literal* literal, note_data* out) {
  if (literal == nullptr) return;
  if (literal->literal != nullptr) out->text = literal->literal;
  out->font_kind = text_number(text_tree::font_name(literal));
  const text_tree::placement_view place = text_tree::placement_of(literal->placement);
  // Horizontal only when the reference direction is exactly (1, 0); a missing location leaves x, y
  // and z at their defaults.
  out->horizontal = is_exactly_x(place.reference) ? 1 : 0;
  if (place.location != nullptr) {
    out->x = place.location->x;
    out->y = place.location->y;
    out->z = place.location->z;
  }
}

void read_styles(const annotation_text_occurrence* text, note_data* out) {
  const text_tree::styles_view styles = text_tree::styles_of(text);
  if (styles.first != nullptr) {
    // The first two box values go to style2 and style1 in swapped order.
    out->style1 = styles.first->box_values[1];
    out->style2 = styles.first->box_values[0];
    out->style3 = styles.first->box_values[2];
    out->style4 = styles.first->box_values[3];
    out->colour = text_number(text_tree::colour_name(styles.first));
  }
  // The orientation is set, to 1 or -1, only when there is a second style; otherwise it keeps its
  // default.
  if (styles.second != nullptr)
    out->second_style_orientation =
        is_exactly_x(text_tree::placement_of(styles.second->mirror_placement).reference) ? 1 : -1;
}

}  // namespace

// out is reset first, so fields not found keep note_data's defaults; answers -1 when the
// occurrence leads to no literal.
int get_note_data(const annotation_text_occurrence* text, note_data* out) {
  *out = note_data{};
  const text_literal* literal = text_tree::literal_of(text);
  if (literal == nullptr) return -1;
  read_styles(text, out);
  read_literal(literal, out);
  return 0;
}

int get_note_data(const composite_text* annotation, note_data* out) {
  *out = note_data{};
  const annotation_text_occurrence* occurrence = nullptr;
  const text_literal* literal = nullptr;
  if (annotation == nullptr || !first_text_element(annotation, &occurrence, &literal)) return -1;
  // Uses the walk's first text; a bare literal has no styles to read.
  if (occurrence != nullptr) read_styles(occurrence, out);
  read_literal(literal, out);
  return 0;
}

// The result of get_note_data is dropped; on failure out was reset, so the default colour comes
// back.
int get_note_colour(const composite_text* annotation, note_data* out) {
  get_note_data(annotation, out);
  return out->colour;
}

void for_each_text_literal(composite_text* annotation, const std::function<void(text_literal*)>& visit) {
  walk_text_elements(annotation, [&visit](const annotation_text_occurrence*, const text_literal* literal) {
    // The walk only reads; the literal is the caller's to change.
    visit(const_cast<text_literal*>(literal));
    // Answering false keeps the walk going over every literal.
    return false;
  });
}

}  // namespace ov
