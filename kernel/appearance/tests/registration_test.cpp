// The appearance server as regsvr32 registers it: its classes, their program
// identifiers and type library; creation by class and program identifier; the
// interfaces each object answers; and what unregistration leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appearance_fixture.h"
#include "kernel/kernel_ids.h"
#include "platform/registry_tree.h"

namespace ov::appearance::testing {
namespace {

// One registered class: name builds both program identifiers and their descriptions, threading is
// the expected ThreadingModel value, and classDescription is checked against the class-identifier
// key alone.
struct ClassCase {
  const char* name;
  CLSID clsid;
  const char* threading;
  const char* classDescription;  // the value of the class-identifier key
};

// OVImageTexture's class key reads "OVMisc Class" while its program-identifier keys read
// "OVImageTexture Class", so the class key's text cannot be built from the name the way the
// program-identifier descriptions are.
const ClassCase kClasses[] = {
    {"OVRawVrml", CLSID_OVRawVrml, "Both", "OVRawVrml Class"},
    {"OVMaterialAspectDefinition", CLSID_OVMaterialAspectDefinition, "Apartment",
     "OVMaterialAspectDefinition Class"},
    {"OVImageTexture", CLSID_OVImageTexture, "Apartment", "OVMisc Class"},
};

// A missing key or value reads as "<missing>", so a failed EXPECT_EQ prints that text instead of
// dereferencing null.
std::string Text(const RegistryTree& tree, const std::string& key, const std::string& value = "") {
  const RegValue* found = tree.FindValue(key, value);
  return found ? found->AsString() : std::string("<missing>");
}

// For OVRawVrml this gives "OVMisc.OVRawVrml.1"; the version-independent form drops the ".1" and
// names the versioned one through CurVer.
std::string ProgId(const ClassCase& c) { return std::string("OVMisc.") + c.name + ".1"; }
std::string Independent(const ClassCase& c) { return std::string("OVMisc.") + c.name; }

using AppearanceRegistration = AppearanceTest;

TEST_F(AppearanceRegistration, ClassKeys) {
  RegistryTree tree;
  // The registry is read once into this tree; every check below reads that copy, not the live
  // registry.
  ASSERT_EQ(ReadRegistry(tree), ERROR_SUCCESS);
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    const std::string key = "HKCR\\CLSID\\" + GuidToString(c.clsid);
    const std::string description = std::string(c.name) + " Class";
    EXPECT_EQ(Text(tree, key), c.classDescription);
    EXPECT_EQ(Text(tree, key + "\\ProgID"), ProgId(c));
    EXPECT_EQ(Text(tree, key + "\\VersionIndependentProgID"), Independent(c));
    EXPECT_EQ(Text(tree, key + "\\InprocServer32", "ThreadingModel"), c.threading);
    // Only that the server path contains OVMisc.so is checked, not the whole path.
    EXPECT_NE(Text(tree, key + "\\InprocServer32").find("OVMisc.so"), std::string::npos);
    EXPECT_TRUE(tree.KeyExists(key + "\\Programmable"));
    EXPECT_EQ(Text(tree, "HKCR\\" + ProgId(c)), description);
    EXPECT_EQ(Text(tree, "HKCR\\" + ProgId(c) + "\\CLSID"), GuidToString(c.clsid));
    EXPECT_EQ(Text(tree, "HKCR\\" + Independent(c)), description);
    EXPECT_EQ(Text(tree, "HKCR\\" + Independent(c) + "\\CLSID"), GuidToString(c.clsid));
    EXPECT_EQ(Text(tree, "HKCR\\" + Independent(c) + "\\CurVer"), ProgId(c));
  }
  // The type library must be registered under version 1.0, locale 0, win32.
  EXPECT_TRUE(tree.KeyExists("HKCR\\TypeLib\\{C1B3D9D0-C559-11D0-A289-00C06C2024B3}\\1.0\\0\\win32"));
  // Only these four interfaces must have Interface keys; the standard interfaces the objects also
  // answer are not checked here.
  for (const IID& iid : {IID_IOVRawVrml, IID_IOVVrml, IID_IOVMaterialAspectDefinition, IID_IOVImageTexture})
    EXPECT_TRUE(tree.KeyExists("HKCR\\Interface\\" + GuidToString(iid))) << GuidToString(iid);
}

TEST_F(AppearanceRegistration, CreatesByClassAndProgramIdentifier) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : {ProgId(c), Independent(c)}) {
      CLSID found{};
      // CLSIDFromProgID takes UTF-16, so each name is converted; the versioned and the
      // version-independent name must both resolve to the same class.
      ASSERT_EQ(CLSIDFromProgID(Utf8ToUtf16(name).c_str(), &found), S_OK) << name;
      EXPECT_EQ(found, c.clsid);
    }
    EXPECT_TRUE(Create(c.clsid));
  }
}

