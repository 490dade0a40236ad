// The CATIA label attribute as clients reach it: created from the add-in's
// registered server, driven through its dual interface, and saved and loaded
// with a kernel face that holds it through the real persistence service.
#include <gtest/gtest.h>

#include <filesystem>

#include "kernel/attribute_holder_interfaces.h"
#include "kernel/kernel_ids.h"
#include "kernel/persist_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "kernelwriter/label_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "platform/registry_tree.h"
#include "platform/storage.h"
#include "testing/temp_registry.h"

namespace ov {
namespace {

// Each test copies the add-in's registry file over the temporary registry before starting COM.
// Class creation then finds the registered classes, and a test that unregisters changes nothing
// for the next one.
class LabelAttributeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(OV_ADDIN_REGISTRY, registry_.path(), std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override { CoUninitialize(); }

  template <class I>
  static ComPtr<I> Create(const CLSID& clsid) {
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
    return object;
  }
  template <class I>
  static ComPtr<I> As(IUnknown* object) {
    ComPtr<I> result;
    // A failed query is recorded without stopping the test, and the result stays empty.
    EXPECT_EQ(object->QueryInterface(IidOf<I>(), result.PutVoid()), S_OK);
    return result;
  }
  static ComPtr<IOVCATIALabelAttr> NewLabel(LONG value) {
    auto label = Create<IOVCATIALabelAttr>(CLSID_OVCATIALabelAttr);
    EXPECT_EQ(label->put_Label(value), S_OK);
    return label;
  }
  // The labels of the attributes of holder that answer IOVCATIALabelAttr, in order.
  static std::vector<LONG> LabelsOf(IUnknown* object) {
    ComPtr<IEnumUnknown> items;
    // EnumAttributes filters by interface, so only the label attributes come back, in the holder's
    // order.
    EXPECT_EQ(As<IOVAttributeHolder>(object)->EnumAttributes(IID_IOVCATIALabelAttr, items.Put()), S_OK);
    std::vector<LONG> labels;
    IUnknown* item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
      // Next hands out one reference per item, and Attach takes it over so each item is released
      // when the loop iteration ends.
      ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(item);
      LONG value = 0;
      EXPECT_EQ(As<IOVCATIALabelAttr>(held.get())->get_Label(&value), S_OK);
      labels.push_back(value);
    }
    return labels;
  }
  // Saves one object into a memory stream, rewinds to its start and loads it into another object
  // through a new persistence service. A failed save is returned as it is, and no load is tried.
  static HRESULT SaveAndLoad(IUnknown* saved, IUnknown* target) {
    auto service = Create<IOVPersistB>(CLSID_OVPersist);
    ComPtr<IStream> stream;
    // TRUE lets the stream free its memory when it is released.
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()), S_OK);
    if (const HRESULT hr = service->Save(stream.get(), saved); FAILED(hr)) return hr;
    LARGE_INTEGER start{};
    EXPECT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
    return service->Load(stream.get(), target);
  }

  testing::TempRegistry registry_;
};

TEST_F(LabelAttributeTest, IsRegisteredUnderItsProgramIdentifier) {
  CLSID clsid{};
  // Resolves the versioned ProgID to the class, then checks the object's own GetClassID and that
  // the label interface reports error information.
  ASSERT_EQ(CLSIDFromProgID(u"Brenvik.OVCATIALabelAttr.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_OVCATIALabelAttr);
  auto persist = Create<IOVPersistObject>(CLSID_OVCATIALabelAttr);
  CLSID reported{};
  EXPECT_EQ(persist->GetClassID(&reported), S_OK);
  EXPECT_EQ(reported, CLSID_OVCATIALabelAttr);
  ComPtr<ISupportErrorInfo> errors = As<ISupportErrorInfo>(persist.get());
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IOVCATIALabelAttr), S_OK);
}

std::string Text(const RegistryTree& tree, const std::string& key, const std::string& value = "") {
  const RegValue* found = tree.FindValue(key, value);
  // A missing key or value reads as "<missing>", which no expected text equals, so a failing
  // expectation shows it.
  return found ? found->AsString() : std::string("<missing>");
}

