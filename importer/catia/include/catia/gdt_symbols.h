#pragma once
// Geometric tolerancing symbols of draughting texts rewritten as the tags of
// the host drawing ("<IGTOL-...>" tolerances, "<MOD-...>" modifiers).
#include <string>

#include "toolkit/draughting_records.h"

namespace ov::catia {

// The longest text a translation makes, its terminator included.
inline constexpr int kGdtTextSize = 1000;

// Every text literal of the annotation (in order; see for_each_text_literal)
// gets a new pool text: the font kind (the decimal font name) picks the
// letter table, 1001 to 1003; a kind of 1000 or less keeps the text, a kind
// above 1003 empties it. A translation that would pass kGdtTextSize - 1
// characters ends before the first character or tag that does not fit
// whole, and the cut is reported on the toolkit's message stream. The old
// text goes back to the pool.
void translate_gdt_symbols(composite_text* annotation);

// The translation of one text under a font kind (the same rules and bound).
// truncated, when given, says whether the text was cut.
std::string translate_gdt_text(const char* text, int font_kind, bool* truncated = nullptr);

}  // namespace ov::catia
