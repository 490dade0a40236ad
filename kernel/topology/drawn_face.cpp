#include "drawn_face.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "face.h"
#include "face_bend.h"
#include "faceter_client.h"
#include "flat_triangles.h"
#include "render_aspects.h"
#include "seam_tables.h"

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

// A face bent round a radius this many times smaller than its extent is
// drawn to this multiple of the radius instead: a deviation of a fifth of a
// percent of its radius keeps the volume a turned side bounds to within a
// percent, where one from the extent of a long pin cuts across it.
constexpr double kBendSizes = 5.0;

// The length the drawing's deviation is a fraction of: the face's extent, or
// the size of its bend where that is tighter; 0 when the extent is not known.
double DrawingSizeOf(Face& face) {
  const double extent = ExtentOf(face);
  if (!(extent > 0.0)) return 0.0;
  return std::min(extent, kBendSizes * BendRadiusOf(face));
}

// Drawing asks for a deviation from the face's own size, so that a face is
// drawn alike whatever the model's units; a face whose size is not known
// keeps the coarse tolerances.
MeshTolerances DrawingTolerances(double size) {
  if (!(size > 0.0)) return kCoarseMeshTolerances;
  return {kDrawingDeviation * size, kDrawingDeviation * size};
}

// Each vertex of the faceter read once, numbered in the order met.
class VertexReader {
 public:
  VertexReader(IOVFaceter& faceter, DrawnFace& face, GeoVector2 scale)
      : faceter_(faceter), face_(face), scale_(scale) {
    // Room for every vertex at once where the faceter tells how many.
    USHORT count = 0;
    if (SUCCEEDED(faceter.GetVerticesCount(&count))) {
      index_.reserve(count);
      face_.vertices.reserve(count);
      uv_.reserve(count);
    }
  }

  std::uint32_t Read(USHORT vertex, const GeoVector3& point) {
    if (vertex >= index_.size()) index_.resize(std::size_t{vertex} + 1, kUnread);
    if (index_[vertex] != kUnread) return index_[vertex];
    double normal[3], uv[2];
    RaiseIfFailed(faceter_.GetNormal(vertex, normal));
    RaiseIfFailed(faceter_.GetUV(vertex, uv));
    index_[vertex] = static_cast<std::uint32_t>(face_.vertices.size());
    face_.vertices.push_back({point, {-normal[0], -normal[1], -normal[2]}, {uv[0] * scale_.x, uv[1] * scale_.y}});
    uv_.push_back({uv[0], uv[1]});
    return index_[vertex];
  }

  // Each vertex's (u, v), by its number in the drawing.
  const std::vector<GeoVector2>& UV() const { return uv_; }

 private:
  static constexpr std::uint32_t kUnread = UINT32_MAX;
  IOVFaceter& faceter_;
  DrawnFace& face_;
  GeoVector2 scale_;
  std::vector<std::uint32_t> index_;
  std::vector<GeoVector2> uv_;
};

// A surface has no normal where one of its derivatives vanishes or the two
// are parallel, as along the side of a patch drawn together into a cone's
// apex or a sphere's pole: there the one computed is rounding, pointing
// anywhere. Each derivative is weighed by the face's (u, v) span, so that
// a parameterisation uneven between u and v is not taken for one, nor are
// a small model's derivatives along a length compared with those along an
// angle. A face that was given no (u, v) extents is spanned by its mesh.
constexpr double kNoNormal = 1e-6;
// Ways into a triangle from a corner with no normal, as fractions of the way
// to the middle of the opposite side, where the surface's normal is looked
// for: the nearest first, which is the surface's normal along that way.
constexpr double kWaysIn[] = {1e-3, 1e-2, 1e-1, 1.0};

class PinchedNormals {
 public:
  PinchedNormals(Face& face, const std::vector<GeoVector2>& meshUV) : face_(face) {
    GeoBox2 meshBox;
    for (const GeoVector2& uv : meshUV) meshBox.Extend(uv);
    const GeoBox2& faceBox = face.ParamBox();
    for (int k = 0; k < 2; ++k) {
      double& low = k ? low_.y : low_.x;
      double& high = k ? high_.y : high_.x;
      double& span = k ? span_.y : span_.x;
      if (!AxisOf(faceBox, k, low, high, span) && !AxisOf(meshBox, k, low, high, span))
        low = -HUGE_VAL, high = HUGE_VAL, span = 1.0;
    }
  }

