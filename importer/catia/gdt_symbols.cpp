// The GD&T letter tables of the three symbol fonts and the translation of a
// draughting annotation's texts.
#include "catia/gdt_symbols.h"

#include <charconv>
#include <cstring>

#include "toolkit/annotation_builders.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"
#include "toolkit/pool_arrays.h"
#include "toolkit/vx_format.h"

namespace ov::catia {

namespace {

constexpr int kFirstSymbolFont = 1001;
constexpr int kLastSymbolFont = 1003;

// What a letter of a symbol font becomes: a tag, or nothing.
struct letter_entry {
  char letter;
  const char* tags[3];  // kinds 1001, 1002, 1003; null: unchanged
};

constexpr const char* kDropped = "";

// The three fonts assign some letters differently ('b', 'l', 'o', 't').
constexpr letter_entry kLetters[] = {
    {'\'', {nullptr, nullptr, "<MOD-PM>"}},
    {'#', {nullptr, "<MOD-PM>", nullptr}},
    {'$', {nullptr, "<MOD-DEG>", nullptr}},
    {'a', {"<IGTOL-ANGULAR>", nullptr, "<IGTOL-ANGULAR>"}},
    {'b', {kDropped, nullptr, "<IGTOL-PERP>"}},
    {'c', {"<IGTOL-FLAT>", nullptr, "<IGTOL-FLAT>"}},
    {'d', {"<IGTOL-SPROF>", nullptr, "<IGTOL-SPROF>"}},
    {'e', {"<IGTOL-CIRC>", nullptr, "<IGTOL-CIRC>"}},
    {'f', {"<IGTOL-PARA>", nullptr, "<IGTOL-PARA>"}},
    {'g', {"<IGTOL-CYL>", nullptr, "<IGTOL-CYL>"}},
    {'h', {"<IGTOL-SRUN>", nullptr, "<IGTOL-SRUN>"}},
    {'i', {"<IGTOL-SYMMETRY>", nullptr, "<IGTOL-SYMMETRY>"}},
    {'j', {"<IGTOL-POSI>", nullptr, "<IGTOL-POSI>"}},
    {'k', {"<IGTOL-LPROF>", nullptr, "<IGTOL-LPROF>"}},
    {'l', {"<IGTOL-PERP>", nullptr, "<MOD-LMC>"}},
    {'m', {"<MOD-MMC>", nullptr, "<MOD-MMC>"}},
    {'n', {"<MOD-DIAM>", nullptr, "<MOD-DIAM>"}},
    {'o', {"<IGTOL-CIRC>", nullptr, kDropped}},
    {'p', {"<MOD-PTZ>", nullptr, "<MOD-PTZ>"}},
    {'q', {"<MOD-CL>", nullptr, "<MOD-CL>"}},
    {'r', {"<IGTOL-CONC>", nullptr, "<IGTOL-CONC>"}},
    {'s', {"<MOD-FMC>", nullptr, "<MOD-FMC>"}},
    {'t', {nullptr, "<MOD-DIAM>", "<IGTOL-TRUN>"}},
};

// The tag of a character under a symbol font, or null when it stays.
const char* tag_of(char c, int kind) {
  for (const letter_entry& e : kLetters)
    if (e.letter == c) return e.tags[kind - kFirstSymbolFont];
  return nullptr;
}

int font_kind_of(const text_literal* literal) {
  if (literal->font == nullptr || literal->font->kind != font_select::kCode || literal->font->record == nullptr)
    return 0;
  const char* name = static_cast<const font_select*>(literal->font->record)->text;
  if (name == nullptr) return 0;
  int kind = 0;
  const auto [end, error] = std::from_chars(name, name + std::strlen(name), kind);
  return error == std::errc() ? kind : 0;
}

}  // namespace

std::string translate_gdt_text(const char* text, int font_kind, bool* truncated) {
  constexpr std::size_t kRoom = kGdtTextSize - 1;
  std::string out;
  bool cut = false;
  if (text != nullptr && font_kind <= kLastSymbolFont) {
    for (const char* c = text; *c != '\0'; ++c) {
      const char* tag = font_kind >= kFirstSymbolFont ? tag_of(*c, font_kind) : nullptr;
      const std::size_t length = tag != nullptr ? std::strlen(tag) : 1;
      // A tag is kept whole or not at all.
      if (out.size() + length > kRoom) {
        cut = true;
        break;
      }
      if (tag != nullptr)
        out += tag;
      else
        out += *c;
    }
  }
  if (truncated != nullptr) *truncated = cut;
  return out;
}

void translate_gdt_symbols(composite_text* annotation) {
  for_each_text_literal(annotation, [](text_literal* literal) {
    bool cut = false;
    const std::string translated = translate_gdt_text(literal->literal, font_kind_of(literal), &cut);
    if (cut)
      vx_fprintf(message_stream(), "ATTENTION texte GD&T tronque a %d caracteres\n", kGdtTextSize - 1);
    char* old = literal->literal;
    literal->literal = pool_text(translated);
    st_free(old);
  });
}

}  // namespace ov::catia
