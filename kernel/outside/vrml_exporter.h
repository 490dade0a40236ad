#pragma once
// OVVrmlExporter, the stand-in for the outside class of that name: the VRML
// file text of anything renderable (a solid hands itself over). It draws the
// object into a VrmlRecorder and writes what was drawn: version 1.0 exactly
// gives a VRML 1.0 file, any other version a VRML 2.0 file.
#include "kernel/vrml_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"

namespace ov::outside {

class VrmlExporter : public NoTypeInfoDispatch<IOVVrmlExporter> {
 public:
  OV_INTERFACE_TABLE(VrmlExporter, OV_INTERFACE(IOVVrmlExporter), OV_INTERFACE_AS(IID_IDispatch, IOVVrmlExporter))

  // E_POINTER for a null FileName or Renderable, E_INVALIDARG for an object
  // that is not renderable, or the renderer's failure; no text then.
  HRESULT STDMETHODCALLTYPE ExportVRML(IUnknown* Renderable, float Version, BSTR* FileName) override;
};

}  // namespace ov::outside
