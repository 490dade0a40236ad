#pragma once
// The data of a NURBS surface object: poles, both knot vectors and the
// weights in one place beside the counts, degrees and stored flags. An
// imported model holds a surface a face, most of them planes set as bilinear
// 2 x 2 patches whose arrays (192 bytes) took four blocks of their own, each
// with its header and rounding, behind four vectors' bookkeeping.
//
// The values lie in a PackedStore (packed_store.h): up to kRoom bytes in the
// surface itself, so in its object's own slot. A bilinear patch's poles and
// knots (160 bytes) take no block at all. The knot counts are never stored: a
// surface with poles has nu + du + 1 and nv + dv + 1 knots (the setter and
// the record reader hold to it), one without has none; the store holds the U
// knots, then the V knots. Weights that are all 1 are not stored for up to
// kPackedSharedOnes poles.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "bspline_surface.h"
#include "packed_store.h"

namespace ov::geometry {

class PackedSurface {
 public:
  static constexpr std::size_t kRoom = 4 * sizeof(GeoVector3) + 8 * sizeof(double);

  // The poles and knots in the storage, ready to be filled (values unset).
  struct Arrays {
    std::span<GeoVector3> poles;
    std::span<double> knotsU;
    std::span<double> knotsV;
  };

  PackedSurface() = default;
  ~PackedSurface() { Drop(); }
  PackedSurface(const PackedSurface& other) { *this = other; }
  // A surface moved from holds no data (its flags stay).
  PackedSurface(PackedSurface&& other) noexcept { *this = std::move(other); }
  PackedSurface& operator=(PackedSurface&& other) noexcept {
    if (this == &other) return *this;
    Drop();
    store_.TakeFrom(other.store_);
    nu_ = std::exchange(other.nu_, 0);
    nv_ = std::exchange(other.nv_, 0);
    du_ = std::exchange(other.du_, 0);
    dv_ = std::exchange(other.dv_, 0);
    sharedOnes_ = std::exchange(other.sharedOnes_, false);
    CopyFlags(other);
    return *this;
  }
  PackedSurface& operator=(const PackedSurface& other) {
    if (this == &other) return *this;
    const Arrays to = Reset(other.nu_, other.nv_, other.du_, other.dv_, other.Weights());
    std::ranges::copy(other.Poles(), to.poles.begin());
    std::ranges::copy(other.KnotsU(), to.knotsU.begin());
    std::ranges::copy(other.KnotsV(), to.knotsV.begin());
    CopyFlags(other);
    return *this;
  }

  // Drops the arrays and makes room for nu x nv poles of degrees du and dv
  // (counts that passed the refusals), taking their weights: nu nv of them,
  // or none for weights all 1. No poles: no room, counts and degrees 0. The
  // flags stay.
  Arrays Reset(std::int32_t nu, std::int32_t nv, std::int32_t du, std::int32_t dv,
               std::span<const double> weights) {
    Drop();
    if (nu <= 0 || nv <= 0) return {};
    const std::size_t knotsU = std::size_t(nu) + std::size_t(du) + 1;
    const std::size_t knotsV = std::size_t(nv) + std::size_t(dv) + 1;
    const PackedShape shape = Store::ShapeOf(std::size_t(nu) * std::size_t(nv), knotsU + knotsV, weights);
    const Store::Arrays made = store_.Make(shape, weights);  // a failed allocation leaves the surface empty
    nu_ = nu, nv_ = nv, du_ = du, dv_ = dv;
    sharedOnes_ = shape.sharedOnes;
    return {made.poles, made.knots.first(knotsU), made.knots.subspan(knotsU)};
  }

  // A new surface holds no data: no poles, counts and degrees 0, flags 0.
  bool Empty() const { return Count() == 0; }
  std::int32_t Nu() const { return nu_; }
  std::int32_t Nv() const { return nv_; }
  std::int32_t Du() const { return du_; }
  std::int32_t Dv() const { return dv_; }
  std::span<const GeoVector3> Poles() const { return store_.Poles(Shape()); }
  std::span<const double> KnotsU() const { return store_.Knots(Shape()).first(KnotCountU()); }
  std::span<const double> KnotsV() const { return store_.Knots(Shape()).subspan(KnotCountU()); }
  std::span<const double> Weights() const { return store_.Weights(Shape()); }

  operator BSplineSurfaceView() const { return {Poles(), KnotsU(), KnotsV(), Weights(), nu_, nv_, du_, dv_}; }

  // Stored as set and never computed with.
  std::int32_t planar = 0;
  std::int32_t closedU = 0;
  std::int32_t closedV = 0;
  std::int32_t secondFlag = 0;  // no operation sets it; records keep it
  std::int32_t periodicU = 0;
  std::int32_t periodicV = 0;

 private:
  using Store = PackedStore<GeoVector3, kRoom>;

  void CopyFlags(const PackedSurface& other) {
    planar = other.planar;
    closedU = other.closedU;
    closedV = other.closedV;
    secondFlag = other.secondFlag;
    periodicU = other.periodicU;
    periodicV = other.periodicV;
  }
  std::size_t Count() const { return std::size_t(nu_) * std::size_t(nv_); }
  std::size_t KnotCountU() const { return Count() == 0 ? 0 : std::size_t(nu_) + std::size_t(du_) + 1; }
  std::size_t KnotCountV() const { return Count() == 0 ? 0 : std::size_t(nv_) + std::size_t(dv_) + 1; }
  PackedShape Shape() const { return {Count(), KnotCountU() + KnotCountV(), sharedOnes_}; }
  // Lets go of the values: no data after (the flags stay).
  void Drop() {
    store_.Free(Shape());
    nu_ = nv_ = du_ = dv_ = 0;
    sharedOnes_ = false;
  }

  Store store_;
  std::int32_t nu_ = 0;
  std::int32_t nv_ = 0;
  std::int32_t du_ = 0;
  std::int32_t dv_ = 0;
  bool sharedOnes_ = false;  // the weights are the shared ones, not stored
};

}  // namespace ov::geometry
