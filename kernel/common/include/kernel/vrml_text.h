#pragma once
// Building VRML text: the UTF-16 text that IOVVrml hands out, its line ends,
// and numbers written the same way whatever the process's locale (a decimal
// comma would make the text unreadable). A number that is not finite has no
// VRML form: writing one fails with E_INVALIDARG.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/oleauto.h"

namespace ov {

// value with a fixed count of decimals, as "%.*f" prints it in the C locale.
std::string VrmlFixed(double value, int decimals = 6);
// The shortest text that reads back as the same double.
std::string VrmlNumber(double value);
// The same, appended to text without a string of its own.
void AppendVrmlNumber(std::string& text, double value);
// The same, written at `at`, which has room for the longest of these texts;
// returns the text's end.
inline constexpr std::size_t kVrmlNumberChars = 24;
char* WriteVrmlNumber(char* at, double value);

// text as a VRML string field: in double quotes, with its quotes and
// backslashes escaped so that no text can end the field early.
template <class Char>
std::basic_string<Char> VrmlQuoted(std::basic_string_view<Char> text) {
  std::basic_string<Char> quoted(1, Char('"'));
  for (Char c : text) {
    if (c == Char('"') || c == Char('\\')) quoted += Char('\\');
    quoted += c;
  }
  quoted += Char('"');
  return quoted;
}

// The text grows in blocks that are filled and never moved, so that a text
// of many children is copied once into its blocks and once into the BSTR it
// is handed out as. A block holds characters below U+0100 in one byte each
// (VRML text is nearly all ASCII) or, where a text holds others, in two.
class VrmlText {
 public:
  // Appends UTF-8 text (ASCII as it is), then (Line) the line end "\r\n".
  VrmlText& Append(std::string_view utf8);
  VrmlText& Line(std::string_view utf8);
  // Appends another object's text unchanged. What follows continues it
  // directly after a line end, a closing brace or bracket, or a blank; a text
  // that ends in a word or a number, or whose last line may hold a comment,
  // gets a line end, so that it neither runs into the next token nor comments
  // it out.
  VrmlText& Child(std::u16string_view text);
  // The same for a child that wrote itself into this text from `start` (the
  // size before it began) on.
  VrmlText& ChildWritten(std::size_t start);
  // Appends again the characters from `from` to `to` (sizes this text had), a
  // piece written before and met again.
  VrmlText& Repeat(std::size_t from, std::size_t to);

  std::size_t size() const { return size_; }
  std::u16string Text() const;
  // A new BSTR of the text; E_OUTOFMEMORY when it cannot be made.
  BSTR ToBstr() const;
  // The same, letting each block go once it is copied, so that the caller
  // goes on without the text's blocks beside its BSTR. The text is empty
  // afterwards; when the BSTR cannot be made it stays as it was.
  BSTR TakeBstr();

 private:
  struct Block {
    bool wide = false;
    std::string narrow;    // characters below U+0100, one byte each
    std::u16string chars;  // any characters
  };

  static OLECHAR* CopyBlock(const Block& block, OLECHAR* at);
  template <class View>
  void PutRun(View text);
  void PutNarrow(std::string_view latin1);
  void Put(std::u16string_view text);
  void PutWide(std::u16string_view text);
  Block& BlockFor(bool wide, std::size_t count);
  bool EndsOpenFrom(std::size_t start) const;

  std::vector<Block> blocks_;
  std::size_t size_ = 0;
};

}  // namespace ov
