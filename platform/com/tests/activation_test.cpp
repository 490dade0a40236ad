// The test server registered with regsvr32 into a private registry, created,
// driven through IDispatch, unregistered and unloaded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "platform/registry_tree.h"
#include "platform/stream.h"
#include "test_widget.h"
#include "testing/temp_registry.h"

namespace {

using ov::ComPtr;

// The server library is expected beside the test binaries.
std::string ServerPath() { return ov::testing::BinDir() + "/OVTestServer.so"; }

// Returns the tool's exit code, and the tests treat 0 as success.
int Regsvr32(const std::vector<std::string>& args) {
  return ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32", args);
}

// Scans this process's memory map for the server library, so the tests can observe it being loaded
// and unloaded.
bool ServerMapped() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find("OVTestServer.so") != std::string::npos;
}

// registry_ is constructed before SetUp runs, so initialization and registration happen against
// the temporary registry. It is destroyed only after TearDown.
class Activation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts initialized and with the server registered silently (/s).
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(Regsvr32({"/s", ServerPath()}), 0);
  }
  void TearDown() override { CoUninitialize(); }

  ComPtr<ITestWidget> NewWidget() {
    ComPtr<ITestWidget> widget;
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value. On failure the widget is empty, and callers check it.
    EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_INPROC_SERVER, IID_ITestWidget, widget.PutVoid()),
              S_OK);
    return widget;
  }

  ov::testing::TempRegistry registry_;
};

// Reads the registry back and checks each default or named value that class and type library
// registration should produce.
TEST_F(Activation, RegistrationWritesTheStandardClassKeys) {
  ov::RegistryTree tree;
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  const std::string classKey = "HKCR\\CLSID\\" + ov::GuidToString(CLSID_TestWidget);
  struct Case {
    std::string key, name, value;
  } cases[] = {
      {"HKCR\\OVTest.Widget.1", "", "TestWidget Class"},
      {"HKCR\\OVTest.Widget.1\\CLSID", "", ov::GuidToString(CLSID_TestWidget)},
      {"HKCR\\OVTest.Widget\\CurVer", "", "OVTest.Widget.1"},
      {classKey, "", "TestWidget Class"},
      {classKey + "\\ProgID", "", "OVTest.Widget.1"},
      {classKey + "\\VersionIndependentProgID", "", "OVTest.Widget"},
      {classKey + "\\InprocServer32", "ThreadingModel", "Both"},
      {classKey + "\\TypeLib", "", ov::GuidToString(LIBID_OVTestLib)},
      {"HKCR\\TypeLib\\" + ov::GuidToString(LIBID_OVTestLib) + "\\1.0", "", "OVTest 1.0 Type Library"},
      {"HKCR\\Interface\\" + ov::GuidToString(IID_ITestWidget), "", "ITestWidget"},
  };
  // Each value must exist and match, and the failure message names the key.
  for (const Case& c : cases) {
    const ov::RegValue* value = tree.FindValue(c.key, c.name);
    ASSERT_NE(value, nullptr) << c.key << " " << c.name;
    EXPECT_EQ(value->AsString(), c.value) << c.key;
  }
  // Programmable has no values, so only its existence can be checked.
  EXPECT_TRUE(tree.KeyExists(classKey + "\\Programmable"));
  // The version-independent ProgID gets only CurVer, so resolving it below must follow CurVer.
  EXPECT_FALSE(tree.KeyExists("HKCR\\OVTest.Widget\\CLSID"));
  const ov::RegValue* server = tree.FindValue(classKey + "\\InprocServer32", "");
  ASSERT_NE(server, nullptr);
  // %MODULE% must have become an absolute path to the server library.
  EXPECT_NE(server->AsString().find("/OVTestServer.so"), std::string::npos);
  EXPECT_EQ(server->AsString().front(), '/');
}

