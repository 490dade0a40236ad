// The part server as regsvr32 registers it: classes, the part document type
// and the type library; and what unregistration leaves.
#include <gtest/gtest.h>

#include <string>

#include "kernel/kernel_ids.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "platform/registry_tree.h"
#include "testing/temp_registry.h"

namespace {

// progId is the versioned ProgID, and independent is the version-independent one. appId says
// whether the CLSID key carries an AppId value. independentNamesClass says whether the independent
// ProgID has its own CLSID subkey.
struct ClassCase {
  const char* name;
  CLSID clsid;
  const char* progId;
  const char* independent;
  const char* threading;
  bool appId;
  bool independentNamesClass;
};

// Only OVPart has independentNamesClass, only OVAssembly is "Both", and only OVAssemblyMate has no
// AppId. OVPlacement's ProgIDs carry the OVPart prefix.
const ClassCase kClasses[] = {
    {"OVPart", CLSID_OVPart, "OVPart.OVPart.1", "OVPart.OVPart", "Apartment", true, true},
    {"OVAssembly", CLSID_OVAssembly, "OVAssembly.OVAssembly.1", "OVAssembly.OVAssembly", "Both", true, false},
    {"OVInstance", CLSID_OVInstance, "OVInstance.OVInstance.1", "OVInstance.OVInstance", "Apartment", true, false},
    {"OVPlacement", CLSID_OVPlacement, "OVPart.OVPlacement.1", "OVPart.OVPlacement", "Apartment", true, false},
    {"OVAssemblyMate", CLSID_OVAssemblyMate, "OVAssemblyMate.OVAssemblyMate.1", "OVAssemblyMate.OVAssemblyMate",
     "Apartment", false, false},
};

// Every test starts with COM initialized and the server registered silently. registry_ is
// constructed before SetUp runs and lives until after TearDown.
class PartRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(Regsvr32({"/s"}), 0);
  }
  // This balances the CoInitialize in SetUp.
  void TearDown() override { CoUninitialize(); }

  // The library path is appended last, so the flags come before it. The program's exit code is
  // returned, and 0 is taken as success.
  static int Regsvr32(std::vector<std::string> args) {
    args.push_back(ov::testing::BinDir() + "/OVPart.so");
    return ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32", args);
  }
  // A missing value gives the text "<missing>", so checks compare strings instead of dereferencing
  // null. The empty value name reads the key's own text.
  static std::string Text(const ov::RegistryTree& tree, const std::string& key, const std::string& value = "") {
    const ov::RegValue* found = tree.FindValue(key, value);
    return found ? found->AsString() : std::string("<missing>");
  }

  ov::testing::TempRegistry registry_;
};

// The whole registry is read once into tree. For each class, the CLSID key text is the class name
// plus " Class", for example "OVPart Class". Both ProgIDs must lead back to that key.
TEST_F(PartRegistration, ClassKeys) {
  ov::RegistryTree tree;
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    const std::string key = "HKCR\\CLSID\\" + ov::GuidToString(c.clsid);
    const std::string description = std::string(c.name) + " Class";
    EXPECT_EQ(Text(tree, key), description);
    EXPECT_EQ(Text(tree, key + "\\ProgID"), c.progId);
    EXPECT_EQ(Text(tree, key + "\\VersionIndependentProgID"), c.independent);
    EXPECT_EQ(Text(tree, key + "\\InprocServer32", "ThreadingModel"), c.threading);
    EXPECT_TRUE(tree.KeyExists(key + "\\Programmable"));
    // The AppId is compared as fixed text. It must be absent when appId is false.
    EXPECT_EQ(Text(tree, key, "AppId"), c.appId ? "{23856021-C241-11D0-A27D-00C06C2024B3}" : "<missing>");
    EXPECT_EQ(Text(tree, std::string("HKCR\\") + c.progId), description);
    EXPECT_EQ(Text(tree, std::string("HKCR\\") + c.progId + "\\CLSID"), ov::GuidToString(c.clsid));
    EXPECT_EQ(Text(tree, std::string("HKCR\\") + c.independent), description);
    EXPECT_EQ(Text(tree, std::string("HKCR\\") + c.independent + "\\CurVer"), c.progId);
    EXPECT_EQ(tree.KeyExists(std::string("HKCR\\") + c.independent + "\\CLSID"), c.independentNamesClass);

    ov::ComPtr<IUnknown> object;
    // Creating each class in process shows that the written keys are enough to load the server.
    EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()), S_OK);
  }
  EXPECT_TRUE(tree.KeyExists("HKCR\\TypeLib\\{B028CB20-BA5E-11D0-83B3-00C06C2024B3}\\1.0\\0\\win32"));
  EXPECT_TRUE(tree.KeyExists("HKCR\\Interface\\" + ov::GuidToString(IID_IOVAssemblyInstances)));
}

// The .ovp extension maps to OVPart's versioned ProgID. The verbs and DocObject value sit under
// the fixed CLSID key named here.
TEST_F(PartRegistration, PartDocumentType) {
  ov::RegistryTree tree;
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  const std::string key = "HKCR\\CLSID\\{B028CB23-BA5E-11D0-83B3-00C06C2024B3}";
  EXPECT_EQ(Text(tree, "HKCR\\.ovp"), "OVPart.OVPart.1");
  EXPECT_EQ(Text(tree, key + "\\DocObject"), "8");
  EXPECT_TRUE(tree.KeyExists(key + "\\Insertable"));
  EXPECT_EQ(Text(tree, key + "\\Verb\\0"), "&Edit,0,2");
  EXPECT_EQ(Text(tree, key + "\\Verb\\1"), "&View,0,2");
  // Only the part is a document.
  EXPECT_FALSE(tree.KeyExists("HKCR\\CLSID\\" + ov::GuidToString(CLSID_OVAssembly) + "\\Verb"));
}

// SetUp has already registered the server. Running with "/u" must then remove every class key,
// both ProgIDs, the extension and the type library.
TEST_F(PartRegistration, UnregistrationRemovesWhatRegistrationWrote) {
  ASSERT_EQ(Regsvr32({"/u", "/s"}), 0);
  ov::RegistryTree tree;
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  for (const ClassCase& c : kClasses) {
    EXPECT_FALSE(tree.KeyExists("HKCR\\CLSID\\" + ov::GuidToString(c.clsid))) << c.name;
    EXPECT_FALSE(tree.KeyExists(std::string("HKCR\\") + c.progId)) << c.name;
    EXPECT_FALSE(tree.KeyExists(std::string("HKCR\\") + c.independent)) << c.name;
  }
  EXPECT_FALSE(tree.KeyExists("HKCR\\.ovp"));
  EXPECT_FALSE(tree.KeyExists("HKCR\\TypeLib\\{B028CB20-BA5E-11D0-83B3-00C06C2024B3}"));
}

}  // namespace
