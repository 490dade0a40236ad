// GetIDsOfNames: member names without letter case; parameter names unknown.
#include <string>
#include <vector>

#include "test_shape.h"

namespace {

struct NameCase {
  std::vector<const char16_t*> names;
  HRESULT hr;
  std::vector<DISPID> ids;
};

// Lookup ignores ASCII letter case but not length, so "Radiu" and "Radiuss" fail. Only the first
// name is looked up as a member name, and every later slot stays DISPID_UNKNOWN.
TEST_F(ShapeTest, NamesAreMatchedWithoutLetterCase) {
  const NameCase cases[] = {
      {{u"Radius"}, S_OK, {kRadius}},
      {{u"radius"}, S_OK, {kRadius}},
      {{u"RADIUS"}, S_OK, {kRadius}},
      {{u"sEtCoOrDs"}, S_OK, {kSetCoords}},
      {{u"Radiu"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {{u"Radiuss"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {{u""}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      // Parameter names are not described: the member is found, the rest are not.
      {{u"setcoords", u"x", u"y"}, DISP_E_UNKNOWNNAME, {kSetCoords, DISPID_UNKNOWN, DISPID_UNKNOWN}},
      {{u"Nothing", u"x"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN, DISPID_UNKNOWN}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.names[0])));
    std::vector<LPOLESTR> names;
    // LPOLESTR is a non-const pointer, so the literals are cast to fit it.
    for (const char16_t* n : c.names) names.push_back(const_cast<LPOLESTR>(n));
    // The slots are prefilled with a value no case expects, so the test sees that each one is
    // overwritten, even when the call fails.
    std::vector<DISPID> ids(names.size(), 12345);
    EXPECT_EQ(Dispatch()->GetIDsOfNames(GUID_NULL, names.data(), static_cast<UINT>(names.size()), 0, ids.data()),
              c.hr);
    EXPECT_EQ(ids, c.ids);
  }
}

// GetIDsOfNames accepts only GUID_NULL as the interface ID, and a null name or ID array gives
// E_INVALIDARG.
TEST_F(ShapeTest, NameLookupRefusesAnInterfaceIdAndMissingArrays) {
  LPOLESTR name = const_cast<LPOLESTR>(u"Radius");
  DISPID id = 0;
  EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_ITestShape, &name, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(Dispatch()->GetIDsOfNames(GUID_NULL, nullptr, 1, 0, &id), E_INVALIDARG);
  EXPECT_EQ(Dispatch()->GetIDsOfNames(GUID_NULL, &name, 1, 0, nullptr), E_INVALIDARG);
}

}  // namespace
