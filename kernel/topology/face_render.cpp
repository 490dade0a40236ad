// Drawing of a face: its triangulation when the renderer asks for shaded
// drawing, the boundaries of its loops otherwise, with the face's aspects
// applied around either.
#include "drawn_face.h"
#include "face.h"
#include "faceter_client.h"
#include "loop.h"
#include "render_aspects.h"
#include "shell_drawing.h"

namespace ov::topology {

namespace {

struct DrawingMode {
  bool shaded = false;
  bool textured = false;
};

// Without DMGLRenderOptions a face draws its wire frame; any other failure to
// learn the flags ends the drawing.
DrawingMode DrawingModeOf(IUnknown* renderer) {
  ComPtr<DMGLRenderOptions> options;
  const HRESULT hr = renderer->QueryInterface(IidOf<DMGLRenderOptions>(), options.PutVoid());
  if (FAILED(hr) && hr != E_NOINTERFACE) throw ComError(hr);
  if (!options) return {};
  LONG flags = 0;
  RaiseIfFailed(options->GetRenderFlags(&flags));
  return {(flags & DM_RENDER_SHADED) != 0, (flags & DM_RENDER_TEXTURED) != 0};
}

// A face without a surface cannot carry its half-edges' 2D curves into space;
// its loops draw their vertices instead.
void RenderWire(Face& face, bool textured, IUnknown* renderer) {
  const double extent = ExtentOf(face);
  for (Loop* loop : face.Loops().Items()) {
    if (face.Surface())
      RenderLoopBoundary(*loop, face, extent, textured, renderer);
    else
      RaiseIfFailed(loop->Render(textured ? 1 : 0, renderer));
  }
}

}  // namespace

// The flags argument means nothing to a face: the renderer's own flags choose.
HRESULT Face::Render(LONG, IUnknown* renderer) { return RenderWithin(nullptr, renderer); }

HRESULT Face::RenderWithin(ShellDrawing* shell, IUnknown* renderer) {
  return ComBoundary([&] {
    DMGLRenderer& gl = RendererOf(renderer);
    const DrawingMode mode = DrawingModeOf(renderer);
    const AppliedAspects aspects(Attributes(), renderer);
    if (!mode.shaded)
      RenderWire(*this, mode.textured, renderer);
    else if (shell)
      DrawTriangles(gl, shell->Of(*this));
    else
      DrawTriangles(gl, MeshForDrawing(*this));
  });
}

}  // namespace ov::topology
