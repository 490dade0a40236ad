/*
 * Records OpenGL-style drawing calls as a VRML scene. Vertices sent between Begin and End are
 * carried through the top model-view matrix into a pending primitive, each with the current
 * normal. End, or a new Begin, flushes that primitive into faces, polylines or points that the
 * scene adds under the current material. Colour, material and texture calls change that material,
 * and PushAttrib/PopAttrib save and restore it. Matrix calls edit the top of whichever of three
 * stacks MatrixMode selects. GetVrmlText writes the scene's VRML 2.0 nodes.
 */
#include "vrml_recorder.h"

#include <cmath>
#include <numbers>

#include "kernel/vrml_text.h"
#include "platform/owned_values.h"

namespace ov::outside {

namespace {

// Enum values as in OpenGL: the matrix-mode query, then the model-view and projection modes.
constexpr GLenum kMatrixModeQuery = 0x0BA0;
constexpr GLenum kModelView = 0x1700;
constexpr GLenum kProjection = 0x1701;

// The primitive modes, numbered from GL_POINTS (0) to GL_POLYGON (9) as in OpenGL.
constexpr GLenum kPoints = 0, kLines = 1, kLineLoop = 2, kLineStrip = 3, kTriangles = 4, kTriangleStrip = 5,
                 kTriangleFan = 6, kQuads = 7, kQuadStrip = 8, kPolygon = 9;

constexpr GLenum kAmbient = 0x1200, kDiffuse = 0x1201, kSpecular = 0x1202, kEmission = 0x1600, kShininess = 0x1601,
                 kAmbientAndDiffuse = 0x1602;

constexpr Matrix4 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// a b, both column by column.
Matrix4 Product(const Matrix4& a, const Matrix4& b) {
  // Column-major, so element (row, c) sits at c*4+row, and r(row, c) is the sum over k of a(row,
  // k) times b(k, c).
  Matrix4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = sum;
    }
  return r;
}

Point3 Apply(const Matrix4& m, const Point3& p) {
  Point3 r{};
  // Example: a translation by (10, 0, 0) followed by a 90° turn about z carries (1, 0, 0) to (0,
  // 1, 0) and then on to (10, 1, 0).
  for (int row = 0; row < 3; ++row) r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  return r;
}

// The linear part applied and the result made unit length (rigid and
// uniformly scaled transforms keep normals normal this way).
Point3 ApplyToNormal(const Matrix4& m, const Point3& n) {
  Point3 r{};
  for (int row = 0; row < 3; ++row) r[row] = m[row] * n[0] + m[4 + row] * n[1] + m[8 + row] * n[2];
  const double length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  // A zero-length normal stays zero instead of being divided by zero.
  if (length > 0.0)
    for (double& v : r) v /= length;
  return r;
}

template <class T>
Matrix4 MatrixFrom(const T* m) {
  Matrix4 r{};
  // All 16 values are read, column by column, as they are given.
  for (int i = 0; i < 16; ++i) r[i] = static_cast<double>(m[i]);
  return r;
}

// The points at the given places, on the stack: a triangle or a quad of a
// strip makes no vector.
template <std::size_t N>
std::array<Point3, N> Pick(const std::vector<Point3>& all, const std::array<std::size_t, N>& at) {
  std::array<Point3, N> picked;
  // Example: at {0, 1, 3, 2} over six points copies points 0, 1, 3 and 2 in that order.
  for (std::size_t i = 0; i < N; ++i) picked[i] = all[at[i]];
  return picked;
}

// NaN and infinities become 0; finite values are clamped, so 1.5 gives 1 and -0.2 gives 0.
double Clamp01(double v) { return std::isfinite(v) ? std::fmin(1.0, std::fmax(0.0, v)) : 0.0; }

}  // namespace

// Each stack starts with one identity matrix. That bottom entry is never popped, so the top is
// always present.
VrmlRecorder::VrmlRecorder()
    : matrixMode_(kModelView), modelView_{kIdentity}, projection_{kIdentity}, texture_{kIdentity} {}

