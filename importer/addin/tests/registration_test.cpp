// What the add-in's registration writes and what its unregistration removes.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "addin/addin_interfaces.h"
#include "addin/addin_registration.h"
#include "platform/com_ptr.h"
#include "registry_values.h"
#include "testing/temp_registry.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

// The class key that registration writes by hand. Unregistration is expected to leave it in place.
constexpr const char* kClassKey = "CLSID\\{42724A11-CC8F-11D0-9EC3-00609728F9FE}";

class RegistrationTest : public ::testing::Test {
 protected:
  // Declared before module_, so it is constructed before the module and destroyed after it.
  testing::TempRegistry registry_;
  int anchor_ = 0;
  // The module is built from the add-in's class table, its type library and the address of
  // anchor_, which is initialised first because it is declared first.
  ComModule module_{AddInClassTable(), &AddInTypeLibrary(), &anchor_};
};

// The host's applications key must name the class. The class key must carry its description, its
// CLSID value and an InProcServer32 path with no ThreadingModel value, unlike the scripted classes
// below.
TEST_F(RegistrationTest, HostFindsTheAddInAndItsClassKeyIsWrittenByHand) {
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kHostApplicationsKey, "CLSID"),
            "{42724A11-CC8F-11D0-9EC3-00609728F9FE}");
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, kClassKey), "Add-In for SolidWorks. Brenvik");
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, kClassKey, "CLSID"), "{42724A11-CC8F-11D0-9EC3-00609728F9FE}");
  const std::string server = std::string(kClassKey) + "\\InProcServer32";
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, server), module_.Path());
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, server, "ThreadingModel"), std::nullopt);
}

// The file types lead to the server class. Each class's script names the
// module's type library; the Brenvik program identifiers lead to a class the
// module registers but does not serve.
TEST_F(RegistrationTest, FileTypesBindToTheServerClassAndEveryScriptNamesTheTypeLibrary) {
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, ".dlv"), "Brenvik.OVCATIAOleDM.1");
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, ".model"), "Brenvik.OVCATIAOleDM.1");
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, "Brenvik.OVCATIAOleDM.1\\CLSID"), "{0FC543A4-8641-11D3-9BAF-004005A43208}");
  // One row per scripted class: its CLSID, the default text of its class key, its versioned
  // program identifier and its version-independent one.
  struct Script {
    const char* clsid;
    const char* description;
    const char* progId;
    const char* independent;
  };
  const Script scripts[] = {
      {"{65C6EA37-DD9A-11D3-8D4B-004005A4322F}", "Brenvik Class", "Brenvik.Brenvik.1", "Brenvik.Brenvik"},
      {"{0FC543A4-8641-11D3-9BAF-004005A43208}", "OVCATIAOleDM Class", "Brenvik.OVCATIAOleDM.1",
       "Brenvik.OVCATIAOleDM"},
      {"{F53601E4-D94E-11D3-9BC7-004005A43229}", "OVCATIALabelAttr Class", "Brenvik.OVCATIALabelAttr.1",
       "Brenvik.OVCATIALabelAttr"}};
  // For each class, the ProgID keys must lead both ways. The versioned identifier's CLSID names
  // the class, and the independent identifier's CurVer names the versioned one. The class must
  // also be apartment-threaded and tied to the one type library.
  for (const Script& script : scripts) {
    // A failure inside the loop is tagged with the row's program identifier, so it shows which
    // class went wrong.
    SCOPED_TRACE(script.progId);
    const std::string key = std::string("CLSID\\") + script.clsid;
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, key), script.description);
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, key + "\\ProgID"), script.progId);
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, key + "\\VersionIndependentProgID"), script.independent);
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, key + "\\Programmable"));
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, key + "\\InprocServer32"), module_.Path());
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, key + "\\TypeLib"), "{A9659366-765C-11D3-9BA9-004005A43208}");
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, std::string(script.progId) + "\\CLSID"), script.clsid);
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, std::string(script.independent) + "\\CurVer"), script.progId);
  }
  // The first row's class is registered, yet the module's class object lookup must refuse it with
  // CLASS_E_CLASSNOTAVAILABLE.
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(module_.GetClassObject(MakeGuid("65C6EA37-DD9A-11D3-8D4B-004005A4322F"), IID_IClassFactory,
                                   factory.PutVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
}

// Both add-in interfaces stand in the type library, the document one with no
// class behind it; unregistration takes them away with the library.
TEST_F(RegistrationTest, AddInInterfacesComeAndGoWithTheTypeLibrary) {
  // Each interface key paired with the name its default value must hold.
  constexpr std::pair<const char*, const char*> kInterfaces[] = {
      {"Interface\\{A9659367-765C-11D3-9BA9-004005A43208}", "IOVAddIn"},
      {"Interface\\{A9659368-765C-11D3-9BA9-004005A43208}", "IOVAddInDoc"}};
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  for (const auto& [key, name] : kInterfaces) {
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, key), name);
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, std::string(key) + "\\TypeLib"),
              "{A9659366-765C-11D3-9BA9-004005A43208}");
  }
  // After unregistration, neither interface key may remain; the failure message carries the
  // interface's name.
  EXPECT_EQ(UnregisterAddIn(module_), S_OK);
  for (const auto& [key, name] : kInterfaces) EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key)) << name;
}

TEST_F(RegistrationTest, FirstRegistrationWritesTheSixOptionsAndLaterOnesKeepThem) {
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  // The six options and the text the first registration must give each; the other options are not
  // written.
  const std::pair<const char*, const char*> defaults[] = {
      {kConvertAnalyticalSurfaces, "0"}, {kConvertPlanarSurfaces, "0"}, {kUseOLEDMSew, "0"},
      {kUseOLEDMReorientate, "1"},       {kUseOLEDM2SW, "1"},           {kUseDirectBREP, "0"}};
  for (const auto& [name, text] : defaults) EXPECT_EQ(OptionText(name), text) << name;
  EXPECT_EQ(OptionText(kKnitGapWidth), std::nullopt);  // the readers write the rest
  EXPECT_EQ(OptionText(kScaleFactor), std::nullopt);

  // Two options are changed between registrations. The second registration must leave them as set
  // and not restore the defaults.
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kUseOLEDM2SW, "0");
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kUseOLEDMSew, "1");
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  EXPECT_EQ(OptionText(kUseOLEDM2SW), "0");
  EXPECT_EQ(OptionText(kUseOLEDMSew), "1");
}

// Unregistration removes the host entry, both file types, the program identifiers and the scripted
// class keys. It keeps the hand-written class key and the user's options.
TEST_F(RegistrationTest, UnregistrationLeavesTheClassKeyAndTheOptions) {
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  EXPECT_EQ(UnregisterAddIn(module_), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHostApplicationsKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".dlv"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".model"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Brenvik.OVCATIAOleDM.1"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{0FC543A4-8641-11D3-9BAF-004005A43208}"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Brenvik.Brenvik.1"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{65C6EA37-DD9A-11D3-8D4B-004005A4322F}"));
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, kClassKey), "Add-In for SolidWorks. Brenvik");
  // One default option still reading "1" shows that the options key was not touched.
  EXPECT_EQ(OptionText(kUseOLEDMReorientate), "1");
  // Twice is harmless.
  EXPECT_EQ(UnregisterAddIn(module_), S_OK);
}

}  // namespace
}  // namespace ov::addin_test
