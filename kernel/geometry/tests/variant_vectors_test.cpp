// Vectors arriving as VARIANTs: which array shapes are accepted and how the
// refusals are answered.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/com_error.h"
#include "kernel/variant_vectors.h"

namespace {

using ov::VariantToDoubles;

// Owns a VARIANT built by a case, and the array behind a by-reference one.
struct Held {
  // The VARIANT a case fills; clearing it in the destructor frees any plain array it holds.
  VARIANT v;
  // A by-reference VARIANT only points here, and VariantClear leaves a referenced array alone, so
  // the destructor destroys this one itself.
  SAFEARRAY* byRefArray = nullptr;
  Held() { VariantInit(&v); }
  ~Held() {
    VariantClear(&v);
    if (byRefArray) SafeArrayDestroy(byRefArray);
  }
};

// Builds a one-dimensional SAFEARRAY of vt with the given lower bound, storing each element
// through SafeArrayPutElement, which copies VARIANT and BSTR elements into the array.
SAFEARRAY* Vector(VARTYPE vt, LONG lowerBound, std::vector<VARIANT> elements) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, lowerBound, static_cast<ULONG>(elements.size()));
  for (LONG i = 0; i < static_cast<LONG>(elements.size()); ++i) {
    LONG index = lowerBound + i;
    VARIANT& e = elements[i];
    // A VARIANT element is stored whole, R8 and R4 through the address of the matching member;
    // every other type falls to the BSTR branch, so this serves only the four types the cases use.
    void* value = vt == VT_VARIANT ? static_cast<void*>(&e) : vt == VT_R8 ? static_cast<void*>(&e.dblVal)
                  : vt == VT_R4 ? static_cast<void*>(&e.fltVal) 
                  : static_cast<void*>(e.bstrVal);  // a BSTR element is passed as the string itself
    EXPECT_EQ(SafeArrayPutElement(array, &index, value), S_OK);
    // The array holds its own copy, so the temporary's string, if any, is freed here.
    VariantClear(&e);
  }
  return array;
}

VARIANT R8(double d) { VARIANT v; VariantInit(&v); v.vt = VT_R8; v.dblVal = d; return v; }
VARIANT R4(float f) { VARIANT v; VariantInit(&v); v.vt = VT_R4; v.fltVal = f; return v; }
VARIANT I4(LONG l) { VARIANT v; VariantInit(&v); v.vt = VT_I4; v.lVal = l; return v; }
VARIANT I2(SHORT s) { VARIANT v; VariantInit(&v); v.vt = VT_I2; v.iVal = s; return v; }
VARIANT Str(const char16_t* s) { VARIANT v; VariantInit(&v); v.vt = VT_BSTR; v.bstrVal = SysAllocString(s); return v; }

// A VARIANT owning its array, e.g. VT_ARRAY | VT_R8 with lower bound 0.
void Plain(Held& h, VARTYPE elem, LONG lb, std::vector<VARIANT> values) {
  h.v.vt = VT_ARRAY | elem;
  h.v.parray = Vector(elem, lb, std::move(values));
}
// A VT_BYREF variant whose pparray points at the array Held owns and destroys.
void ByRef(Held& h, std::vector<VARIANT> values) {
  h.byRefArray = Vector(VT_VARIANT, 0, std::move(values));
  h.v.vt = VT_ARRAY | VT_BYREF | VT_VARIANT;
  h.v.pparray = &h.byRefArray;
}

struct Case {
  const char* name;
  std::function<void(Held&)> build;
  HRESULT expected;
  std::vector<double> values;  // when accepted
};

