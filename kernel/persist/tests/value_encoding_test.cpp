// The byte form of every value type, read back exactly as the format says, and
// the values the format refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "persist_fixture.h"
#include "platform/dispatch.h"
#include "platform/owned_values.h"
#include "value_encoding.h"

namespace {

using namespace ov::persist;
using namespace ov::persist::testing;
using ov::ComObject;
using ov::ComPtr;
using ov::StreamRecordReader;
using ov::StreamRecordWriter;
using ov::testing::MemoryStream;

// References as a plain index into a list of objects (-1 for null), so the
// encoding can be checked apart from the graph.
class ListedObjects : public ReferenceWriter, public ReferenceReader {
 public:
  // A writer gets out and a reader gets in; the fixture fills only the one its direction uses.
  explicit ListedObjects(std::vector<IUnknown*> objects, StreamRecordWriter* out = nullptr,
                         StreamRecordReader* in = nullptr)
      : objects_(std::move(objects)), out_(out), in_(in) {}
  void WriteReference(IUnknown* object) override {
    auto at = std::find(objects_.begin(), objects_.end(), object);
    // Null is written as -1; any other object as its position in objects_. With Objects(),
    // dispatchable is 0 and opaque is 1.
    out_->I32(object ? static_cast<std::int32_t>(at - objects_.begin()) : -1);
  }
  ComPtr<IUnknown> ReadReference() override {
    std::int32_t id = in_->I32();
    // A negative id gives null; objects_.at checks the range of any other id.
    return id < 0 ? nullptr : ComPtr<IUnknown>(objects_.at(id));
  }

 private:
  std::vector<IUnknown*> objects_;
  StreamRecordWriter* out_;
  StreamRecordReader* in_;
};

// An object with IDispatch, and one without.
class Dispatchable : public ov::NoTypeInfoDispatch<IDispatch> {
 public:
  OV_INTERFACE_TABLE(Dispatchable, OV_INTERFACE(IDispatch))
};
// Answers only IUnknown, so a reference to it read as VT_DISPATCH cannot be turned into an
// IDispatch.
class Opaque : public IUnknown {
 public:
  OV_INTERFACE_TABLE(Opaque, OV_INTERFACE_AS(IID_IUnknown, IUnknown))
};

class ValueEncoding : public ::testing::Test {
 protected:
  ValueEncoding() : dispatchable_(ComObject<Dispatchable>::Create()), opaque_(ComObject<Opaque>::Create()) {}

  // The order sets the indices ListedObjects writes: I32(0) in expected bytes means dispatchable_,
  // I32(1) means opaque_.
  std::vector<IUnknown*> Objects() const { return {dispatchable_->Identity(), opaque_->Identity()}; }

  // Writes value and answers the bytes; hr receives the result.
  Bytes Write(const VARIANT& value, HRESULT& hr) {
    auto stream = ComObject<MemoryStream>::Create();
    StreamRecordWriter out(stream.get());
    ListedObjects refs(Objects(), &out);
    // Each call writes to a new MemoryStream; ComBoundary turns a failure inside WriteValue into
    // hr, and the bytes written before it are still returned.
    hr = ov::ComBoundary([&] { WriteValue(out, refs, value); });
    return stream->bytes();
  }
  Bytes Write(const VARIANT& value) {
    HRESULT hr = S_OK;
    Bytes bytes = Write(value, hr);
    EXPECT_EQ(hr, S_OK);
    return bytes;
  }
  // Reads one value from bytes into result; answers the HRESULT.
  HRESULT Read(const Bytes& bytes, VARIANT& result, std::uint64_t* consumed = nullptr) {
    auto stream = ComObject<MemoryStream>::Create(bytes);
    StreamRecordReader in(stream.get());
    ListedObjects refs(Objects(), nullptr, &in);
    HRESULT hr = ov::ComBoundary([&] { ReadValue(in, refs, result); });
    // position() counts the bytes the read took, even when it failed, which shows whether the
    // stream stayed in step.
    if (consumed) *consumed = stream->position();
    return hr;
  }

