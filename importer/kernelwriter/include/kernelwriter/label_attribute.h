#pragma once
// OVCATIALabelAttr: the attribute that carries a CATIA entity number on a
// kernel object. It persists with the object that holds it.
#include "kernel/persist_interfaces.h"
#include "kernelwriter/label_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"
#include "platform/slab_pool.h"

namespace ov {

// A model holds one for nearly every entity, so it carries one interface
// pointer only: ISupportErrorInfo, asked after a failure if ever, and IPersist
// and IOVPersistObject, asked only by a save or a load, are small objects
// made on request (from the shared pool); it lives in the pool too.
class CATIALabelAttr : public DualInterface<IOVCATIALabelAttr>, public PooledStorage {
 public:
  OV_INTERFACE_TABLE(CATIALabelAttr, OV_INTERFACE(IOVCATIALabelAttr),
                     OV_INTERFACE_AS(IID_IDispatch, IOVCATIALabelAttr))
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVCATIALabelAttr};
    return list;
  }

  // ISupportErrorInfo, IPersist and IOVPersistObject, each as a new object
  // that answers QueryInterface as this one.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

  HRESULT STDMETHODCALLTYPE put_Label(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_Label(LONG* pVal) override;

  // IOVPersistObject's calls, answered through the object made on request:
  // schema 1, then the label as VT_I4.
  HRESULT GetClassID(CLSID* pClassID);
  HRESULT Save(IOVPersist* Importer);
  HRESULT Load(IOVPersist* Exporter);

 private:
  LONG label_ = -1;
};

}  // namespace ov
