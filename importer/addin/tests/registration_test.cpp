// What the add-in's registration writes and what its unregistration removes.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "addin/addin_interfaces.h"
#include "addin/addin_registration.h"
#include "registry_values.h"
#include "testing/temp_registry.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

constexpr const char* kClassKey = "CLSID\\{42724A11-CC8F-11D0-9EC3-00609728F9FE}";

class RegistrationTest : public ::testing::Test {
 protected:
  testing::TempRegistry registry_;
  int anchor_ = 0;
  ComModule module_{AddInClassTable(), &AddInTypeLibrary(), &anchor_};
};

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

TEST_F(RegistrationTest, FileTypesBindToTheServerClassAndNoDeadClassIsRegistered) {
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, ".dlv"), "Brenvik.OVCATIAOleDM.1");
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, ".model"), "Brenvik.OVCATIAOleDM.1");
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, "Brenvik.OVCATIAOleDM.1\\CLSID"), "{0FC543A4-8641-11D3-9BAF-004005A43208}");
  // Nothing in the module serves {65C6EA37-...}: no program identifier may lead there.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{65C6EA37-DD9A-11D3-8D4B-004005A4322F}"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Brenvik.Brenvik.1"));
}

// Both add-in interfaces stand in the type library, the document one with no
// class behind it; unregistration takes them away with the library.
TEST_F(RegistrationTest, AddInInterfacesComeAndGoWithTheTypeLibrary) {
  constexpr std::pair<const char*, const char*> kInterfaces[] = {
      {"Interface\\{A9659367-765C-11D3-9BA9-004005A43208}", "IOVAddIn"},
      {"Interface\\{A9659368-765C-11D3-9BA9-004005A43208}", "IOVAddInDoc"}};
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  for (const auto& [key, name] : kInterfaces) {
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, key), name);
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, std::string(key) + "\\TypeLib"),
              "{A9659366-765C-11D3-9BA9-004005A43208}");
  }
  EXPECT_EQ(UnregisterAddIn(module_), S_OK);
  for (const auto& [key, name] : kInterfaces) EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key)) << name;
}

TEST_F(RegistrationTest, FirstRegistrationWritesTheSixOptionsAndLaterOnesKeepThem) {
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  const std::pair<const char*, const char*> defaults[] = {
      {kConvertAnalyticalSurfaces, "0"}, {kConvertPlanarSurfaces, "0"}, {kUseOLEDMSew, "0"},
      {kUseOLEDMReorientate, "1"},       {kUseOLEDM2SW, "1"},           {kUseDirectBREP, "0"}};
  for (const auto& [name, text] : defaults) EXPECT_EQ(OptionText(name), text) << name;
  EXPECT_EQ(OptionText(kKnitGapWidth), std::nullopt);  // the readers write the rest
  EXPECT_EQ(OptionText(kScaleFactor), std::nullopt);

  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kUseOLEDM2SW, "0");
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kUseOLEDMSew, "1");
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  EXPECT_EQ(OptionText(kUseOLEDM2SW), "0");
  EXPECT_EQ(OptionText(kUseOLEDMSew), "1");
}

TEST_F(RegistrationTest, UnregistrationLeavesTheClassKeyAndTheOptions) {
  ASSERT_EQ(RegisterAddIn(module_), S_OK);
  EXPECT_EQ(UnregisterAddIn(module_), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kHostApplicationsKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".dlv"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".model"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Brenvik.OVCATIAOleDM.1"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "CLSID\\{0FC543A4-8641-11D3-9BAF-004005A43208}"));
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, kClassKey), "Add-In for SolidWorks. Brenvik");
  EXPECT_EQ(OptionText(kUseOLEDMReorientate), "1");
  // Twice is harmless.
  EXPECT_EQ(UnregisterAddIn(module_), S_OK);
}

}  // namespace
}  // namespace ov::addin_test
