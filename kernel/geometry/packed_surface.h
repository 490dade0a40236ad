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
#include <cstddef>
#include <cstdint>
#include <span>

#include "bspline_surface.h"
#include "packed_store.h"

namespace ov::geometry {

// What a surface's store holds: the counts and degrees of poles and whether
// the weights are the shared ones, behind the room.
struct PackedSurfaceCounts {
  std::int32_t nu = 0;
  std::int32_t nv = 0;
  std::int32_t du = 0;
  std::int32_t dv = 0;
  bool sharedOnes = false;

  std::size_t Poles() const { return std::size_t(nu) * std::size_t(nv); }
  std::size_t KnotsU() const { return Poles() == 0 ? 0 : std::size_t(nu) + std::size_t(du) + 1; }
  std::size_t KnotsV() const { return Poles() == 0 ? 0 : std::size_t(nv) + std::size_t(dv) + 1; }
  PackedShape Shape() const { return {Poles(), KnotsU() + KnotsV(), sharedOnes}; }
};

class PackedSurface {
 public:
  static constexpr std::size_t kRoom = 4 * sizeof(GeoVector3) + 8 * sizeof(double);

  // The poles and knots in the storage, ready to be filled (values unset).
  struct Arrays {
    std::span<GeoVector3> poles;
    std::span<double> knotsU;
    std::span<double> knotsV;
  };

  // Drops the arrays and makes room for nu x nv poles of degrees du and dv
  // (counts that passed the refusals), taking their weights: nu nv of them,
  // or none for weights all 1. No poles: no room, counts and degrees 0. The
  // flags stay.
  Arrays Reset(std::int32_t nu, std::int32_t nv, std::int32_t du, std::int32_t dv,
               std::span<const double> weights) {
    if (nu <= 0 || nv <= 0) {
      store_.Clear();
      return {};
    }
    const Store::Arrays made = store_.Reset({nu, nv, du, dv}, weights);
    const std::size_t knotsU = store_.Held().KnotsU();
    return {made.poles, made.knots.first(knotsU), made.knots.subspan(knotsU)};
  }

  // A new surface holds no data: no poles, counts and degrees 0, flags 0. A
  // surface moved from holds no data (its flags stay).
  bool Empty() const { return store_.Held().Poles() == 0; }
  std::int32_t Nu() const { return store_.Held().nu; }
  std::int32_t Nv() const { return store_.Held().nv; }
  std::int32_t Du() const { return store_.Held().du; }
  std::int32_t Dv() const { return store_.Held().dv; }
  std::span<const GeoVector3> Poles() const { return store_.Poles(); }
  std::span<const double> KnotsU() const { return store_.Knots().first(store_.Held().KnotsU()); }
  std::span<const double> KnotsV() const { return store_.Knots().subspan(store_.Held().KnotsU()); }
  std::span<const double> Weights() const { return store_.Weights(); }

  operator BSplineSurfaceView() const { return {Poles(), KnotsU(), KnotsV(), Weights(), Nu(), Nv(), Du(), Dv()}; }

  // Stored as set and never computed with.
  std::int32_t planar = 0;
  std::int32_t closedU = 0;
  std::int32_t closedV = 0;
  std::int32_t secondFlag = 0;  // no operation sets it; records keep it
  std::int32_t periodicU = 0;
  std::int32_t periodicV = 0;

 private:
  // Copied and moved member by member: the flags as they are, the values and
  // counts by the store (a store moved from holds none).
  using Store = PackedStore<GeoVector3, kRoom, PackedSurfaceCounts>;
  Store store_;
};

}  // namespace ov::geometry
