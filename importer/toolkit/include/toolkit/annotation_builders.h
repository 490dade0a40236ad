#pragma once
// Draughting texts and symbols built from plain values, copied, and read back
// for a writer; and the byte mapping that prepares CATIA text strings for the
// symbol tags of the drawing writers.
//
// A text tree is an annotation_text_occurrence (844):
//   styles: one presentation_style_assignment holding
//     [0] a text_style (868): its four doubles, and a character_glyph_style
//         (827) whose colour is a colour name select (809) named "%d" of a
//         colour number;
//     [1] optionally a text_style_with_mirror (867) with a 2D placement;
//   item (code 864): a text_literal with the text, a 2D placement (location
//     x, y, z and a reference direction) and a text font select (862) whose
//     font_select is named "%d" of a font number (the font kind).
// Every record comes from the pool and goes with libere_annotation_text_occurrence.
#include <functional>
#include <string>
#include <vector>

#include "toolkit/draughting_records.h"

namespace ov {

// --- CATIA text bytes -------------------------------------------------------------

// Font kind of a text whose symbol bytes became '$' (and following '{' stay).
inline constexpr int kSymbolFontKind = 1002;

// Rewrites the bytes of a NUL-terminated text in place: 0x82 -> 0xE9; '{' ->
// 0xE9 while the kind is 48 or 3; 0xD5 and 0xEF -> '$' and the kind becomes
// 1002; 0xF5 -> 'n'. Answers the kind after the last byte (the given kind for
// a null or empty text).
int map_text_symbols(char* text, int kind);

// --- text trees --------------------------------------------------------------------

struct text_values {
  const char* text = nullptr;  // null counts as empty
  double style1 = 0.0, style2 = 0.0, style3 = 0.0, style4 = 0.0;
  int font = 0;
  // 0: one style; 1: a second style with reference direction (1, 0);
  // any other: (0, 1).
  int second_style = 0;
  int reversed = 0;  // the literal's reference direction (0, 1) instead of (1, 0)
  double x = 0.0, y = 0.0, z = 0.0;
  int colour = 0;
};

// Fills out (a fresh 844, typically new_annotation_text_occurrence()) with a
// new text tree; the first style's doubles hold, in field order, style2,
// style1, style3, style4. Answers the length of the font name ("%d" of the
// font). Fields out already holds are released first.
int build_text(annotation_text_occurrence* out, const text_values& values);

// Fills out with a new tree carrying the source's text, style values, colour
// name, second style (its placement), literal placement and font name. A
// source without a text literal gives an empty text. Fields out already holds
// are released first.
void copy_text(annotation_text_occurrence* out, const annotation_text_occurrence* source);

// What a writer needs of a text.
struct note_data {
  std::string text;
  double style1 = 0.0, style2 = 0.0;  // as build_text takes them
  int font_kind = 0;                   // the decimal value of the font name
  double style3 = 0.0, style4 = 0.0;
  // 0: one style; with two, 1 when the second style's reference direction
  // is exactly (1, 0), else -1.
  int second_style_orientation = 0;
  int horizontal = 0;  // the literal's reference direction is exactly (1, 0)
  double x = 0.0, y = 0.0, z = 0.0;
  int colour = 0;  // the decimal value of the first style's colour name
};

// Reads a text tree. The annotation form takes a composite text (866) and reads
// its first element that leads to a text literal (844 through its item, 864
// directly, or a nested 866); a bare literal has no styles (values 0). 0 when
// a text was found, else -1 with out left at its defaults.
int get_note_data(const annotation_text_occurrence* text, note_data* out);
int get_note_data(const composite_text* annotation, note_data* out);
// The same, answering the colour number (0 when no text was found).
int get_note_colour(const composite_text* annotation, note_data* out);

// Each element of the annotation that leads to a text literal, in order (844
// through its item, 864, nested 866 texts depth first); a literal reached
// twice (shared records, a text nested in itself) is visited once.
void for_each_text_literal(composite_text* annotation, const std::function<void(text_literal*)>& visit);

// --- symbols ---------------------------------------------------------------------------

struct symbol_callout_values {
  double x_scale = 1.0, y_scale = 1.0;
  double x = 0.0, y = 0.0, z = 0.0;  // start point: the symbol's place
  int symbol = 0;
  double end_x = 0.0, end_y = 0.0;
  double radius = 0.0;  // not 0: the leader is a circular arc from start to end
  // radius 0: the leader is a polyline from the start point through these
  const double* xs = nullptr;
  const double* ys = nullptr;
  int point_count = 0;
};

// Fills out (a draughting callout whose header gives the colour, line font and
// line weight) with two elements: an annotation occurrence (811) holding the
// placed symbol (821, its definition a pre-defined symbol named "%d" of the
// symbol number), and a callout (811) with one curve style (834) and the
// leader curve (130 over a circle, or 101). Contents out already holds are
// released first.
void build_symbol_callout(draughting_callout* out, const symbol_callout_values& values);

// As build_symbol_callout, but the symbol's definition is the shared symbol
// (its use_count + 1; a new one named "%d" of the number when null) and the
// leader is a curve list (847) holding the given curves (each use_count + 1;
// empty for a count of 0). width is the curve style's width; colour and
// line_font name the style.
void build_symbol_with_curves(draughting_callout* out, int symbol, double x_scale, double y_scale,
                              pre_defined_symbol* shared, select_ref* const* curves, int curve_count, int colour,
                              int line_font, double width);

// Fills out with a style list of one curve style (834) named "%d" of out's
// colour (its font entry "%d" of out's line font, its width out's line
// weight) and a polyline (101) of count points of dimension 2: (x[i], y[i],
// z) when point_flag is 1 and the arrays are given, else at (0, 0, z).
void build_styled_polyline(annotation_curve_occurrence* out, int point_flag, int count, const float* x,
                           const float* y, double z);

// The places of a dimension or symbol callout (852): the anchor (the placed
// symbol's location), the text location (the first text's literal, else the
// anchor), and the leader as the two trim points of a trimmed arc or as the
// polyline's points after the first.
struct dimension_points {
  double anchor[3] = {};
  double text_location[3] = {};
  bool arc = false;
  double trim1[3] = {}, trim2[3] = {};
  std::vector<double> xs, ys;
};
// 0, or -1 (out at its defaults) when the callout holds neither a symbol nor a text.
int get_dimension_data(const draughting_callout* callout, dimension_points* out);

}  // namespace ov

