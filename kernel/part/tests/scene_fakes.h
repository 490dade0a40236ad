#pragma once
// What parts draw, box and write besides themselves, as tests supply it: a
// solid with a set box, a set drawing (one triangle, or a failure after it)
// and a set VRML text; and an appearance attribute that pushes the attribute
// stack when applied, pops it when restored, and writes a VRML 1.0 material
// without a line end, as the appearance server's materials do.
#include <array>
#include <string>

#include "kernel/appearance_interfaces.h"
#include "kernel/dm_render.h"
#include "kernel/gl_renderer.h"
#include "kernel/topology_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"
#include "platform/owned_values.h"

namespace ov::part::testing {

class FakeSolid : public NoTypeInfoDispatch<IOVSolid>,
                  public DMRenderable,
                  public DMBoundingBox,
                  public NoTypeInfoDispatch<IOVVrml> {
 public:
  OV_INTERFACE_TABLE(FakeSolid, OV_INTERFACE(IOVSolid), OV_INTERFACE_AS(IID_IDispatch, IOVSolid),
                     OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox), OV_INTERFACE(IOVVrml))

  // ---- Set by the test ----
  std::array<double, 6> box{0, 0, 0, 1, 1, 1};
  HRESULT renderResult = S_OK;
  // The VRML text; empty: the text of the outside exporter, drawn from this solid.
  std::string vrml = "Cube { }";
  HRESULT vrmlResult = S_OK;
  // ---- Seen by the test: how often it was drawn and asked for its text ----
  int renders = 0;
  int exports = 0;

  // DMRenderable: a triangle (0,0,0) (1,0,0) (0,1,0) with normals +z.
  HRESULT STDMETHODCALLTYPE Render(LONG, IUnknown* renderer) override {
    ++renders;
    auto& gl = static_cast<DMGLRenderer&>(*renderer);
    gl.Begin(4);
    const GLdouble n[3] = {0, 0, 1};
    for (const auto& p : {std::array<GLdouble, 3>{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) {
      gl.Normal3dv(n);
      gl.Vertex3dv(p.data());
    }
    gl.End();
    return renderResult;
  }
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double* out) override {
    std::copy(box.begin(), box.end(), out);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override {
    ++exports;
    if (FAILED(vrmlResult)) return vrmlResult;
    if (!vrml.empty()) {
      *FileName = BstrText(vrml).Detach();
      return S_OK;
    }
    ComPtr<IOVVrmlExporter> exporter;
    const HRESULT hr = CoCreateInstance(CLSID_OVVrmlExporter, nullptr, CLSCTX_INPROC_SERVER, IID_IOVVrmlExporter,
                                        exporter.PutVoid());
    if (FAILED(hr)) return hr;
    return exporter->ExportVRML(static_cast<DMRenderable*>(this), Version, FileName);
  }

  // IOVSolid: nothing a part calls here.
  HRESULT STDMETHODCALLTYPE GetGeometry(IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnifySurfaces() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reorientate() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Check() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveSimpleTransponent() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddSubTopo(IOVShell*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveTempTransponent() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Negate() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveSubTopo(IOVShell*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Sew() override { return E_NOTIMPL; }
};

class FakeAspect : public IOVRenderAspect, public NoTypeInfoDispatch<IOVVrml> {
 public:
  OV_INTERFACE_TABLE(FakeAspect, OV_INTERFACE(IOVRenderAspect), OV_INTERFACE(IOVVrml))

  explicit FakeAspect(GLfloat red = 1.0f) : red_(red) {}

  HRESULT STDMETHODCALLTYPE ApplyAspect(IUnknown* renderer, VARIANT_BOOL) override {
    auto& gl = static_cast<DMGLRenderer&>(*renderer);
    gl.PushAttrib(1);
    gl.Color3f(red_, 0.0f, 0.0f);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RestoreAspect(IUnknown* renderer, VARIANT_BOOL) override {
    static_cast<DMGLRenderer&>(*renderer).PopAttrib();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override {
    if (Version != 1.0f) return E_FAIL;
    *FileName = BstrText("Material { diffuseColor 1 0 0 }").Detach();
    return S_OK;
  }

 private:
  GLfloat red_;
};

}  // namespace ov::part::testing
