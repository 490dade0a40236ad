#pragma once
// A surface made ready for many points: its frame worked out once, and the
// box its points over a (u, v) rectangle cannot leave.
#include "host/trim_geometry.h"
#include "vector_math.h"

namespace ov::host {

// A B-spline surface's orders, pole counts and values per pole, from its header.
struct SurfaceGrid {
  int uOrder = 0, vOrder = 0;
  std::size_t uCount = 0, vCount = 0, stride = 3;
};

class SurfaceMap {
 public:
  explicit SurfaceMap(const Surface& surface);

  // The same point as SurfacePoint(surface, u, v), to the last bit.
  Xyz At(double u, double v) const;

  // A box holding every point of the surface over u in [u0, u1], v in
  // [v0, v1]: the plane's image of the rectangle, a revolution's circles at
  // their widest, or the poles that the B-spline's spans there blend.
  Extent Bound(double u0, double u1, double v0, double v1) const;

  const Surface& surface() const { return surface_; }

 private:
  const Surface& surface_;
  Xyz u_{}, v_{};  // a plane's U and V
  Xyz axis_{};     // a revolution's unit axis
  SurfaceGrid grid_;
};

}  // namespace ov::host
