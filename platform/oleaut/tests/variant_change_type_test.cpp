/*
 * Checks VariantChangeType and VariantChangeTypeEx against a table of coercions, then against
 * cases a table cannot express: references, interfaces, objects with a value property, and arrays.
 * Value describes a VARIANT's contents as plain data. Fill writes a Value into a VARIANT, and
 * ExpectHolds checks a VARIANT against one. Case pairs a source Value with a target type, flags,
 * the expected HRESULT and, on success, the expected Value. CoercionTable runs every row into a
 * separate destination, in place, and through a VT_BYREF source.
 */
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "counted_object.h"
#include "holders.h"
#include "platform/oleauto.h"

using ov::test::Array;
using ov::test::CountedObject;
using ov::test::MakeBstr;
using ov::test::TextOf;
using ov::test::Variant;

namespace {

// A VARIANT's value described as data, so that cases can be listed in a table.
struct Value {
  // Selects which payload field Fill and ExpectHolds read; the other fields are ignored for that
  // type.
  VARTYPE vt = VT_EMPTY;
  LONGLONG integer = 0;  // integer types, VT_BOOL, VT_ERROR, VT_CY (scaled by 10000)
  ULONGLONG natural = 0; // VT_UI8
  double real = 0;       // VT_R4, VT_R8, VT_DATE
  std::u16string text;   // VT_BSTR
};

// Every payload field starts at zero, so Empty() and Null() carry only their type.
Value Of(VARTYPE vt) {
  Value value;
  value.vt = vt;
  return value;
}
Value Empty() { return Of(VT_EMPTY); }
Value Null() { return Of(VT_NULL); }
Value Int(VARTYPE vt, LONGLONG v) {
  Value value = Of(vt);
  value.integer = v;
  return value;
}
Value I4(LONG v) { return Int(VT_I4, v); }
Value UI8(ULONGLONG v) {
  Value value = Of(VT_UI8);
  value.natural = v;
  return value;
}
Value Real(VARTYPE vt, double v) {
  Value value = Of(vt);
  value.real = v;
  return value;
}
Value R8(double v) { return Real(VT_R8, v); }
// Stored through the integer field, so Fill writes it to iVal just as it writes VT_I2.
Value Bool(bool v) { return Int(VT_BOOL, v ? VARIANT_TRUE : VARIANT_FALSE); }
// Takes the already scaled amount, so Cy(12345) stands for 1.2345 and Cy(50000) for 5.
Value Cy(LONGLONG scaled) { return Int(VT_CY, scaled); }
Value Str(std::u16string_view text) {
  Value value = Of(VT_BSTR);
  value.text = text;
  return value;
}

// VariantInit runs first so that the bytes of the union the chosen member does not cover are zero.
// A type with no case here, such as VT_EMPTY, VT_NULL or VARTYPE(15), gets only its vt. Integers
// are narrowed by static_cast, so Int(VT_UI4, 0xFFFFFFFF) becomes ulVal 4294967295.
void Fill(const Value& value, VARIANT& v) {
  VariantInit(&v);
  v.vt = value.vt;
  switch (value.vt) {
    case VT_I1: v.cVal = static_cast<CHAR>(value.integer); break;
    case VT_I2: case VT_BOOL: v.iVal = static_cast<SHORT>(value.integer); break;
    case VT_I4: case VT_ERROR: case VT_INT: v.lVal = static_cast<LONG>(value.integer); break;
    case VT_I8: case VT_CY: v.llVal = value.integer; break;
    case VT_UI1: v.bVal = static_cast<BYTE>(value.integer); break;
    case VT_UI2: v.uiVal = static_cast<USHORT>(value.integer); break;
    case VT_UI4: case VT_UINT: v.ulVal = static_cast<ULONG>(value.integer); break;
    case VT_UI8: v.ullVal = value.natural; break;
    case VT_R4: v.fltVal = static_cast<FLOAT>(value.real); break;
    case VT_R8: case VT_DATE: v.dblVal = value.real; break;
    case VT_BSTR: v.bstrVal = MakeBstr(value.text); break;
    default: break;
  }
}

// NaN holds NaN.
void ExpectSameReal(double actual, double expected) {
  // EXPECT_EQ on two NaNs always fails, so an expected NaN is checked with isnan instead.
  if (std::isnan(expected)) EXPECT_TRUE(std::isnan(actual)) << actual;
  else EXPECT_EQ(actual, expected);
}

void ExpectHolds(const VARIANT& v, const Value& expected) {
  // ASSERT_EQ returns from this function on a type mismatch, so no union member that the actual
  // type does not use is read.
  ASSERT_EQ(v.vt, expected.vt);
  switch (expected.vt) {
    // CHAR's signedness depends on the platform; the cast makes -5 compare as -5 rather than 251.
    case VT_I1: EXPECT_EQ(static_cast<signed char>(v.cVal), expected.integer); break;
    case VT_I2: case VT_BOOL: EXPECT_EQ(v.iVal, expected.integer); break;
    case VT_I4: case VT_ERROR: case VT_INT: EXPECT_EQ(v.lVal, expected.integer); break;
    case VT_I8: case VT_CY: EXPECT_EQ(v.llVal, expected.integer); break;
    case VT_UI1: EXPECT_EQ(v.bVal, expected.integer); break;
    case VT_UI2: EXPECT_EQ(v.uiVal, expected.integer); break;
    case VT_UI4: case VT_UINT: EXPECT_EQ(v.ulVal, expected.integer); break;
    case VT_UI8: EXPECT_EQ(v.ullVal, expected.natural); break;
    // The expectation is narrowed to float first, so Real(VT_R4, 0.1) is compared with 0.1f rather
    // than the double 0.1.
    case VT_R4: ExpectSameReal(v.fltVal, static_cast<FLOAT>(expected.real)); break;
    case VT_R8: case VT_DATE: ExpectSameReal(v.dblVal, expected.real); break;
    case VT_BSTR:
      ASSERT_NE(v.bstrVal, nullptr);
      EXPECT_EQ(TextOf(v.bstrVal), expected.text);
      break;
    // VT_EMPTY, VT_NULL and unlisted types are judged by vt alone.
    default: break;
  }
}

// One row of the coercion table; `to` and `flags` are passed straight to the call under test.
struct Case {
  Value from;
  VARTYPE to;
  USHORT flags;
  HRESULT result;
  Value expected;  // when result is S_OK
};

// flags comes last and defaults to 0, so only rows such as the VARIANT_ALPHABOOL ones need to name
// it.
Case Ok(Value from, VARTYPE to, Value expected, USHORT flags = 0) {
  return {std::move(from), to, flags, S_OK, std::move(expected)};
}
// expected is left empty because CoercionTable compares against it only when result is S_OK.
Case Fails(Value from, VARTYPE to, HRESULT result) { return {std::move(from), to, 0, result, Value{}}; }

// 2^63 is exactly representable as a double and is one past the LONGLONG maximum. So R8(kTwo63)
// overflows VT_I8, -kTwo63 lands exactly on the minimum, and kTwo63 still fits VT_UI8.
constexpr double kTwo63 = 9223372036854775808.0;

// Rows are grouped by the kind of coercion. Where rounding is involved, halves go to the even
// neighbour: R8(2.5) becomes 2 and R8(3.5) becomes 4. Currency behaves the same way, so Cy(25000),
// which is 2.5, becomes 2, while Cy(25001) becomes 3. The embedded-zero row builds its text with
// an explicit length of 2, so the BSTR really holds a zero after the digit instead of ending at
// it.
const Case kCases[] = {
    // Narrowing integers.
    Ok(I4(127), VT_I1, Int(VT_I1, 127)),
    Ok(I4(-128), VT_I1, Int(VT_I1, -128)),
    Fails(I4(128), VT_I1, DISP_E_OVERFLOW),
    Fails(I4(-129), VT_I1, DISP_E_OVERFLOW),
    Ok(I4(255), VT_UI1, Int(VT_UI1, 255)),
    Fails(I4(256), VT_UI1, DISP_E_OVERFLOW),
    Fails(I4(-1), VT_UI1, DISP_E_OVERFLOW),
    Ok(I4(-32768), VT_I2, Int(VT_I2, -32768)),
    Fails(I4(32768), VT_I2, DISP_E_OVERFLOW),
    Ok(I4(65535), VT_UI2, Int(VT_UI2, 65535)),
    Fails(I4(-1), VT_UI4, DISP_E_OVERFLOW),
    Fails(Int(VT_I8, 2147483648LL), VT_I4, DISP_E_OVERFLOW),
    Ok(Int(VT_I8, -2147483648LL), VT_INT, Int(VT_INT, -2147483648LL)),
    Fails(Int(VT_UI4, 0xFFFFFFFFLL), VT_I4, DISP_E_OVERFLOW),
    Ok(Int(VT_UI4, 0xFFFFFFFFLL), VT_UINT, Int(VT_UINT, 0xFFFFFFFFLL)),
    Ok(Int(VT_UI4, 0xFFFFFFFFLL), VT_I8, Int(VT_I8, 0xFFFFFFFFLL)),
    Fails(UI8(~0ULL), VT_I8, DISP_E_OVERFLOW),
    Fails(Int(VT_I8, -1), VT_UI8, DISP_E_OVERFLOW),
    Ok(Int(VT_I1, -5), VT_I8, Int(VT_I8, -5)),
    Ok(Int(VT_I2, -3), VT_R8, R8(-3)),
    Ok(UI8(~0ULL), VT_R8, R8(18446744073709551615.0)),
    // Reals to integers round half to even.
    Ok(R8(0.5), VT_I4, I4(0)),
    Ok(R8(1.5), VT_I4, I4(2)),
    Ok(R8(2.5), VT_I4, I4(2)),
    Ok(R8(3.5), VT_I4, I4(4)),
    Ok(R8(-2.5), VT_I4, I4(-2)),
    Ok(R8(-3.5), VT_I4, I4(-4)),
    Ok(R8(2.4999), VT_I4, I4(2)),
    Ok(R8(2.5000001), VT_I4, I4(3)),
    Ok(R8(-0.4), VT_UI1, Int(VT_UI1, 0)),
    Ok(R8(254.5), VT_UI1, Int(VT_UI1, 254)),
    Fails(R8(255.5), VT_UI1, DISP_E_OVERFLOW),
    Ok(Real(VT_R4, 2.5), VT_I2, Int(VT_I2, 2)),
    Fails(R8(1e10), VT_I4, DISP_E_OVERFLOW),
    Fails(R8(std::numeric_limits<double>::quiet_NaN()), VT_I4, DISP_E_OVERFLOW),
    Fails(R8(kTwo63), VT_I8, DISP_E_OVERFLOW),
    Ok(R8(-kTwo63), VT_I8, Int(VT_I8, std::numeric_limits<LONGLONG>::min())),
    Ok(R8(kTwo63), VT_UI8, UI8(1ULL << 63)),
    Fails(R8(-1), VT_UI8, DISP_E_OVERFLOW),
    // Reals between themselves.
    Ok(R8(1.5), VT_R4, Real(VT_R4, 1.5)),
    Fails(R8(1e39), VT_R4, DISP_E_OVERFLOW),
    Ok(R8(45000.25), VT_DATE, Real(VT_DATE, 45000.25)),
    Fails(R8(1e7), VT_DATE, DISP_E_OVERFLOW),
    Ok(Real(VT_DATE, -1.5), VT_R8, R8(-1.5)),
    // Currency keeps four decimals, rounded half to even.
    Ok(Cy(25000), VT_I4, I4(2)),
    Ok(Cy(35000), VT_I4, I4(4)),
    Ok(Cy(-25000), VT_I4, I4(-2)),
    Ok(Cy(25001), VT_I4, I4(3)),
    Ok(Cy(12345), VT_R8, R8(1.2345)),
    Ok(R8(1.23456), VT_CY, Cy(12346)),
    Ok(I4(5), VT_CY, Cy(50000)),
    Fails(Int(VT_I8, std::numeric_limits<LONGLONG>::max()), VT_CY, DISP_E_OVERFLOW),
    Ok(Cy(12345), VT_BSTR, Str(u"1.2345")),
    Ok(Cy(-30000), VT_BSTR, Str(u"-3")),
    Ok(Cy(std::numeric_limits<LONGLONG>::min()), VT_BSTR, Str(u"-922337203685477.5808")),
    // Booleans: VARIANT_TRUE is -1; anything non-zero is true.
    Ok(I4(0), VT_BOOL, Bool(false)),
    Ok(I4(5), VT_BOOL, Bool(true)),
    Ok(R8(0.1), VT_BOOL, Bool(true)),
    Ok(Bool(true), VT_I4, I4(-1)),
    Ok(Bool(true), VT_R8, R8(-1)),
    Ok(Bool(true), VT_UI1, Int(VT_UI1, 255)),
    Ok(Bool(false), VT_UI1, Int(VT_UI1, 0)),
    Ok(Bool(true), VT_BSTR, Str(u"True"), VARIANT_ALPHABOOL),
    Ok(Bool(false), VT_BSTR, Str(u"False"), VARIANT_ALPHABOOL),
    Ok(Bool(true), VT_BSTR, Str(u"-1")),
    Ok(Bool(false), VT_BSTR, Str(u"0")),
    // Numbers to text: the shortest text that reads back as the same value.
    Ok(R8(1.5), VT_BSTR, Str(u"1.5")),
    Ok(R8(0.1), VT_BSTR, Str(u"0.1")),
    Ok(R8(-3), VT_BSTR, Str(u"-3")),
    Ok(R8(0.1 + 0.2), VT_BSTR, Str(u"0.30000000000000004")),
    Ok(R8(0.0001), VT_BSTR, Str(u"0.0001")),
    Ok(R8(1.5e-7), VT_BSTR, Str(u"1.5E-07")),
    Ok(R8(123456789012345), VT_BSTR, Str(u"123456789012345")),
    Ok(R8(1e15), VT_BSTR, Str(u"1E+15")),
    Ok(R8(-2.5e100), VT_BSTR, Str(u"-2.5E+100")),
    Ok(R8(-0.0), VT_BSTR, Str(u"0")),
    Ok(Real(VT_R4, 0.1), VT_BSTR, Str(u"0.1")),
    Ok(Real(VT_DATE, 1.5), VT_BSTR, Str(u"1.5")),
    Ok(I4(-42), VT_BSTR, Str(u"-42")),
    Ok(Int(VT_I1, -5), VT_BSTR, Str(u"-5")),
    Ok(UI8(~0ULL), VT_BSTR, Str(u"18446744073709551615")),
    // Text to numbers.
    Ok(Str(u" 42 "), VT_I4, I4(42)),
    Ok(Str(u"+7"), VT_I4, I4(7)),
    Ok(Str(u"-2.5"), VT_R8, R8(-2.5)),
    Ok(Str(u"-2.5"), VT_I4, I4(-2)),
    Ok(Str(u"1e3"), VT_I4, I4(1000)),
    Ok(Str(u"1E+2"), VT_I2, Int(VT_I2, 100)),
    Ok(Str(u".5"), VT_R8, R8(0.5)),
    Ok(Str(u"3."), VT_R8, R8(3)),
    Ok(Str(u"1.5"), VT_R4, Real(VT_R4, 1.5)),
    Ok(Str(u"18446744073709551615"), VT_UI8, UI8(~0ULL)),
    Ok(Str(u"-9223372036854775808"), VT_I8, Int(VT_I8, std::numeric_limits<LONGLONG>::min())),
    Fails(Str(u"99999999999999999999"), VT_I8, DISP_E_OVERFLOW),
    Fails(Str(u"300"), VT_UI1, DISP_E_OVERFLOW),
    Fails(Str(u"1e400"), VT_R8, DISP_E_OVERFLOW),
    Fails(Str(u"1e39"), VT_R4, DISP_E_OVERFLOW),
    Ok(Str(u"1e-400"), VT_R8, R8(0)),
    Ok(Str(u"1.25"), VT_CY, Cy(12500)),
    Fails(Str(u"abc"), VT_I4, DISP_E_TYPEMISMATCH),
    Fails(Str(u""), VT_I4, DISP_E_TYPEMISMATCH),
    Fails(Str(u"   "), VT_R8, DISP_E_TYPEMISMATCH),
    Fails(Str(u"12a"), VT_I4, DISP_E_TYPEMISMATCH),
    Fails(Str(u"1e"), VT_R8, DISP_E_TYPEMISMATCH),
    Fails(Str(u"."), VT_R8, DISP_E_TYPEMISMATCH),
    Fails(Str(u"--1"), VT_I4, DISP_E_TYPEMISMATCH),
    Fails(Str(u"nan"), VT_R8, DISP_E_TYPEMISMATCH),
    Fails(Str(u"1 2"), VT_I4, DISP_E_TYPEMISMATCH),
    Fails(Str(std::u16string(u"1\0", 2)), VT_I4, DISP_E_TYPEMISMATCH),
    Fails(Str(u"\u0661"), VT_I4, DISP_E_TYPEMISMATCH),
    Ok(Str(u"True"), VT_BOOL, Bool(true)),
    Ok(Str(u" fALSE "), VT_BOOL, Bool(false)),
    Ok(Str(u"0"), VT_BOOL, Bool(false)),
    Ok(Str(u"-0.5"), VT_BOOL, Bool(true)),
    Fails(Str(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH),
    Fails(Str(u"True"), VT_I4, DISP_E_TYPEMISMATCH),
    Fails(Str(u"text"), VT_UNKNOWN, DISP_E_TYPEMISMATCH),
    // Empty and null.
    Ok(Empty(), VT_I4, I4(0)),
    Ok(Empty(), VT_R8, R8(0)),
    Ok(Empty(), VT_BOOL, Bool(false)),
    Ok(Empty(), VT_BSTR, Str(u"")),
    Ok(Empty(), VT_NULL, Null()),
    Ok(I4(3), VT_EMPTY, Empty()),
    Ok(Null(), VT_EMPTY, Empty()),
    Ok(Null(), VT_NULL, Null()),
    Fails(Null(), VT_I4, DISP_E_TYPEMISMATCH),
    Fails(Null(), VT_BSTR, DISP_E_TYPEMISMATCH),
    Fails(Null(), VT_BOOL, DISP_E_TYPEMISMATCH),
    Fails(I4(3), VT_NULL, DISP_E_TYPEMISMATCH),
    // Error codes travel only as 4-byte integers.
    Ok(Int(VT_ERROR, E_FAIL), VT_I4, I4(E_FAIL)),
    Ok(I4(E_FAIL), VT_ERROR, Int(VT_ERROR, E_FAIL)),
    Fails(Int(VT_ERROR, E_FAIL), VT_R8, DISP_E_TYPEMISMATCH),
    Fails(Int(VT_ERROR, E_FAIL), VT_BSTR, DISP_E_TYPEMISMATCH),
    Fails(R8(1), VT_ERROR, DISP_E_TYPEMISMATCH),
    // Unknown or unsupported types.
    Fails(I4(1), VARTYPE(VT_BYREF | VT_I4), DISP_E_BADVARTYPE),
    Fails(I4(1), VT_DECIMAL, DISP_E_BADVARTYPE),
    Fails(I4(1), VT_VARIANT, DISP_E_BADVARTYPE),
    Fails(I4(1), VARTYPE(15), DISP_E_BADVARTYPE),
    Fails(Int(VARTYPE(15), 1), VT_I4, DISP_E_BADVARTYPE),
};

// Builds the label that SCOPED_TRACE prints. Text is narrowed one char16_t at a time into char, so
// only ASCII text reads correctly. Other values print both the integer and the real field, because
// the label does not pick the one that vt uses.
std::string Describe(const Case& c) {
  std::string from = c.from.vt == VT_BSTR ? "\"" + std::string(c.from.text.begin(), c.from.text.end()) + "\""
                                          : std::to_string(c.from.integer) + "/" + std::to_string(c.from.real);
  return "vt " + std::to_string(c.from.vt) + " " + from + " -> vt " + std::to_string(c.to);
}

// Every case runs three ways: into a destination holding a BSTR (which must be
// freed on success and kept on failure), in place, and through a reference.
TEST(VariantChangeType, CoercionTable) {
  for (const Case& c : kCases) {
    // Each failure reported inside this iteration carries the row's description.
    SCOPED_TRACE(Describe(c));
    Variant source;
    Fill(c.from, source);

    // The destination already owns a BSTR. On success the conversion must replace it. On failure
    // it must still read "untouched".
    Variant dest;
    dest.vt = VT_BSTR;
    dest.bstrVal = SysAllocString(u"untouched");
    EXPECT_EQ(VariantChangeType(&dest, &source, c.flags, c.to), c.result);
    if (c.result == S_OK) ExpectHolds(dest, c.expected);
    else ExpectHolds(dest, Str(u"untouched"));
    // The source must come through unchanged in every row, including failing ones.
    ExpectHolds(source, c.from);

    // Source and destination are the same VARIANT here. On failure it must still hold the original
    // value, not a cleared one.
    Variant inPlace;
    Fill(c.from, inPlace);
    EXPECT_EQ(VariantChangeType(&inPlace, &inPlace, c.flags, c.to), c.result);
    ExpectHolds(inPlace, c.result == S_OK ? c.expected : c.from);

    // VT_BYREF combined with VT_EMPTY or VT_NULL is not a valid variant type, and a
    // DISP_E_BADVARTYPE row may have a source type that cannot take VT_BYREF either. So those rows
    // skip the reference run.
    if (c.from.vt == VT_EMPTY || c.from.vt == VT_NULL || c.result == DISP_E_BADVARTYPE) continue;
    Variant reference;
    // All union members start at the same address, so a pointer to llVal also serves as a pointer
    // to the member that the source's own type uses, including bstrVal.
    reference.vt = VT_BYREF | c.from.vt;
    reference.byref = &source.llVal;
    Variant result;
    // result starts empty. On failure its contents are not checked in this run.
    EXPECT_EQ(VariantChangeTypeEx(&result, &reference, LOCALE_USER_DEFAULT, c.flags, c.to), c.result);
    if (c.result == S_OK) ExpectHolds(result, c.expected);
  }
}

// The reference is converted in place: it is replaced by a VT_UI2 holding 12. The variant it
// points to keeps its text, so nothing is written back through the pointer.
TEST(VariantChangeType, ReferenceToAVariantConvertsWhatItHolds) {
  Variant inner;
  Fill(Str(u" 12 "), inner);
  Variant reference;
  reference.vt = VT_BYREF | VT_VARIANT;
  reference.pvarVal = &inner;
  ASSERT_EQ(VariantChangeType(&reference, &reference, 0, VT_UI2), S_OK);
  ExpectHolds(reference, Int(VT_UI2, 12));
  ExpectHolds(inner, Str(u" 12 "));
}

// dual answers for IDispatch and plain only for IUnknown. Each count starts at 1, and the
// expectations after the block require every count to be back at 1 once the holders go out of
// scope.
TEST(VariantChangeType, UnknownAndDispatchConvertThroughQueryInterface) {
  CountedObject dual;
  CountedObject plain(CountedObject::Exposes::UnknownOnly);
  {
    Variant source;
    source.vt = VT_UNKNOWN;
    source.punkVal = &dual;
    // Stands for the reference that source holds.
    dual.AddRef();
    Variant result;
    ASSERT_EQ(VariantChangeType(&result, &source, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(result.vt, VT_DISPATCH);
    EXPECT_EQ(result.pdispVal, static_cast<IDispatch*>(&dual));
    // Three references: the object's own, source's, and the one the conversion gave result.
    EXPECT_EQ(dual.refs(), 3u);
    ASSERT_EQ(VariantChangeType(&result, &result, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(result.vt, VT_UNKNOWN);
    // Converting in place trades result's IDispatch reference for an IUnknown reference, so the
    // total stays at 3.
    EXPECT_EQ(dual.refs(), 3u);

    // source now holds plain instead of dual, so plain gains a reference and dual loses one.
    source.punkVal = &plain;
    plain.AddRef();
    dual.Release();
    // plain has no IDispatch, so the conversion fails. result keeps its earlier VT_UNKNOWN, and
    // plain's count of 2 shows that no reference was left behind by the failed attempt.
    EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(result.vt, VT_UNKNOWN);
    EXPECT_EQ(plain.refs(), 2u);
    EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);

    Variant none;
    // An empty source converts to VT_DISPATCH holding a null pointer.
    ASSERT_EQ(VariantChangeType(&result, &none, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(result.vt, VT_DISPATCH);
    EXPECT_EQ(result.pdispVal, nullptr);
  }
  EXPECT_EQ(dual.refs(), 1u);
  EXPECT_EQ(plain.refs(), 1u);
}

// Before SetValue gives the object a value, converting it to a number fails. Afterwards,
// conversions go through that value: the text "2.5" becomes 2 under half-to-even rounding, and
// VT_BSTR returns the text itself. VARIANT_NOVALUEPROP turns this path off, and the failed call
// leaves result as it was.
TEST(VariantChangeType, ObjectConvertsThroughItsValueProperty) {
  CountedObject object;
  Variant source;
  source.vt = VT_DISPATCH;
  source.pdispVal = &object;
  object.AddRef();
  Variant result;
  EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);

  Variant value;
  Fill(Str(u"2.5"), value);
  object.SetValue(value);
  ASSERT_EQ(VariantChangeType(&result, &source, 0, VT_I4), S_OK);
  ExpectHolds(result, I4(2));
  ASSERT_EQ(VariantChangeType(&result, &source, 0, VT_BSTR), S_OK);
  ExpectHolds(result, Str(u"2.5"));
  EXPECT_EQ(VariantChangeType(&result, &source, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  ExpectHolds(result, Str(u"2.5"));

  // An object whose value is itself an object does not convert.
  object.SetValue(source);
  // The value is the object itself, so following the value property never reaches a non-object
  // value.
  EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
  object.SetValue(Variant{});
  // Once the value is cleared, only the object's own reference and source's remain.
  EXPECT_EQ(object.refs(), 2u);
}

// An array converts only to exactly its own type, and the result is a separate copy. Any other
// target, and any scalar source converted to an array, fails. A failed call leaves result holding
// the array it already had.
TEST(VariantChangeType, ArraysConvertOnlyToTheirOwnType) {
  Variant source;
  source.vt = VT_ARRAY | VT_I4;
  source.parray = SafeArrayCreateVector(VT_I4, 0, 2);
  Variant result;
  ASSERT_EQ(VariantChangeType(&result, &source, 0, VT_ARRAY | VT_I4), S_OK);
  EXPECT_EQ(result.vt, VT_ARRAY | VT_I4);
  EXPECT_NE(result.parray, source.parray);
  EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_ARRAY | VT_R8), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  Variant number;
  Fill(I4(1), number);
  EXPECT_EQ(VariantChangeType(&result, &number, 0, VT_ARRAY | VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(result.vt, VT_ARRAY | VT_I4);

  // A by-reference array is owned elsewhere: the result is a copy of it.
  Variant reference;
  reference.vt = VT_BYREF | VT_ARRAY | VT_I4;
  reference.pparray = &source.parray;
  // The conversion is done in place on the reference, which ends up owning a new array while
  // source.parray stays where it was.
  ASSERT_EQ(VariantChangeType(&reference, &reference, 0, VT_ARRAY | VT_I4), S_OK);
  EXPECT_EQ(reference.vt, VT_ARRAY | VT_I4);
  EXPECT_NE(reference.parray, source.parray);
}

}  // namespace