  // Whether the surface has a normal at uv; a surface that gives no points
  // there says nothing against the normal it gives.
  bool HasNormal(const GeoVector2& uv) {
    const Derivatives d = At(uv);
    return !d.known || (d.u > kNoNormal * d.v && d.v > kNoNormal * d.u && d.across > kNoNormal * d.u * d.v);
  }

  // The side to show where the way from `corner` towards `target` (the
  // middle of the triangle's opposite side) leaves it; the zero vector,
  // which drawing answers by the triangle's own normal, where no point along
  // it has a normal. Where the surface is drawn together along a whole side
  // of its (u, v) domain (one derivative vanishes), every point of that side
  // is the corner: the way starts from the one across from the target, so
  // that it runs along the triangle rather than across the pinch.
  GeoVector3 ShownAlong(const GeoVector2& corner, const GeoVector2& target) {
    GeoVector2 start = corner;
    if (const Derivatives d = At(corner); d.known) {
      if (d.u <= kNoNormal * d.v) start.x = target.x;
      else if (d.v <= kNoNormal * d.u) start.y = target.y;
    }
    for (double way : kWaysIn) {
      const GeoVector2 uv = Lerp2(start, target, way);
      if (!HasNormal(uv)) continue;
      double normal[3];
      if (FAILED(face_.GetNormals(1, &uv.x, normal))) continue;
      const GeoVector3 shown{-normal[0], -normal[1], -normal[2]};
      if (std::abs(Length3(shown) - 1.0) < 1e-3) return shown;
    }
    return {};
  }

 private:
  // The derivatives' lengths, each weighed by the face's span along it, and
  // that of their cross product, from points a little either side within
  // the face's (u, v) box (every surface gives points; not every one gives
  // derivatives); not known where no points come.
  struct Derivatives {
    bool known = false;
    double u = 0.0, v = 0.0, across = 0.0;
  };

  // The four points (two along u, two along v) in one call: the surface
  // answers each point of a batch as it answers it alone.
  Derivatives At(const GeoVector2& uv) {
    double ends[8], width[2];
    for (int k = 0; k < 2; ++k) {
      const double low = k ? low_.y : low_.x, high = k ? high_.y : high_.x, step = kStep * (k ? span_.y : span_.x);
      const double at = k ? uv.y : uv.x;
      const double a = std::clamp(at - step, std::min(low, at), std::max(high, at));
      const double b = std::clamp(at + step, std::min(low, at), std::max(high, at));
      if (!(b > a)) return {};
      double* const pair = ends + 4 * k;
      pair[0] = pair[2] = uv.x, pair[1] = pair[3] = uv.y;
      pair[k] = a, pair[2 + k] = b;
      width[k] = b - a;
    }
    double points[12];
    if (FAILED(face_.ParamsToPoints(4, ends, points))) return {};
    GeoVector3 along[2];
    for (int k = 0; k < 2; ++k) {
      const double* const p = points + 6 * k;
      const double span = k ? span_.y : span_.x;
      along[k] = Scale3(Sub3({p[3], p[4], p[5]}, {p[0], p[1], p[2]}), span / width[k]);
    }
    Derivatives d{true, Length3(along[0]), Length3(along[1]), Length3(Cross3(along[0], along[1]))};
    if (!std::isfinite(d.u) || !std::isfinite(d.v) || !std::isfinite(d.across)) return {};
    return d;
  }

  // Takes the box's range along axis k where it has a finite, positive span.
  static bool AxisOf(const GeoBox2& box, int k, double& low, double& high, double& span) {
    if (box.IsEmpty()) return false;
    const double a = k ? box.Min().y : box.Min().x, b = k ? box.Max().y : box.Max().x;
    if (!(b - a > 0.0) || !std::isfinite(b - a)) return false;
    low = a, high = b, span = b - a;
    return true;
  }

