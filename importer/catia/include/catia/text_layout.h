#pragma once
// Draughting texts as pieces of one font: a text whose CATIA bytes hold
// symbols is cut at them into the text before, a one-character symbol piece
// and the text after, so that each piece carries one font kind.
#include <cstddef>

namespace ov::catia {

// The font kind of a piece of ordinary text and of a symbol piece.
inline constexpr int kTextPieceKind = 1;
inline constexpr int kSymbolPieceKind = 1002;

struct text_piece {
  int flag = 0;  // 1 for a piece made by a split
  int kind = kTextPieceKind;
  char* text = nullptr;  // pool text, owned
  double pitch = 0.0;    // character pitch along the text direction
  double height = 0.0;   // character height
  double x = 0.0, y = 0.0;
  double angle = 0.0;  // text direction, radians from the x axis
};

// A pool array of pieces, owned.
struct text_layout {
  int count = 0;
  text_piece* pieces = nullptr;
};

// A new layout of count pieces, each as init_text_piece leaves it.
text_layout* new_text_layout(int count);
// Frees every piece's text, the pieces and the layout.
void clear_text_layout(text_layout* layout);
// Frees a piece's text.
void clear_text_ref(text_piece* piece);
// Puts a piece back at (0, 0) along the x axis.
void clear_text_pos(text_piece* piece);
// The defaults above; the text is not freed.
void init_text_piece(text_piece* piece);

// With the configuration's TEXT_EXPLODE at 0 (or no configuration), each
// piece's text goes through map_text_symbols in place and its kind becomes
// the kind answered, and the layout itself is answered. Otherwise a new
// layout: pieces without symbol bytes are copied; each other piece becomes,
// in order, its texts between symbols (its own kind) and one piece per symbol
// ("$" for 0xD5 and 0xEF, "#" for 0xF0; kind 1002), all flagged 1, each
// placed pitch x (the characters before it) further along the direction.
// The source layout stays the caller's.
text_layout* split_text_at_symbols(text_layout* layout);
// The same for the byte 0xF5, the diameter sign, whose piece is "t" (the
// diameter letter of font kind 1002). Always splits.
text_layout* split_text_at_245(const text_layout* layout);

}  // namespace ov::catia
