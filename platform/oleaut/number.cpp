#include <cfloat>
#include <cmath>
#include <utility>

#include "number.h"

namespace ov::oleaut {
namespace {

using Kind = Number::Kind;

// Currency is held as a 64-bit count of ten-thousandths, so 1.5 is 15000.
constexpr LONGLONG kCurrencyScale = 10000;
// This is 2^63, exact as a double: LONGLONG covers [-2^63, 2^63) and ULONGLONG covers [0, 2^64).
constexpr double kTwo63 = 9223372036854775808.0;
// Dates run from 1 January 100 to 31 December 9999.
constexpr double kFirstDate = -657434.0;
// The bound is exclusive, so any time on the last day is still in range.
constexpr double kDayAfterLastDate = 2958466.0;

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5, the floor is -3 and the
// fraction is 0.5; fmod(-3, 2) is -1, so the result is -2.
double RoundHalfEven(double x) {
  double below = std::floor(x);
  double fraction = x - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// A currency rounded half to even to a whole number, without passing through
// a double, which would lose digits above 2^53.
LONGLONG RoundCurrency(LONGLONG scaled) {
  // Division truncates toward zero, so rest carries the sign of scaled. For -25000, whole is -2
  // and rest is -5000; that is exactly half and whole is even, so the result stays -2. For 35000,
  // whole is 3, which is odd, so it becomes 4.
  LONGLONG whole = scaled / kCurrencyScale;
  LONGLONG rest = scaled % kCurrencyScale;
  LONGLONG magnitude = rest < 0 ? -rest : rest;
  if (magnitude > kCurrencyScale / 2 || (magnitude == kCurrencyScale / 2 && whole % 2 != 0))
    whole += rest < 0 ? -1 : 1;
  return whole;
}

template <class T, class V>
HRESULT Narrow(V value, T& out) {
  // std::in_range compares exactly across signedness, so a negative value never passes for an
  // unsigned T.
  if (!std::in_range<T>(value)) return DISP_E_OVERFLOW;
  out = static_cast<T>(value);
  return S_OK;
}

template <class T>
HRESULT RealToInteger(double value, T& out) {
  // The rounded value is cast only where the cast is defined: to LONGLONG inside its range, or to
  // ULONGLONG for [2^63, 2^64), as with 1.5e19. Infinity fails both tests.
  double rounded = RoundHalfEven(value);
  if (rounded >= -kTwo63 && rounded < kTwo63) return Narrow(static_cast<LONGLONG>(rounded), out);
  if (rounded >= 0 && rounded < 2 * kTwo63) return Narrow(static_cast<ULONGLONG>(rounded), out);
  return DISP_E_OVERFLOW;  // NaN lands here too
}

template <class T>
HRESULT ToInteger(const Number& n, T& out) {
  switch (n.kind) {
    case Kind::Boolean:
      // An unsigned type takes the bits of VARIANT_TRUE (255 for VT_UI1), as on Windows.
      out = static_cast<T>(n.integer);
      return S_OK;
    case Kind::Signed:
      return Narrow(n.integer, out);
    case Kind::Unsigned:
      return Narrow(n.natural, out);
    case Kind::Currency:
      // Currency is rounded to whole units first, so 25000 (2.5) becomes 2.
      return Narrow(RoundCurrency(n.integer), out);
    case Kind::Real:
    case Kind::Single:
      return RealToInteger(n.real, out);
  }
  // Reached only when kind holds a value outside the enumeration.
  return E_UNEXPECTED;
}

double ToDouble(const Number& n) {
  switch (n.kind) {
    case Kind::Signed:
    case Kind::Boolean:
      return static_cast<double>(n.integer);
    case Kind::Unsigned:
      return static_cast<double>(n.natural);
    case Kind::Currency:
      // Unscales currency, so 15000 becomes 1.5.
      return static_cast<double>(n.integer) / kCurrencyScale;
    case Kind::Real:
    case Kind::Single:
      break;
  }
  return n.real;
}

HRESULT ToCurrency(const Number& n, LONGLONG& out) {
  switch (n.kind) {
    case Kind::Signed:
    case Kind::Boolean:
      // Integers are multiplied by 10000 with an overflow check, so a magnitude above about 9.2e14
      // fails.
      return __builtin_mul_overflow(n.integer, kCurrencyScale, &out) ? DISP_E_OVERFLOW : S_OK;
    case Kind::Unsigned:
      return __builtin_mul_overflow(n.natural, kCurrencyScale, &out) ? DISP_E_OVERFLOW : S_OK;
    case Kind::Currency:
      out = n.integer;
      return S_OK;
    case Kind::Real:
    case Kind::Single:
      break;
  }
  // A real is scaled and then rounded half to even to whole ten-thousandths, so 1.25 becomes
  // 12500.
  return RealToInteger(n.real * kCurrencyScale, out);
}

bool IsNonZero(const Number& n) {
  switch (n.kind) {
    case Kind::Unsigned:
      return n.natural != 0;
    case Kind::Real:
    case Kind::Single:
      return n.real != 0;
    // Signed, Boolean and Currency all keep their value in integer.
    default:
      return n.integer != 0;
  }
}

template <class T, class Field>
HRESULT PutInteger(const Number& n, VARTYPE vt, Field VARIANT::*field, VARIANT& out) {
  T value{};
  HRESULT hr = ToInteger(n, value);
  if (FAILED(hr)) return hr;
  out.vt = vt;
  // vt and the field are set only after ToInteger succeeds.
  out.*field = static_cast<Field>(value);
  return S_OK;
}

HRESULT PutSingle(const Number& n, VARIANT& out) {
  double value = ToDouble(n);
  // Only magnitudes beyond FLT_MAX overflow; smaller values are rounded to the nearest float.
  if (std::fabs(value) > FLT_MAX) return DISP_E_OVERFLOW;
  out.vt = VT_R4;
  out.fltVal = static_cast<FLOAT>(value);
  return S_OK;
}

HRESULT PutDate(const Number& n, VARIANT& out) {
  double value = ToDouble(n);
  // The test is negated so that a NaN fails as well.
  if (!(value >= kFirstDate && value < kDayAfterLastDate)) return DISP_E_OVERFLOW;
  out.vt = VT_DATE;
  out.date = value;
  return S_OK;
}

HRESULT PutCurrency(const Number& n, VARIANT& out) {
  LONGLONG scaled = 0;
  HRESULT hr = ToCurrency(n, scaled);
  if (FAILED(hr)) return hr;
  out.vt = VT_CY;
  out.cyVal.int64 = scaled;
  return S_OK;
}

Number Signed(LONGLONG value) { return {Kind::Signed, value, 0, 0}; }
Number Unsigned(ULONGLONG value) { return {Kind::Unsigned, 0, value, 0}; }
Number Real(Kind kind, double value) { return {kind, 0, 0, value}; }

}  // namespace

// VT_DATE is read as a plain Real, so writing it back as VT_DATE checks the range again. VT_R4
// keeps the kind Single so that its text is formatted at float precision.
HRESULT ReadNumber(const VARIANT& value, Number& number) {
  switch (value.vt) {
    case VT_EMPTY: number = Signed(0); break;
    // The cast fixes the sign, so VT_I1 reads as -128 to 127 whatever the signedness of char.
    case VT_I1: number = Signed(static_cast<signed char>(value.cVal)); break;
    case VT_I2: number = Signed(value.iVal); break;
    case VT_I4: number = Signed(value.lVal); break;
    case VT_INT: number = Signed(value.intVal); break;
    case VT_I8: number = Signed(value.llVal); break;
    case VT_UI1: number = Unsigned(value.bVal); break;
    case VT_UI2: number = Unsigned(value.uiVal); break;
    case VT_UI4: number = Unsigned(value.ulVal); break;
    case VT_UINT: number = Unsigned(value.uintVal); break;
    case VT_UI8: number = Unsigned(value.ullVal); break;
    case VT_R4: number = Real(Kind::Single, value.fltVal); break;
    case VT_R8: number = Real(Kind::Real, value.dblVal); break;
    case VT_DATE: number = Real(Kind::Real, value.date); break;
    case VT_CY: number = {Kind::Currency, value.cyVal.int64, 0, 0}; break;
    case VT_BOOL: number = {Kind::Boolean, value.boolVal, 0, 0}; break;
    default: return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

HRESULT WriteNumber(const Number& number, VARTYPE vt, VARIANT& out) {
  switch (vt) {
    case VT_I1: return PutInteger<signed char>(number, vt, &VARIANT::cVal, out);
    case VT_I2: return PutInteger<SHORT>(number, vt, &VARIANT::iVal, out);
    case VT_I4: return PutInteger<LONG>(number, vt, &VARIANT::lVal, out);
    case VT_INT: return PutInteger<INT>(number, vt, &VARIANT::intVal, out);
    case VT_I8: return PutInteger<LONGLONG>(number, vt, &VARIANT::llVal, out);
    case VT_UI1: return PutInteger<BYTE>(number, vt, &VARIANT::bVal, out);
    case VT_UI2: return PutInteger<USHORT>(number, vt, &VARIANT::uiVal, out);
    case VT_UI4: return PutInteger<ULONG>(number, vt, &VARIANT::ulVal, out);
    case VT_UINT: return PutInteger<UINT>(number, vt, &VARIANT::uintVal, out);
    case VT_UI8: return PutInteger<ULONGLONG>(number, vt, &VARIANT::ullVal, out);
    case VT_R4: return PutSingle(number, out);
    case VT_DATE: return PutDate(number, out);
    case VT_CY: return PutCurrency(number, out);
    // Never fails; integers above 2^53 round to the nearest double.
    case VT_R8:
      out.vt = VT_R8;
      out.dblVal = ToDouble(number);
      return S_OK;
    // Any nonzero value, including 0.5 or a negative number, becomes VARIANT_TRUE.
    case VT_BOOL:
      out.vt = VT_BOOL;
      out.boolVal = IsNonZero(number) ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace ov::oleaut
