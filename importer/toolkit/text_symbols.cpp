// The byte mapping of CATIA text strings ahead of the symbol tags.
#include "toolkit/annotation_builders.h"

namespace ov {

int map_text_symbols(char* text, int kind) {
  if (text == nullptr) return kind;
  for (char* c = text; *c != '\0'; ++c) {
    switch (static_cast<unsigned char>(*c)) {
      case 0x82: *c = static_cast<char>(0xE9); break;
      case '{':
        if (kind == 48 || kind == 3) *c = static_cast<char>(0xE9);
        break;
      case 0xD5:
      case 0xEF:
        *c = '$';
        kind = kSymbolFontKind;
        break;
      case 0xF5: *c = 'n'; break;
      default: break;
    }
  }
  return kind;
}

}  // namespace ov
