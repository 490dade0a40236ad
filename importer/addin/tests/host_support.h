#pragma once
// The host stand-in as the add-in's tests use it: parts for the commands to
// look at, and a host that offers no events.
#include <memory>

#include "host/cad_host.h"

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

}  // namespace ov::addin_test
