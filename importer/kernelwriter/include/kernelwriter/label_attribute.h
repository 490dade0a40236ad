#pragma once
// OVCATIALabelAttr: the attribute that carries a CATIA entity number on a
// kernel object. It persists with the object that holds it.
#include "kernel/persist_interfaces.h"
#include "kernelwriter/label_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"
#include "platform/slab_pool.h"

namespace ov {

// A model holds one for nearly every entity, so it carries two interface
// pointers only: ISupportErrorInfo, asked after a failure if ever, is a small
// object made on request; and it lives in the shared pool.
class CATIALabelAttr : public DualInterface<IOVCATIALabelAttr>, public IOVPersistObject, public PooledStorage {
 public:
  OV_INTERFACE_TABLE(CATIALabelAttr, OV_INTERFACE(IOVCATIALabelAttr),
                     OV_INTERFACE_AS(IID_IDispatch, IOVCATIALabelAttr), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IOVPersistObject))
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVCATIALabelAttr};
    return list;
  }

  // ISupportErrorInfo, as a new object that answers QueryInterface as this one.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

  HRESULT STDMETHODCALLTYPE put_Label(LONG newVal) override;
  HRESULT STDMETHODCALLTYPE get_Label(LONG* pVal) override;

  // Schema 1, then the label as VT_I4.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* Importer) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* Exporter) override;

 private:
  LONG label_ = -1;
};

}  // namespace ov
