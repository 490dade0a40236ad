#pragma once
// VRML text of kernel objects: IOVVrml, which solids, parts, assemblies,
// instances, placements and the appearance attributes answer, and the outside
// exporter class that writes a solid's VRML from its rendering.
#include "kernel/kernel_ids.h"
#include "platform/dispatch.h"
#include "platform/oleauto.h"

// Dual. FileName receives the text itself (not a file name), a new string that
// the caller frees.
struct IOVVrml : IDispatch {
  STDMETHOD(ExportVRML)(float Version, BSTR* FileName) = 0;
};
OV_BIND_IID(IOVVrml);

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVVrml>::Info();

// The interface of the outside class OVVrmlExporter, through which a solid
// exports itself: renderable is the solid's DMRenderable, and the exporter's
// result and string go back to the solid's caller unchanged. Only its first
// method after IDispatch is called.
struct IOVVrmlExporter : IDispatch {
  STDMETHOD(ExportVRML)(IUnknown* Renderable, float Version, BSTR* FileName) = 0;
};
OV_BIND_IID(IOVVrmlExporter);