// Only recorded output and the pending primitive are cleared. Matrices, material, normal and
// attribute stack stay as they are.
HRESULT VrmlRecorder::Reset() {
  scene_.Clear();
  primitives_ = 0;
  inPrimitive_ = false;
  primitive_ = {};
  return S_OK;
}

HRESULT VrmlRecorder::RecordTexture(BSTR url, VARIANT_BOOL repeatS, VARIANT_BOOL repeatT) {
  return ComBoundary([&] {
    // The url is held as UTF-8. Any nonzero VARIANT_BOOL counts as true.
    material_.textureUrl = BstrUtf8(url);
    material_.repeatS = repeatS != 0;
    material_.repeatT = repeatT != 0;
  });
}

HRESULT VrmlRecorder::GetPrimitiveCount(LONG* count) {
  return ComBoundary([&] { Deref(count) = primitives_; });
}

HRESULT VrmlRecorder::GetVrmlText(BSTR* text) {
  return ComBoundary([&] {
    // Nulled first, so a failure while writing leaves the caller no text.
    Deref(text) = nullptr;
    VrmlText made;
    {
      // A large scene's nodes are let go before the BSTR is made of them.
      const std::string nodes = scene_.Vrml2Nodes();
      made.Append(nodes);
    }
    *text = made.TakeBstr();
  });
}

HRESULT VrmlRecorder::GetRenderFlags(LONG* flags) {
  return ComBoundary([&] { Deref(flags) = DM_RENDER_SHADED; });
}

void VrmlRecorder::Begin(GLenum mode) {
  // A Begin with no End flushes the open primitive first, so its vertices are not lost.
  if (inPrimitive_) FlushPrimitive();
  inPrimitive_ = true;
  StartPrimitive(mode);
}

// A drawing's primitives are many and most alike (a face's triangles): the
// lists keep their room from one to the next, up to kKeptPoints points, so
// that each does not allocate its own.
void VrmlRecorder::StartPrimitive(GLenum mode) {
  primitive_.mode = mode;
  for (std::vector<Point3>* list : {&primitive_.points, &primitive_.normals}) {
    // Oversized lists are released by swapping with an empty vector; smaller ones are cleared and
    // keep their room.
    if (list->capacity() > kKeptPoints)
      std::vector<Point3>().swap(*list);
    else
      list->clear();
  }
}

void VrmlRecorder::End() {
  // An End with no Begin does nothing and is not counted.
  if (!inPrimitive_) return;
  FlushPrimitive();
  inPrimitive_ = false;
}

void VrmlRecorder::AddVertex(const Point3& p) {
  // Vertices sent outside Begin/End are dropped.
  if (!inPrimitive_) return;
  primitive_.points.push_back(Apply(modelView_.back(), p));
  // The normal is transformed by the matrix in force at this vertex, so later matrix changes do
  // not affect it.
  primitive_.normals.push_back(ApplyToNormal(modelView_.back(), normal_));
}

void VrmlRecorder::Vertex3dv(const GLdouble* v) {
  if (v) AddVertex({v[0], v[1], v[2]});
}
void VrmlRecorder::Vertex3fv(const GLfloat* v) {
  if (v) AddVertex({v[0], v[1], v[2]});
}
void VrmlRecorder::Normal3dv(const GLdouble* v) {
  if (v) normal_ = {v[0], v[1], v[2]};
}
void VrmlRecorder::Normal3fv(const GLfloat* v) {
  if (v) normal_ = {v[0], v[1], v[2]};
}

