// The host's start-up of the add-in and the module's one add-in object.
#include <memory>

#include "addin/addin_object.h"
#include "addin/addin_registration.h"
#include "catia/import_entry.h"
#include "kernelwriter/kernel_calls.h"
#include "platform/class_factory.h"
#include "platform/com.h"
#include "sldworks/sldworks_writer.h"

namespace ov {

namespace {

// The answer the host expects from a add-in that started.
constexpr int kAddInStarted = 1999207;

ComPtr<IOVAddIn>& CurrentAddInReference() {
  static ComPtr<IOVAddIn> addin;
  return addin;
}

// The add-in object is this module's own: the class identifier may have been
// registered for another module, whose object this one cannot drive.
Brenvik* OwnAddIn(IOVAddIn* made) {
  ComPtr<IUnknown> ours;
  CheckCall(FactoryInstance<SingletonFactory<Brenvik>>()->CreateInstance(nullptr, IID_IUnknown, ours.PutVoid()));
  ComPtr<IUnknown> identity;
  CheckCall(made->QueryInterface(IID_IUnknown, identity.PutVoid()));
  if (identity != ours) throw KernelCallError(CLASS_E_CLASSNOTAVAILABLE, IID_IOVAddIn);
  return static_cast<Brenvik*>(made);
}

}  // namespace

Brenvik* CurrentAddIn() { return static_cast<Brenvik*>(CurrentAddInReference().get()); }

void SetCurrentAddIn(Brenvik* addin) {
  CurrentAddInReference() = ComPtr<IOVAddIn>(static_cast<IOVAddIn*>(addin));
}

HostAttributeDefinition* CurrentAttributeDefinition() {
  Brenvik* addin = CurrentAddIn();
  return addin ? addin->AttributeDefinition() : nullptr;
}

ComPtr<HostApplication> CurrentHost() {
  Brenvik* addin = CurrentAddIn();
  return ComPtr<HostApplication>(addin ? addin->Host() : nullptr);
}

int InitUserDLL3(IUnknown* host) {
  RegisterAddIn(ServerModule());
  ComPtr<IOVAddIn> addin = CreateKernelObject<IOVAddIn>(CLSID_Brenvik);
  Brenvik* object = OwnAddIn(Use(addin));
  SetCurrentAddIn(object);
  object->ConnectToHost(host);
  // Every model the host opens through the file types is written into the
  // host the add-in object holds at that moment.
  catia::set_writer_factory([]() -> std::unique_ptr<CModelWriter> {
    return std::make_unique<CSldWorksWriter>(CurrentHost().get());
  });
  return kAddInStarted;
}

}  // namespace ov
