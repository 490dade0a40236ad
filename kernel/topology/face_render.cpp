// Drawing of a face: its triangulation when the renderer asks for shaded
// drawing, the boundaries of its loops otherwise, with the face's aspects
// applied around either.
#include "face.h"
#include "faceter_client.h"
#include "loop.h"
#include "render_aspects.h"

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
  for (Loop* loop : face.Loops().Items()) {
    if (face.Surface())
      RenderLoopBoundary(*loop, face, textured, renderer);
    else
      RaiseIfFailed(loop->Render(textured ? 1 : 0, renderer));
  }
}

// Ends the primitive however the drawing inside it ends, so a faceter that
// fails halfway does not leave the renderer inside Begin.
class Primitive {
 public:
  Primitive(DMGLRenderer& gl, GLenum mode) : gl_(gl) { gl_.Begin(mode); }
  ~Primitive() { gl_.End(); }
  Primitive(const Primitive&) = delete;
  Primitive& operator=(const Primitive&) = delete;

 private:
  DMGLRenderer& gl_;
};

GeoVector3 VectorOf(const double xyz[3]) { return {xyz[0], xyz[1], xyz[2]}; }

// Texture coordinates are u / (umax - umin) and v / (vmax - vmin): scaled to
// the face's (u, v) box but not moved to its corner.
struct TextureScale {
  double su, sv;
};

// A triangle whose corners are collinear has no side to light and is left
// out. The faceter's vertex normals point away from the side the winding
// faces: negated, one that agrees with the winding gives smooth shading, and
// one that does not falls back to the triangle's own normal.
void DrawTriangle(DMGLRenderer& gl, IOVFaceter& faceter, const MeshTriangle& t, const TextureScale& scale) {
  const GeoVector3 cross = Cross3(Sub3(t.point[1], t.point[0]), Sub3(t.point[2], t.point[0]));
  const double area = Length3(cross);
  if (!(area > 0.0)) return;
  const GeoVector3 flat = DivScalar3(cross, area);
  for (int k = 0; k < 3; ++k) {
    const USHORT j = t.vertex[k];
    double normal[3];
    RaiseIfFailed(faceter.GetNormal(j, normal));
    const GeoVector3 smooth = Negate3(VectorOf(normal));
    DrawNormal(gl, Dot3(smooth, flat) > 0.0 ? smooth : flat);
    double uv[2];
    RaiseIfFailed(faceter.GetUV(j, uv));
    gl.TexCoord2d(uv[0] * scale.su, uv[1] * scale.sv);
    DrawVertex(gl, t.point[k]);
  }
}

void RenderShaded(Face& face, DMGLRenderer& gl) {
  const FaceMesh mesh = TriangulateFace(face);
  const GeoBox2& range = face.ParamBox();
  const TextureScale scale{1.0 / (range.Max().x - range.Min().x), 1.0 / (range.Max().y - range.Min().y)};
  if (mesh.triangleCount == 0) return;
  IOVFaceter& faceter = *mesh.faceter.get();
  const Primitive triangles(gl, kGlTriangles);
  for (USHORT i = 0; i < mesh.triangleCount; ++i) DrawTriangle(gl, faceter, ReadTriangle(faceter, i), scale);
}

}  // namespace

// The flags argument means nothing to a face: the renderer's own flags choose.
HRESULT Face::Render(LONG, IUnknown* renderer) {
  return ComBoundary([&] {
    DMGLRenderer& gl = RendererOf(renderer);
    const DrawingMode mode = DrawingModeOf(renderer);
    const AppliedAspects aspects(*this, renderer);
    if (mode.shaded)
      RenderShaded(*this, gl);
    else
      RenderWire(*this, mode.textured, renderer);
  });
}

}  // namespace ov::topology
