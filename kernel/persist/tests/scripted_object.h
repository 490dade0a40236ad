#pragma once
// A root object whose Save and Load run whatever the test scripts, for the
// cases a well-behaved node never shows (calls out of order, nested calls, a
// look at the error information an object sees).
#include <functional>

#include "kernel/persist_interfaces.h"
#include "platform/com_object.h"
#include "testing/test_node.h"

namespace ov::persist::testing {

class ScriptedObject : public IOVPersistObject {
 public:
  OV_INTERFACE_TABLE(ScriptedObject, OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IPersist))

  std::function<HRESULT(IOVPersist*)> onSave;
  std::function<HRESULT(IOVPersist*)> onLoad;
  CLSID clsid = CLSID_TestBag;

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* out) override {
    if (!out) return E_POINTER;
    *out = clsid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* service) override { return onSave ? onSave(service) : S_OK; }
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* service) override { return onLoad ? onLoad(service) : S_OK; }

  static ComPtr<ComObject<ScriptedObject>> Make() { return ComObject<ScriptedObject>::Create(); }
};

}  // namespace ov::persist::testing
