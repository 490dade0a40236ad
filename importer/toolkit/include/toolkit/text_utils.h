#pragma once
// Small text helpers over C texts, in place.

namespace ov {

// Cuts blanks (' ') from the end, but never the first character.
void trim_trailing_blanks(char* text);

// 1 when the text is empty after trim_trailing_blanks (so a text of blanks
// only, whose first blank stays, gives 0); 1 for null.
int is_blank(const char* text);

// buffer holds `length` characters in ascending order (signed comparison) and
// has room for one more: c goes in before the first character not below it
// (at the end when there is none), the rest moving up one place. No terminator
// is written. Answers buffer.
char* insert_sorted_char(char* buffer, int length, char c);

}  // namespace ov
