/*
 * Placement's COM accessors and its drawing. Each method runs its body inside ComBoundary. The
 * getters copy the stored arrays into the caller's buffer, and ApplyToRenderer issues a
 * translation and then a rotation derived from the stored matrix.
 */
#include "placement.h"

#include <algorithm>
#include <numbers>

#include "axis_angle.h"
#include "kernel/gl_renderer.h"

namespace ov::part {

std::span<const IID* const> Placement::ErrorInfoInterfaces() {
  static const IID* const kInterfaces[] = {&IID_IOVPlacement};
  return kInterfaces;
}

HRESULT Placement::set_Translation(double TX, double TY, double TZ) {
  data_.translation = {TX, TY, TZ};
  return S_OK;
}

HRESULT Placement::GetTranslation(double* translation) {
  return ComBoundary([&] { std::ranges::copy(data_.translation, &Deref(translation)); });
}

HRESULT Placement::SetRotation(const double* rotation) {
  return ComBoundary([&] { std::copy_n(&Deref(rotation), 9, data_.rotation.begin()); });
}

HRESULT Placement::GetRotation(double* rotation) {
  return ComBoundary([&] { std::ranges::copy(data_.rotation, &Deref(rotation)); });
}

HRESULT Placement::ApplyToRenderer(IUnknown* renderer) {
  return ComBoundary([&] {
    ComPtr<DMGLRenderer> gl;
    // A null renderer, or one that does not answer DMGLRenderer, gives E_INVALIDARG before any
    // call reaches the renderer.
    if (!renderer || FAILED(renderer->QueryInterface(IID_DMGLRenderer, gl.PutVoid()))) throw ComError(E_INVALIDARG);
    const auto& t = data_.translation;
    gl->Translated(t[0], t[1], t[2]);
    const AxisAngle rotation = MatrixToAxisAngle(data_.rotation.data());
    const GeoVector3& u = rotation.axis;
    // The angle arrives in radians and goes out in degrees, so pi/2 becomes 90. A HalfTurn always
    // turns 180, and any other kind issues no rotation.
    if (rotation.kind == RotationKind::Axis)
      gl->Rotated(rotation.angle * 180.0 / std::numbers::pi, u.x, u.y, u.z);
    else if (rotation.kind == RotationKind::HalfTurn)
      gl->Rotated(180.0, u.x, u.y, u.z);
  });
}

}  // namespace ov::part
