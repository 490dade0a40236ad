/*
 * Checks VARIANT lifetime: which contents VariantClear releases, which types VariantClear and
 * VariantCopy refuse, what happens with a locked array, and what VariantCopy and VariantCopyInd
 * produce for owned values and for VT_BYREF values. CountedObject reference counts show AddRef and
 * Release balancing. BstrVector and ElementText build and read BSTR arrays.
 */
#include <string_view>

#include <gtest/gtest.h>

#include "counted_object.h"
#include "holders.h"
#include "platform/oleauto.h"

using namespace std::string_view_literals;
using ov::test::Array;
using ov::test::CountedObject;
using ov::test::MakeBstr;
using ov::test::TextOf;
using ov::test::Variant;

namespace {

// Creates a zero-based BSTR vector. SafeArrayPutElement stores a copy of each string, so the
// temporary BSTR is freed straight after each put.
SAFEARRAY* BstrVector(std::initializer_list<std::u16string_view> texts) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  LONG index = 0;
  for (auto text : texts) {
    BSTR element = MakeBstr(text);
    SafeArrayPutElement(psa, &index, element);
    SysFreeString(element);
    ++index;
  }
  return psa;
}

// Returns a copy of one element as text and frees the BSTR that SafeArrayGetElement handed out. It
// uses EXPECT rather than ASSERT because ASSERT cannot return from a function that returns a
// value.
std::u16string ElementText(SAFEARRAY* psa, LONG index) {
  BSTR element = nullptr;
  EXPECT_EQ(SafeArrayGetElement(psa, &index, &element), S_OK);
  std::u16string text(TextOf(element));
  SysFreeString(element);
  return text;
}

TEST(Variant, InitAndClearLeaveItEmpty) {
  VARIANT v;
  v.vt = VT_I4;
  // VariantInit overwrites vt whatever it held before; it does not release anything.
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"owned");
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

// Leaks are caught by the sanitiser; references by the counted object.
TEST(Variant, ClearReleasesWhatItOwnsAndNothingItOnlyRefersTo) {
  // Each VT_BYREF variant points at storage the test keeps. After clearing all three, the object's
  // count, the text and the array element must all be unchanged.
  CountedObject object;
  BSTR text = SysAllocString(u"kept");
  SAFEARRAY* array = BstrVector({u"kept"});
  IUnknown* unknown = &object;
  {
    Variant byref;
    byref.vt = VT_BYREF | VT_UNKNOWN;
    byref.ppunkVal = &unknown;
    EXPECT_EQ(VariantClear(&byref), S_OK);
    byref.vt = VT_BYREF | VT_BSTR;
    byref.pbstrVal = &text;
    EXPECT_EQ(VariantClear(&byref), S_OK);
    byref.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
    byref.pparray = &array;
    EXPECT_EQ(VariantClear(&byref), S_OK);
  }
  EXPECT_EQ(object.refs(), 1u);
  EXPECT_EQ(TextOf(text), u"kept");
  EXPECT_EQ(ElementText(array, 0), u"kept");

  // owner now takes over the object reference, the text and the array in turn. Clearing it must
  // drop the count back to 1 and free the text and the array.
  Variant owner;
  owner.vt = VT_UNKNOWN;
  owner.punkVal = &object;
  object.AddRef();
  EXPECT_EQ(VariantClear(&owner), S_OK);
  EXPECT_EQ(object.refs(), 1u);
  owner.vt = VT_BSTR;
  owner.bstrVal = text;
  EXPECT_EQ(VariantClear(&owner), S_OK);
  owner.vt = VT_ARRAY | VT_BSTR;
  owner.parray = array;
  EXPECT_EQ(VariantClear(&owner), S_OK);
}

TEST(Variant, ClearRefusesTypesAVariantCannotHold) {
  // Each type is refused: a bare 15, a bare VT_VARIANT, VT_VECTOR, VT_RESERVED, VT_BYREF on
  // VT_EMPTY, VT_ARRAY on VT_NULL, and a base type with no size. VariantClear must leave vt alone,
  // and VariantCopy must leave its destination empty.
  for (VARTYPE vt : {VARTYPE(15), VARTYPE(VT_VARIANT), VARTYPE(VT_VECTOR | VT_I4), VARTYPE(VT_BYREF | VT_EMPTY),
                     VARTYPE(VT_ARRAY | VT_NULL), VARTYPE(VT_RESERVED | VT_I4), VARTYPE(0x0FFF)}) {
    SCOPED_TRACE(vt);
    VARIANT v;
    v.vt = vt;
    v.lVal = 7;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(v.vt, vt);
    Variant copy;
    EXPECT_EQ(VariantCopy(&copy, &v), DISP_E_BADVARTYPE);
    EXPECT_EQ(copy.vt, VT_EMPTY);
  }
}

