// Drawing and boxes of parts, assemblies and instances: a part draws and
// boxes its solid, an assembly its instances, an instance its part under its
// placement. Appearance attributes are applied around every drawing.
#include <array>

#include "assembly.h"
#include "instance.h"
#include "kernel/applied_aspects.h"
#include "kernel/geo_box.h"
#include "kernel/gl_renderer.h"
#include "part.h"

namespace ov::part {

namespace {

constexpr GLenum kGlMatrixMode = 0x0BA0;
constexpr GLenum kGlModelView = 0x1700;

// Model-view matrix pushed for an instance's drawing, popped (and the caller's
// matrix mode set back) however the drawing ends.
class PushedModelView {
 public:
  explicit PushedModelView(DMGLRenderer& gl) : gl_(gl) {
    gl_.GetIntegerv(kGlMatrixMode, &mode_);
    gl_.MatrixMode(kGlModelView);
    gl_.PushMatrix();
  }
  ~PushedModelView() {
    gl_.PopMatrix();
    gl_.MatrixMode(static_cast<GLenum>(mode_));
  }
  PushedModelView(const PushedModelView&) = delete;
  PushedModelView& operator=(const PushedModelView&) = delete;

 private:
  DMGLRenderer& gl_;
  GLint mode_ = static_cast<GLint>(kGlModelView);
};

// p' = R p + t, R(row, column) = m[3 column + row].
GeoVector3 TransformPoint(const std::array<double, 9>& m, const std::array<double, 3>& t, const GeoVector3& p) {
  return GeoVector3{m[0] * p.x + m[3] * p.y + m[6] * p.z + t[0], m[1] * p.x + m[4] * p.y + m[7] * p.z + t[1],
                    m[2] * p.x + m[5] * p.y + m[8] * p.z + t[2]};
}

// Corner k of box: bit 0 picks x's maximum, bit 1 y's, bit 2 z's.
GeoVector3 CornerOfBox(const GeoBox3& box, int k) {
  const GeoVector3 lo = box.Min();
  const GeoVector3 hi = box.Max();
  return GeoVector3{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
}

}  // namespace

HRESULT Part::Render(LONG flags, IUnknown* renderer) {
  return ComBoundary([&] {
    Deref(renderer);
    if (!solid_) return;
    const AppliedAspects aspects(*this, renderer);
    ComPtr<DMRenderable> drawable;
    if (SUCCEEDED(solid_->QueryInterface(IID_DMRenderable, drawable.PutVoid())) && drawable)
      RaiseIfFailed(drawable->Render(flags, renderer));
  });
}

HRESULT Part::GetBox(LONG flags, double* box) {
  return ComBoundary([&] {
    Deref(box);
    ComPtr<DMBoundingBox> boxed;
    if (!solid_ || FAILED(solid_->QueryInterface(IID_DMBoundingBox, boxed.PutVoid())) || !boxed) return;
    RaiseIfFailed(boxed->GetBox(flags, box));
  });
}

// Every instance is drawn even after one fails; the first failure is the answer.
HRESULT Assembly::Render(LONG flags, IUnknown* renderer) {
  return ComBoundary([&] {
    Deref(renderer);
    const WalkGuard guard(walking_);
    HRESULT first = S_OK;
    {
      const AppliedAspects aspects(*this, renderer);
      const std::deque<Held<Instance>> instances = instances_.Instances();
      for (const Held<Instance>& instance : instances) {
        const HRESULT hr = instance->Render(flags, renderer);
        if (FAILED(hr) && SUCCEEDED(first)) first = hr;
      }
    }
    RaiseIfFailed(first);
  });
}

HRESULT Assembly::GetBox(LONG flags, double* box) {
  return ComBoundary([&] {
    Deref(box);
    const WalkGuard guard(walking_);
    GeoBox3 result;
    for (const Held<Instance>& instance : instances_.Instances()) {
      double instanceBox[6];
      GeoBox3().CopyTo(instanceBox);
      RaiseIfFailed(instance->GetBox(flags, instanceBox));
      BoxUnion(result, GeoBox3::FromArray(instanceBox));
    }
    result.CopyTo(box);
  });
}

// An instance needs its part and its placement; one loaded without them is
// refused with E_FAIL before anything is drawn.
HRESULT Instance::Render(LONG flags, IUnknown* renderer) {
  return ComBoundary([&] {
    DMGLRenderer& gl = static_cast<DMGLRenderer&>(Deref(renderer));
    if (!part_ || !placement_) throw ComError(E_FAIL);
    const AppliedAspects aspects(*this, renderer);
    const PushedModelView pushed(gl);
    ComPtr<IOVPlacementGL> placed;
    if (SUCCEEDED(placement_->QueryInterface(IID_IOVPlacementGL, placed.PutVoid())) && placed)
      placed->ApplyToRenderer(renderer);
    ComPtr<DMRenderable> drawable;
    if (FAILED(part_->QueryInterface(IID_DMRenderable, drawable.PutVoid())) || !drawable) throw ComError(E_POINTER);
    RaiseIfFailed(drawable->Render(flags, renderer));
  });
}

// The part's box carried through the placement. An empty part box stays
// empty (its corners would span an enormous box), and so does the box of an
// instance without a part or a placement.
HRESULT Instance::GetBox(LONG flags, double* box) {
  return ComBoundary([&] {
    Deref(box);
    GeoBox3 result;
    ComPtr<DMBoundingBox> boxed;
    if (part_ && placement_ && SUCCEEDED(part_->QueryInterface(IID_DMBoundingBox, boxed.PutVoid())) && boxed) {
      double partBox[6];
      GeoBox3().CopyTo(partBox);
      boxed->GetBox(flags, partBox);
      const GeoBox3 b = GeoBox3::FromArray(partBox);
      if (!b.IsEmpty()) {
        ComPtr<IOVPlacementMatrix> matrix;
        RaiseIfFailed(placement_->QueryInterface(IID_IOVPlacementMatrix, matrix.PutVoid()));
        std::array<double, 3> t{};
        std::array<double, 9> m{};
        RaiseIfFailed(matrix->GetTranslation(t.data()));
        RaiseIfFailed(matrix->GetRotation(m.data()));
        for (int k = 0; k < 8; ++k) result.Extend(TransformPoint(m, t, CornerOfBox(b, k)));
      }
    }
    result.CopyTo(box);
  });
}

}  // namespace ov::part