// The primitive as faces, polylines or points of the scene.
void VrmlRecorder::FlushPrimitive() {
  // Counted even when it adds nothing, such as a polygon of two points.
  ++primitives_;
  const auto& p = primitive_.points;
  const auto& n = primitive_.normals;
  const std::size_t count = p.size();
  // Points and normals are picked at the same places, so each corner keeps its own normal.
  const auto face = [&](const auto& at) { scene_.AddFace(material_, Pick(p, at), Pick(n, at)); };
  using Three = std::array<std::size_t, 3>;
  using Four = std::array<std::size_t, 4>;
  switch (primitive_.mode) {
    case kPoints:
      scene_.AddPoints(material_, p);
      break;
    case kLines:
      // Points are taken in pairs, and an odd last point is dropped: 5 points give 2 segments.
      for (std::size_t i = 0; i + 1 < count; i += 2) scene_.AddPolyline(material_, std::span(p).subspan(i, 2));
      break;
    case kLineStrip:
      scene_.AddPolyline(material_, p);
      break;
    case kLineLoop: {
      std::vector<Point3> closed = p;
      // The first point is repeated at the end, so 4 points give a polyline of 5.
      if (!closed.empty()) closed.push_back(closed.front());
      scene_.AddPolyline(material_, closed);
      break;
    }
    case kTriangles:
      // Leftover points are dropped: 7 points give 2 triangles.
      for (std::size_t i = 0; i + 2 < count; i += 3) face(Three{i, i + 1, i + 2});
      break;
    case kTriangleStrip:
      for (std::size_t i = 0; i + 2 < count; ++i) {
        const bool even = i % 2 == 0;
        // Odd triangles swap their first two corners to keep the winding: 5 points give (0,1,2),
        // (2,1,3), (2,3,4).
        face(Three{even ? i : i + 1, even ? i + 1 : i, i + 2});
      }
      break;
    case kTriangleFan:
      // Example: 5 points give (0,1,2), (0,2,3), (0,3,4).
      for (std::size_t i = 1; i + 1 < count; ++i) face(Three{0, i, i + 1});
      break;
    case kQuads:
      for (std::size_t i = 0; i + 3 < count; i += 4) face(Four{i, i + 1, i + 2, i + 3});
      break;
    case kQuadStrip:
      // The order i, i+1, i+3, i+2 walks the strip's zigzag round each quad's edge: 6 points give
      // (0,1,3,2) and (2,3,5,4).
      for (std::size_t i = 0; i + 3 < count; i += 2) face(Four{i, i + 1, i + 3, i + 2});
      break;
    case kPolygon:
      scene_.AddFace(material_, p, n);
      break;
    // Unknown modes are counted but add nothing.
    default:
      break;
  }
  // Clears the lists for the next Begin, keeping or releasing their room as StartPrimitive
  // decides.
  StartPrimitive(0);
}

void VrmlRecorder::SetColour(double r, double g, double b, double a) {
  material_.diffuse = {Clamp01(r), Clamp01(g), Clamp01(b)};
  // Colour alpha becomes VRML transparency: the Color3 calls pass alpha 1, which gives
  // transparency 0.
  material_.transparency = 1.0 - Clamp01(a);
}

void VrmlRecorder::Color3dv(const GLdouble* v) {
  if (v) SetColour(v[0], v[1], v[2], 1.0);
}
void VrmlRecorder::Color3fv(const GLfloat* v) {
  if (v) SetColour(v[0], v[1], v[2], 1.0);
}
void VrmlRecorder::Color4dv(const GLdouble* v) {
  if (v) SetColour(v[0], v[1], v[2], v[3]);
}
void VrmlRecorder::Color4fv(const GLfloat* v) {
  if (v) SetColour(v[0], v[1], v[2], v[3]);
}

void VrmlRecorder::Materialf(GLenum face, GLenum pname, GLfloat param) {
  // Shininess is rescaled from 0..128 to 0..1, so 64 gives 0.5 and 32 gives 0.25.
  if (pname == kShininess) material_.shininess = Clamp01(param / 128.0);
}

