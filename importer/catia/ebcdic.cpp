/*
 * Translates single-byte text into ASCII in place through a 256-entry table built at compile time.
 * The table starts as the identity, so any byte not given an ASCII character below passes through
 * unchanged. Letters are set in three runs of nine, nine and eight codes, and digits in one run of
 * ten. The name variant then trims trailing padding.
 */
#include "catia/ebcdic.h"

#include <array>

namespace ov::catia {
namespace {

// Each `set` overwrites one identity slot, so a code listed twice would keep the later character.
constexpr std::array<char, 256> MakeTable() {
  std::array<char, 256> table{};
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<char>(i);
  const auto set = [&table](int code, char ascii) { table[static_cast<std::size_t>(code)] = ascii; };
  set(0x40, ' ');
  set(0x4B, '.');
  set(0x4C, '<');
  set(0x4D, '(');
  set(0x4E, '+');
  set(0x50, '&');
  set(0x5A, '!');
  set(0x5B, '$');
  set(0x5C, '*');
  set(0x5D, ')');
  set(0x5E, ';');
  set(0x60, '-');
  set(0x61, '/');
  set(0x6B, ',');
  set(0x6C, '%');
  set(0x6E, '>');
  set(0x6F, '?');
  set(0x7A, ':');
  set(0x7D, '\'');
  set(0x7E, '=');
  set(0x7F, '"');
  for (int i = 0; i < 9; ++i) {
    set(0xC1 + i, static_cast<char>('A' + i));
    set(0xD1 + i, static_cast<char>('J' + i));
  }
  for (int i = 0; i < 8; ++i) set(0xE2 + i, static_cast<char>('S' + i));
  for (int i = 0; i < 10; ++i) set(0xF0 + i, static_cast<char>('0' + i));
  return table;
}

constexpr auto kToAscii = MakeTable();

}  // namespace

void ebcdic_to_ascii(char* text, int length) {
  // A null buffer or a length of zero or less is left untouched.
  if (!text || length <= 0) return;
  for (int i = 0; i < length; ++i) text[i] = kToAscii[static_cast<unsigned char>(text[i])];
  // The last of the `length` bytes is overwritten with a terminator, so a buffer of 6 yields at
  // most 5 characters, and a buffer of 1 yields an empty string.
  text[length - 1] = '\0';
}

void ebcdic_name_to_ascii(char* text, int length) {
  ebcdic_to_ascii(text, length);
  if (!text || length <= 0) return;
  // Blanks and terminators are cleared from index length-2 down, stopping at the first other
  // character and never clearing index 0. For example, with length 6 and "AB   " plus a
  // terminator, indexes 4, 3 and 2 become terminators, leaving "AB".
  for (int i = length - 2; i > 0 && (text[i] == ' ' || text[i] == '\0'); --i) text[i] = '\0';
}

}  // namespace ov::catia
