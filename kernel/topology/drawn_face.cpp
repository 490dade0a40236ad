#include "drawn_face.h"

#include <cmath>
#include <utility>

#include "face.h"
#include "faceter_client.h"
#include "render_aspects.h"

namespace ov::topology {

namespace {

// Ends the primitive however the drawing inside it ends.
class Primitive {
 public:
  Primitive(DMGLRenderer& gl, GLenum mode) : gl_(gl) { gl_.Begin(mode); }
  ~Primitive() { gl_.End(); }
  Primitive(const Primitive&) = delete;
  Primitive& operator=(const Primitive&) = delete;

 private:
  DMGLRenderer& gl_;
};

// Texture coordinates are u / (umax - umin) and v / (vmax - vmin): scaled to
// the face's (u, v) box but not moved to its corner.
GeoVector2 TextureScaleOf(Face& face) {
  const GeoBox2& range = face.ParamBox();
  return {1.0 / (range.Max().x - range.Min().x), 1.0 / (range.Max().y - range.Min().y)};
}

// Drawing asks for a deviation from the face's own size, so that a face is
// drawn alike whatever the model's units; a face whose size is not known
// keeps the coarse tolerances.
MeshTolerances DrawingTolerances(Face& face) {
  const double extent = ExtentOf(face);
  if (!(extent > 0.0)) return kCoarseMeshTolerances;
  return {kDrawingDeviation * extent, kDrawingDeviation * extent};
}

// Each vertex of the faceter read once, numbered in the order met.
class VertexReader {
 public:
  VertexReader(IOVFaceter& faceter, DrawnFace& face, GeoVector2 scale)
      : faceter_(faceter), face_(face), scale_(scale) {}

  std::uint32_t Read(USHORT vertex, const GeoVector3& point) {
    if (vertex >= index_.size()) index_.resize(std::size_t{vertex} + 1, kUnread);
    if (index_[vertex] != kUnread) return index_[vertex];
    double normal[3], uv[2];
    RaiseIfFailed(faceter_.GetNormal(vertex, normal));
    RaiseIfFailed(faceter_.GetUV(vertex, uv));
    index_[vertex] = static_cast<std::uint32_t>(face_.vertices.size());
    face_.vertices.push_back({point, {-normal[0], -normal[1], -normal[2]}, {uv[0] * scale_.x, uv[1] * scale_.y}});
    return index_[vertex];
  }

 private:
  static constexpr std::uint32_t kUnread = UINT32_MAX;
  IOVFaceter& faceter_;
  DrawnFace& face_;
  GeoVector2 scale_;
  std::vector<std::uint32_t> index_;
};

GeoVector3 WindingOf(const DrawnFace& face, const DrawnCorners& t) {
  const GeoVector3& p0 = face.vertices[t[0]].point;
  return Cross3(Sub3(face.vertices[t[1]].point, p0), Sub3(face.vertices[t[2]].point, p0));
}

// A reoriented solid's faces have their normals into the material, and the
// faceter's vertex normals are the face's: the side to show is the one the
// negated normals point to. The faceter winds every triangle the same way in
// (u, v), which in space follows the surface's parameterisation and not the
// face's sense, so the whole face is turned to the winding that agrees with
// the negated normals, summed over its triangles.
void TurnToShownSide(DrawnFace& face) {
  double agreement = 0.0;
  for (const DrawnCorners& t : face.triangles) {
    GeoVector3 shown{};
    for (std::uint32_t v : t) AddInPlace3(shown, face.vertices[v].shown);
    agreement += Dot3(WindingOf(face, t), shown);
  }
  if (agreement < 0.0)
    for (DrawnCorners& t : face.triangles) std::swap(t[0], t[2]);
}

}  // namespace

DrawnFace MeshForDrawing(Face& face) {
  const MeshTolerances tolerances = DrawingTolerances(face);
  const FaceMesh mesh = TriangulateFace(face, tolerances, NoFaceterInterface::AsNoFaceter, FACETER_SHARED_BOUNDARY);
  DrawnFace drawn;
  drawn.border = tolerances.border;
  const GeoVector2 scale = TextureScaleOf(face);
  if (mesh.triangleCount == 0) return drawn;
  IOVFaceter& faceter = *mesh.faceter.get();
  VertexReader reader(faceter, drawn, scale);
  drawn.triangles.reserve(mesh.triangleCount);
  for (USHORT i = 0; i < mesh.triangleCount; ++i) {
    const MeshTriangle t = ReadTriangle(faceter, i);
    DrawnCorners corners;
    for (int k = 0; k < 3; ++k) corners[k] = reader.Read(t.vertex[k], t.point[k]);
    drawn.triangles.push_back(corners);
  }
  TurnToShownSide(drawn);
  return drawn;
}

void DrawTriangles(DMGLRenderer& gl, const DrawnFace& face) {
  if (face.triangles.empty()) return;
  const Primitive triangles(gl, kGlTriangles);
  for (const DrawnCorners& t : face.triangles) {
    const GeoVector3 cross = WindingOf(face, t);
    const double area = Length3(cross);
    if (!(area > 0.0)) continue;
    const GeoVector3 flat = DivScalar3(cross, area);
    for (std::uint32_t v : t) {
      const DrawnVertex& corner = face.vertices[v];
      DrawNormal(gl, Dot3(corner.shown, flat) > 0.0 ? corner.shown : flat);
      gl.TexCoord2d(corner.texture.x, corner.texture.y);
      DrawVertex(gl, corner.point);
    }
  }
}

}  // namespace ov::topology
