#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "kernel/geometry_interfaces.h"
#include "kernel/kernel_ids.h"

namespace {

using ov::kernel_ids::Entry;
using ov::kernel_ids::Kind;
using ov::kernel_ids::kAll;

bool IsDocumentedPair(const Entry& a, const Entry& b) {
  const std::string_view x = a.name;
  const std::string_view y = b.name;
  return (x == "CLSID_OVGeoNurbsSurface" && y == "IID_IOVPersistObject") ||
         (y == "CLSID_OVGeoNurbsSurface" && x == "IID_IOVPersistObject");
}

TEST(KernelIds, EveryIdentifierIsDistinctExceptTheDocumentedPair) {
  int sharedPairs = 0;
  for (std::size_t i = 0; i < std::size(kAll); ++i) {
    for (std::size_t j = i + 1; j < std::size(kAll); ++j) {
      if (!(kAll[i].value == kAll[j].value)) continue;
      EXPECT_TRUE(IsDocumentedPair(kAll[i], kAll[j]))
          << kAll[i].name << " and " << kAll[j].name << " share " << ov::GuidToString(kAll[i].value);
      ++sharedPairs;
    }
  }
  EXPECT_EQ(sharedPairs, 1) << "IID_IOVPersistObject must equal CLSID_OVGeoNurbsSurface";
  EXPECT_EQ(IID_IOVPersistObject, CLSID_OVGeoNurbsSurface);
}

// The same QueryInterface answers the standard OLE and D&M interfaces, whose
// identifiers all end in -0000-0000-C000-000000000046; one of ours in that range
// could hand a client the wrong table.
TEST(KernelIds, NoIdentifierFallsInTheStandardOleRange) {
  constexpr GUID kOleSuffix = ov::MakeGuid("00000000-0000-0000-C000-000000000046");
  for (const Entry& e : kAll) {
    const bool oleRange = e.value.Data2 == 0 && e.value.Data3 == 0 &&
                          std::ranges::equal(e.value.Data4, kOleSuffix.Data4);
    EXPECT_FALSE(oleRange) << e.name << " = " << ov::GuidToString(e.value);
  }
}

// The table grows with every server; the geometry server's part of it is fixed.
TEST(KernelIds, TableHoldsTheGeometryLibraryAndAllItsClasses) {
  auto isGeometryClass = [](const Entry& e) {
    std::string_view name = e.name;
    return e.kind == Kind::Class && (name.starts_with("CLSID_OVGeo") || name.starts_with("CLSID_COVGeo"));
  };
  EXPECT_EQ(std::ranges::count_if(kAll, isGeometryClass), 29);
  EXPECT_EQ(std::ranges::count_if(kAll, [](const Entry& e) { return e.value == LIBID_OVGEOMETRYLib; }), 1);
}

// A second transcription of some fixed values: a digit slipped in the table
// would register classes nobody can create, or read records as the wrong class.
TEST(KernelIds, FixedIdentifiersHaveTheirPublishedValues) {
  struct Case {
    const GUID& id;
    const char* text;
  };
  const Case cases[] = {
      {LIBID_OVGEOMETRYLib, "{122EA2AB-61B7-11D0-83B1-444553540000}"},
      {CLSID_OVGeoPoint3, "{122EA2B1-61B7-11D0-83B1-444553540000}"},
      {CLSID_COVGeoFrame3, "{122EA2C5-61B7-11D0-83B1-444553540000}"},
      {CLSID_OVGeoNurbsSurface, "{122EA2ED-61B7-11D0-83B1-444553540000}"},
      {CLSID_OVGeoTorus, "{E3EEA9B5-CABD-11D0-A292-00C06C2024B3}"},
      {CLSID_OVGeoArc2, "{7C309B6E-0E37-11D1-A2D6-00C06C2024B3}"},
      {CLSID_OVGeoPolyline3, "{C55BE0C9-E340-11D1-A3D3-004005482996}"},
      {CLSID_OVGeoHyperbola2, "{79936ACC-04BD-11D2-A3D3-004005482996}"},
      {IID_IOVChangeCount, "{122EA2E3-61B7-11D0-83B1-444553540000}"},
      {IID_IOVTransformable, "{122EA319-61B7-11D0-83B1-444553540000}"},
      {IID_IOVDMPoint, "{E7D2EB56-BA64-11D0-83B3-00C06C2024B3}"},
      {IID_IOVGeoSurface3, "{122EA2BE-61B7-11D0-83B1-444553540000}"},
      {IID_IOVDispGeoCylinder3, "{7C309B71-0E37-11D1-A2D6-00C06C2024B3}"},
      {IID_IOVGeoHyperbola3, "{79936AC9-04BD-11D2-A3D3-004005482996}"},
  };
  for (const Case& c : cases) EXPECT_EQ(ov::GuidToString(c.id), c.text);
}

TEST(KernelIds, AssignedIdentifiersShareOurBaseAndDifferInTheRunningNumber) {
  EXPECT_EQ(ov::GuidToString(IID_IOVGeoCurve3), "{68E8074D-17DB-4F34-A751-A43945300001}");
  EXPECT_EQ(ov::GuidToString(IID_IOVTransformSource), "{68E8074D-17DB-4F34-A751-A43945300020}");
}

// Interfaces are bare method tables; a data member or a second base would shift
// every slot a client calls.
static_assert(sizeof(IOVChangeCount) == sizeof(void*));
static_assert(sizeof(IOVGeoBoundedCurve2) == sizeof(void*));
static_assert(sizeof(IOVDispGeoNurbs3) == sizeof(void*));

}  // namespace
