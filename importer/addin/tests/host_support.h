#pragma once
// The host stand-in as the add-in's tests use it: parts for the commands to
// look at, and a host that offers no events.
#include <memory>

#include "host/cad_host.h"
#include "platform/connection_points.h"

namespace ov::addin_test {

// A new active part whose body has `faces` planar faces.
host::Document& MakePart(host::CadHost& host, int faces);
// Hangs a CatiaID instance of the definition on a face of the part.
void LabelFace(host::Document& part, int face, double catiaId,
               const std::shared_ptr<host::AttributeDefinition>& definition);

// An IUnknown that answers HostApplication through the host and nothing else:
// a host without connection points or class information.
class HostWithoutEvents : public IUnknown {
 public:
  explicit HostWithoutEvents(IUnknown* host) : host_(host) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }

 private:
  IUnknown* host_;
  ULONG refs_ = 1;
};

// A connection point of a given interface that keeps the one sink advised.
class RecordingPoint : public IConnectionPoint {
 public:
  explicit RecordingPoint(const IID& iid) : iid_(iid) {}
  ~RecordingPoint() { Drop(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  static constexpr DWORD kCookie = 7;
  IUnknown* sink() const { return sink_; }
  int unadvised = 0;

 private:
  void Drop();
  IID iid_;
  IUnknown* sink_ = nullptr;
};

// A host that offers its events the older ways: no class information, so
// the add-in looks for IDispatch events, which its container does not know;
// the host is itself a connection point (`own`); the container still lists
// the host's real event point.
class HostWithOlderEvents : public IUnknown {
 public:
  HostWithOlderEvents(IUnknown* host, RecordingPoint& own) : host_(host), own_(own) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

 private:
  IUnknown* host_;
  RecordingPoint& own_;
};

}  // namespace ov::addin_test
