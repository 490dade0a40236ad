#include "kernel/vrml_text.h"

#include <charconv>
#include <cmath>

#include "platform/com_error.h"
#include "platform/owned_values.h"

namespace ov {

namespace {

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw ComError(E_INVALIDARG);
}

template <class... Format>
std::string ToChars(double value, Format... format) {
  RequireFinite(value);
  char buffer[400];  // the longest fixed double with a few decimals fits
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
  if (error != std::errc()) throw ComError(E_INVALIDARG);
  return std::string(buffer, end);
}

}  // namespace

std::string VrmlFixed(double value, int decimals) { return ToChars(value, std::chars_format::fixed, decimals); }

std::string VrmlNumber(double value) { return ToChars(value); }

VrmlText& VrmlText::Append(std::string_view ascii) {
  text_.append(ascii.begin(), ascii.end());
  return *this;
}

VrmlText& VrmlText::Line(std::string_view ascii) { return Append(ascii).Append("\r\n"); }

VrmlText& VrmlText::Child(std::u16string_view text) {
  text_ += text;
  if (!text.empty() && text.back() != u'\n') Append("\r\n");
  return *this;
}

BSTR VrmlText::ToBstr() const { return BstrText(text_).Detach(); }

}  // namespace ov