TEST_F(Activation, CreatesByClsidAndBothProgIds) {
  // The versioned ProgID resolves directly, and the version-independent one only through CurVer.
  for (const char16_t* progId : {u"OVTest.Widget.1", u"OVTest.Widget"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestWidget);
  }
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"OVTest.NoSuchThing", &clsid), CO_E_CLASSSTRING);
  // CLSIDFromString accepts a ProgID here as well as a GUID string.
  EXPECT_EQ(CLSIDFromString(u"OVTest.Widget", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_TestWidget);

  LPOLESTR progId = nullptr;
  // The versioned ProgID comes back in task memory, which the caller frees with CoTaskMemFree.
  ASSERT_EQ(ProgIDFromCLSID(CLSID_TestWidget, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"OVTest.Widget.1");
  CoTaskMemFree(progId);

  auto widget = NewWidget();
  ASSERT_TRUE(widget);
  EXPECT_EQ(widget->put_Value(2.5), S_OK);
  double value = 0;
  EXPECT_EQ(widget->get_Value(&value), S_OK);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(widget->get_Value(nullptr), E_POINTER);
}

// IUnknown fetched through any interface must be one pointer. The widget, IDispatch and IUnknown
// pointers share one address.
TEST_F(Activation, AnswersItsInterfaceTable) {
  auto widget = NewWidget();
  ComPtr<IUnknown> identity, identityAgain;
  ASSERT_EQ(widget.As(identity), S_OK);
  ComPtr<ITestMarker> marker;
  ASSERT_EQ(widget.As(marker), S_OK);
  ASSERT_EQ(marker.As(identityAgain), S_OK);
  EXPECT_EQ(identity.get(), identityAgain.get());
  EXPECT_EQ(static_cast<void*>(identity.get()), static_cast<void*>(widget.get()));

  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(widget.As(dispatch), S_OK);
  EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(widget.get()));

  ComPtr<ISupportErrorInfo> errorInfo;
  ASSERT_EQ(widget.As(errorInfo), S_OK);
  // Error information is declared only for ITestWidget, so ITestMarker answers S_FALSE.
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_ITestWidget), S_OK);
  EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_ITestMarker), S_FALSE);

  ComPtr<IPersist> persist;
  // A failed As leaves the pointer empty. A null out pointer gives E_POINTER.
  EXPECT_EQ(widget.As(persist), E_NOINTERFACE);
  EXPECT_FALSE(persist);
  EXPECT_EQ(widget->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(Activation, IsDrivenThroughDispatchByName) {
  auto widget = NewWidget();
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(widget.As(dispatch), S_OK);

  // The mixed-case name still finds the Value property, so name lookup ignores case.
  OLECHAR name[] = u"vALUE";
  LPOLESTR names[] = {name};
  DISPID valueId = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &valueId), S_OK);

  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocString(u"4.25");
  DISPID putId = DISPID_PROPERTYPUT;
  // A property put passes its value as one named argument with DISPID_PROPERTYPUT. The BSTR "4.25"
  // is expected to arrive as the double 4.25.
  DISPPARAMS put{&arg, &putId, 1, 1};
  EXPECT_EQ(dispatch->Invoke(valueId, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  // Invoke does not take the argument, so the caller frees its BSTR.
  VariantClear(&arg);

  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // No arguments for a get. The result comes back as VT_R8.
  EXPECT_EQ(dispatch->Invoke(valueId, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 4.25);

  OLECHAR describeName[] = u"Describe";
  LPOLESTR describeNames[] = {describeName};
  DISPID describeId = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, describeNames, 1, 0, &describeId), S_OK);
  VARIANT prefix;
  VariantInit(&prefix);
  prefix.vt = VT_BSTR;
  prefix.bstrVal = SysAllocString(u"blue");
  // A method call passes the prefix positionally, with no named arguments.
  DISPPARAMS call{&prefix, nullptr, 1, 0};
  EXPECT_EQ(dispatch->Invoke(describeId, GUID_NULL, 0, DISPATCH_METHOD, &call, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(result.bstrVal), u"blue widget");
  // Frees the returned BSTR before the argument's own BSTR.
  VariantClear(&result);
  VariantClear(&prefix);
}

// Passing an outer gives CLASS_E_NOAGGREGATION and no object. A GUID that is not a registered
// class gives REGDB_E_CLASSNOTREG.
TEST_F(Activation, RefusesAggregationAndUnknownClasses) {
  auto widget = NewWidget();
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, widget.get(), CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()),
            CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(object);
  EXPECT_EQ(CoCreateInstance(LIBID_OVTestLib, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
}

TEST_F(Activation, SingletonClassAnswersOneObject) {
  ComPtr<IUnknown> first, second;
  ASSERT_EQ(CoCreateInstance(CLSID_TestSingleton, nullptr, CLSCTX_ALL, IID_IUnknown, first.PutVoid()), S_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_TestSingleton, nullptr, CLSCTX_ALL, IID_IUnknown, second.PutVoid()), S_OK);
  // Both creations must return the same IUnknown.
  EXPECT_EQ(first.get(), second.get());
}

TEST_F(Activation, UnregistersCleanly) {
  ASSERT_EQ(Regsvr32({"/u", "/s", ServerPath()}), 0);
  ov::RegistryTree tree;
  ASSERT_EQ(ov::ReadRegistry(tree), ERROR_SUCCESS);
  EXPECT_FALSE(tree.KeyExists("HKCR\\OVTest.Widget.1"));
  EXPECT_FALSE(tree.KeyExists("HKCR\\OVTest.Widget"));
  EXPECT_FALSE(tree.KeyExists("HKCR\\CLSID\\" + ov::GuidToString(CLSID_TestWidget)));
  EXPECT_FALSE(tree.KeyExists("HKCR\\TypeLib\\" + ov::GuidToString(LIBID_OVTestLib)));
  // Unregistering removes the class, ProgID and type library keys, but HKEY_CLASSES_ROOT\CLSID is
  // shared and must remain.
  EXPECT_TRUE(tree.KeyExists("HKCR\\CLSID"));  // shared keys stay
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
}

// Activation keeps what it found for a loaded server; a registration or a
// removal by another process must still be seen by the very next call.
TEST_F(Activation, SeesAnotherProcessRegisterAndRemoveAtTheNextCall) {
  // Creating twice first means the server is loaded and its lookup is already in use before the
  // registry changes.
  ASSERT_TRUE(NewWidget());
  ASSERT_TRUE(NewWidget());
  ComPtr<IUnknown> object;
  // Two rounds show that re-registering after a removal, and removing again, are each seen.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Regsvr32({"/u", "/s", ServerPath()}), 0);
    EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(Regsvr32({"/s", ServerPath()}), 0);
    EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), S_OK);
  }
}

