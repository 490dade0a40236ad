#pragma once
// The add-in object in-process, met by the host stand-in: a private registry,
// the object made current for the module's commands, and the host's part with
// faces to select.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "addin/addin_object.h"
#include "host/cad_host.h"
#include "platform/com_object.h"
#include "testing/temp_registry.h"

namespace ov::addin_test {

class HostedAddInTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Connects the add-in object to the host; S_OK expected.
  void Connect();
  // A new active part whose body has `faces` planar faces.
  host::Document& MakePart(int faces);
  // Hangs a CatiaID instance of the add-in's definition on a face of the part.
  static void LabelFace(host::Document& part, int face, double catiaId,
                        const std::shared_ptr<host::AttributeDefinition>& definition);
  std::shared_ptr<host::AttributeDefinition> Definition() const;

  testing::TempRegistry registry_;
  host::CadHost host_{{.saveFolder = "", .writeFiles = false}};
  ComPtr<ComObject<Brenvik>> addin_;
};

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
