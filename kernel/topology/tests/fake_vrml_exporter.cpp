// A stand-in for the outside class OVVrmlExporter, built as a server of its
// own so a test can register it: its answer tells what the solid handed it.
// Renderable must be the caller's DMRenderable pointer itself; the text names
// that and the version, and the result is S_FALSE so a caller that changes
// the exporter's result shows up.
#include <string>

#include "kernel/topology_interfaces.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"
#include "platform/dispatch.h"

namespace {

class FakeVrmlExporter : public ov::NoTypeInfoDispatch<IOVVrmlExporter> {
 public:
  OV_INTERFACE_TABLE(FakeVrmlExporter, OV_INTERFACE(IOVVrmlExporter), OV_INTERFACE_AS(IID_IDispatch, IOVVrmlExporter))

  HRESULT STDMETHODCALLTYPE ExportVRML(IUnknown* Renderable, float Version, BSTR* FileName) override {
    if (!FileName) return E_POINTER;
    ov::ComPtr<DMRenderable> renderable;
    const bool itself = Renderable && SUCCEEDED(Renderable->QueryInterface(IID_DMRenderable, renderable.PutVoid())) &&
                        static_cast<IUnknown*>(renderable.get()) == Renderable;
    const std::string text = std::string(itself ? "renderable " : "other ") + std::to_string(Version);
    *FileName = SysAllocString(ov::Utf8ToUtf16(text).c_str());
    return S_FALSE;
  }
};

constexpr ov::ClassDescription kFakeExporter{.clsid = &CLSID_OVVrmlExporter, .description = "OVVrmlExporter Class"};

const ov::ClassEntry kClasses[] = {ov::MakeClassEntry<FakeVrmlExporter>(kFakeExporter)};

}  // namespace

ov::ComModule& ov::ServerModule() {
  static ComModule module(kClasses, nullptr, &kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