  // The step, as a fraction of the span, between the points a derivative is
  // taken from.
  static constexpr double kStep = 1e-6;

  Face& face_;
  GeoVector2 low_{-HUGE_VAL, -HUGE_VAL}, high_{HUGE_VAL, HUGE_VAL}, span_{1.0, 1.0};
};

// The vertices of the mesh's boundary (sides used once): the only places a
// face's surface can lack a normal, which happens along its (u, v) domain's
// sides, and the face's loops run there.
std::vector<bool> OnBoundary(const DrawnFace& face) {
  PairCounts uses;
  uses.Reserve(3 * face.triangles.size());  // grown once, not doubled from the smallest
  auto pair = [](std::uint32_t a, std::uint32_t b) { return std::uint64_t{a} << 32 | b; };
  for (const DrawnCorners& t : face.triangles)
    for (int k = 0; k < 3; ++k) ++uses[pair(t[k], t[(k + 1) % 3])];
  std::vector<bool> boundary(face.vertices.size(), false);
  for (const DrawnCorners& t : face.triangles)
    for (int k = 0; k < 3; ++k)
      if (!uses.Contains(pair(t[(k + 1) % 3], t[k]))) boundary[t[k]] = boundary[t[(k + 1) % 3]] = true;
  return boundary;
}

// A vertex where the surface has no normal shows, in each triangle round it,
// the surface's normal along the way into that triangle: a copy of it per
// triangle after the first. An average over the triangles would lie in none
// of their tangent planes (round a cone's apex it lies nearly flat).
void ShowPinches(Face& face, DrawnFace& drawn, const std::vector<GeoVector2>& uv) {
  PinchedNormals normals(face, uv);
  const std::vector<bool> boundary = OnBoundary(drawn);
  std::vector<bool> pinched(drawn.vertices.size(), false);
  bool any = false;
  for (std::uint32_t v = 0; v < drawn.vertices.size(); ++v) {
    if (!boundary[v]) continue;
    const GeoVector3& shown = drawn.vertices[v].shown;
    pinched[v] = !(std::abs(Length3(shown) - 1.0) < 1e-3) || !normals.HasNormal(uv[v]);
    any = any || pinched[v];
  }
  if (!any) return;
  const std::size_t read = drawn.vertices.size();
  drawn.copyOf.resize(read);
  std::iota(drawn.copyOf.begin(), drawn.copyOf.end(), 0u);
  std::vector<bool> used(read, false);
  for (DrawnCorners& t : drawn.triangles) {
    const DrawnCorners original = t;
    for (int k = 0; k < 3; ++k) {
      std::uint32_t& corner = t[k];
      if (corner >= read || !pinched[corner]) continue;
      const GeoVector2 across = Scale2(Add2(uv[original[(k + 1) % 3]], uv[original[(k + 2) % 3]]), 0.5);
      const GeoVector3 shown = normals.ShownAlong(uv[corner], across);
      if (used[corner]) {
        DrawnVertex copy = drawn.vertices[corner];
        copy.shown = shown;
        drawn.copyOf.push_back(corner);
        corner = static_cast<std::uint32_t>(drawn.vertices.size());
        drawn.vertices.push_back(copy);
      } else {
        drawn.vertices[corner].shown = shown;
        used[corner] = true;
      }
    }
  }
}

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

DrawnFace MeshForDrawing(Face& face, double borderCap) {
  const double size = DrawingSizeOf(face);
  const MeshTolerances tolerances = DrawingTolerances(size);
  const FaceMesh mesh = TriangulateFaceOfSize(face, size, tolerances, NoFaceterInterface::AsNoFaceter,
                                              FACETER_SHARED_BOUNDARY, borderCap);
  DrawnFace drawn;
  drawn.border = std::min(tolerances.border, borderCap);
  double laid = drawn.border;
  if (SUCCEEDED(mesh.faceter->GetBorderError(&laid)) && laid < drawn.border) {
    drawn.border = laid;
    drawn.laidFiner = true;
  }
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
  FlipFlatTriangles(drawn);
  ShowPinches(face, drawn, reader.UV());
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
