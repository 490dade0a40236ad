// The application's event point: sinks answer ISldWorksEvents and are
// remembered under a cookie until they unadvise.
#include <algorithm>

#include "host_objects.h"

namespace ov::host {

HRESULT ConnectionPointObject::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = IID_ISldWorksEvents;
  return S_OK;
}

HRESULT ConnectionPointObject::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = container_;
  if (!container_) return E_UNEXPECTED;
  container_->AddRef();
  return S_OK;
}

HRESULT ConnectionPointObject::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  ComPtr<ISldWorksEvents> events;
  if (FAILED(sink->QueryInterface(IID_ISldWorksEvents, events.PutVoid())) || !events) return CONNECT_E_CANNOTCONNECT;
  *cookie = nextCookie_++;
  sinks_.emplace_back(*cookie, std::move(events));
  return S_OK;
}

HRESULT ConnectionPointObject::Unadvise(DWORD cookie) {
  const auto at = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
  if (at == sinks_.end()) return CONNECT_E_NOCONNECTION;
  // The sink may be released here, and with it whatever holds this point.
  auto sink = std::move(at->second);
  sinks_.erase(at);
  return S_OK;
}

HRESULT ConnectionPointObject::EnumConnections(IEnumConnections** connections) {
  if (!connections) return E_POINTER;
  *connections = nullptr;
  return E_NOTIMPL;
}

}  // namespace ov::host
