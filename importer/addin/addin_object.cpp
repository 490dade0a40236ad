// The add-in object's automation interface, its answers to the host's events
// and its end.
#include "addin/addin_object.h"

#include <memory>
#include <utility>

#include "addin/options_page.h"
#include "kernelwriter/kernel_calls.h"

// The IOVAddIn dispatch table maps each name and dispatch id to a method. AppGlobal appears twice
// under one id: once as a by-reference put and once as a get.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAddIn>::Info() {
  namespace id = dispid::IOVAddIn;
  static const DispInterfaceInfo info{IID_IOVAddIn,
                                      "IOVAddIn",
                                      {
                                          DispGet<&IOVAddIn::get_ActiveDoc>("ActiveDoc", id::ActiveDoc),
                                          DispGet<&IOVAddIn::get_Host>("Host", id::Host),
                                          DispPut<&IOVAddIn::putref_AppGlobal>("AppGlobal", id::AppGlobal),
                                          DispGet<&IOVAddIn::get_AppGlobal>("AppGlobal", id::AppGlobal),
                                      }};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAddInDoc>::Info() {
  // The empty member list leaves nothing that can be dispatched by name on IOVAddInDoc.
  static const DispInterfaceInfo info{IID_IOVAddInDoc, "IOVAddInDoc", {}};
  return info;
}

namespace ov {

namespace {
// The sheet type of the host's options dialog.
constexpr LONG kOptionsSheet = 2;
}  // namespace

// Both connections are undone here. DestroyNotify undoes only events_, so second_events_ is
// released in this destructor alone.
Brenvik::~Brenvik() {
  attribute_definition_.Reset();
  host_.Reset();
  app_global_.Reset();
  Disconnect(events_);
  Disconnect(second_events_);
}

void Brenvik::Disconnect(EventConnection& connection) {
  // An empty point means nothing is connected or it was already undone, so calling this twice is
  // harmless.
  if (!connection.point) return;
  // Taken out first: Unadvise may release the last reference to this object.
  ComPtr<IConnectionPoint> point = std::move(connection.point);
  point->Unadvise(connection.cookie);
}

// This always succeeds and answers no document.
HRESULT Brenvik::get_ActiveDoc(IDispatch** doc) {
  return ComBoundary([&] { Deref(doc) = nullptr; });
}

HRESULT Brenvik::get_Host(IDispatch** host) {
  return ComBoundary([&] {
    IDispatch*& out = Deref(host);
    // The out value is nulled before any throw, so a failing call never leaves a stale pointer.
    out = nullptr;
    if (!host_) throw ComError(E_POINTER);
    out = host_.get();
    // The caller receives its own reference to the host.
    out->AddRef();
  });
}

HRESULT Brenvik::putref_AppGlobal(IDispatch* global) {
  // Passing the same object again leaves the held reference as it is. A null argument clears it.
  if (global != app_global_.get()) app_global_ = ComPtr<IDispatch>(global);
  return S_OK;
}

HRESULT Brenvik::get_AppGlobal(IDispatch** global) {
  return ComBoundary([&] {
    IDispatch*& out = Deref(global);
    out = app_global_.get();
    // A null global is answered as null, without an AddRef.
    if (out) out->AddRef();
  });
}

HRESULT Brenvik::DestroyNotify() {
  return ComBoundary([&] {
    ComPtr<IOVAddIn> keep(this);  // the point and the module may hold the last references
    attribute_definition_.Reset();
    Disconnect(events_);
    host_.Reset();
    // The module's current add-in is cleared only when it is this object.
    if (CurrentAddIn() == this) SetCurrentAddIn(nullptr);
  });
}

HRESULT Brenvik::PropertySheetCreateNotify(IDispatch* sheet, LONG sheetType) {
  return ComBoundary([&] {
    ComPtr<HostPropertySheet> pages = QueryKernel<HostPropertySheet>(sheet);
    // Only the options sheet gets the page.
    if (sheetType != kOptionsSheet) return;
    LONG type = sheetType;
    VARIANT_BOOL added = VARIANT_FALSE;
    auto page = std::make_unique<CBrenvikProp>();
    // The page is cast to PropertyPage before it becomes an integer, so the host receives the
    // base's address. If AddPage raises, the unique_ptr frees the page.
    CheckCall(Use(pages)->AddPage(reinterpret_cast<LONG_PTR>(static_cast<PropertyPage*>(page.get())), &type, &added),
              IidOf<HostPropertySheet>());
    // Only after the host has taken it is the page handed to KeepOptionsPage.
    KeepOptionsPage(std::move(page));
  });
}

}  // namespace ov
