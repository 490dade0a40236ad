/*
 * Turns any object that answers DMRenderable into VRML file text. It renders the object into a
 * fresh VrmlRecorder, then wraps the recorder's scene nodes in a version 1.0 or 2.0 header and
 * root node.
 */
#include "vrml_exporter.h"

#include "kernel/dm_render.h"
#include "kernel/vrml_text.h"
#include "vrml_recorder.h"

namespace ov::outside {

HRESULT VrmlExporter::ExportVRML(IUnknown* Renderable, float Version, BSTR* FileName) {
  return ComBoundary([&] {
    // Cleared first, so every refusal or failure below leaves the caller holding no text.
    Deref(FileName) = nullptr;
    ComPtr<DMRenderable> drawable;
    if (FAILED(Deref(Renderable).QueryInterface(IID_DMRenderable, drawable.PutVoid())) || !drawable)
      throw ComError(E_INVALIDARG);
    const auto recorder = ComObject<VrmlRecorder>::Create();
    RaiseIfFailed(drawable->Render(0, static_cast<DMGLRenderer*>(recorder.get())));
    VrmlText text;
    // Compared exactly, so only 1.0f gives VRML 1.0; 2.0, 1.5 or anything else gives VRML 2.0.
    if (Version == 1.0f)
      text.Line("#VRML V1.0 ascii").Line("Separator {").Append(recorder->Scene().Vrml1Nodes()).Line("}");
    else
      text.Line("#VRML V2.0 utf8").Line("Group { children [").Append(recorder->Scene().Vrml2Nodes()).Line("]}");
    *FileName = text.ToBstr();
  });
}

}  // namespace ov::outside
