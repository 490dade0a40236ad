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

namespace {

bool EndsOpen(std::u16string_view text) {
  if (text.empty()) return false;
  const char16_t last = text.back();
  if (last == u'\n' || last == u'\r') return false;
  const std::size_t lineEnd = text.find_last_of(u"\r\n");
  const std::u16string_view lastLine = lineEnd == std::u16string_view::npos ? text : text.substr(lineEnd + 1);
  if (lastLine.find(u'#') != std::u16string_view::npos) return true;
  return last != u'}' && last != u']' && last != u' ' && last != u'\t';
}

}  // namespace

VrmlText& VrmlText::Child(std::u16string_view text) {
  text_ += text;
  if (EndsOpen(text)) Append("\r\n");
  return *this;
}

BSTR VrmlText::ToBstr() const { return BstrText(text_).Detach(); }

}  // namespace ov
