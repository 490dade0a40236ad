// The server's classes as the registry and CoCreateInstance see them.
#include <gtest/gtest.h>

#include "platform/oleauto.h"
#include "platform/registry_tree.h"
#include "topology_server_fixture.h"

namespace ov::topology::testing {
namespace {

// One class's expected registry entries: display name, CLSID, versioned and version-independent
// ProgIDs, and whether the independent key has a CLSID subkey.
struct ClassCase {
  const char* name;
  CLSID clsid;
  const char* progId;
  const char* independent;
  bool independentNamesClass;  // the version-independent key has its own CLSID subkey
};

// Each ProgID here is "<name>.<name>.1", except the tolerance attribute's, which sits under
// OVSolid; only that row has its own CLSID under the independent key.
const ClassCase kClasses[] = {
    {"OVSolid", CLSID_OVSolid, "OVSolid.OVSolid.1", "OVSolid.OVSolid", false},
    {"OVShell", CLSID_OVShell, "OVShell.OVShell.1", "OVShell.OVShell", false},
    {"OVFace", CLSID_OVFace, "OVFace.OVFace.1", "OVFace.OVFace", false},
    {"OVHEdge", CLSID_OVHEdge, "OVHEdge.OVHEdge.1", "OVHEdge.OVHEdge", false},
    {"OVVertex", CLSID_OVVertex, "OVVertex.OVVertex.1", "OVVertex.OVVertex", false},
    {"OVLoop", CLSID_OVLoop, "OVLoop.OVLoop.1", "OVLoop.OVLoop", false},
    {"OVEdge", CLSID_OVEdge, "OVEdge.OVEdge.1", "OVEdge.OVEdge", false},
    {"OVToleranceAttr", CLSID_OVToleranceAttr, "OVSolid.OVToleranceAttr.1", "OVSolid.OVToleranceAttr", true},
};

using RegistrationTest = TopologyServer;

// Each class is created by CLSID, and both ProgIDs resolve to that same CLSID.
TEST_F(RegistrationTest, EveryClassIsCreatedByClsidAndBothProgIds) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Create(c.clsid));
    for (const char* progId : {c.progId, c.independent}) {
      CLSID found{};
      // ProgIDs are converted to UTF-16 for the OLE call.
      EXPECT_EQ(CLSIDFromProgID(Utf8ToUtf16(progId).c_str(), &found), S_OK) << progId;
      EXPECT_EQ(found, c.clsid) << progId;
    }
  }
}

TEST_F(RegistrationTest, ClassKeysCarryDescriptionApartmentProgrammableAndCurVer) {
  RegistryTree tree;
  // Reads a snapshot of the whole registry; every later check looks into that snapshot.
  ASSERT_EQ(ReadRegistry(tree), ERROR_SUCCESS);
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    const std::string key = "HKCR\\CLSID\\" + GuidToString(c.clsid);
    // For example, "OVFace" becomes "OVFace Class", both under the class key and under the
    // independent ProgID.
    const std::string description = std::string(c.name) + " Class";
    const RegValue* value = tree.FindValue(key, "");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->AsString(), description);
    ASSERT_TRUE(value = tree.FindValue(key + "\\InprocServer32", "ThreadingModel"));
    EXPECT_EQ(value->AsString(), "Apartment");
    EXPECT_TRUE(tree.KeyExists(key + "\\Programmable"));
    ASSERT_TRUE(value = tree.FindValue(key + "\\VersionIndependentProgID", ""));
    EXPECT_EQ(value->AsString(), c.independent);

    const std::string independent = std::string("HKCR\\") + c.independent;
    ASSERT_TRUE(value = tree.FindValue(independent, ""));
    EXPECT_EQ(value->AsString(), description);
    ASSERT_TRUE(value = tree.FindValue(independent + "\\CurVer", ""));
    EXPECT_EQ(value->AsString(), c.progId);
    // Only the tolerance attribute's independent key carries a CLSID subkey; the versioned key
    // carries one for every class.
    EXPECT_EQ(tree.KeyExists(independent + "\\CLSID"), c.independentNamesClass);
    EXPECT_TRUE(tree.KeyExists(std::string("HKCR\\") + c.progId + "\\CLSID"));
  }
  // The type library's key for version 1.0, locale 0 and win32.
  EXPECT_TRUE(tree.KeyExists("HKCR\\TypeLib\\{E7D2EB42-BA64-11D0-83B3-00C06C2024B3}\\1.0\\0\\win32"));
  EXPECT_TRUE(tree.KeyExists("HKCR\\Interface\\" + GuidToString(IID_IOVHEdge)));
}

// Runs regsvr32 silently in unregister mode on the server library, then expects every class key,
// every independent ProgID and the type library to be gone.
TEST_F(RegistrationTest, UnregistrationRemovesEveryClass) {
  ASSERT_EQ(
      ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32", {"/u", "/s", ov::testing::BinDir() + "/OVSolid.so"}),
      0);
  RegistryTree tree;
  ASSERT_EQ(ReadRegistry(tree), ERROR_SUCCESS);
  for (const ClassCase& c : kClasses) {
    EXPECT_FALSE(tree.KeyExists("HKCR\\CLSID\\" + GuidToString(c.clsid))) << c.name;
    EXPECT_FALSE(tree.KeyExists(std::string("HKCR\\") + c.independent)) << c.name;
  }
  EXPECT_FALSE(tree.KeyExists("HKCR\\TypeLib\\{E7D2EB42-BA64-11D0-83B3-00C06C2024B3}"));
}

// A non-null outer object passed to CoCreateInstance must make the factory refuse with
// CLASS_E_NOAGGREGATION.
TEST_F(RegistrationTest, FactoriesRefuseAggregation) {
  auto outer = Create(CLSID_OVSolid);
  ComPtr<IUnknown> inner;
  EXPECT_EQ(CoCreateInstance(CLSID_OVFace, outer.get(), CLSCTX_INPROC_SERVER, IID_IUnknown, inner.PutVoid()),
            CLASS_E_NOAGGREGATION);
}

}  // namespace
}  // namespace ov::topology::testing