// SafeArrayDestroy fails on a locked array, so VariantClear returns that error and keeps the
// variant. VariantCopy clears its destination after copying the source, so copying into v fails
// the same way and leaves v intact. The unlock at the end lets the array be destroyed later.
TEST(Variant, ClearOfALockedArrayFailsAndKeepsIt) {
  Variant v;
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = BstrVector({u"a"});
  ASSERT_EQ(SafeArrayLock(v.parray), S_OK);
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
  Variant other;
  EXPECT_EQ(VariantCopy(&v, &other), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
  EXPECT_EQ(SafeArrayUnlock(v.parray), S_OK);
}

// The copy is sized by byte length rather than by the first zero, so all three characters of
// "a\0b" survive.
TEST(Variant, CopyDuplicatesABstrWithItsEmbeddedZeros) {
  Variant source;
  source.vt = VT_BSTR;
  source.bstrVal = MakeBstr(u"a\0b"sv);
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  ASSERT_EQ(copy.vt, VT_BSTR);
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(TextOf(copy.bstrVal), u"a\0b"sv);
}

TEST(Variant, CopyReleasesTheDestinationAndAddRefsTheSource) {
  CountedObject held;
  CountedObject copied;
  Variant dest;
  dest.vt = VT_UNKNOWN;
  dest.punkVal = &held;
  held.AddRef();
  Variant source;
  source.vt = VT_DISPATCH;
  source.pdispVal = &copied;
  copied.AddRef();

  // held is released back to 1. copied reaches 3: its own reference plus source's and dest's.
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);
  EXPECT_EQ(dest.vt, VT_DISPATCH);
  EXPECT_EQ(dest.pdispVal, &copied);
  EXPECT_EQ(held.refs(), 1u);
  EXPECT_EQ(copied.refs(), 3u);
  // Copying a variant onto itself returns at once and takes no extra reference.
  EXPECT_EQ(VariantCopy(&dest, &dest), S_OK);
  EXPECT_EQ(copied.refs(), 3u);
  VariantClear(&dest);
  VariantClear(&source);
  EXPECT_EQ(copied.refs(), 1u);
}

// The array copy is deep: changing element 1 of the copy leaves the source's element as "two".
TEST(Variant, CopyDuplicatesAnArrayAndItsElements) {
  Variant source;
  source.vt = VT_ARRAY | VT_BSTR;
  source.parray = BstrVector({u"one", u"two"});
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  ASSERT_EQ(copy.vt, VT_ARRAY | VT_BSTR);
  ASSERT_NE(copy.parray, source.parray);
  LONG index = 1;
  BSTR changed = SysAllocString(u"changed");
  ASSERT_EQ(SafeArrayPutElement(copy.parray, &index, changed), S_OK);
  SysFreeString(changed);
  EXPECT_EQ(ElementText(source.parray, 1), u"two");
  EXPECT_EQ(ElementText(copy.parray, 1), u"changed");
}

// Only the pointer is copied, so clearing the copy leaves the referenced array and its element in
// place.
TEST(Variant, CopyOfAReferenceCopiesOnlyThePointer) {
  Array array(BstrVector({u"shared"}));
  LONG number = 5;
  Variant source;
  source.vt = VT_BYREF | VT_I4;
  source.plVal = &number;
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_BYREF | VT_I4);
  EXPECT_EQ(copy.plVal, &number);

  source.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  source.pparray = &array.psa;
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.pparray, &array.psa);
  VariantClear(&copy);
  EXPECT_EQ(ElementText(array.psa, 0), u"shared");
}