// Shininess comes as one value, a colour as four: only a colour that is
// recorded is read past the first value (ambient is not recorded).
void VrmlRecorder::Materialfv(GLenum face, GLenum pname, const GLfloat* params) {
  if (!params) return;
  const auto colour = [params] {
    return std::array<double, 3>{Clamp01(params[0]), Clamp01(params[1]), Clamp01(params[2])};
  };
  switch (pname) {
    case kDiffuse:
    case kAmbientAndDiffuse:
      material_.diffuse = colour();
      // Only the diffuse cases read the fourth value, as alpha.
      material_.transparency = 1.0 - Clamp01(params[3]);
      break;
    case kSpecular:
      material_.specular = colour();
      break;
    case kEmission:
      material_.emissive = colour();
      break;
    case kShininess:
      // Only params[0] is read here.
      Materialf(face, pname, params[0]);
      break;
    case kAmbient:
    default:
      break;
  }
}

// Every group is saved whole: the recorder keeps nothing but colour and
// material among the attributes.
void VrmlRecorder::PushAttrib(GLbitfield) { attributes_.push_back(material_); }

void VrmlRecorder::PopAttrib() {
  // A pop with nothing saved is ignored.
  if (attributes_.empty()) return;
  material_ = attributes_.back();
  attributes_.pop_back();
}

std::vector<Matrix4>& VrmlRecorder::Stack() {
  if (matrixMode_ == kModelView) return modelView_;
  // Any mode other than model-view or projection, including an unknown value, selects the texture
  // stack.
  return matrixMode_ == kProjection ? projection_ : texture_;
}

// Not checked, so an unknown mode also lands on the texture stack.
void VrmlRecorder::MatrixMode(GLenum mode) { matrixMode_ = mode; }

void VrmlRecorder::GetIntegerv(GLenum pname, GLint* params) {
  // Only the matrix-mode query is answered; any other query leaves params untouched.
  if (params && pname == kMatrixModeQuery) *params = static_cast<GLint>(matrixMode_);
}

void VrmlRecorder::PushMatrix() { Stack().push_back(Current()); }

// The bottom matrix stays, as in OpenGL (popping it is a stack underflow).
void VrmlRecorder::PopMatrix() {
  // Guards the one bottom matrix; popping it is ignored.
  if (Stack().size() > 1) Stack().pop_back();
}

void VrmlRecorder::LoadIdentity() { Current() = kIdentity; }
void VrmlRecorder::LoadMatrixd(const GLdouble* m) {
  if (m) Current() = MatrixFrom(m);
}
void VrmlRecorder::LoadMatrixf(const GLfloat* m) {
  if (m) Current() = MatrixFrom(m);
}
void VrmlRecorder::MultMatrixd(const GLdouble* m) {
  if (m) Multiply(MatrixFrom(m));
}
void VrmlRecorder::MultMatrixf(const GLfloat* m) {
  if (m) Multiply(MatrixFrom(m));
}

// Post-multiplies, so the newest transform acts on points first, as glMultMatrix does.
void VrmlRecorder::Multiply(const Matrix4& m) { Current() = Product(Current(), m); }

void VrmlRecorder::Translated(GLdouble x, GLdouble y, GLdouble z) {
  Matrix4 m = kIdentity;
  // The offsets go in the fourth column, at elements 12 to 14.
  m[12] = x;
  m[13] = y;
  m[14] = z;
  Multiply(m);
}

void VrmlRecorder::Scaled(GLdouble x, GLdouble y, GLdouble z) {
  Matrix4 m = kIdentity;
  m[0] = x;
  m[5] = y;
  m[10] = z;
  Multiply(m);
}

// angle in degrees about (x, y, z), which need not be of unit length; a zero
// axis rotates nothing.
void VrmlRecorder::Rotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // This also rejects an axis whose length is NaN, since the comparison is then false.
  if (!(length > 0.0)) return;
  x /= length;
  y /= length;
  z /= length;
  const double a = angle * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
  // The axis-angle rotation written column by column. At 90° about z, the columns are (0,1,0) and
  // (-1,0,0), so (1,0,0) goes to (0,1,0).
  const Matrix4 m{t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
                  t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
                  t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
                  0,                 0,                 0,                 1};
  Multiply(m);
}

}  // namespace ov::outside
