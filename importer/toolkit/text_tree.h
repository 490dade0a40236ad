#pragma once
// Read access to the parts of a text tree (see annotation_builders.h); every
// accessor answers null for a missing or differently shaped part.
#include "toolkit/draughting_records.h"

namespace ov::text_tree {

// The literal behind an occurrence's item (code 864).
const text_literal* literal_of(const annotation_text_occurrence* text);
// The font name of a literal (its text font select, kind 862).
const char* font_name(const text_literal* literal);

struct placement_view {
  const cartesian_point* location = nullptr;
  const direction* reference = nullptr;
};
// A placement select of code 12 or 13.
placement_view placement_of(const select_ref* placement);

struct styles_view {
  const text_style* first = nullptr;
  const text_style_with_mirror* second = nullptr;
};
// The first text style (868) and the first mirrored style (867) among the
// occurrence's style assignments.
styles_view styles_of(const annotation_text_occurrence* text);
// The colour name of a style's character glyph (a colour name select, 809, or
// the colour select's own text).
const char* colour_name(const text_style* style);

}  // namespace ov::text_tree
