// OVRawVrml: its text through the vtable, through Invoke and through IOVVrml,
// and its record through the persistence service.
#include <gtest/gtest.h>

#include "appearance_fixture.h"

namespace ov::appearance::testing {
namespace {

// Each test starts from a newly created raw VRML object, whose text is empty.
class RawVrmlTest : public AppearanceTest {
 protected:
  void SetUp() override {
    AppearanceTest::SetUp();
    raw_ = Create<IOVRawVrml>(CLSID_OVRawVrml);
    ASSERT_TRUE(raw_);
  }
  // The getter must hand out a non-null BSTR even for the empty text; Take frees it.
  std::string Code(IOVRawVrml* raw) {
    BSTR text = nullptr;
    EXPECT_EQ(raw->get_CODE(&text), S_OK);
    EXPECT_NE(text, nullptr);
    return Take(text);
  }

  ComPtr<IOVRawVrml> raw_;
};

TEST_F(RawVrmlTest, TextIsKeptAndHandedOutAsACopy) {
  EXPECT_EQ(Code(raw_.get()), "");
  EXPECT_EQ(raw_->put_CODE(BstrText("Sphere { radius 2 }").get()), S_OK);
  EXPECT_EQ(Code(raw_.get()), "Sphere { radius 2 }");
  // A null BSTR puts the empty text.
  EXPECT_EQ(raw_->put_CODE(nullptr), S_OK);
  EXPECT_EQ(Code(raw_.get()), "");
  EXPECT_EQ(raw_->get_CODE(nullptr), E_POINTER);
}

TEST_F(RawVrmlTest, ExportsItsTextWhateverTheVersion) {
  EXPECT_EQ(VrmlOf(raw_.get(), 1.0f), "");
  // Double quotes and a non-ASCII letter pass through the put, the export and the UTF-8 conversion
  // unchanged, and the version argument makes no difference.
  EXPECT_EQ(raw_->put_CODE(BstrText("Cube { width 2 } # \"é\"").get()), S_OK);
  for (float version : {1.0f, 2.0f, 0.0f})
    EXPECT_EQ(VrmlOf(raw_.get(), version), "Cube { width 2 } # \"é\"") << version;
  EXPECT_EQ(As<IOVVrml>(raw_.get())->ExportVRML(1.0f, nullptr), E_POINTER);
}

TEST_F(RawVrmlTest, CodeThroughInvoke) {
  auto dispatch = As<IDispatch>(raw_.get());
  LPOLESTR name = const_cast<LPOLESTR>(u"code");
  DISPID id = 0;
  // Names are matched without regard to case, so code finds the CODE property, whose DISPID is 1.
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 1);

  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = SysAllocString(u"Separator { }");
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&value, &named, 1, 1};
  EXPECT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  VariantClear(&value);

  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(Take(result.bstrVal), "Separator { }");
}

TEST_F(RawVrmlTest, RoundTripThroughThePersistenceService) {
  // The empty text survives a save and load, as does a text holding quotes and backslashes.
  auto empty = RoundTrip<IOVRawVrml>(CLSID_OVRawVrml, raw_.get());
  EXPECT_EQ(Code(empty.get()), "");

  ASSERT_EQ(raw_->put_CODE(BstrText("Info { string \"a\\\\b\" }").get()), S_OK);
  auto copy = RoundTrip<IOVRawVrml>(CLSID_OVRawVrml, raw_.get());
  EXPECT_EQ(Code(copy.get()), "Info { string \"a\\\\b\" }");
}

// A stored value that is not a string fails the load and leaves the text.
TEST_F(RawVrmlTest, LoadRefusesAValueThatIsNotAString) {
  ASSERT_EQ(raw_->put_CODE(BstrText("kept").get()), S_OK);
  // A record of schema 1 followed by an integer where the text belongs.
  auto record = MakeRecord(CLSID_OVRawVrml, [](RecordWriter& w) { w.Integer(7); });
  EXPECT_EQ(SaveAndLoad(record.get(), raw_.get()), E_FAIL);
  EXPECT_EQ(Code(raw_.get()), "kept");
}

TEST_F(RawVrmlTest, NullPersistenceArgumentsAreRefused) {
  auto persist = As<IOVPersistObject>(raw_.get());
  // Each persistence entry refuses a null argument with E_POINTER.
  EXPECT_EQ(persist->Save(nullptr), E_POINTER);
  EXPECT_EQ(persist->Load(nullptr), E_POINTER);
  EXPECT_EQ(persist->GetClassID(nullptr), E_POINTER);
}

}  // namespace
}  // namespace ov::appearance::testing