  ComPtr<ComObject<Dispatchable>> dispatchable_;
  ComPtr<ComObject<Opaque>> opaque_;
};

Var Scalar(VARTYPE vt, const std::function<void(VARIANT&)>& fill) {
  Var value;
  fill(value.v);
  // vt is set after fill, so the type given here is the one the value has.
  value.v.vt = vt;
  return value;
}

Var Text(const char16_t* text) {
  Var value;
  value.v.vt = VT_BSTR;
  // Null text gives a null BSTR, which the format keeps apart from an empty one: FF FF against 00
  // 00 as the length.
  value.v.bstrVal = text ? SysAllocString(text) : nullptr;
  return value;
}

Var Vector(VARTYPE element, LONG lower, ULONG count, const std::function<void(SAFEARRAY*)>& fill = {}) {
  Var value;
  value.v.vt = VT_ARRAY | element;
  // One dimension of count elements starting at lower; a count of 0 gives an empty array whose
  // upper bound is lower - 1.
  value.v.parray = SafeArrayCreateVector(element, lower, count);
  if (fill) fill(value.v.parray);
  return value;
}

template <class T>
void Put(SAFEARRAY* psa, LONG index, T value) {
  // The value is passed by address; object arrays go through PutObject, where SafeArrayPutElement
  // takes the pointer itself.
  ASSERT_EQ(SafeArrayPutElement(psa, &index, &value), S_OK);
}
void PutObject(SAFEARRAY* psa, LONG index, IUnknown* object) {
  ASSERT_EQ(SafeArrayPutElement(psa, &index, object), S_OK);
}

// Two values are the same when their types and payloads are; strings compare
// by content with null apart from empty; arrays by bounds and elements.
::testing::AssertionResult SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return ::testing::AssertionFailure() << "type " << a.vt << " vs " << b.vt;
  if (a.vt == VT_BSTR) {
    if ((a.bstrVal == nullptr) != (b.bstrVal == nullptr)) return ::testing::AssertionFailure() << "null vs string";
    // SysStringLen gives 0 for null, so two nulls compare equal while null and empty were already
    // told apart.
    std::u16string x(a.bstrVal ? a.bstrVal : u"", SysStringLen(a.bstrVal));
    std::u16string y(b.bstrVal ? b.bstrVal : u"", SysStringLen(b.bstrVal));
    return x == y ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "strings differ";
  }
  // Only the first dimension is compared, and each element is read into llVal of a VARIANT typed
  // as the element, then compared through this same function.
  if (a.vt & VT_ARRAY) {
    LONG la, ua, lb, ub;
    SafeArrayGetLBound(a.parray, 1, &la);
    SafeArrayGetUBound(a.parray, 1, &ua);
    SafeArrayGetLBound(b.parray, 1, &lb);
    SafeArrayGetUBound(b.parray, 1, &ub);
    if (la != lb || ua != ub) return ::testing::AssertionFailure() << "bounds differ";
    for (LONG i = la; i <= ua; ++i) {
      Var ea, eb;
      ea.v.vt = eb.v.vt = a.vt & ~VT_ARRAY;
      SafeArrayGetElement(a.parray, &i, &ea.v.llVal);
      SafeArrayGetElement(b.parray, &i, &eb.v.llVal);
      if (auto same = SameValue(ea.v, eb.v); !same) return same << " at element " << i;
    }
    return ::testing::AssertionSuccess();
  }
  // Only the bytes the type uses are compared, e.g. 1 for VT_UI1, 2 for VT_I2 and VT_BOOL, and 8
  // for R8, CY, DATE and object pointers.
  const std::size_t size = a.vt == VT_UI1 ? 1 : (a.vt == VT_I2 || a.vt == VT_BOOL) ? 2
                           : (a.vt == VT_I4 || a.vt == VT_R4 || a.vt == VT_ERROR) ? 4 : a.vt == VT_NULL ? 0 : 8;
  return std::memcmp(&a.llVal, &b.llVal, size) == 0 ? ::testing::AssertionSuccess()
                                                     : ::testing::AssertionFailure() << "payload differs";
}

struct ScalarCase {
  const char* name;
  std::function<Var()> value;
  Bytes bytes;
  // Used where the read gives a different value, as for dates, which lose their fraction.
  std::function<Var()> readBack;  // empty: the value itself
};

