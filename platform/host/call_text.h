#pragma once
// The arguments of host calls as journal text, and the VARIANT arrays the
// add-in hands over read into vectors.
//   numbers: shortest text that reads back exactly (0.001, -1, 2)
//   texts:   double-quoted, with \n, \t, \" and \\ escaped
//   arrays:  [a,b,c] (flattened in storage order); objects: what they are
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/oleauto.h"
#include "platform/owned_values.h"

namespace ov::host {

std::string NumberText(double value);
std::string QuotedText(std::string_view text);
std::string VariantText(const VARIANT& value);
// A host object's short description, "none" for null, "object" for a foreign one.
std::string ObjectText(IUnknown* object);
template <class T>
std::string ListText(std::span<const T> values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ',';
    text += NumberText(static_cast<double>(values[i]));
  }
  return text + "]";
}

// The numbers of an array VARIANT (of R8, R4, I4, I2, BOOL or VARIANTs holding
// numbers, by value or by reference). Anything else raises E_INVALIDARG.
std::vector<double> ReadDoubles(const VARIANT& value);
// The same, each number truncated to an integer.
std::vector<LONG> ReadLongs(const VARIANT& value);
// Fills out (not cleared first) with a VT_ARRAY|VT_R8 array.
void WriteDoubles(std::span<const double> values, VARIANT* out);

// A journal line: "Slot name=value name=value ...".
class CallLine {
 public:
  explicit CallLine(std::string_view slot) : slot_(slot), text_(slot) {}
  CallLine& Arg(std::string_view name, double value) { return Add(name, NumberText(value)); }
  CallLine& Arg(std::string_view name, LONG value) { return Add(name, std::to_string(value)); }
  CallLine& Arg(std::string_view name, SHORT value) { return Add(name, std::to_string(value)); }
  CallLine& Arg(std::string_view name, BSTR value) { return Add(name, QuotedText(BstrUtf8(value))); }
  CallLine& Arg(std::string_view name, const VARIANT& value) { return Add(name, VariantText(value)); }
  CallLine& Arg(std::string_view name, IUnknown* value) { return Add(name, ObjectText(value)); }
  CallLine& Text(std::string_view name, std::string_view text) { return Add(name, QuotedText(text)); }

  const std::string& slot() const { return slot_; }
  std::string& text() { return text_; }

 private:
  CallLine& Add(std::string_view name, const std::string& value) {
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += value;
    return *this;
  }
  std::string slot_;
  std::string text_;
};

}  // namespace ov::host
