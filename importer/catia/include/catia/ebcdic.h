#pragma once
// The EBCDIC texts of CATIA header blocks: capitals, digits, blank and the
// punctuation of the IBM 037 kind. Every other byte (lower-case EBCDIC letters
// among them) is left as it is.

namespace ov::catia {

// Converts length bytes in place, then stores a zero in the last of them, so
// an 80-byte block gives a text of at most 79 characters.
void ebcdic_to_ascii(char* text, int length);

// As ebcdic_to_ascii, then cuts trailing blanks, never the first character:
// a name of blanks only stays one blank.
void ebcdic_name_to_ascii(char* text, int length);

}  // namespace ov::catia
