#pragma once
// Building VRML text: the UTF-16 text that IOVVrml hands out, its line ends,
// and numbers written the same way whatever the process's locale (a decimal
// comma would make the text unreadable). A number that is not finite has no
// VRML form: writing one fails with E_INVALIDARG.
#include <string>
#include <string_view>

#include "platform/oleauto.h"

namespace ov {

// value with a fixed count of decimals, as "%.*f" prints it in the C locale.
std::string VrmlFixed(double value, int decimals = 6);
// The shortest text that reads back as the same double.
std::string VrmlNumber(double value);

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

class VrmlText {
 public:
  // Appends ASCII text, then (Line) the line end "\r\n".
  VrmlText& Append(std::string_view ascii);
  VrmlText& Line(std::string_view ascii);
  // Appends another object's text unchanged. What follows continues it
  // directly after a line end, a closing brace or bracket, or a blank; a text
  // that ends in a word or a number, or whose last line may hold a comment,
  // gets a line end, so that it neither runs into the next token nor comments
  // it out.
  VrmlText& Child(std::u16string_view text);

  const std::u16string& Text() const { return text_; }
  // A new BSTR of the text; E_OUTOFMEMORY when it cannot be made.
  BSTR ToBstr() const;

 private:
  std::u16string text_;
};

}  // namespace ov
