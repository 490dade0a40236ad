#pragma once
// VRML text of kernel objects: IOVVrml, which solids, parts, assemblies,
// instances, placements and the appearance attributes answer, and the outside
// classes that write VRML from a rendering: the exporter of a solid's VRML and
// the recorder into which a part draws itself for VRML 2.0.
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

// The interface of the outside class OVVrmlRecorder, a DMGLRenderer that
// turns the calls it receives into VRML 2.0 nodes. An image texture applied
// to it calls RecordTexture (slot 8) instead of drawing pixels. GetVrmlText
// (slot 9) hands out the nodes of everything drawn so far, text that can stand
// inside a Group's children list, as a new string that the caller frees.
struct IOVVrmlRecorder : IDispatch {
  // Forgets everything drawn so far.
  STDMETHOD(Reset)() = 0;
  // The image texture of the primitives drawn from now on.
  STDMETHOD(RecordTexture)(BSTR url, VARIANT_BOOL repeatS, VARIANT_BOOL repeatT) = 0;
  STDMETHOD(GetVrmlText)(BSTR* text) = 0;
  // The number of primitives (Begin ... End) recorded so far.
  STDMETHOD(GetPrimitiveCount)(LONG* count) = 0;
};
OV_BIND_IID(IOVVrmlRecorder);