TEST(VariantToDoubles, AcceptsTheDocumentedShapesAndRefusesTheRest) {
  const Case cases[] = {
      {"R8 array", [](Held& h) { Plain(h, VT_R8, 0, {R8(1.5), R8(-2), R8(3)}); }, S_OK, {1.5, -2, 3}},
      {"R4 array widened", [](Held& h) { Plain(h, VT_R4, 0, {R4(0.5f), R4(2.f), R4(-1.f)}); }, S_OK, {0.5, 2, -1}},
      {"VARIANT array of R8 and R4", [](Held& h) { Plain(h, VT_VARIANT, 0, {R8(1), R4(2.5f), R8(3)}); }, S_OK,
       {1, 2.5, 3}},
      {"by-reference VARIANT array with integers",
       [](Held& h) { ByRef(h, {I2(1), I4(-7), R4(0.25f)}); }, S_OK, {1, -7, 0.25}},
      {"longer array reads the first elements", [](Held& h) { Plain(h, VT_R8, 0, {R8(1), R8(2), R8(3), R8(4)}); },
       S_OK, {1, 2, 3}},
      {"BSTR array", [](Held& h) { Plain(h, VT_BSTR, 0, {Str(u"1"), Str(u"2"), Str(u"3")}); }, E_POINTER, {}},
      {"VARIANT array with a string",
       [](Held& h) { Plain(h, VT_VARIANT, 0, {R8(1), Str(u"2"), R8(3)}); }, E_POINTER, {}},
      {"VARIANT array with an integer", [](Held& h) { Plain(h, VT_VARIANT, 0, {R8(1), I4(2), R8(3)}); }, E_POINTER,
       {}},
      {"short array", [](Held& h) { Plain(h, VT_R8, 0, {R8(1), R8(2)}); }, DISP_E_BADINDEX, {}},
      {"lower bound 1 misses index 0", [](Held& h) { Plain(h, VT_R8, 1, {R8(1), R8(2), R8(3)}); }, DISP_E_BADINDEX,
       {}},
      {"by-reference R8 array",
       [](Held& h) {
         // The same shape as ByRef but with R8 elements; the expected E_POINTER shows a
         // by-reference array is taken only with VARIANT elements.
         h.byRefArray = Vector(VT_R8, 0, {R8(1), R8(2), R8(3)});
         h.v.vt = VT_ARRAY | VT_BYREF | VT_R8;
         h.v.pparray = &h.byRefArray;
       },
       E_POINTER, {}},
      {"scalar double", [](Held& h) { h.v = R8(1); }, E_POINTER, {}},
      {"array whose elements are not what the VARIANT says",
       [](Held& h) {
         // vt claims R8 while the array itself holds VARIANTs; the expected refusal shows the
         // array's own element type is checked, not vt alone.
         h.v.vt = VT_ARRAY | VT_R8;
         h.v.parray = Vector(VT_VARIANT, 0, {R8(1), R8(2), R8(3)});
       },
       E_POINTER, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held held;
    c.build(held);
    // Filled with 9 so that a refusal which still wrote part of the output shows as a changed
    // value.
    double out[3] = {9, 9, 9};
    // ComBoundary turns what VariantToDoubles raises into the HRESULT compared below.
    HRESULT hr = ov::ComBoundary([&] { VariantToDoubles(held.v, out); });
    EXPECT_EQ(hr, c.expected);
    if (c.expected == S_OK)
      EXPECT_EQ(std::vector<double>(out, out + 3), c.values);
    else
      EXPECT_EQ(std::vector<double>(out, out + 3), std::vector<double>({9, 9, 9})) << "out changed on failure";
  }
}

TEST(DoublesToVariant, MakesAnOwnedZeroBasedDoubleArray) {
  VARIANT v;
  const double values[] = {1, 2, 3};
  ASSERT_EQ(ov::ComBoundary([&] { ov::DoublesToVariant(values, &v); }), S_OK);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_R8);
  LONG lower = -1, upper = -1;
  // Three values give bounds 0 and 2; both start at -1 so a bound that is never written fails.
  SafeArrayGetLBound(v.parray, 1, &lower);
  SafeArrayGetUBound(v.parray, 1, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 2);
  double back[3];
  // Reading the result back through VariantToDoubles checks that the two directions agree.
  ASSERT_EQ(ov::ComBoundary([&] { VariantToDoubles(v, back); }), S_OK);
  EXPECT_EQ(back[2], 3);
  // Frees the array DoublesToVariant made, which the caller owns.
  VariantClear(&v);
  // A null result pointer is refused with E_POINTER.
  EXPECT_EQ(ov::ComBoundary([&] { ov::DoublesToVariant(values, nullptr); }), E_POINTER);
}

}  // namespace
