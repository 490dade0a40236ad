// The label attribute against a persistence service that fails: a failing
// schema, write or read is answered as the method's HRESULT, and a load that
// cannot read its label leaves the label as it was.
#include <gtest/gtest.h>

#include <vector>

#include "kernelwriter/label_attribute.h"
#include "platform/com_object.h"
#include "platform/oleauto.h"

namespace ov {
namespace {

// A service whose answers the test sets; it records what it is given.
class ScriptedPersist : public IOVPersist {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Write(BSTR, VARIANT data) override {
    written.push_back(data);
    return write_result;
  }
  HRESULT STDMETHODCALLTYPE SetSchema(LONG value) override {
    schema = value;
    return schema_result;
  }
  HRESULT STDMETHODCALLTYPE Read(BSTR, VARIANT* data) override {
    VariantClear(data);
    if (SUCCEEDED(read_result)) *data = read_value;
    return read_result;
  }
  HRESULT STDMETHODCALLTYPE GetSchema(LONG* value) override {
    *value = 1;
    return schema_result;
  }

  HRESULT schema_result = S_OK;
  HRESULT write_result = S_OK;
  HRESULT read_result = S_OK;
  VARIANT read_value{};
  LONG schema = 0;
  std::vector<VARIANT> written;
};

LONG LabelOf(IOVCATIALabelAttr* label) {
  LONG value = 0;
  EXPECT_EQ(label->get_Label(&value), S_OK);
  return value;
}

// A model holds a label for nearly every entity, so a label carries one
// interface pointer: its ISupportErrorInfo, made on request, answers
// QueryInterface as the label and keeps it alive.
TEST(LabelPersistenceTest, ErrorInfoIsMadeOnRequestAndAnswersAsTheLabel) {
  static_assert(sizeof(ComObject<CATIALabelAttr>) <= 16);
  const LONG before = ServerModule().LockCount();
  {
    auto label = ComObject<CATIALabelAttr>::Create();
    label->put_Label(77);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(label->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    ComPtr<ISupportErrorInfo> info;
    ASSERT_EQ(label->QueryInterface(IID_ISupportErrorInfo, info.PutVoid()), S_OK);
    label.Reset();
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IOVCATIALabelAttr), S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IPersist), S_FALSE);
    ComPtr<IUnknown> back;
    ASSERT_EQ(info->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
    EXPECT_EQ(back.get(), identity.get());
    identity.Reset();
    back.Reset();
    ComPtr<IOVCATIALabelAttr> again;
    ASSERT_EQ(info->QueryInterface(IID_IOVCATIALabelAttr, again.PutVoid()), S_OK);
    EXPECT_EQ(LabelOf(again.get()), 77) << "the error information held the label";
  }
  EXPECT_EQ(ServerModule().LockCount(), before) << "both objects gone";
}

// IPersist and IOVPersistObject, asked only by a save or a load, are made on
// request too: each answers QueryInterface as the label, keeps it alive, and
// saves and loads the label itself.
TEST(LabelPersistenceTest, PersistenceIsMadeOnRequestAndWorksOnTheLabel) {
  const LONG before = ServerModule().LockCount();
  {
    auto label = ComObject<CATIALabelAttr>::Create();
    label->put_Label(321);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(label->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    ComPtr<IOVPersistObject> persist;
    ASSERT_EQ(label->QueryInterface(IID_IOVPersistObject, persist.PutVoid()), S_OK);
    ComPtr<IPersist> plain;
    ASSERT_EQ(label->QueryInterface(IID_IPersist, plain.PutVoid()), S_OK);
    label.Reset();
    ComPtr<IUnknown> back;
    ASSERT_EQ(persist->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
    EXPECT_EQ(back.get(), identity.get());
    CLSID reported{};
    ASSERT_EQ(plain->GetClassID(&reported), S_OK);
    EXPECT_EQ(reported, CLSID_OVCATIALabelAttr);
    ScriptedPersist service;
    ASSERT_EQ(persist->Save(&service), S_OK);
    EXPECT_EQ(service.schema, 1);
    ASSERT_EQ(service.written.size(), 1u);
    EXPECT_EQ(service.written[0].lVal, 321) << "the tear-off held the label";
    service.read_value.vt = VT_I4;
    service.read_value.lVal = 654;
    ASSERT_EQ(persist->Load(&service), S_OK);
    ComPtr<IOVCATIALabelAttr> loaded;
    ASSERT_EQ(back->QueryInterface(IID_IOVCATIALabelAttr, loaded.PutVoid()), S_OK);
    EXPECT_EQ(LabelOf(loaded.get()), 654);
  }
  EXPECT_EQ(ServerModule().LockCount(), before) << "every object gone";
}

TEST(LabelPersistenceTest, SavesSchemaOneThenTheLabelAsALong) {
  auto label = ComObject<CATIALabelAttr>::Create();
  label->put_Label(321);
  ScriptedPersist service;
  ASSERT_EQ(label->Save(&service), S_OK);
  EXPECT_EQ(service.schema, 1);
  ASSERT_EQ(service.written.size(), 1u);
  EXPECT_EQ(service.written[0].vt, VT_I4);
  EXPECT_EQ(service.written[0].lVal, 321);
}

TEST(LabelPersistenceTest, FailuresOfTheServiceAreAnsweredAndChangeNothing) {
  auto label = ComObject<CATIALabelAttr>::Create();
  label->put_Label(7);
  {
    ScriptedPersist service;
    service.schema_result = E_FAIL;
    EXPECT_EQ(label->Save(&service), E_FAIL);
    EXPECT_TRUE(service.written.empty());
    EXPECT_EQ(label->Load(&service), E_FAIL);
  }
  {
    ScriptedPersist service;
    service.write_result = E_INVALIDARG;
    EXPECT_EQ(label->Save(&service), E_INVALIDARG);
  }
  {
    ScriptedPersist service;
    service.read_result = E_FAIL;
    EXPECT_EQ(label->Load(&service), E_FAIL);
  }
  {
    ScriptedPersist service;  // a value of another type than the label's
    service.read_value.vt = VT_R8;
    service.read_value.dblVal = 99.0;
    EXPECT_TRUE(FAILED(label->Load(&service)));
  }
  EXPECT_EQ(LabelOf(label.get()), 7);

  ScriptedPersist service;
  service.read_value.vt = VT_I4;
  service.read_value.lVal = -42;
  EXPECT_EQ(label->Load(&service), S_OK);
  EXPECT_EQ(LabelOf(label.get()), -42);
}

}  // namespace
}  // namespace ov
