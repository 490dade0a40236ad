#include "toolkit/text_utils.h"

#include <algorithm>
#include <cstring>

namespace ov {

void trim_trailing_blanks(char* text) {
  if (!text) return;
  std::size_t size = std::strlen(text);
  while (size > 1 && text[size - 1] == ' ') --size;
  text[size] = '\0';
}

// Trimming never removes the first character, so only the empty text ends up
// empty: no copy needs trimming to tell.
int is_blank(const char* text) { return !text || text[0] == '\0' ? 1 : 0; }

char* insert_sorted_char(char* buffer, int length, char c) {
  if (!buffer || length < 0) return buffer;
  char* end = buffer + length;
  char* position = std::find_if(buffer, end, [c](char existing) {
    return static_cast<signed char>(existing) >= static_cast<signed char>(c);
  });
  std::copy_backward(position, end, end + 1);
  *position = c;
  return buffer;
}

}  // namespace ov
