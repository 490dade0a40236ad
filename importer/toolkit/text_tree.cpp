// Read access to the parts of a text tree.
#include "text_tree.h"

namespace ov::text_tree {

// Null comes back for a missing occurrence or item, or an item whose code is not the literal's;
// otherwise the item's target is read as the literal.
const text_literal* literal_of(const annotation_text_occurrence* text) {
  if (text == nullptr || text->item == nullptr || text->item->code != text_literal::kCode) return nullptr;
  return static_cast<const text_literal*>(text->item->target);
}

const char* font_name(const text_literal* literal) {
  // Both the select and its kind are checked before the cast, and a null record or a font with no
  // text gives null too.
  if (literal == nullptr || literal->font == nullptr || literal->font->kind != font_select::kCode) return nullptr;
  const auto* font = static_cast<const font_select*>(literal->font->record);
  return font != nullptr ? font->text : nullptr;
}

// The 2D and 3D placements both yield their location and reference direction; a null target or any
// other code gives an empty view.
placement_view placement_of(const select_ref* placement) {
  if (placement == nullptr || placement->target == nullptr) return {};
  if (placement->code == axis2_placement_2d::kCode) {
    const auto* p = static_cast<const axis2_placement_2d*>(placement->target);
    return {p->location, p->ref_direction};
  }
  if (placement->code == axis2_placement_3d::kCode) {
    const auto* p = static_cast<const axis2_placement_3d*>(placement->target);
    return {p->location, p->ref_direction};
  }
  return {};
}

// Assignments and their selects are scanned in order, skipping nulls; only the first style of each
// kind is kept, and the two may come from different assignments.
styles_view styles_of(const annotation_text_occurrence* text) {
  styles_view view;
  if (text == nullptr || text->styles.items == nullptr) return view;
  for (int i = 0; i < text->styles.count; ++i) {
    const presentation_style_assignment* assignment = text->styles.items[i];
    if (assignment == nullptr || assignment->styles.items == nullptr) continue;
    for (int j = 0; j < assignment->styles.count; ++j) {
      const presentation_style_select* s = assignment->styles.items[j];
      if (s == nullptr || s->record == nullptr) continue;
      if (s->kind == text_style::kCode && view.first == nullptr) view.first = static_cast<const text_style*>(s->record);
      if (s->kind == text_style_with_mirror::kCode && view.second == nullptr)
        view.second = static_cast<const text_style_with_mirror*>(s->record);
    }
  }
  return view;
}

// The glyph's colour select gives the named record's text when it is a colour name select with a
// record; otherwise its own text, which may itself be null.
const char* colour_name(const text_style* style) {
  if (style == nullptr || style->character_appearance == nullptr ||
      style->character_appearance->kind != character_glyph_style::kCode)
    return nullptr;
  const auto* glyph = static_cast<const character_glyph_style*>(style->character_appearance->record);
  if (glyph == nullptr || glyph->colour == nullptr) return nullptr;
  const colour_select* colour = glyph->colour;
  if (colour->kind == colour_name_select::kCode && colour->record != nullptr)
    return static_cast<const colour_name_select*>(colour->record)->text;
  return colour->text;
}

}  // namespace ov::text_tree
