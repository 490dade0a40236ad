// Brenvik.so as the host meets it: found through the registry, started by
// InitUserDLL3, driven through its exports and stopped by DestroyNotify.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "addin/addin_interfaces.h"
#include "host_support.h"
#include "platform/com.h"
#include "platform/connection_points.h"
#include "platform/library.h"
#include "registry_values.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using ::testing::SizeIs;

// The value InitUserDLL3 is expected to answer when it starts. The tests compare against it as
// given, whether or not the host offers connection points.
constexpr int kStarted = 1999207;

class AddInModuleTest : public ::testing::Test {
 protected:
  // COM is initialised before anything else. The module's own DllRegisterServer then writes its
  // entries, so that the host can find the add-in by name and CoCreateInstance can make its class.
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    module_ = LoadLibraryA(path_.c_str());
    ASSERT_NE(module_, nullptr) << LastLibraryError();
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module_, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
  }
  // The host is shut down before the module is freed, because sinks or objects the host still
  // holds run code that lives in that module.
  void TearDown() override {
    host_.Shutdown();
    FreeLibrary(module_);
    CoUninitialize();
  }

  // Declared first, so the temporary registry exists before the host is built and before SetUp
  // registers the module.
  testing::TempRegistry registry_;
  std::string path_ = testing::BinDir() + "/Brenvik.so";
  HMODULE module_ = nullptr;
  // With no save folder and no file writing, these tests can only check the host's in-memory
  // session.
  host::CadHost host_{{.saveFolder = "", .writeFiles = false}};
};

// Starting through the registry name should leave one event sink connected, two file-open types,
// one registered definition and "Get Catia ID" as the last menu item. DestroyNotify must then
// disconnect the sink.
TEST_F(AddInModuleTest, HostFindsAndStartsTheAddIn) {
  EXPECT_EQ(host::CadHost::AddInModulePath("Brenvik"), path_);
  const host::RunResult started = host_.LoadAddIn("Brenvik");
  ASSERT_TRUE(started.ok) << started.message;
  EXPECT_EQ(started.value, kStarted);
  EXPECT_EQ(host_.SinkCount(), 1u);
  EXPECT_THAT(host_.session().fileOpenTypes, SizeIs(2));
  ASSERT_THAT(host_.session().definitions, SizeIs(1));
  EXPECT_TRUE(host_.session().definitions[0]->registered);
  EXPECT_EQ(host_.session().menuItems.back().menu, "Get Catia ID");

  EXPECT_EQ(host_.RaiseDestroyNotify(), S_OK);
  EXPECT_EQ(host_.SinkCount(), 0u);
}

TEST_F(AddInModuleTest, GetCatiaIdRunsFromTheMenu) {
  ASSERT_TRUE(host_.LoadAddIn("Brenvik").ok);
  // Face 2 of a three-face part is labelled 1234 against the add-in's first definition, and the
  // command must read that label from the selected face.
  host::Document& part = MakePart(host_, 3);
  LabelFace(part, 2, 1234, host_.session().definitions.at(0));
  ASSERT_TRUE(host_.SelectFace(part, 2));
  testing::UiScript ui;
  // The scripted OK answers the add-in's "Brenvik" message box, so the command finishes unattended
  // and its transcript holds exactly that one box.
  ui.Answer(IDOK, "Brenvik");
  const host::RunResult ran = host_.RunMenuCommand("Get Catia ID");
  EXPECT_TRUE(ran.ok) << ran.message;
  EXPECT_THAT(ui.Transcript(), ::testing::ElementsAre("MessageBox caption=\"Brenvik\" text=\"The Catia ID for the "
                                                      "selected face is: 1234\" buttons=OK -> OK"));
}

TEST_F(AddInModuleTest, EveryStartRewritesTheRegistrationAndKeepsTheOptions) {
  // A user's option set to "0", and the deleted .dlv key, show that a start rewrites the file
  // association but not the options. UseOLEDMReorientate, which is never set here, still reads
  // "1".
  SetRegistryText(HKEY_CURRENT_USER, kOptionsKey, kUseOLEDM2SW, "0");
  ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ".dlv"), ERROR_SUCCESS);
  const host::RunResult started = host_.LoadAddInModule(path_);
  ASSERT_TRUE(started.ok) << started.message;
  EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, ".dlv"), "Brenvik.OVCATIAOleDM.1");
  EXPECT_EQ(OptionText(kUseOLEDM2SW), "0");
  EXPECT_EQ(OptionText(kUseOLEDMReorientate), "1");
}

TEST_F(AddInModuleTest, HostWithoutConnectionPointsStillGetsTheStartAnswer) {
  auto init = reinterpret_cast<int (*)(IUnknown*)>(GetProcAddress(module_, "InitUserDLL3"));
  ASSERT_NE(init, nullptr);
  HostWithoutEvents bare(host_.ApplicationUnknown());
  // Without events the start still answers kStarted, but it registers no file types, definitions
  // or menu items.
  EXPECT_EQ(init(&bare), kStarted);
  EXPECT_TRUE(host_.session().fileOpenTypes.empty());
  EXPECT_TRUE(host_.session().definitions.empty());
  EXPECT_TRUE(host_.session().menuItems.empty());
  // Without events the host ends the add-in itself, through its one object.
  ComPtr<ISldWorksEvents> addin;
  ASSERT_EQ(CoCreateInstance(CLSID_Brenvik, nullptr, CLSCTX_INPROC_SERVER, IID_ISldWorksEvents, addin.PutVoid()),
            S_OK);
  EXPECT_EQ(addin->DestroyNotify(), S_OK);
}

// Both creations must answer the same pointer.
TEST_F(AddInModuleTest, AddInClassIsASingleton) {
  ComPtr<IOVAddIn> first, second;
  ASSERT_EQ(CoCreateInstance(CLSID_Brenvik, nullptr, CLSCTX_INPROC_SERVER, IID_IOVAddIn, first.PutVoid()), S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_Brenvik, nullptr, CLSCTX_INPROC_SERVER, IID_IOVAddIn, second.PutVoid()), S_OK);
  EXPECT_EQ(first.get(), second.get());
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(CoGetClassObject(CLSID_Brenvik, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
            S_OK);
}

}  // namespace
}  // namespace ov::addin_test