TEST_F(AppearanceRegistration, UnregistrationRemovesClassesAndKeepsTheClassKey) {
  // regsvr32 runs silently (/s) with /u on the server module and must exit 0 before the tree is
  // read.
  ASSERT_EQ(ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32",
                                    {"/s", "/u", ov::testing::BinDir() + "/OVMisc.so"}),
            0);
  RegistryTree tree;
  ASSERT_EQ(ReadRegistry(tree), ERROR_SUCCESS);
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(tree.KeyExists("HKCR\\CLSID\\" + GuidToString(c.clsid)));
    EXPECT_FALSE(tree.KeyExists("HKCR\\" + ProgId(c)));
    EXPECT_FALSE(tree.KeyExists("HKCR\\" + Independent(c)));
    ComPtr<IUnknown> object;
    // With its keys gone, creation must fail as not registered, not with any other error.
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()),
              REGDB_E_CLASSNOTREG);
  }
  // Unregistration removes only this server's keys: the CLSID root and another server's class key
  // (CLSID_OVPersist) stay.
  EXPECT_TRUE(tree.KeyExists("HKCR\\CLSID"));
  EXPECT_TRUE(tree.KeyExists("HKCR\\CLSID\\" + GuidToString(CLSID_OVPersist)));
  // The whole type library key goes, not just its 1.0 version.
  EXPECT_FALSE(tree.KeyExists("HKCR\\TypeLib\\{C1B3D9D0-C559-11D0-A289-00C06C2024B3}"));
}

// Each interface in answered must give S_OK and each in refused E_NOINTERFACE; defaultInterface is
// the GUID that IDispatch's type information and the error support must name.
struct QueryCase {
  const char* name;
  CLSID clsid;
  std::vector<IID> answered;
  std::vector<IID> refused;
  IID defaultInterface;
};

// OVRawVrml refuses IOVRenderAspect, which the other two answer, and each class refuses the other
// classes' own interfaces.
const QueryCase kQueries[] = {
    {"OVRawVrml",
     CLSID_OVRawVrml,
     {IID_IOVRawVrml, IID_IOVVrml, IID_IDispatch, IID_ISupportErrorInfo, IID_IPersist, IID_IOVPersistObject},
     {IID_IOVRenderAspect, IID_IOVMaterialAspectDefinition, IID_IOVImageTexture},
     IID_IOVRawVrml},
    {"OVMaterialAspectDefinition",
     CLSID_OVMaterialAspectDefinition,
     {IID_IOVMaterialAspectDefinition, IID_IDispatch, IID_ISupportErrorInfo, IID_IPersist, IID_IOVPersistObject,
      IID_IOVRenderAspect, IID_IOVVrml},
     {IID_IOVRawVrml, IID_IOVImageTexture},
     IID_IOVMaterialAspectDefinition},
    {"OVImageTexture",
     CLSID_OVImageTexture,
     {IID_IOVImageTexture, IID_IDispatch, IID_ISupportErrorInfo, IID_IPersist, IID_IOVPersistObject,
      IID_IOVRenderAspect, IID_IOVVrml},
     {IID_IOVRawVrml, IID_IOVMaterialAspectDefinition},
     IID_IOVImageTexture},
};

TEST_F(AppearanceRegistration, InterfacesAnswered) {
  for (const QueryCase& c : kQueries) {
    SCOPED_TRACE(c.name);
    auto object = Create(c.clsid);
    ASSERT_TRUE(object);
    for (const IID& iid : c.answered) {
      ComPtr<IUnknown> found;
      EXPECT_EQ(object->QueryInterface(iid, found.PutVoid()), S_OK) << GuidToString(iid);
    }
    for (const IID& iid : c.refused) {
      ComPtr<IUnknown> found;
      EXPECT_EQ(object->QueryInterface(iid, found.PutVoid()), E_NOINTERFACE) << GuidToString(iid);
    }
    // IDispatch is the default interface; error information is offered for it alone.
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(object->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
    ComPtr<ITypeInfo> type;
    // Type information 0 in locale 0 is the description IDispatch gives. Its GUID must be the
    // class's own interface, not IOVVrml.
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, type.Put()), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(type->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, c.defaultInterface);
    // The attributes belong to the type information and are handed back before the next case.
    type->ReleaseTypeAttr(attributes);
    auto errors = As<ISupportErrorInfo>(object.get());
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(c.defaultInterface), S_OK);
    // IOVVrml is answered by all three classes, yet error information is not offered for it.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IOVVrml), S_FALSE);
    CLSID clsid{};
    // The class identifier read back through IOVPersistObject must equal the one the object was
    // created by.
    EXPECT_EQ(As<IOVPersistObject>(object.get())->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, c.clsid);
  }
}

}  // namespace
}  // namespace ov::appearance::testing