TEST_F(LabelAttributeTest, RegistrationWritesTheClassAndUnregistrationRemovesIt) {
  RegistryTree tree;
  ASSERT_EQ(ReadRegistry(tree), ERROR_SUCCESS);
  const std::string key = "HKCR\\CLSID\\" + GuidToString(CLSID_OVCATIALabelAttr);
  EXPECT_EQ(Text(tree, key), "OVCATIALabelAttr Class");
  EXPECT_EQ(Text(tree, key + "\\ProgID"), "Brenvik.OVCATIALabelAttr.1");
  EXPECT_EQ(Text(tree, key + "\\VersionIndependentProgID"), "Brenvik.OVCATIALabelAttr");
  EXPECT_EQ(Text(tree, key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_NE(Text(tree, key + "\\InprocServer32").find("Brenvik.so"), std::string::npos);
  EXPECT_EQ(Text(tree, "HKCR\\Brenvik.OVCATIALabelAttr\\CurVer"), "Brenvik.OVCATIALabelAttr.1");
  EXPECT_TRUE(tree.KeyExists("HKCR\\Interface\\" + GuidToString(IID_IOVCATIALabelAttr)));
  EXPECT_TRUE(tree.KeyExists("HKCR\\TypeLib\\" + GuidToString(LIBID_BrenvikLib) + "\\1.0\\0\\win32"));

  // Unregisters the module silently. The label class, its ProgID and creation by CLSID must then
  // be gone, while the persistence class, registered by the same module, stays.
  ASSERT_EQ(testing::RunProgram(testing::BinDir() + "/regsvr32", {"/s", "/u", testing::BinDir() + "/Brenvik.so"}), 0);
  RegistryTree after;
  ASSERT_EQ(ReadRegistry(after), ERROR_SUCCESS);
  EXPECT_FALSE(after.KeyExists(key));
  EXPECT_FALSE(after.KeyExists("HKCR\\Brenvik.OVCATIALabelAttr.1"));
  EXPECT_TRUE(after.KeyExists("HKCR\\CLSID\\" + GuidToString(CLSID_OVPersist)));
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(CLSID_OVCATIALabelAttr, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
}

TEST_F(LabelAttributeTest, StartsAtMinusOneAndKeepsWhatIsPut) {
  auto label = Create<IOVCATIALabelAttr>(CLSID_OVCATIALabelAttr);
  LONG value = 0;
  EXPECT_EQ(label->get_Label(&value), S_OK);
  EXPECT_EQ(value, -1);
  // Zero, a negative number and LONG's largest value each come back exactly as put.
  for (LONG put : {0, 17, -5, 2147483647}) {
    EXPECT_EQ(label->put_Label(put), S_OK);
    EXPECT_EQ(label->get_Label(&value), S_OK);
    EXPECT_EQ(value, put);
  }
  // A null out-pointer is refused rather than written through.
  EXPECT_EQ(label->get_Label(nullptr), E_POINTER);
}

TEST_F(LabelAttributeTest, LabelIsADispatchProperty) {
  auto label = NewLabel(12);
  ComPtr<IDispatch> dispatch = As<IDispatch>(label.get());
  OLECHAR name[] = u"label";  // names match whatever their case
  LPOLESTR names[] = {name};
  DISPID id = 0;
  // The ID comes from the type information, and reading it with DISPATCH_PROPERTYGET and no
  // arguments yields the label as a 4-byte integer.
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{};
  ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 12);
}

TEST_F(LabelAttributeTest, TravelsWithAFaceThroughThePersistenceService) {
  auto face = Create<IUnknown>(CLSID_OVFace);
  auto holder = As<IOVAttributeHolder>(face.get());
  // Two labels, one equal to the starting -1, show that order and every value survive the round
  // trip, not only changed values.
  ASSERT_EQ(holder->AddAttribute(NewLabel(4711).get()), S_OK);
  ASSERT_EQ(holder->AddAttribute(NewLabel(-1).get()), S_OK);

  auto copy = Create<IUnknown>(CLSID_OVFace);
  ASSERT_EQ(SaveAndLoad(face.get(), copy.get()), S_OK);
  EXPECT_EQ(LabelsOf(copy.get()), (std::vector<LONG>{4711, -1}));
}

TEST_F(LabelAttributeTest, SavesAndLoadsOnItsOwn) {
  auto label = NewLabel(99);
  auto copy = Create<IOVCATIALabelAttr>(CLSID_OVCATIALabelAttr);
  // The label also persists with no face holding it.
  ASSERT_EQ(SaveAndLoad(label.get(), copy.get()), S_OK);
  LONG value = 0;
  EXPECT_EQ(copy->get_Label(&value), S_OK);
  EXPECT_EQ(value, 99);
}

TEST_F(LabelAttributeTest, NullServiceIsRefused) {
  auto persist = Create<IOVPersistObject>(CLSID_OVCATIALabelAttr);
  // Save and Load both refuse a null service pointer.
  EXPECT_EQ(persist->Save(nullptr), E_POINTER);
  EXPECT_EQ(persist->Load(nullptr), E_POINTER);
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST(AddinIdsTest, NoIdentifierOfTheAddinIsOneOfTheKernels) {
  // Each of the add-in's identifiers is checked against every kernel identifier, naming the kernel
  // entry on a clash, and then the add-in's identifiers are checked against each other.
  for (const GUID& id : {CLSID_OVCATIALabelAttr, IID_IOVCATIALabelAttr, LIBID_BrenvikLib}) {
    for (const kernel_ids::Entry& entry : kernel_ids::kAll) EXPECT_NE(entry.value, id) << entry.name;
  }
  EXPECT_NE(CLSID_OVCATIALabelAttr, IID_IOVCATIALabelAttr);
  EXPECT_NE(LIBID_BrenvikLib, IID_IOVCATIALabelAttr);
}

}  // namespace
}  // namespace ov