TEST_F(ValueEncoding, EveryScalarTypeHasItsByteFormAndReadsBackAsTheFormatSays) {
  const ScalarCase cases[] = {
      {"null", [] { return Scalar(VT_NULL, [](VARIANT&) {}); }, {0x01, 0x00}, {}},
      {"i2 sign-extended", [] { return Scalar(VT_I2, [](VARIANT& v) { v.iVal = -2; }); },
       {0x02, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}, {}},
      {"i4", [] { return Scalar(VT_I4, [](VARIANT& v) { v.lVal = 0x12345678; }); },
       {0x03, 0x00, 0x78, 0x56, 0x34, 0x12}, {}},
      {"r4 widened to f64", [] { return Scalar(VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }); },
       Concat({{0x04, 0x00}, F64(1.5)}), {}},
      {"r8", [] { return Scalar(VT_R8, [](VARIANT& v) { v.dblVal = -0.1; }); }, Concat({{0x05, 0x00}, F64(-0.1)}),
       {}},
      {"cy high half first", [] { return Scalar(VT_CY, [](VARIANT& v) { v.cyVal.int64 = (1LL << 32) | 2; }); },
       {0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}, {}},
      {"date keeps whole days", [] { return Scalar(VT_DATE, [](VARIANT& v) { v.date = 2.75; }); },
       {0x07, 0x00, 0x02, 0x00, 0x00, 0x00}, [] { return Scalar(VT_DATE, [](VARIANT& v) { v.date = 2.0; }); }},
      {"date truncates toward zero", [] { return Scalar(VT_DATE, [](VARIANT& v) { v.date = -1.5; }); },
       {0x07, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, [] { return Scalar(VT_DATE, [](VARIANT& v) { v.date = -1.0; }); }},
      {"date beyond 64 bits", [] { return Scalar(VT_DATE, [](VARIANT& v) { v.date = 1e300; }); },
       {0x07, 0x00, 0x00, 0x00, 0x00, 0x00}, [] { return Scalar(VT_DATE, [](VARIANT& v) { v.date = 0.0; }); }},
      {"null string", [] { return Text(nullptr); }, {0x08, 0x00, 0xFF, 0xFF}, {}},
      {"empty string", [] { return Text(u""); }, {0x08, 0x00, 0x00, 0x00}, {}},
      {"string", [] { return Text(u"abc"); }, {0x08, 0x00, 0x03, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}, {}},
      {"string beyond the basic plane", [] { return Text(u"\U0001F600"); },
       {0x08, 0x00, 0x02, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, {}},
      {"error", [] { return Scalar(VT_ERROR, [](VARIANT& v) { v.scode = E_FAIL; }); },
       {0x0A, 0x00, 0x05, 0x40, 0x00, 0x80}, {}},
      {"bool true", [] { return Scalar(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }); },
       {0x0B, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {}},
      {"bool false", [] { return Scalar(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_FALSE; }); },
       {0x0B, 0x00, 0x00, 0x00, 0x00, 0x00}, {}},
      {"null unknown", [] { return Scalar(VT_UNKNOWN, [](VARIANT& v) { v.punkVal = nullptr; }); },
       {0x0D, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {}},
      {"null dispatch", [] { return Scalar(VT_DISPATCH, [](VARIANT& v) { v.pdispVal = nullptr; }); },
       {0x09, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {}},
      {"ui1", [] { return Scalar(VT_UI1, [](VARIANT& v) { v.bVal = 200; }); },
       {0x11, 0x00, 0xC8, 0x00, 0x00, 0x00}, {}},
  };
  // For each case the written bytes must equal c.bytes exactly, and reading those bytes must use
  // all of them; e.g. i4 0x12345678 is 03 00 then 78 56 34 12, a two-byte type word and a
  // little-endian payload.
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(c.name);
    Var value = c.value();
    EXPECT_EQ(Write(value.v), c.bytes);
    Var back;
    std::uint64_t consumed = 0;
    ASSERT_EQ(Read(c.bytes, back.v, &consumed), S_OK);
    EXPECT_EQ(consumed, c.bytes.size());
    Var expected = c.readBack ? c.readBack() : c.value();
    EXPECT_TRUE(SameValue(back.v, expected.v));
  }
}

// The bytes are read as four, but only the type's own width is kept.
TEST_F(ValueEncoding, ReadingKeepsOnlyTheLowBitsOfNarrowTypes) {
  struct Case {
    Bytes bytes;
    VARTYPE vt;
    LONGLONG payload;
  };
  const Case cases[] = {
      {{0x02, 0x00, 0x34, 0x12, 0xCD, 0xAB}, VT_I2, 0x1234},
      {{0x0B, 0x00, 0x01, 0x00, 0x01, 0x00}, VT_BOOL, 1},
      {{0x11, 0x00, 0x2C, 0x01, 0x00, 0x00}, VT_UI1, 0x2C},
  };
  for (const Case& c : cases) {
    Var back;
    ASSERT_EQ(Read(c.bytes, back.v), S_OK);
    EXPECT_EQ(back.v.vt, c.vt);
    // VT_BOOL's payload is read through iVal, the same two bytes as boolVal; 01 00 01 00 gives 1,
    // not VARIANT_TRUE.
    EXPECT_EQ(c.vt == VT_UI1 ? back.v.bVal : back.v.iVal, c.payload);
  }
}

// VT_R4 is stored as a double, so reading narrows it to float: ±1e300 becomes infinity of the same
// sign, and 0.1 becomes the nearest float, 0.1f.
TEST_F(ValueEncoding, ADoubleBeyondFloatRangeReadsBackAsInfinityOfItsSign) {
  for (double d : {1e300, -1e300}) {
    Var back;
    ASSERT_EQ(Read(Concat({{0x04, 0x00}, F64(d)}), back.v), S_OK);
    EXPECT_EQ(back.v.fltVal, d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity());
  }
  Var nearest;
  ASSERT_EQ(Read(Concat({{0x04, 0x00}, F64(0.1)}), nearest.v), S_OK);
  EXPECT_EQ(nearest.v.fltVal, 0.1f);
}

TEST_F(ValueEncoding, ObjectReferencesComeBackAsTheObjectAndDispatchAsItsIDispatch) {
  Var unknown = Scalar(VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = opaque_->Identity(); });
  unknown.v.punkVal->AddRef();
  Bytes bytes = Write(unknown.v);
  // opaque_ is listed at index 1, so the value is type word 0D 00 followed by I32(1).
  EXPECT_EQ(bytes, Concat({{0x0D, 0x00}, I32(1)}));
  Var back;
  ASSERT_EQ(Read(bytes, back.v), S_OK);
  EXPECT_EQ(back.v.punkVal, opaque_->Identity());

  Var dispatch = Scalar(VT_DISPATCH, [&](VARIANT& v) { v.pdispVal = static_cast<IDispatch*>(dispatchable_.get()); });
  dispatch.v.pdispVal->AddRef();
  Var dispatchBack;
  ASSERT_EQ(Read(Write(dispatch.v), dispatchBack.v), S_OK);
  EXPECT_EQ(dispatchBack.v.vt, VT_DISPATCH);
  EXPECT_EQ(dispatchBack.v.pdispVal, static_cast<IDispatch*>(dispatchable_.get()));
}

