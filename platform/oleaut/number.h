#pragma once
// A number a VARIANT holds, in one form for every numeric type, and its
// conversions to each numeric VARIANT type and to and from text.
#include <string>
#include <string_view>

#include "platform/oleauto.h"

namespace ov::oleaut {

struct Number {
  enum class Kind { Signed, Unsigned, Real, Single, Currency, Boolean };
  Kind kind = Kind::Signed;
  LONGLONG integer = 0;   // Signed; Currency scaled by 10000; Boolean as its VARIANT_BOOL
  ULONGLONG natural = 0;  // Unsigned
  double real = 0;        // Real, and Single widened
};

// The number a numeric, VT_BOOL or VT_EMPTY variant holds; DISP_E_TYPEMISMATCH
// for any other type.
HRESULT ReadNumber(const VARIANT& value, Number& number);
// Stores number into out as type vt: integers round half to even, and a value
// out of the type's range is DISP_E_OVERFLOW. out is untouched on failure.
HRESULT WriteNumber(const Number& number, VARTYPE vt, VARIANT& out);

// Decimal text with optional blanks around it: a sign, digits with an
// optional point, an optional exponent ("-2.5", " 1e3 "). Malformed text is
// DISP_E_TYPEMISMATCH, a magnitude beyond a double DISP_E_OVERFLOW.
HRESULT ParseNumber(std::u16string_view text, Number& number);
// "True" or "False" in any letter case, with optional blanks around.
bool ParseBooleanWord(std::u16string_view text, Number& number);
// The shortest decimal text that reads back as the same value, exponent form
// ("1E+20") below 1E-4 and from 1E+15 on. A Boolean is written "-1" or "0".
std::u16string FormatNumber(const Number& number);

}  // namespace ov::oleaut
