// The application's event point: sinks answer ISldWorksEvents and are
// remembered under a cookie until they unadvise.
#include <algorithm>
#include <utility>
#include <vector>

#include "host_objects.h"

namespace ov::host {

namespace {

// An IEnumConnectionPoints or IEnumConnections over a snapshot taken when it
// is made; Next hands out a counted copy of each item (HandOut).
using Connection = std::pair<DWORD, ComPtr<ISldWorksEvents>>;

// The overload is chosen by the enumerator's Item type; for the point enumerator the item already
// has the out type, so the pointer itself is what Next writes.
IConnectionPoint* HandOut(const ComPtr<IConnectionPoint>& point) { return point.CopyOut(); }
// Pairs the sink, handed out as IUnknown, with its cookie; whoever receives the CONNECTDATA owns
// that reference and must release it.
CONNECTDATA HandOut(const Connection& connection) {
  return {static_cast<IUnknown*>(connection.second.CopyOut()), connection.first};
}

template <class Enumeration, class Item, class Out>
class SnapshotEnumerator : public Enumeration {
 public:
  OV_INTERFACE_TABLE(SnapshotEnumerator, OV_INTERFACE(Enumeration))
  SnapshotEnumerator(std::vector<Item> items, std::size_t at) : items_(std::move(items)), at_(at) {}

  // Writes items from the current position until count is met or the snapshot ends. With 3 items,
  // at_ 2 and count 2, one item is written, fetched becomes 1 and S_FALSE comes back.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, Out* out, ULONG* fetched) override {
    // fetched may be null only when a single item is asked for.
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    for (; n < count && at_ < items_.size(); ++n) out[n] = HandOut(items_[at_++]);
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // at_ never passes the end: with 3 items at position 1, Skip(5) moves to 3 and answers
    // S_FALSE.
    const std::size_t left = items_.size() - at_;
    at_ += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(Enumeration** out) override {
    if (!out) return E_POINTER;
    *out = ComObject<SnapshotEnumerator>::Create(items_, at_).Detach();
    return S_OK;
  }

 private:
  std::vector<Item> items_;
  std::size_t at_;
};

using PointEnumerator = SnapshotEnumerator<IEnumConnectionPoints, ComPtr<IConnectionPoint>, IConnectionPoint*>;
using ConnectionEnumerator = SnapshotEnumerator<IEnumConnections, Connection, CONNECTDATA>;

}  // namespace

HRESULT ApplicationObject::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (!points) return E_POINTER;
  // The application offers exactly one point, its events_ object.
  std::vector<ComPtr<IConnectionPoint>> items{ComPtr<IConnectionPoint>(events_.get())};
  *points = ComObject<PointEnumerator>::Create(std::move(items), 0).Detach();
  return S_OK;
}

HRESULT ConnectionPointObject::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = IID_ISldWorksEvents;
  return S_OK;
}

HRESULT ConnectionPointObject::GetConnectionPointContainer(IConnectionPointContainer** container) {
  // The out value is written before the check, so a point without a container hands back null
  // along with E_UNEXPECTED.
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
  // The moved-out reference keeps the sink alive past the erase, so any release it triggers
  // happens at return, after sinks_ has been changed.
  sinks_.erase(at);
  return S_OK;
}

HRESULT ConnectionPointObject::EnumConnections(IEnumConnections** connections) {
  if (!connections) return E_POINTER;
  *connections = ComObject<ConnectionEnumerator>::Create(sinks_, 0).Detach();
  return S_OK;
}

}  // namespace ov::host
