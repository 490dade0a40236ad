// The add-in object meets its host: it takes the host application, subscribes
// to the host's application events, and sets up the file-open types, the
// CATIA ID attribute and the menu command.
#include "addin/addin_commands.h"
#include "addin/addin_object.h"
#include "kernelwriter/kernel_calls.h"
#include "platform/owned_values.h"

namespace ov {

namespace {

// The host calls the export CatiaFelsmarkOpen of the module named Brenvik.
constexpr const char* kOpenCallback = "Brenvik@CatiaFelsmarkOpen";
constexpr const char* kFileTypes[] = {"dlv\nCatia File (*.dlv)", "model\nCatia File (*.model)"};

// The document type and menu position of the add-in's items in the host's frame.
constexpr LONG kPartDocument = 1;
constexpr LONG kMenuPosition = 2;
constexpr LONG kCatiaIdCommand = 1;

// The connection point that carries events of `source`, found in the order a
// host may offer it: through its container; as a point the host itself is;
// else the container's last point, whose interface becomes the source.
ComPtr<IConnectionPoint> FindEventPoint(IUnknown* host, IConnectionPointContainer* container, IID& source) {
  ComPtr<IConnectionPoint> point;
  if (SUCCEEDED(container->FindConnectionPoint(source, point.Put())) && point) return point;
  point.Reset();
  if (FAILED(host->QueryInterface(IID_IConnectionPoint, point.PutVoid())) || !point) return {};
  IID offered{};
  if (SUCCEEDED(point->GetConnectionInterface(&offered)) && offered == source) return point;
  point.Reset();
  ComPtr<IEnumConnectionPoints> points;
  if (FAILED(container->EnumConnectionPoints(points.Put())) || !points) return {};
  for (ComPtr<IConnectionPoint> next; points->Next(1, next.Put(), nullptr) == S_OK && next;) point = next;
  if (point && FAILED(point->GetConnectionInterface(&source))) point.Reset();
  return point;
}

}  // namespace

HRESULT Brenvik::ConnectToHost(IUnknown* host) {
  host_.Reset();
  const HRESULT result = host ? host->QueryInterface(IID_HostApplication, host_.PutVoid()) : E_POINTER;
  if (!host) return result;
  if (Subscribe(host) != S_OK) return E_FAIL;
  SetUpHost();
  return result;
}

HRESULT Brenvik::Subscribe(IUnknown* host) {
  ComPtr<IProvideClassInfo2> classInfo;
  if (SUCCEEDED(host->QueryInterface(IID_IProvideClassInfo2, classInfo.PutVoid())) && classInfo) {
    IID source{};
    if (SUCCEEDED(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source))) events_.source = source;
  }
  ComPtr<IConnectionPointContainer> container;
  if (FAILED(host->QueryInterface(IID_IConnectionPointContainer, container.PutVoid())) || !container) return E_FAIL;
  ComPtr<IConnectionPoint> point = FindEventPoint(host, container.get(), events_.source);
  container.Reset();
  if (!point) return E_FAIL;
  // A second start without DestroyNotify between: the earlier subscription goes.
  Disconnect(events_);
  DWORD cookie = 0;
  if (FAILED(point->Advise(static_cast<ISldWorksEvents*>(this), &cookie))) return E_FAIL;
  events_.point = std::move(point);
  events_.cookie = cookie;
  return S_OK;
}

void Brenvik::SetUpHost() {
  HostApplication* app = host_.get();
  for (const char* type : kFileTypes) {
    VARIANT_BOOL accepted = VARIANT_FALSE;
    // The host's answers are not examined: a type it refuses only stays unoffered.
    if (app) app->AddFileOpenType(BstrText(kOpenCallback).get(), BstrText(type).get(), &accepted);
  }
  ComPtr<HostFrame> frame;
  if (!app) throw KernelCallError(E_POINTER, IID_HostApplication);
  CheckCall(app->GetFrame(frame.Put()), IID_HostApplication);
  attribute_definition_ = DefineCatiaIdAttribute(app);
  LONG answer = 0;
  CheckCall(Use(frame)->AddMenuItem(kPartDocument, kMenuPosition, BstrText("").get(), BstrText("").get(),
                                    BstrText("").get(), 0, &answer),
            IID_HostFrame);
  AddMenuCommand(frame.get(), kPartDocument, kMenuPosition, kCatiaIdCommand, "Get Catia ID", "", "", 0);
}

ComPtr<HostAttributeDefinition> DefineCatiaIdAttribute(HostApplication* host) {
  ComPtr<HostAttributeDefinition> definition;
  if (!host) throw KernelCallError(E_POINTER, IID_HostApplication);
  CheckCall(host->DefineAttribute(BstrText("BrenvikLaberAttr").get(), definition.Put()), IID_HostApplication);
  VARIANT_BOOL accepted = VARIANT_FALSE;
  CheckCall(Use(definition)->AddParameter(BstrText("CatiaID").get(), 0, -1.0, 1, &accepted),
            IID_HostAttributeDefinition);
  if (!accepted) return {};
  VARIANT_BOOL registered = VARIANT_FALSE;
  CheckCall(definition->Register(&registered), IID_HostAttributeDefinition);
  return registered ? definition : ComPtr<HostAttributeDefinition>{};
}

}  // namespace ov
