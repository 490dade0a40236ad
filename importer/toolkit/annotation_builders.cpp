// Text trees built from plain values and copied from another tree.
#include <cstring>

#include "annotation_support.h"
#include "release_support.h"
#include "text_tree.h"
#include "toolkit/annotation_builders.h"

namespace ov {

using namespace annotation_detail;

namespace {

// Everything a text tree holds, as plain values.
struct text_parts {
  std::string text;
  double values[4] = {};  // the first style's doubles, in field order
  std::string colour_name;
  const select_ref* second_placement = nullptr;  // copied when present
  // Set only when the text gets a second, mirrored style.
  bool second = false;
  double second_location[3] = {};
  // The default reference direction is the x axis (1, 0); the builders switch it to (0, 1).
  double second_reference[2] = {1.0, 0.0};
  const select_ref* placement = nullptr;  // copied when present
  double location[3] = {};
  double reference[2] = {1.0, 0.0};
  std::string font_name;
};

// Frees the current style list and item of out and stores the release call's result in item, so
// assemble always starts from released fields.
void release_text_fields(annotation_text_occurrence* out) {
  release_detail::release_list(out->styles, libere_presentation_style_assignment);
  out->item = libere_representation_item(out->item);
}

// The colour is chosen by name through a colour_name_select, and the first style's box_values are
// filled by memcpy from parts.values.
text_style* new_first_style(const text_parts& parts) {
  character_glyph_style* glyph = new_character_glyph_style();
  colour_name_select* name = new_colour_name_select();
  name->text = pool_text(parts.colour_name);
  glyph->colour = choice<colour_select>(colour_name_select::kCode, name);
  text_style* style = new_text_style();
  style->character_appearance = choice<character_style_select>(character_glyph_style::kCode, glyph);
  std::memcpy(style->box_values, parts.values, sizeof style->box_values);
  return style;
}

text_style_with_mirror* new_second_style(const text_parts& parts) {
  text_style_with_mirror* style = new_text_style_with_mirror();
  // A copied placement wins; only when the copy is null (no source, or not a code 12/13 placement)
  // is one built from the stored location and reference.
  style->mirror_placement = copy_placement(parts.second_placement);
  if (style->mirror_placement == nullptr)
    style->mirror_placement = placement_2d(parts.second_location[0], parts.second_location[1],
                                           parts.second_location[2], parts.second_reference[0],
                                           parts.second_reference[1]);
  return style;
}

text_literal* new_literal(const text_parts& parts) {
  text_literal* literal = new_text_literal();
  literal->literal = pool_text(parts.text);
  literal->placement = copy_placement(parts.placement);
  if (literal->placement == nullptr)
    literal->placement = placement_2d(parts.location[0], parts.location[1], parts.location[2], parts.reference[0],
                                      parts.reference[1]);
  font_select* font = new_font_select();
  font->text = pool_text(parts.font_name);
  literal->font = choice<text_font_select>(font_select::kCode, font);
  return literal;
}

// Produces one presentation_style_assignment whose styles are the text_style, followed by the
// mirror style when parts.second is set, and a text_literal item.
void assemble(annotation_text_occurrence* out, const text_parts& parts) {
  release_text_fields(out);
  text_style* first = new_first_style(parts);
  if (parts.second)
    set_styles(out->styles, {{text_style::kCode, first}, {text_style_with_mirror::kCode, new_second_style(parts)}});
  else
    set_styles(out->styles, {{text_style::kCode, first}});
  out->item = select_of(text_literal::kCode, new_literal(parts));
}

}  // namespace

// Returns 0 when out is null; otherwise the length of the decimal font name, e.g. font 12 gives
// "12" and returns 2.
int build_text(annotation_text_occurrence* out, const text_values& v) {
  if (out == nullptr) return 0;
  text_parts parts;
  parts.text = v.text != nullptr ? v.text : "";
  // style2 goes first and style1 second in the style's field order.
  parts.values[0] = v.style2;
  parts.values[1] = v.style1;
  parts.values[2] = v.style3;
  parts.values[3] = v.style4;
  parts.colour_name = std::to_string(v.colour);
  parts.second = v.second_style != 0;
  // Both placements share the one location (x, y, z).
  parts.second_location[0] = parts.location[0] = v.x;
  parts.second_location[1] = parts.location[1] = v.y;
  parts.second_location[2] = parts.location[2] = v.z;
  // The mirror placement keeps reference (1, 0) only when second_style is exactly 1; any other
  // value, including 0, stores (0, 1).
  if (v.second_style != 1) {
    parts.second_reference[0] = 0.0;
    parts.second_reference[1] = 1.0;
  }
  // A nonzero reversed turns the literal's reference to (0, 1).
  if (v.reversed != 0) {
    parts.reference[0] = 0.0;
    parts.reference[1] = 1.0;
  }
  parts.font_name = std::to_string(v.font);
  assemble(out, parts);
  return static_cast<int>(parts.font_name.size());
}

void copy_text(annotation_text_occurrence* out, const annotation_text_occurrence* source) {
  // Copying onto itself does nothing; any part the source lacks keeps its text_parts default
  // (empty text, zero values, reference (1, 0) at the origin).
  if (out == nullptr || out == source) return;
  text_parts parts;
  const text_tree::styles_view styles = text_tree::styles_of(source);
  if (styles.first != nullptr) {
    std::memcpy(parts.values, styles.first->box_values, sizeof parts.values);
    if (const char* name = text_tree::colour_name(styles.first)) parts.colour_name = name;
  }
  if (styles.second != nullptr) {
    parts.second = true;
    // Only the pointer is kept here; new_second_style deep-copies it through copy_placement.
    parts.second_placement = styles.second->mirror_placement;
  }
  if (const text_literal* literal = text_tree::literal_of(source)) {
    if (literal->literal != nullptr) parts.text = literal->literal;
    parts.placement = literal->placement;
    if (const char* font = text_tree::font_name(literal)) parts.font_name = font;
  }
  // The copies are made before out's own fields go, so that a source sharing
  // records with out is read whole.
  annotation_text_occurrence built;
  // The local record needs a valid header before assemble can build into it.
  init_entity_header(&built.head);
  assemble(&built, parts);
  release_text_fields(out);
  // Only styles and item move to out, so out keeps its own header.
  out->styles = built.styles;
  out->item = built.item;
}

}  // namespace ov
