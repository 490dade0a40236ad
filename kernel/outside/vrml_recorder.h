#pragma once
// OVVrmlRecorder, the stand-in for the outside class of that name: a
// DMGLRenderer that asks for shaded drawing and turns what it is given into
// VRML. It follows the model-view matrix (load, multiply, translate, rotate,
// scale, push and pop), the current colour, material and normal (with the
// attribute stack), and records every primitive between Begin and End, with
// its points carried into world coordinates. Everything else is accepted and
// ignored.
#include <array>
#include <vector>

#include "gl_no_ops.h"
#include "kernel/dm_render.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"
#include "vrml_scene.h"

namespace ov::outside {

// A 4x4 matrix column by column, as OpenGL keeps it.
using Matrix4 = std::array<double, 16>;

class VrmlRecorder : public GlRendererNoOps, public DMGLRenderOptions, public NoTypeInfoDispatch<IOVVrmlRecorder> {
 public:
  OV_INTERFACE_TABLE(VrmlRecorder, OV_INTERFACE(IOVVrmlRecorder), OV_INTERFACE_AS(IID_IDispatch, IOVVrmlRecorder),
                     OV_INTERFACE(DMGLRenderer), OV_INTERFACE(DMGLRenderOptions))

  VrmlRecorder();

  const VrmlScene& Scene() const { return scene_; }

  // IOVVrmlRecorder
  HRESULT STDMETHODCALLTYPE Reset() override;
  // The texture of the faces drawn from now on, kept with the attributes.
  HRESULT STDMETHODCALLTYPE RecordTexture(BSTR url, VARIANT_BOOL repeatS, VARIANT_BOOL repeatT) override;
  HRESULT STDMETHODCALLTYPE GetPrimitiveCount(LONG* count) override;
  // The VRML 2.0 nodes of everything drawn so far.
  HRESULT STDMETHODCALLTYPE GetVrmlText(BSTR* text) override;

  // DMGLRenderOptions: shaded.
  HRESULT STDMETHODCALLTYPE Reserved1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved7() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetRenderFlags(LONG* flags) override;

  // DMGLRenderer: primitives
  void STDMETHODCALLTYPE Begin(GLenum mode) override;
  void STDMETHODCALLTYPE End() override;
  void STDMETHODCALLTYPE Vertex2d(GLdouble x, GLdouble y) override { AddVertex({x, y, 0.0}); }
  void STDMETHODCALLTYPE Vertex2f(GLfloat x, GLfloat y) override { AddVertex({x, y, 0.0}); }
  void STDMETHODCALLTYPE Vertex3d(GLdouble x, GLdouble y, GLdouble z) override { AddVertex({x, y, z}); }
  void STDMETHODCALLTYPE Vertex3f(GLfloat x, GLfloat y, GLfloat z) override { AddVertex({x, y, z}); }
  void STDMETHODCALLTYPE Vertex3dv(const GLdouble* v) override;
  void STDMETHODCALLTYPE Vertex3fv(const GLfloat* v) override;
  void STDMETHODCALLTYPE Normal3d(GLdouble x, GLdouble y, GLdouble z) override { normal_ = {x, y, z}; }
  void STDMETHODCALLTYPE Normal3f(GLfloat x, GLfloat y, GLfloat z) override { normal_ = {x, y, z}; }
  void STDMETHODCALLTYPE Normal3dv(const GLdouble* v) override;
  void STDMETHODCALLTYPE Normal3fv(const GLfloat* v) override;

  // Colour and material
  void STDMETHODCALLTYPE Color3d(GLdouble r, GLdouble g, GLdouble b) override { SetColour(r, g, b, 1.0); }
  void STDMETHODCALLTYPE Color3f(GLfloat r, GLfloat g, GLfloat b) override { SetColour(r, g, b, 1.0); }
  void STDMETHODCALLTYPE Color4d(GLdouble r, GLdouble g, GLdouble b, GLdouble a) override { SetColour(r, g, b, a); }
  void STDMETHODCALLTYPE Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override { SetColour(r, g, b, a); }
  void STDMETHODCALLTYPE Color3dv(const GLdouble* v) override;
  void STDMETHODCALLTYPE Color3fv(const GLfloat* v) override;
  void STDMETHODCALLTYPE Color4dv(const GLdouble* v) override;
  void STDMETHODCALLTYPE Color4fv(const GLfloat* v) override;
  void STDMETHODCALLTYPE Materialf(GLenum face, GLenum pname, GLfloat param) override;
  void STDMETHODCALLTYPE Materialfv(GLenum face, GLenum pname, const GLfloat* params) override;
  void STDMETHODCALLTYPE PushAttrib(GLbitfield mask) override;
  void STDMETHODCALLTYPE PopAttrib() override;

  // Matrices
  void STDMETHODCALLTYPE MatrixMode(GLenum mode) override;
  void STDMETHODCALLTYPE GetIntegerv(GLenum pname, GLint* params) override;
  void STDMETHODCALLTYPE PushMatrix() override;
  void STDMETHODCALLTYPE PopMatrix() override;
  void STDMETHODCALLTYPE LoadIdentity() override;
  void STDMETHODCALLTYPE LoadMatrixd(const GLdouble* m) override;
  void STDMETHODCALLTYPE LoadMatrixf(const GLfloat* m) override;
  void STDMETHODCALLTYPE MultMatrixd(const GLdouble* m) override;
  void STDMETHODCALLTYPE MultMatrixf(const GLfloat* m) override;
  void STDMETHODCALLTYPE Translated(GLdouble x, GLdouble y, GLdouble z) override;
  void STDMETHODCALLTYPE Translatef(GLfloat x, GLfloat y, GLfloat z) override { Translated(x, y, z); }
  void STDMETHODCALLTYPE Rotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) override;
  void STDMETHODCALLTYPE Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) override { Rotated(angle, x, y, z); }
  void STDMETHODCALLTYPE Scaled(GLdouble x, GLdouble y, GLdouble z) override;
  void STDMETHODCALLTYPE Scalef(GLfloat x, GLfloat y, GLfloat z) override { Scaled(x, y, z); }

 private:
  struct Primitive {
    GLenum mode = 0;
    std::vector<Point3> points;
    std::vector<Point3> normals;
  };

  static constexpr std::size_t kKeptPoints = 4096;
  void StartPrimitive(GLenum mode);
  void AddVertex(const Point3& p);
  void SetColour(double r, double g, double b, double a);
  void Multiply(const Matrix4& m);
  std::vector<Matrix4>& Stack();
  Matrix4& Current() { return Stack().back(); }
  void FlushPrimitive();

  VrmlScene scene_;
  LONG primitives_ = 0;
  bool inPrimitive_ = false;
  Primitive primitive_;
  Point3 normal_{0.0, 0.0, 1.0};
  Material material_;
  std::vector<Material> attributes_;
  GLenum matrixMode_;
  std::vector<Matrix4> modelView_;
  std::vector<Matrix4> projection_;
  std::vector<Matrix4> texture_;
};

}  // namespace ov::outside
