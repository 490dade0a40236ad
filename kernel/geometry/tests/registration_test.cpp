// Every class of the geometry server is registered and created by class
// identifier and by both program identifiers.
#include <gtest/gtest.h>

#include "geometry_server_fixture.h"
#include "kernel/geometry_interfaces.h"
#include "platform/oleauto.h"
#include "platform/registry_tree.h"

namespace {

// One row per registered class: the name gives the expected description "<name> Class" and labels
// failures; progId is the versioned program identifier and independent the version-independent
// one; threading is the exact ThreadingModel text; programmable says whether a Programmable subkey
// must exist.
struct ClassCase {
  const char* name;
  CLSID clsid;
  const char* progId;
  const char* independent;
  const char* threading;
  bool programmable;
};

// The threading strings differ in case between rows ("both" against "Both"), and the registry test
// compares them exactly, so each row must match the registration letter for letter.
const ClassCase kClasses[] = {
    {"OVGeoPoint3", CLSID_OVGeoPoint3, "OVGeoPoint3.1", "OVGeoPoint3", "both", false},
    {"OVGeoSeg3", CLSID_OVGeoSeg3, "OVGeoSeg3.1", "OVGeoSeg3", "both", false},
    {"OVGeoArc3", CLSID_OVGeoArc3, "OVGeoArc3.1", "OVGeoArc3", "both", false},
    {"OVGeoPlane3", CLSID_OVGeoPlane3, "OVGeoPlane3.1", "OVGeoPlane3", "both", false},
    {"OVGeoFrame3", CLSID_COVGeoFrame3, "OVGeometry.OVGeoFrame3.1", "OVGeometry.OVGeoFrame3", "both", false},
    {"OVGeoCircle3", CLSID_OVGeoCircle3, "OVGeoCircle3.1", "OVGeoCircle3", "both", false},
    {"OVGeoCylinder3", CLSID_OVGeoCylinder3, "OVGeoCylinder3.1", "OVGeoCylinder3", "both", false},
    {"OVGeoAxis3", CLSID_OVGeoAxis3, "OVGeoAxis3.1", "OVGeoAxis3", "both", false},
    {"OVGeoLinearPattern3", CLSID_OVGeoLinearPattern3, "OVGeoLinearPattern3.1", "OVGeoLinearPattern3", "both", false},
    {"OVGeoNurbs3", CLSID_OVGeoNurbs3, "OVGeoNurbs3.1", "OVGeoNurbs3", "both", false},
    {"OVGeoCone3", CLSID_OVGeoCone3, "OVGeometry.OVGeoCone3.1", "OVGeometry.OVGeoCone3", "Both", true},
    {"OVGeoLine3", CLSID_OVGeoLine3, "OVGeometry.OVGeoLine3.1", "OVGeometry.OVGeoLine3", "Both", true},
    {"OVGeoNurbsSurface", CLSID_OVGeoNurbsSurface, "OVGeometry.OVGeoNurbsSurface.1", "OVGeometry.OVGeoNurbsSurface",
     "Both", true},
    {"OVGeoSphere", CLSID_OVGeoSphere, "OVGeometry.OVGeoSphere.1", "OVGeometry.OVGeoSphere", "Both", true},
    {"OVGeoTorus", CLSID_OVGeoTorus, "OVGeometry.OVGeoTorus.1", "OVGeometry.OVGeoTorus", "Apartment", true},
    {"OVGeoSeg2", CLSID_OVGeoSeg2, "OVGeoSeg2.OVGeoSeg2.1", "OVGeoSeg2.OVGeoSeg2", "Apartment", true},
    {"OVGeoPoint2", CLSID_OVGeoPoint2, "OVGeoPoint2.OVGeoPoint2.1", "OVGeoPoint2.OVGeoPoint2", "Apartment", true},
    {"OVGeoLine2", CLSID_OVGeoLine2, "OVGeoLine2.OVGeoLine2.1", "OVGeoLine2.OVGeoLine2", "Apartment", true},
    {"OVGeoCircle2", CLSID_OVGeoCircle2, "OVGeoCircle2.OVGeoCircle2.1", "OVGeoCircle2.OVGeoCircle2", "Apartment",
     true},
    {"OVGeoNurbs2", CLSID_OVGeoNurbs2, "OVGeoNurbs2.OVGeoNurbs2.1", "OVGeoNurbs2.OVGeoNurbs2", "Apartment", true},
    {"OVGeoArc2", CLSID_OVGeoArc2, "OVGeoArc2.OVGeoArc2.1", "OVGeoArc2.OVGeoArc2", "Apartment", true},
    {"OVGeoEllipse2", CLSID_OVGeoEllipse2, "OVGeoEllipse2.OVGeoEllipse2.1", "OVGeoEllipse2.OVGeoEllipse2",
     "Apartment", false},
    {"OVGeoEllipse3", CLSID_OVGeoEllipse3, "OVGeoEllipse3.OVGeoEllipse3.1", "OVGeoEllipse3.OVGeoEllipse3",
     "Apartment", true},
    {"OVGeoPolyline2", CLSID_OVGeoPolyline2, "OVGeoPolyline2.OVGeoPolyline2.1", "OVGeoPolyline2.OVGeoPolyline2",
     "Apartment", false},
    {"OVGeoPolyline3", CLSID_OVGeoPolyline3, "OVGeoPolyline3.OVGeoPolyline3.1", "OVGeoPolyline3.OVGeoPolyline3",
     "Apartment", false},
    {"OVGeoParabola3", CLSID_OVGeoParabola3, "OVGeoParabola3.OVGeoParabola3.1", "OVGeoParabola3.OVGeoParabola3",
     "Apartment", false},
    {"OVGeoParabola2", CLSID_OVGeoParabola2, "OVGeoParabola2.OVGeoParabola2.1", "OVGeoParabola2.OVGeoParabola2",
     "Apartment", false},
    {"OVGeoHyperbola3", CLSID_OVGeoHyperbola3, "OVGeoHyperbola3.OVGeoHyperbola3.1",
     "OVGeoHyperbola3.OVGeoHyperbola3", "Apartment", false},
    {"OVGeoHyperbola2", CLSID_OVGeoHyperbola2, "OVGeoHyperbola2.OVGeoHyperbola2.1",
     "OVGeoHyperbola2.OVGeoHyperbola2", "Apartment", false},
};

TEST_F(GeometryServer, EveryClassIsCreatedByClsidAndBothProgIds) {
  // Pins the table at 29 rows, so a row added or dropped changes this expectation as well.
  ASSERT_EQ(std::size(kClasses), 29u);
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Create(c.clsid));
    // Each class is reached twice more, once through each program identifier, and both must
    // resolve to the row's own CLSID before that CLSID is created again.
    for (const char* progId : {c.progId, c.independent}) {
      CLSID found{};
      // CLSIDFromProgID takes a UTF-16 string, so the table's UTF-8 name is converted first.
      EXPECT_EQ(CLSIDFromProgID(ov::Utf8ToUtf16(progId).c_str(), &found), S_OK) << progId;
      EXPECT_EQ(found, c.clsid) << progId;
      EXPECT_TRUE(Create(found));
    }
  }
}