// The source may be an element of the array the destination owns; clearing
// the destination first would free the source before it is copied.
TEST(Variant, CopyFromAnElementOfTheDestinationsOwnArray) {
  Variant dest;
  dest.vt = VT_ARRAY | VT_VARIANT;
  dest.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  LONG index = 0;
  Variant element;
  element.vt = VT_BSTR;
  element.bstrVal = SysAllocString(u"inner");
  ASSERT_EQ(SafeArrayPutElement(dest.parray, &index, &element), S_OK);
  void* slot = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(dest.parray, &index, &slot), S_OK);

  // The source lives inside the array that dest owns. The copy has to be made before dest is
  // cleared.
  ASSERT_EQ(VariantCopy(&dest, static_cast<VARIANT*>(slot)), S_OK);
  ASSERT_EQ(dest.vt, VT_BSTR);
  EXPECT_EQ(TextOf(dest.bstrVal), u"inner");
}

// One destination is reused for each kind of reference. Each VariantCopyInd clears what copy held
// before. That is why the object's count drops back to 1 once copy is overwritten by the R8 taken
// from inner.
TEST(Variant, CopyIndDereferencesEachKindOfReference) {
  CountedObject object;
  IUnknown* unknown = &object;
  BSTR text = SysAllocString(u"text");
  double number = 2.5;
  VARIANT inner;
  inner.vt = VT_BYREF | VT_R8;
  inner.pdblVal = &number;
  Array array(BstrVector({u"element"}));

  Variant source;
  Variant copy;
  source.vt = VT_BYREF | VT_R8;
  source.pdblVal = &number;
  ASSERT_EQ(VariantCopyInd(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_R8);
  EXPECT_EQ(copy.dblVal, 2.5);

  source.vt = VT_BYREF | VT_BSTR;
  source.pbstrVal = &text;
  ASSERT_EQ(VariantCopyInd(&copy, &source), S_OK);
  ASSERT_EQ(copy.vt, VT_BSTR);
  EXPECT_NE(copy.bstrVal, text);
  EXPECT_EQ(TextOf(copy.bstrVal), u"text");

  source.vt = VT_BYREF | VT_UNKNOWN;
  source.ppunkVal = &unknown;
  ASSERT_EQ(VariantCopyInd(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_UNKNOWN);
  EXPECT_EQ(object.refs(), 2u);

  source.vt = VT_BYREF | VT_VARIANT;
  source.pvarVal = &inner;
  ASSERT_EQ(VariantCopyInd(&copy, &source), S_OK);
  EXPECT_EQ(object.refs(), 1u);
  EXPECT_EQ(copy.vt, VT_R8);
  EXPECT_EQ(copy.dblVal, 2.5);

  source.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  source.pparray = &array.psa;
  ASSERT_EQ(VariantCopyInd(&copy, &source), S_OK);
  ASSERT_EQ(copy.vt, VT_ARRAY | VT_BSTR);
  EXPECT_NE(copy.parray, array.psa);
  EXPECT_EQ(ElementText(copy.parray, 0), u"element");

  // text belongs to the test; the copies were separate allocations.
  SysFreeString(text);
}

// In place, the type changes from VT_BYREF | VT_BSTR to VT_BSTR, so the call does more than return
// early. The variant ends up owning a new BSTR, and the original still has to be freed by the
// test.
TEST(Variant, CopyIndInPlaceReplacesTheReferenceByItsValue) {
  BSTR text = SysAllocString(u"text");
  Variant v;
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = &text;
  ASSERT_EQ(VariantCopyInd(&v, &v), S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_NE(v.bstrVal, text);
  EXPECT_EQ(TextOf(v.bstrVal), u"text");
  SysFreeString(text);
}

// Dereferencing outer finds that middle is itself a reference to a variant, so the call fails and
// copy stays empty. Starting from middle is only one level deep and yields inner's 1.
TEST(Variant, CopyIndRefusesAReferenceToAReferenceToAVariant) {
  LONG number = 1;
  VARIANT inner;
  inner.vt = VT_BYREF | VT_I4;
  inner.plVal = &number;
  VARIANT middle;
  middle.vt = VT_BYREF | VT_VARIANT;
  middle.pvarVal = &inner;
  VARIANT outer;
  outer.vt = VT_BYREF | VT_VARIANT;
  outer.pvarVal = &middle;
  Variant copy;
  EXPECT_EQ(VariantCopyInd(&copy, &outer), E_INVALIDARG);
  EXPECT_EQ(copy.vt, VT_EMPTY);
  ASSERT_EQ(VariantCopyInd(&copy, &middle), S_OK);
  EXPECT_EQ(copy.vt, VT_I4);
  EXPECT_EQ(copy.lVal, 1);
}

}  // namespace
