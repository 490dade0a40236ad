// Draughting texts cut into pieces of one font at their symbol bytes.
#include "catia/text_layout.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "toolkit/annotation_builders.h"
#include "toolkit/conf_record.h"
#include "toolkit/entity_header.h"
#include "toolkit/pool_arrays.h"

namespace ov::catia {

namespace {

// The symbol text of a byte, or null for an ordinary one.
using symbol_rule = const char* (*)(unsigned char);

// Two byte values map to "$" and a third to "#". Every other byte is ordinary, so
// split_text_at_symbols cuts only at these three.
const char* dollar_or_hash(unsigned char c) {
  if (c == 0xD5 || c == 0xEF) return "$";
  if (c == 0xF0) return "#";
  return nullptr;
}

const char* diameter(unsigned char c) { return c == 0xF5 ? "t" : nullptr; }

// True as soon as any byte gets a symbol from rule. A null or empty text has none, so split_layout
// keeps such a piece whole instead of cutting it.
bool has_symbol(const char* text, symbol_rule rule) {
  for (const char* c = text; c != nullptr && *c != '\0'; ++c)
    if (rule(static_cast<unsigned char>(*c)) != nullptr) return true;
  return false;
}

// The part keeps every other field of source, is flagged 1 and takes the text pool_text returns.
// It is moved along the source's baseline by offset character pitches; for example, offset 3,
// pitch 2 and angle 0 give x + 6 with y unchanged.
text_piece part_of(const text_piece& source, const std::string& text, int kind, std::size_t offset) {
  text_piece part = source;
  part.flag = 1;
  part.kind = kind;
  part.text = pool_text(text);
  const double advance = static_cast<double>(offset) * source.pitch;
  part.x = source.x + advance * std::cos(source.angle);
  part.y = source.y + advance * std::sin(source.angle);
  return part;
}

// run_start is set only when a run begins, so each run is placed at its first byte. For example,
// two ordinary bytes, one symbol byte, then one ordinary byte give three pieces at offsets 0, 2
// and 3.
void split_piece(const text_piece& source, symbol_rule rule, std::vector<text_piece>* out) {
  std::string run;
  std::size_t run_start = 0;
  std::size_t i = 0;
  // source.text cannot be null here, because split_layout calls this only after has_symbol found a
  // symbol, and that needs a non-null text.
  for (const char* c = source.text; *c != '\0'; ++c, ++i) {
    const char* symbol = rule(static_cast<unsigned char>(*c));
    if (symbol == nullptr) {
      if (run.empty()) run_start = i;
      run += *c;
      continue;
    }
    if (!run.empty()) out->push_back(part_of(source, run, source.kind, run_start));
    run.clear();
    out->push_back(part_of(source, symbol, kSymbolPieceKind, i));
  }
  // Flushes the run after the last symbol byte, which no symbol has pushed yet.
  if (!run.empty()) out->push_back(part_of(source, run, source.kind, run_start));
}

// The input layout is read but never changed or freed. Each non-null text in the result is the one
// pool_text returns.
text_layout* split_layout(const text_layout* layout, symbol_rule rule) {
  std::vector<text_piece> pieces;
  for (int i = 0; layout != nullptr && layout->pieces != nullptr && i < layout->count; ++i) {
    const text_piece& piece = layout->pieces[i];
    if (has_symbol(piece.text, rule)) {
      split_piece(piece, rule, &pieces);
    } else {
      text_piece copy = piece;
      copy.text = piece.text != nullptr ? pool_text(piece.text) : nullptr;
      pieces.push_back(copy);
    }
  }
  // A null or empty input still gives a layout, with zero pieces.
  text_layout* result = new_text_layout(static_cast<int>(pieces.size()));
  for (std::size_t i = 0; i < pieces.size(); ++i) result->pieces[i] = pieces[i];
  return result;
}

}  // namespace

// A negative count is clamped to zero. Each piece is value-initialised with placement new, so its
// text starts null and clear_text_layout can free it.
text_layout* new_text_layout(int count) {
  text_layout* layout = pool_array<text_layout>(1);
  layout->count = count > 0 ? count : 0;
  layout->pieces = pool_array<text_piece>(static_cast<std::size_t>(layout->count));
  for (int i = 0; i < layout->count; ++i) ::new (&layout->pieces[i]) text_piece{};
  return layout;
}

// Frees each piece's text, then the piece array, then the layout itself, so the pointer must not
// be used afterwards.
void clear_text_layout(text_layout* layout) {
  if (layout == nullptr) return;
  for (int i = 0; layout->pieces != nullptr && i < layout->count; ++i) clear_text_ref(&layout->pieces[i]);
  st_free(layout->pieces);
  st_free(layout);
}

void clear_text_ref(text_piece* piece) {
  if (piece == nullptr) return;
  st_free(piece->text);
  // Nulled so that a second clear does not free the same text again.
  piece->text = nullptr;
}

void clear_text_pos(text_piece* piece) {
  if (piece == nullptr) return;
  piece->x = 0.0;
  piece->y = 0.0;
  piece->angle = 0.0;
}

void init_text_piece(text_piece* piece) {
  if (piece != nullptr) *piece = text_piece{};
}

text_layout* split_text_at_symbols(text_layout* layout) {
  const conf_record* conf = current_conf();
  // With no conf, or with text_explode at 0, nothing is cut: each piece keeps its place, only its
  // kind is remapped, and the same layout comes back. Otherwise a new layout is returned and the
  // caller still owns the old one.
  if (conf == nullptr || conf->text_explode == 0) {
    for (int i = 0; layout != nullptr && layout->pieces != nullptr && i < layout->count; ++i)
      layout->pieces[i].kind = map_text_symbols(layout->pieces[i].text, layout->pieces[i].kind);
    return layout;
  }
  return split_layout(layout, dollar_or_hash);
}

// The same cut with the diameter rule, which here has no conf check, so a new layout is always
// returned.
text_layout* split_text_at_245(const text_layout* layout) { return split_layout(layout, diameter); }

}  // namespace ov::catia