TEST_F(ValueEncoding, AnObjectWithoutIDispatchReadAsDispatchIsRefusedAfterItsReference) {
  Var back;
  std::uint64_t consumed = 0;
  // Index 1 is opaque_, which has no IDispatch; the read fails with E_FAIL after taking all 6
  // bytes (type word plus reference), and back stays empty.
  EXPECT_EQ(Read(Concat({{0x09, 0x00}, I32(1)}), back.v, &consumed), E_FAIL);
  EXPECT_EQ(consumed, 6u) << "the value was read whole; the stream stays in step";
  EXPECT_EQ(back.v.vt, VT_EMPTY);
  // As an element, the query's own answer, and the rest of the array is not read.
  EXPECT_EQ(Read(Concat({{0x09, 0x20}, I32(0), I32(1), I32(0), I32(1)}), back.v), E_NOINTERFACE);
  EXPECT_EQ(back.v.vt, VT_EMPTY);
}

// An array is its type word with 0x20 in the high byte, then I32 lower bound, I32 upper bound
// (lower + count - 1) and the elements; "shorts from 5" is bounds 5 and 6, then -1 and 7 as four
// bytes each.
TEST_F(ValueEncoding, ArraysStoreTheirFirstDimensionBoundsAndElements) {
  struct Case {
    const char* name;
    std::function<Var()> value;
    Bytes bytes;
  };
  const Case cases[] = {
      {"two objects", [&] { return Vector(VT_UNKNOWN, 0, 2, [&](SAFEARRAY* a) {
                             PutObject(a, 0, dispatchable_->Identity());
                             PutObject(a, 1, nullptr);
                           }); },
       Concat({{0x0D, 0x20}, I32(0), I32(1), I32(0), I32(-1)})},
      {"empty", [] { return Vector(VT_UNKNOWN, 0, 0); }, Concat({{0x0D, 0x20}, I32(0), I32(-1)})},
      {"shorts from 5", [] { return Vector(VT_I2, 5, 2, [](SAFEARRAY* a) {
                             Put<SHORT>(a, 5, -1);
                             Put<SHORT>(a, 6, 7);
                           }); },
       Concat({{0x02, 0x20}, I32(5), I32(6), I32(-1), I32(7)})},
      {"doubles from -1", [] { return Vector(VT_R8, -1, 1, [](SAFEARRAY* a) { Put<double>(a, -1, 2.5); }); },
       Concat({{0x05, 0x20}, I32(-1), I32(-1), F64(2.5)})},
      {"strings", [] { return Vector(VT_BSTR, 0, 2, [](SAFEARRAY* a) {
                         LONG i = 0;
                         SafeArrayPutElement(a, &i, ov::BstrText(u"x").get());
                       }); },
       Concat({{0x08, 0x20}, I32(0), I32(1), {0x01, 0x00, 0x78, 0x00}, {0xFF, 0xFF}})},
      {"bytes", [] { return Vector(VT_UI1, 0, 1, [](SAFEARRAY* a) { Put<BYTE>(a, 0, 255); }); },
       Concat({{0x11, 0x20}, I32(0), I32(0), I32(255)})},
      {"currency", [] { return Vector(VT_CY, 0, 1, [](SAFEARRAY* a) { Put<LONGLONG>(a, 0, (3LL << 32) | 4); }); },
       Concat({{0x06, 0x20}, I32(0), I32(0), I32(3), I32(4)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Var value = c.value();
    EXPECT_EQ(Write(value.v), c.bytes);
    Var back;
    ASSERT_EQ(Read(c.bytes, back.v), S_OK);
    EXPECT_TRUE(SameValue(back.v, value.v));
  }
}

TEST_F(ValueEncoding, AMultiDimensionalArrayKeepsItsFirstDimensionAtTheOthersLowerBounds) {
  // Each entry is {count, lower bound}.
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 10}};  // first dimension 1..2, second 10..12
  Var value;
  value.v.vt = VT_ARRAY | VT_I4;
  value.v.parray = SafeArrayCreate(VT_I4, 2, bounds);
  for (LONG i = 1; i <= 2; ++i)
    for (LONG j = 10; j <= 12; ++j) {
      LONG index[2] = {i, j};
      LONG element = i * 100 + j;
      SafeArrayPutElement(value.v.parray, index, &element);
    }
  // Only the first dimension is written, taken at the second's lower bound 10: elements 1*100+10 =
  // 110 and 2*100+10 = 210.
  EXPECT_EQ(Write(value.v), Concat({{0x03, 0x20}, I32(1), I32(2), I32(110), I32(210)}));
}

TEST_F(ValueEncoding, ValuesTheFormatCannotCarryAreRefusedBeforeAnyByteIsWritten) {
  // 65535 is one unit longer than allowed; the null string uses FF FF as its length, so that count
  // cannot be a string length.
  std::u16string longText(65535, u'a');
  struct Case {
    const char* name;
    std::function<Var()> value;
  };
  const Case cases[] = {
      {"string of 65535 units", [&] { return Text(longText.c_str()); }},
      {"string of 65535 units in an array", [&] { return Vector(VT_BSTR, 0, 2, [&](SAFEARRAY* a) {
                                                LONG i = 1;
                                                SafeArrayPutElement(a, &i, ov::BstrText(longText).get());
                                              }); }},
      {"array without a SAFEARRAY", [] {
         Var v;
         v.v.vt = VT_ARRAY | VT_I4;
         return v;
       }},
      {"array whose elements are strings, typed as doubles", [] {
         Var v = Vector(VT_BSTR, 0, 1);
         v.v.vt = VT_ARRAY | VT_R8;
         return v;
       }},
      {"array of shorts typed as longs", [] {
         Var v = Vector(VT_I2, 0, 1);
         v.v.vt = VT_ARRAY | VT_I4;
         return v;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Var value = c.value();
    HRESULT hr = S_OK;
    // Each case is refused with E_INVALIDARG before the type word, even the array whose long
    // string is only at index 1.
    EXPECT_TRUE(Write(value.v, hr).empty());
    EXPECT_EQ(hr, E_INVALIDARG);
  }
  Var longest = Text(std::u16string(65534, u'z').c_str());
  Bytes bytes = Write(longest.v);
  // 65534 units is the longest string accepted: 2 bytes of type word, 2 of length and 2 per unit.
  EXPECT_EQ(bytes.size(), 4u + 2 * 65534);
  Var back;
  ASSERT_EQ(Read(bytes, back.v), S_OK);
  EXPECT_EQ(SysStringLen(back.v.bstrVal), 65534u);
}

TEST_F(ValueEncoding, TypesOutsideTheFormatFailAfterTheirTypeWord) {
  struct Case {
    VARTYPE vt;
    Bytes bytes;
  };
  const Case cases[] = {
      {VT_EMPTY, {0x00, 0x00}},
      {VT_I1, {0x10, 0x00}},
      {VT_UI4, {0x13, 0x00}},
      {VT_I8, {0x14, 0x00}},
      {VT_BYREF | VT_I4, {0x03, 0x40}},
  };
  LONG target = 5;
  for (const Case& c : cases) {
    Var value;
    value.v.vt = c.vt;
    // A by-reference value gets a real target, so its pointer is valid while it is written.
    if (c.vt & VT_BYREF) value.v.plVal = &target;
    HRESULT hr = S_OK;
    // Each unsupported type still gets its type word written, e.g. 03 40 for VT_BYREF | VT_I4,
    // before E_FAIL.
    EXPECT_EQ(Write(value.v, hr), c.bytes) << c.vt;
    EXPECT_EQ(hr, E_FAIL);
    // Resetting vt keeps the Var from treating plVal, a pointer to the local target, as its own.
    value.v.vt = VT_EMPTY;
  }
}

TEST_F(ValueEncoding, AnArrayOfAnUnknownElementTypeFailsAtItsFirstElementUnlessEmpty) {
  Var full = Vector(VT_VARIANT, 3, 1);
  HRESULT hr = S_OK;
  // Type word and bounds 3..3 are written, then the first VT_VARIANT element fails.
  EXPECT_EQ(Write(full.v, hr), Concat({{0x0C, 0x20}, I32(3), I32(3)}));
  EXPECT_EQ(hr, E_FAIL);

  Var empty = Vector(VT_VARIANT, 3, 0);
  Bytes bytes = Write(empty.v);
  // With no elements nothing fails: bounds 3 and 2 are written, and they read back as an empty
  // array with lower bound 3.
  EXPECT_EQ(bytes, Concat({{0x0C, 0x20}, I32(3), I32(2)}));
  Var back;
  ASSERT_EQ(Read(bytes, back.v), S_OK);
  EXPECT_EQ(back.v.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_NE(back.v.parray, nullptr);
  EXPECT_EQ(back.v.parray->rgsabound[0].cElements, 0u);
  EXPECT_EQ(back.v.parray->rgsabound[0].lLbound, 3);
}

// Long arrays are read into storage that grows as elements arrive: every
// element survives the growth, and an array cut short after it releases what
// was read.
TEST_F(ValueEncoding, ALongArrayReadsBackWholeAndOneCutShortReleasesWhatItRead) {
  // Both arrays have 3000 elements; the strings start at -2, and their lengths vary as "s" plus (i
  // + 2) % 7 x's.
  constexpr ULONG kCount = 3'000;  // past two growths of the storage
  Var strings = Vector(VT_BSTR, -2, kCount, [](SAFEARRAY* a) {
    for (LONG i = -2; i < static_cast<LONG>(kCount) - 2; ++i) {
      const std::u16string text = u"s" + std::u16string(static_cast<std::size_t>(i + 2) % 7, u'x');
      SafeArrayPutElement(a, &i, ov::BstrText(text).get());
    }
  });
  Var objects = Vector(VT_UNKNOWN, 0, kCount, [&](SAFEARRAY* a) {
    // Odd indices hold opaque_, even ones null, so both kinds of reference occur all through the
    // array.
    for (LONG i = 0; i < static_cast<LONG>(kCount); ++i) PutObject(a, i, i % 2 ? opaque_->Identity() : nullptr);
  });
  for (const VARIANT* value : {&strings.v, &objects.v}) {
    const Bytes whole = Write(*value);
    Var back;
    ASSERT_EQ(Read(whole, back.v), S_OK);
    EXPECT_TRUE(SameValue(back.v, *value));
    // Cuts at half the bytes and at one byte short must each fail with E_FAIL, leaving the result
    // empty.
    for (std::size_t cut : {whole.size() / 2, whole.size() - 1}) {
      Var none;
      EXPECT_EQ(Read(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), none.v), E_FAIL) << cut;
      EXPECT_EQ(none.v.vt, VT_EMPTY);
    }
  }
}

TEST_F(ValueEncoding, ReadingRefusesWhatNoSaveWrites) {
  const Bytes cases[] = {
      {0x00, 0x00},                                          // VT_EMPTY
      {0x0C, 0x00},                                          // VT_VARIANT alone
      Concat({{0x0C, 0x20}, I32(0), I32(0)}),                // an element of unknown type: its size is unknown
      Concat({{0x0C, 0x20}, I32(0), I32(0x7FFFFFFE)}),       // ... and its length would size memory
      Concat({{0x03, 0x60}, I32(0), I32(-1)}),               // a by-reference array
      Concat({{0x03, 0x20}, I32(5), I32(3)}),                // upper bound below lower - 1
      Concat({{0x03, 0x20}, I32(0), I32(0x7FFFFFFF)}),       // a length the stream does not hold
  };
  for (const Bytes& bytes : cases) {
    Var back;
    // Each of these is refused with E_FAIL and leaves back empty.
    EXPECT_EQ(Read(bytes, back.v), E_FAIL);
    EXPECT_EQ(back.v.vt, VT_EMPTY);
  }
}

TEST_F(ValueEncoding, AValueCutShortAtAnyByteFailsAndDeliversNothing) {
  Var strings = Vector(VT_BSTR, 0, 2, [](SAFEARRAY* a) {
    for (LONG i = 0; i < 2; ++i) {
      SafeArrayPutElement(a, &i, ov::BstrText(u"text").get());
    }
  });
  Var objects = Vector(VT_UNKNOWN, 0, 2, [&](SAFEARRAY* a) {
    PutObject(a, 0, opaque_->Identity());
    PutObject(a, 1, dispatchable_->Identity());
  });
  Var currency = Scalar(VT_CY, [](VARIANT& v) { v.cyVal.int64 = 1; });
  for (const VARIANT* value : {&strings.v, &objects.v, &currency.v}) {
    const Bytes whole = Write(*value);
    // Every prefix is tried, from no bytes at all up to one byte short of the whole value, and
    // each must fail and deliver nothing.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      Var back;
      EXPECT_EQ(Read(Bytes(whole.begin(), whole.begin() + cut), back.v), E_FAIL) << cut;
      EXPECT_EQ(back.v.vt, VT_EMPTY);
    }
  }
}

}  // namespace
