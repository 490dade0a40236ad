// Drawing of a face: its triangulation when the renderer asks for shaded
// drawing, the boundaries of its loops otherwise, with the face's aspects
// applied around either.
#include <utility>
#include <vector>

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
  const double extent = ExtentOf(face);
  for (Loop* loop : face.Loops().Items()) {
    if (face.Surface())
      RenderLoopBoundary(*loop, face, extent, textured, renderer);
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

// How the faceter's triangles are turned for drawing. A reoriented solid's
// faces have their normals into the material (the ray pass settles them
// so), and the faceter's vertex normals are the face's: the side to show is
// the one the negated normals point to. The faceter winds every triangle the
// same way in (u, v), which in space follows the surface's parameterisation
// and not the face's sense, so the whole face is drawn in the winding whose
// normal agrees with the negated vertex normals, summed over its triangles.
struct DrawnMesh {
  std::vector<MeshTriangle> triangles;
  bool reversed = false;
};

GeoVector3 WindingOf(const MeshTriangle& t) {
  return Cross3(Sub3(t.point[1], t.point[0]), Sub3(t.point[2], t.point[0]));
}

GeoVector3 NormalAt(IOVFaceter& faceter, USHORT vertex) {
  double normal[3];
  RaiseIfFailed(faceter.GetNormal(vertex, normal));
  return VectorOf(normal);
}

DrawnMesh ReadDrawnMesh(IOVFaceter& faceter, USHORT count) {
  DrawnMesh mesh;
  mesh.triangles.reserve(count);
  double agreement = 0.0;
  for (USHORT i = 0; i < count; ++i) {
    const MeshTriangle& t = mesh.triangles.emplace_back(ReadTriangle(faceter, i));
    GeoVector3 shown{};
    for (USHORT v : t.vertex) SubInPlace3(shown, NormalAt(faceter, v));
    agreement += Dot3(WindingOf(t), shown);
  }
  mesh.reversed = agreement < 0.0;
  return mesh;
}

// A triangle whose corners are collinear has no side to light and is left
// out. A vertex normal negated that agrees with the winding gives smooth
// shading; one that does not falls back to the triangle's own normal.
void DrawTriangle(DMGLRenderer& gl, IOVFaceter& faceter, MeshTriangle t, bool reversed, const TextureScale& scale) {
  if (reversed) {
    std::swap(t.vertex[0], t.vertex[2]);
    std::swap(t.point[0], t.point[2]);
  }
  const GeoVector3 cross = WindingOf(t);
  const double area = Length3(cross);
  if (!(area > 0.0)) return;
  const GeoVector3 flat = DivScalar3(cross, area);
  for (int k = 0; k < 3; ++k) {
    const USHORT j = t.vertex[k];
    const GeoVector3 smooth = Negate3(NormalAt(faceter, j));
    DrawNormal(gl, Dot3(smooth, flat) > 0.0 ? smooth : flat);
    double uv[2];
    RaiseIfFailed(faceter.GetUV(j, uv));
    gl.TexCoord2d(uv[0] * scale.su, uv[1] * scale.sv);
    DrawVertex(gl, t.point[k]);
  }
}

void RenderShaded(Face& face, DMGLRenderer& gl) {
  const FaceMesh mesh = TriangulateFace(face, kCoarseMeshTolerances, NoFaceterInterface::AsNoFaceter,
                                        FACETER_SHARED_BOUNDARY);
  const GeoBox2& range = face.ParamBox();
  const TextureScale scale{1.0 / (range.Max().x - range.Min().x), 1.0 / (range.Max().y - range.Min().y)};
  if (mesh.triangleCount == 0) return;
  IOVFaceter& faceter = *mesh.faceter.get();
  const DrawnMesh drawn = ReadDrawnMesh(faceter, mesh.triangleCount);
  const Primitive triangles(gl, kGlTriangles);
  for (const MeshTriangle& t : drawn.triangles) DrawTriangle(gl, faceter, t, drawn.reversed, scale);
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