TEST_F(GeometryServer, ClassKeysCarryDescriptionThreadingAndProgrammable) {
  ov::RegistryTree tree;
  // The whole registry is read once into an in-memory tree, and every lookup below runs against
  // that snapshot.
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    const std::string key = "HKCR\\CLSID\\" + ov::GuidToString(c.clsid);
    const std::string description = std::string(c.name) + " Class";
    // The empty value name selects the key's default value, which holds the class description.
    const ov::RegValue* value = tree.FindValue(key, "");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->AsString(), description);
    // The pointer is reassigned inside ASSERT_TRUE, so a missing ThreadingModel ends this test
    // before the null pointer is read.
    ASSERT_TRUE(value = tree.FindValue(key + "\\InprocServer32", "ThreadingModel"));
    EXPECT_EQ(value->AsString(), c.threading);
    // Only the presence of the Programmable key is compared, not anything stored under it.
    EXPECT_EQ(tree.KeyExists(key + "\\Programmable"), c.programmable);
    // The version-independent program identifier key must carry the same description as the CLSID
    // key.
    ASSERT_TRUE(value = tree.FindValue("HKCR\\" + std::string(c.independent), ""));
    EXPECT_EQ(value->AsString(), description);
  }
  // Where the version-independent key names its class directly, and where only through CurVer.
  EXPECT_TRUE(tree.KeyExists("HKCR\\OVGeoPoint3\\CLSID"));
  // OVGeoPoint3's independent key names its CLSID directly, with no CurVer subkey, while
  // OVGeoCylinder3's has a CurVer.
  EXPECT_FALSE(tree.KeyExists("HKCR\\OVGeoPoint3\\CurVer"));
  EXPECT_TRUE(tree.KeyExists("HKCR\\OVGeoCylinder3\\CurVer"));
  // OVGeometry.OVGeoLine3 has no CLSID subkey; its CurVer default value points at the versioned
  // identifier, which must resolve the class.
  EXPECT_FALSE(tree.KeyExists("HKCR\\OVGeometry.OVGeoLine3\\CLSID"));
  const ov::RegValue* curVer = tree.FindValue("HKCR\\OVGeometry.OVGeoLine3\\CurVer", "");
  ASSERT_TRUE(curVer);
  EXPECT_EQ(curVer->AsString(), "OVGeometry.OVGeoLine3.1");
  // The type library is registered under version 1.0, locale 0 and the win32 platform.
  EXPECT_TRUE(tree.KeyExists("HKCR\\TypeLib\\{122EA2AB-61B7-11D0-83B1-444553540000}\\1.0\\0\\win32"));
}

TEST_F(GeometryServer, UnregistrationRemovesEveryClass) {
  // regsvr32 runs with /u to unregister and /s to stay silent, and must exit with 0 before the
  // registry is read again.
  ASSERT_EQ(ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32",
                                    {"/u", "/s", ov::testing::BinDir() + "/OVGeometry.so"}),
            0);
  ov::RegistryTree tree;
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  for (const ClassCase& c : kClasses) {
    // After unregistration neither the CLSID key nor the versioned program identifier key may
    // remain for any row.
    EXPECT_FALSE(tree.KeyExists("HKCR\\CLSID\\" + ov::GuidToString(c.clsid))) << c.name;
    EXPECT_FALSE(tree.KeyExists(std::string("HKCR\\") + c.progId)) << c.name;
  }
  // The whole type library key goes, not just its version subkeys.
  EXPECT_FALSE(tree.KeyExists("HKCR\\TypeLib\\{122EA2AB-61B7-11D0-83B1-444553540000}"));
}

TEST_F(GeometryServer, FactoriesRefuseAggregation) {
  // A live point object is passed as the controlling unknown, and the axis class factory must
  // answer CLASS_E_NOAGGREGATION.
  auto outer = Create(CLSID_OVGeoPoint3);
  ov::ComPtr<IUnknown> inner;
  EXPECT_EQ(CoCreateInstance(CLSID_OVGeoAxis3, outer.get(), CLSCTX_INPROC_SERVER, IID_IUnknown, inner.PutVoid()),
            CLASS_E_NOAGGREGATION);
}

}  // namespace
