/*
 * Checks SAFEARRAY behaviour from outside: the size, flags and header VARTYPE recorded for each
 * element type, rejected types and shapes, the reversed bound storage, and the
 * first-dimension-fastest element layout. Further tests follow BSTR, interface and VARIANT
 * elements as they are copied in and out, counting references through CountedObject. Locking, deep
 * copies and redimensioning of the last-listed dimension are covered too. Array and Variant
 * holders free what each test made even when an assertion stops it early.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "counted_object.h"
#include "holders.h"
#include "platform/oleauto.h"

using ov::test::Array;
using ov::test::CountedObject;
using ov::test::TextOf;
using ov::test::Variant;

namespace {

VARTYPE StoredVartype(SAFEARRAY* psa) {
  DWORD vt = 0;
  // Reads the four bytes just before the descriptor, where creation stores the VARTYPE.
  std::memcpy(&vt, reinterpret_cast<const unsigned char*>(psa) - sizeof vt, sizeof vt);
  return static_cast<VARTYPE>(vt);
}

TEST(SafeArray, CreateRecordsElementTypeSizeAndFeatures) {
  struct Case {
    VARTYPE vt;
    ULONG size;
    USHORT features;
  };
  // BSTR and interface sizes are pointer sizes, so those cases vary by platform.
  const Case cases[] = {
      {VT_I1, 1, 0},           {VT_UI1, 1, 0},        {VT_I2, 2, 0},         {VT_UI2, 2, 0},
      {VT_BOOL, 2, 0},         {VT_I4, 4, 0},         {VT_UI4, 4, 0},        {VT_INT, 4, 0},
      {VT_UINT, 4, 0},         {VT_R4, 4, 0},         {VT_ERROR, 4, 0},      {VT_I8, 8, 0},
      {VT_UI8, 8, 0},          {VT_R8, 8, 0},         {VT_DATE, 8, 0},       {VT_CY, 8, 0},
      {VT_BSTR, sizeof(BSTR), FADF_BSTR},             {VT_UNKNOWN, sizeof(IUnknown*), FADF_UNKNOWN},
      {VT_DISPATCH, sizeof(IDispatch*), FADF_DISPATCH}, {VT_VARIANT, sizeof(VARIANT), FADF_VARIANT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vt);
    Array array(SafeArrayCreateVector(c.vt, 0, 3));
    ASSERT_NE(array.psa, nullptr);
    EXPECT_EQ(SafeArrayGetElemsize(array.psa), c.size);
    EXPECT_EQ(array.psa->fFeatures, FADF_HAVEVARTYPE | c.features);
    EXPECT_EQ(StoredVartype(array.psa), c.vt);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(array.psa, &vt), S_OK);
    EXPECT_EQ(vt, c.vt);
    EXPECT_EQ(array.psa->cLocks, 0u);
    // Three zeroed elements of the case's size, which a fresh array must match.
    std::vector<unsigned char> zeros(3 * c.size);
    EXPECT_EQ(std::memcmp(array.psa->pvData, zeros.data(), zeros.size()), 0);
  }
}

TEST(SafeArray, CreateRefusesWhatCannotBeAnElementOrAShape) {
  SAFEARRAYBOUND bound{2, 0};
  const VARTYPE refused[] = {VT_EMPTY, VT_NULL, VT_DECIMAL, VT_RECORD, VT_VOID, VT_LPSTR, VT_BYREF | VT_I4};
  for (VARTYPE vt : refused)
    EXPECT_EQ(SafeArrayCreate(vt, 1, &bound), nullptr) << vt;
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
  // 0x10000 to the fourth power is 2^64, which overflows a 64-bit size_t.
  SAFEARRAYBOUND huge[] = {{0x10000, 0}, {0x10000, 0}, {0x10000, 0}, {0x10000, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 4, huge), nullptr);
}

// Bounds are given first dimension first and stored last dimension first.
TEST(SafeArray, BoundsKeepAnyLowerBoundAndTheWindowsOrder) {
  // Stored reversed, so rgsabound[0] holds the second bound {2,-5}.
  SAFEARRAYBOUND bounds[] = {{3, 1}, {2, -5}};
  Array array(SafeArrayCreate(VT_I4, 2, bounds));
  ASSERT_NE(array.psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array.psa), 2u);
  EXPECT_EQ(array.psa->rgsabound[0].cElements, 2u);
  EXPECT_EQ(array.psa->rgsabound[0].lLbound, -5);
  LONG bound = 0;
  EXPECT_EQ(SafeArrayGetLBound(array.psa, 1, &bound), S_OK);
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(SafeArrayGetUBound(array.psa, 1, &bound), S_OK);
  EXPECT_EQ(bound, 3);
  EXPECT_EQ(SafeArrayGetLBound(array.psa, 2, &bound), S_OK);
  EXPECT_EQ(bound, -5);
  EXPECT_EQ(SafeArrayGetUBound(array.psa, 2, &bound), S_OK);
  // Upper bound -5 + 2 - 1 = -4.
  EXPECT_EQ(bound, -4);
  EXPECT_EQ(SafeArrayGetLBound(array.psa, 0, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(array.psa, 3, &bound), DISP_E_BADINDEX);

  Array empty(SafeArrayCreateVector(VT_I4, 0, 0));
  ASSERT_NE(empty.psa, nullptr);
  EXPECT_EQ(SafeArrayGetUBound(empty.psa, 1, &bound), S_OK);
  // Lower bound 0 plus zero elements minus 1.
  EXPECT_EQ(bound, -1);
}

// Indices come first dimension first and the first dimension varies fastest.
TEST(SafeArray, TwoDimensionalElementsLieFirstDimensionFastest) {
  SAFEARRAYBOUND bounds[] = {{3, 1}, {2, -5}};
  Array array(SafeArrayCreate(VT_I4, 2, bounds));
  for (LONG j = -5; j <= -4; ++j)
    for (LONG i = 1; i <= 3; ++i) {
      LONG indices[] = {i, j};
      // Encodes both indices in the value, for example i=1 and j=-5 give 15, so the layout can be
      // read back.
      LONG value = 10 * i - j;
      ASSERT_EQ(SafeArrayPutElement(array.psa, indices, &value), S_OK);
    }
  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array.psa, reinterpret_cast<void**>(&data)), S_OK);
  // All three values with j=-5 come first, then those with j=-4: the first dimension varies
  // fastest.
  EXPECT_EQ(std::vector<LONG>(data, data + 6), (std::vector<LONG>{15, 25, 35, 14, 24, 34}));
  ASSERT_EQ(SafeArrayUnaccessData(array.psa), S_OK);

  LONG indices[] = {2, -4};
  void* slot = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(array.psa, indices, &slot), S_OK);
  // (2-1) + (-4-(-5))*3 = 4.
  EXPECT_EQ(slot, data + 4);
  LONG value = 0;
  ASSERT_EQ(SafeArrayGetElement(array.psa, indices, &value), S_OK);
  EXPECT_EQ(value, 24);
}

TEST(SafeArray, IndexOutsideAnyDimensionIsBadIndex) {
  SAFEARRAYBOUND bounds[] = {{3, 1}, {2, -5}};
  Array array(SafeArrayCreate(VT_I4, 2, bounds));
  LONG value = 0;
  void* slot = nullptr;
  // LONG min and max check that index arithmetic does not overflow.
  LONG outside[][2] = {{0, -5}, {4, -5}, {1, -6}, {1, -3}, {-2147483647 - 1, -5}, {2147483647, -4}};
  for (auto& indices : outside) {
    SCOPED_TRACE(testing::Message() << indices[0] << "," << indices[1]);
    EXPECT_EQ(SafeArrayGetElement(array.psa, indices, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(array.psa, indices, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPtrOfIndex(array.psa, indices, &slot), DISP_E_BADINDEX);
  }
  EXPECT_EQ(SafeArrayGetElement(array.psa, nullptr, &value), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayPutElement(array.psa, nullptr, &value), DISP_E_BADINDEX);
  LONG inside[] = {1, -5};
  EXPECT_EQ(SafeArrayGetElement(nullptr, inside, &value), E_INVALIDARG);
  EXPECT_EQ(SafeArrayPutElement(nullptr, inside, &value), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(array.psa, inside, nullptr), E_INVALIDARG);
  LONG lower = 0;
  EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &lower), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
  EXPECT_EQ(SafeArrayGetElemsize(nullptr), 0u);
}

TEST(SafeArray, BstrElementsAreCopiedInAndOut) {
  Array array(SafeArrayCreateVector(VT_BSTR, -1, 2));
  LONG index = -1;
  BSTR text = SysAllocString(u"first");
  ASSERT_EQ(SafeArrayPutElement(array.psa, &index, text), S_OK);
  SysFreeString(text);
  text = SysAllocString(u"second");
  ASSERT_EQ(SafeArrayPutElement(array.psa, &index, text), S_OK);  // frees "first"
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(array.psa, &index, &out), S_OK);
  // A distinct pointer shows that the array handed out its own copy.
  EXPECT_NE(out, text);
  EXPECT_EQ(TextOf(out), u"second");
  SysFreeString(out);
  SysFreeString(text);

  BSTR* slot = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(array.psa, &index, reinterpret_cast<void**>(&slot)), S_OK);
  // The stored value is passed in, which checks that the copy is made before the old value is
  // released.
  ASSERT_EQ(SafeArrayPutElement(array.psa, &index, *slot), S_OK);  // its own value
  // A null BSTR is accepted and stored as null.
  ASSERT_EQ(SafeArrayPutElement(array.psa, &index, nullptr), S_OK);
  EXPECT_EQ(*slot, nullptr);
}

TEST(SafeArray, InterfaceElementsBalanceTheirReferences) {
  CountedObject object;
  {
    Array array(SafeArrayCreateVector(VT_UNKNOWN, 0, 2));
    LONG index = 0;
    ASSERT_EQ(SafeArrayPutElement(array.psa, &index, static_cast<IUnknown*>(&object)), S_OK);
    ASSERT_EQ(SafeArrayPutElement(array.psa, &index, static_cast<IUnknown*>(&object)), S_OK);
    // The second put adds a reference and releases the replaced one: the test's 1 plus the array's
    // 1.
    EXPECT_EQ(object.refs(), 2u);
    IUnknown* out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(array.psa, &index, &out), S_OK);
    EXPECT_EQ(out, &object);
    // The copy handed out adds a reference.
    EXPECT_EQ(object.refs(), 3u);
    out->Release();
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array.psa, &copy), S_OK);
    // After out was released, the count was back at 2, and the copied element adds one.
    EXPECT_EQ(object.refs(), 3u);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(object.refs(), 2u);
    index = 1;
    ASSERT_EQ(SafeArrayPutElement(array.psa, &index, static_cast<IUnknown*>(&object)), S_OK);
    index = 0;
    ASSERT_EQ(SafeArrayPutElement(array.psa, &index, nullptr), S_OK);
    // Index 1 adds one, and putting null at index 0 releases one.
    EXPECT_EQ(object.refs(), 2u);
  }
  // Destroying the array released its last reference.
  EXPECT_EQ(object.refs(), 1u);
}

TEST(SafeArray, VariantElementsAreCopiedWithVariantCopy) {
  CountedObject object;
  {
    Array array(SafeArrayCreateVector(VT_VARIANT, 0, 2));
    LONG index = 0;
    Variant in;
    in.vt = VT_BSTR;
    in.bstrVal = SysAllocString(u"text");
    ASSERT_EQ(SafeArrayPutElement(array.psa, &index, &in), S_OK);
    index = 1;
    in.vt = VT_DISPATCH;
    SysFreeString(in.bstrVal);
    in.pdispVal = &object;
    // The Variant holder releases this reference when it clears in, so the count stays balanced.
    object.AddRef();
    ASSERT_EQ(SafeArrayPutElement(array.psa, &index, &in), S_OK);
    // The test's 1, in's 1 and the array element's 1.
    EXPECT_EQ(object.refs(), 3u);
    index = 0;
    Variant out;
    ASSERT_EQ(SafeArrayGetElement(array.psa, &index, &out), S_OK);
    ASSERT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(TextOf(out.bstrVal), u"text");
    // A null VARIANT pointer is refused.
    EXPECT_EQ(SafeArrayPutElement(array.psa, &index, nullptr), E_INVALIDARG);
  }
  EXPECT_EQ(object.refs(), 1u);
}

TEST(SafeArray, LockedArrayIsNeitherDestroyedNorResized) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 1);
  LONG index = 0;
  BSTR text = SysAllocString(u"kept");
  SafeArrayPutElement(psa, &index, text);
  SysFreeString(text);

  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  EXPECT_EQ(data, psa->pvData);
  ASSERT_EQ(SafeArrayLock(psa), S_OK);
  // The access and the explicit lock each add one.
  EXPECT_EQ(psa->cLocks, 2u);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  SAFEARRAYBOUND bound{4, 0};
  EXPECT_EQ(SafeArrayRedim(psa, &bound), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(TextOf(static_cast<BSTR*>(data)[0]), u"kept");
  EXPECT_EQ(SafeArrayUnlock(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  // A third unlock finds zero and fails without wrapping.
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  EXPECT_EQ(psa->cLocks, 0u);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, CopyIsDeepAndKeepsShapeAndType) {
  SAFEARRAYBOUND bounds[] = {{2, 1}, {1, -3}};
  Array source(SafeArrayCreate(VT_BSTR, 2, bounds));
  LONG indices[] = {2, -3};
  BSTR text = SysAllocString(u"deep");
  SafeArrayPutElement(source.psa, indices, text);
  SysFreeString(text);

  SAFEARRAY* raw = nullptr;
  ASSERT_EQ(SafeArrayCopy(source.psa, &raw), S_OK);
  Array copy(raw);
  // The source had only FADF_HAVEVARTYPE and FADF_BSTR, which the copy keeps.
  EXPECT_EQ(copy.psa->fFeatures, source.psa->fFeatures);
  EXPECT_EQ(StoredVartype(copy.psa), VT_BSTR);
  EXPECT_EQ(std::memcmp(copy.psa->rgsabound, source.psa->rgsabound, 2 * sizeof(SAFEARRAYBOUND)), 0);
  BSTR* original = nullptr;
  BSTR* copied = nullptr;
  SafeArrayPtrOfIndex(source.psa, indices, reinterpret_cast<void**>(&original));
  SafeArrayPtrOfIndex(copy.psa, indices, reinterpret_cast<void**>(&copied));
  // A different pointer with the same text shows the copy is deep.
  EXPECT_NE(*copied, *original);
  EXPECT_EQ(TextOf(*copied), u"deep");

  ASSERT_EQ(SafeArrayCopy(nullptr, &raw), S_OK);
  EXPECT_EQ(raw, nullptr);
}

// Only the last-listed dimension changes; dropped elements are freed (the
// sanitiser sees a leak otherwise) and new ones start empty.
TEST(SafeArray, RedimChangesTheLastListedDimension) {
  // Stored as {3,1},{2,0}, so each index of the last-listed dimension holds a slice of 2 elements.
  SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 1}};
  Array array(SafeArrayCreate(VT_BSTR, 2, bounds));
  for (LONG j = 1; j <= 3; ++j)
    for (LONG i = 0; i <= 1; ++i) {
      LONG indices[] = {i, j};
      std::u16string text{char16_t(u'a' + i), char16_t(u'0' + j)};
      BSTR element = SysAllocString(text.c_str());
      SafeArrayPutElement(array.psa, indices, element);
      SysFreeString(element);
    }
  SAFEARRAYBOUND shrunk{1, 1};
  // Keeps only j=1, that is "a1" and "b1", and releases the other four strings.
  ASSERT_EQ(SafeArrayRedim(array.psa, &shrunk), S_OK);
  LONG upper = 0;
  SafeArrayGetUBound(array.psa, 2, &upper);
  EXPECT_EQ(upper, 1);
  SafeArrayGetUBound(array.psa, 1, &upper);
  EXPECT_EQ(upper, 1);
  LONG kept[] = {1, 1};
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(array.psa, kept, &out), S_OK);
  EXPECT_EQ(TextOf(out), u"b1");
  SysFreeString(out);
  LONG dropped[] = {0, 2};
  // j=2 now lies beyond the single remaining index 1.
  EXPECT_EQ(SafeArrayGetElement(array.psa, dropped, &out), DISP_E_BADINDEX);

  SAFEARRAYBOUND grown{3, -1};
  // The kept slice becomes j=-1, and slices j=0 and j=1 are new.
  ASSERT_EQ(SafeArrayRedim(array.psa, &grown), S_OK);
  LONG moved[] = {1, -1};
  ASSERT_EQ(SafeArrayGetElement(array.psa, moved, &out), S_OK);
  EXPECT_EQ(TextOf(out), u"b1");
  SysFreeString(out);
  LONG added[] = {1, 1};
  ASSERT_EQ(SafeArrayGetElement(array.psa, added, &out), S_OK);
  // New slots were zeroed, so they hold null.
  EXPECT_EQ(out, nullptr);

  SAFEARRAYBOUND none{0, 0};
  ASSERT_EQ(SafeArrayRedim(array.psa, &none), S_OK);
  // Zero elements leave no data block.
  EXPECT_EQ(array.psa->pvData, nullptr);
  EXPECT_EQ(SafeArrayRedim(nullptr, &none), E_INVALIDARG);
}

}  // namespace
