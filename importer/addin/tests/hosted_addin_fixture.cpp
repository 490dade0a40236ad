#include "hosted_addin_fixture.h"

#include "addin/addin_commands.h"
#include "platform/com.h"
#include "platform/guid.h"
#include "platform/oleauto.h"

namespace ov::addin_test {

void HostedAddInTest::SetUp() {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  toolbar_table() = {};  // module-wide: a test starts with an empty table
  addin_ = ComObject<Brenvik>::Create();
  SetCurrentAddIn(addin_.get());
}

void HostedAddInTest::TearDown() {
  host_.Shutdown();  // DestroyNotify lets the host go
  SetCurrentAddIn(nullptr);
  addin_.Reset();
  CoUninitialize();
}

void HostedAddInTest::Connect() { ASSERT_EQ(addin_->ConnectToHost(host_.ApplicationUnknown()), S_OK); }

host::Document& HostedAddInTest::MakePart(int faces) {
  ComPtr<HostPartDocument> part;
  EXPECT_EQ(host_.Application()->CreatePartDocument(part.Put()), S_OK);
  ComPtr<HostBody> body;
  EXPECT_EQ(part->GetPartBody(body.Put()), S_OK);
  for (int i = 0; i < faces; ++i) {
    SAFEARRAY* point = SafeArrayCreateVector(VT_R8, 0, 3);
    SAFEARRAY* normal = SafeArrayCreateVector(VT_R8, 0, 3);
    for (LONG k = 0; k < 3; ++k) {
      double p = i, n = k == 2 ? 1.0 : 0.0;
      SafeArrayPutElement(point, &k, &p);
      SafeArrayPutElement(normal, &k, &n);
    }
    VARIANT pointValue, normalValue;
    VariantInit(&pointValue);
    VariantInit(&normalValue);
    pointValue.vt = normalValue.vt = VT_ARRAY | VT_R8;
    pointValue.parray = point;
    normalValue.parray = normal;
    ComPtr<HostSurface> surface;
    EXPECT_EQ(body->CreatePlanarSurface(pointValue, normalValue, surface.Put()), S_OK);
    VariantClear(&pointValue);
    VariantClear(&normalValue);
    LONG status = 0;
    EXPECT_EQ(body->CreateFace(&status), S_OK);
  }
  return *host_.session().active;
}

void HostedAddInTest::LabelFace(host::Document& part, int face, double catiaId,
                                const std::shared_ptr<host::AttributeDefinition>& definition) {
  auto instance = std::make_shared<host::AttributeInstance>();
  instance->definition = definition;
  instance->name = "label";
  instance->values = {catiaId};
  part.body->faces.at(static_cast<std::size_t>(face))->attributes.push_back(instance);
}

std::shared_ptr<host::AttributeDefinition> HostedAddInTest::Definition() const {
  return host_.session().definitions.empty() ? nullptr : host_.session().definitions.front();
}

HRESULT HostWithoutEvents::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown) {
    *ppv = this;
    AddRef();
    return S_OK;
  }
  if (riid == IID_HostApplication) return host_->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

}  // namespace ov::addin_test