TEST_F(Activation, SeesAnotherProcessMoveTheServerAtTheNextCall) {
  ASSERT_TRUE(NewWidget());
  const std::string moved = registry_.folder() + "/moved.reg";
  // A .reg file, applied by a separate regedit process, points InprocServer32 at a file that does
  // not exist.
  std::ofstream(moved) << "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\CLSID\\"
                       << ov::GuidToString(CLSID_TestWidget) << "\\InprocServer32]\n@=\"" << registry_.folder()
                       << "/Missing.so\"\n";
  ASSERT_EQ(ov::testing::RunProgram(ov::testing::BinDir() + "/regedit", {"/s", moved}), 0);
  ComPtr<IUnknown> object;
  // The next creation must use the new path and fail, rather than reuse the loaded server.
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), CO_E_ERRORINDLL);
}

TEST_F(Activation, UnloadsWhenItsLockCountAllows) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(CLSID_TestWidget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
            S_OK);
  // The lock alone must keep the server mapped once the factory reference is gone.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerMapped()) << "a locked server must stay loaded";

  // The widget is created before unlocking, so a live object is all that remains to hold the
  // server.
  auto widget = NewWidget();
  ASSERT_EQ(CoGetClassObject(CLSID_TestWidget, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
            S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(ServerMapped()) << "a live object must keep its server loaded";

  widget.Reset();
  CoFreeUnusedLibraries();
  // With no lock and no objects, CoFreeUnusedLibraries unmaps the server.
  EXPECT_FALSE(ServerMapped());
  EXPECT_TRUE(NewWidget()) << "the server loads again on demand";
}

// No fixture: this test uses its own temporary registry and starts without CoInitialize.
TEST(ActivationErrors, MissingOrBrokenServersAreReportedNotCrashed) {
  ov::testing::TempRegistry registry;
  const std::string broken = registry.folder() + "/Broken.so";
  // A file that exists but is not a shared object.
  std::ofstream(broken) << "not a shared object";
  const CLSID missingClsid = ov::MakeGuid("5E1A0F10-7C2B-4D3E-9F40-0A1B2C3D4EA1");
  const CLSID brokenClsid = ov::MakeGuid("5E1A0F10-7C2B-4D3E-9F40-0A1B2C3D4EA2");
  const CLSID noExportClsid = ov::MakeGuid("5E1A0F10-7C2B-4D3E-9F40-0A1B2C3D4EA3");
  ASSERT_EQ(ov::EditRegistry([&](ov::RegistryTree& tree) {
              tree.SetString("HKCR\\CLSID\\" + ov::GuidToString(missingClsid) + "\\InprocServer32", "",
                             registry.folder() + "/Missing.so");
              tree.SetString("HKCR\\CLSID\\" + ov::GuidToString(brokenClsid) + "\\InprocServer32", "", broken);
              // A real shared object without DllGetClassObject.
              tree.SetString("HKCR\\CLSID\\" + ov::GuidToString(noExportClsid) + "\\InprocServer32", "",
                             ov::testing::BinDir() + "/libovplatform.so");
            }),
            ERROR_SUCCESS);

  ComPtr<IUnknown> object;
  // Before CoInitialize, creation fails with CO_E_NOTINITIALIZED even for a bad server path.
  EXPECT_EQ(CoCreateInstance(missingClsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), CO_E_NOTINITIALIZED);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // A missing file, a non-library file and a library without the export all report
  // CO_E_ERRORINDLL.
  EXPECT_EQ(CoCreateInstance(missingClsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), CO_E_ERRORINDLL);
  EXPECT_EQ(CoCreateInstance(brokenClsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), CO_E_ERRORINDLL);
  EXPECT_EQ(CoCreateInstance(noExportClsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), CO_E_ERRORINDLL);
  // The test server is not registered in this fresh registry.
  EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(object);
  CoUninitialize();
}

}  // namespace
