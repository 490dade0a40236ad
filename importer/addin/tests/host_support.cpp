/*
 * Builds host parts for the add-in's tests, and hosts that offer only part of the real host's
 * interfaces. MakePart drives the host application through its COM methods to create a part and
 * its planar faces, then returns the session's active document. LabelFace hangs an attribute
 * straight onto that document's face. HostWithoutEvents and HostWithOlderEvents pass only some
 * queries on to the real host. RecordingPoint acts as a connection point that holds one sink and
 * counts unadvises.
 */
#include "host_support.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/guid.h"
#include "platform/oleauto.h"

namespace ov::addin_test {

host::Document& MakePart(host::CadHost& host, int faces) {
  ComPtr<HostPartDocument> part;
  EXPECT_EQ(host.Application()->CreatePartDocument(part.Put()), S_OK);
  ComPtr<HostBody> body;
  EXPECT_EQ(part->GetPartBody(body.Put()), S_OK);
  for (int i = 0; i < faces; ++i) {
    // Face i gets the plane through (i, i, i) with normal +z, so each face lies at its own height
    // z = i.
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
    // VariantClear frees the safe arrays the variants own, after the host call has used them.
    VariantClear(&pointValue);
    VariantClear(&normalValue);
    LONG status = 0;
    EXPECT_EQ(body->CreateFace(&status), S_OK);
  }
  // The result is the session's active document, not anything reached through `part`.
  return *host.session().active;
}

void LabelFace(host::Document& part, int face, double catiaId,
               const std::shared_ptr<host::AttributeDefinition>& definition) {
  auto instance = std::make_shared<host::AttributeInstance>();
  instance->definition = definition;
  instance->name = "label";
  instance->values = {catiaId};
  // at() throws for a face index the body does not have.
  part.body->faces.at(static_cast<std::size_t>(face))->attributes.push_back(instance);
}

HRESULT HostWithoutEvents::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // This object answers only IUnknown itself. HostApplication is forwarded to the real host, and
  // every other interface is refused, connection points included.
  if (riid == IID_IUnknown) {
    *ppv = this;
    AddRef();
    return S_OK;
  }
  if (riid == IID_HostApplication) return host_->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

HRESULT RecordingPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = riid == IID_IUnknown || riid == IID_IConnectionPoint ? static_cast<IConnectionPoint*>(this) : nullptr;
  return *ppv ? S_OK : E_NOINTERFACE;
}

HRESULT RecordingPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = iid_;
  return S_OK;
}

HRESULT RecordingPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  // Only one sink is held at a time, so a second Advise before Unadvise is refused.
  if (sink_) return CONNECT_E_ADVISELIMIT;
  sink_ = sink;
  sink_->AddRef();
  *cookie = kCookie;
  return S_OK;
}

HRESULT RecordingPoint::Unadvise(DWORD cookie) {
  // Every connection gets the same cookie, so only kCookie is accepted, and only while a sink is
  // held.
  if (cookie != kCookie || !sink_) return CONNECT_E_NOCONNECTION;
  ++unadvised;
  Drop();
  return S_OK;
}

void RecordingPoint::Drop() {
  // exchange clears sink_ before Release, so a call made during the release sees no sink.
  if (sink_) std::exchange(sink_, nullptr)->Release();
}

HRESULT HostWithOlderEvents::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IUnknown) {
    *ppv = this;
    return S_OK;
  }
  // IConnectionPoint goes to own_, so the host itself acts as the point. HostApplication and the
  // container go to the real host, and IDispatch and class information are refused.
  if (riid == IID_IConnectionPoint) return own_.QueryInterface(riid, ppv);
  if (riid == IID_HostApplication || riid == IID_IConnectionPointContainer) return host_->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

}  // namespace ov::addin_test
