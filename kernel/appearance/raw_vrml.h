#pragma once
// OVRawVrml: a piece of literal VRML text that an entity carries among its
// attributes and hands out, unchanged, whenever VRML is written.
#include <string>

#include "kernel/appearance_interfaces.h"
#include "kernel/persist_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"

namespace ov::appearance {

class RawVrml : public DualInterface<IOVRawVrml>,
                public DualInterface<IOVVrml>,
                public SupportErrorInfoImpl<RawVrml>,
                public IOVPersistObject {
 public:
  OV_INTERFACE_TABLE(RawVrml, OV_INTERFACE(IOVRawVrml), OV_INTERFACE(IOVVrml),
                     OV_INTERFACE_AS(IID_IDispatch, IOVRawVrml), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IOVPersistObject))
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVRawVrml};
    return list;
  }

  // IOVRawVrml: a null text is kept as the empty one.
  HRESULT STDMETHODCALLTYPE put_CODE(BSTR newVal) override;
  HRESULT STDMETHODCALLTYPE get_CODE(BSTR* pVal) override;

  // IOVVrml: the text, whatever the version.
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override;

  // IOVPersistObject: schema 1, then the text as VT_BSTR.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* Importer) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* Exporter) override;

 private:
  std::u16string code_;
};

}  // namespace ov::appearance
