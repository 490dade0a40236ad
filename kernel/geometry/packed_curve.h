#pragma once
// The data of a NURBS curve object: poles, knots and weights in one place
// beside the degree and the stored flags. An imported model holds hundreds of
// thousands of curves, most of them two-pole pcurves whose arrays are smaller
// than three vectors' bookkeeping and three blocks' headers.
//
// The values lie in a PackedStore (packed_store.h): up to kRoom bytes in the
// curve itself, so in its object's own block. A straight pcurve (two poles,
// four knots: 64 bytes) takes one block where it took two, and the second
// block's header and rounding (16 bytes a curve) are gone. A class whose
// curves are seldom that small (the 3D curve) keeps a room of one pointer.
//
// The knot count is never stored: a curve with poles has n + degree + 1
// knots (the setters and the record reader hold to it), one without has none.
// Weights that are all 1, as those of every curve set as not rational, are
// not stored either for up to kPackedSharedOnes poles.
#include <cstddef>
#include <cstdint>
#include <span>

#include "bspline_curve.h"
#include "packed_store.h"

namespace ov::geometry {

// The room a curve has for its values in itself: in 2D, where nearly every
// curve of an import is a straight pcurve, that curve's 64 bytes; in 3D a
// pointer's, as straight edges there are lines, not NURBS curves.
template <class Point>
inline constexpr std::size_t kCurveRoom = sizeof(std::byte*);
template <>
inline constexpr std::size_t kCurveRoom<GeoVector2> = 2 * sizeof(GeoVector2) + 4 * sizeof(double);

// What a curve's store holds: poles, the degree and whether the weights are
// the shared ones, in one 8-byte word behind the room.
struct PackedCurveCounts {
  std::int32_t poles = 0;
  std::int16_t degree = 0;
  bool sharedOnes = false;

  PackedShape Shape() const {
    const std::size_t n = static_cast<std::size_t>(poles);
    return {n, n == 0 ? 0 : n + static_cast<std::size_t>(degree) + 1, sharedOnes};
  }
};

template <class Point, std::size_t kRoom = kCurveRoom<Point>>
class PackedCurve {
  using Store = PackedStore<Point, kRoom, PackedCurveCounts>;

 public:
  // The poles and knots in the storage, ready to be filled (values unset).
  using Arrays = typename Store::Arrays;

  // Drops the arrays and makes room for poleCount poles of a curve of the
  // degree (at most 29), taking its weights: poleCount of them, or none for
  // weights all 1. No room and degree 0 for no poles. The flags stay.
  Arrays Reset(int poleCount, std::int32_t degree, std::span<const double> weights) {
    if (poleCount <= 0) {
      store_.Clear();
      return {};
    }
    return store_.Reset({poleCount, static_cast<std::int16_t>(degree)}, weights);
  }

  // A new curve holds no data: no poles, degree 0, every flag 0. A curve
  // moved from holds no data (its flags stay).
  bool Empty() const { return PoleCount() == 0; }
  int PoleCount() const { return store_.Held().poles; }
  std::int32_t Degree() const { return store_.Held().degree; }
  std::span<const Point> Poles() const { return store_.Poles(); }
  std::span<const double> Knots() const { return store_.Knots(); }
  std::span<const double> Weights() const { return store_.Weights(); }
  double FirstKnot() const { return Knots().front(); }
  double LastKnot() const { return Knots().back(); }

  operator BSplineCurveView<Point>() const { return {Poles(), Knots(), Weights(), Degree()}; }

  std::int32_t planar = 0;  // 3D only; stored as set, never computed with
  std::int32_t closed = 0;  // stored as set, never computed with
  // No operation sets it and nothing computes with it; records keep it.
  std::int32_t secondFlag = 0;
  std::int32_t periodic = 0;  // only GetPeriodicity reads it

 private:
  // Copied and moved member by member: the flags as they are, the values and
  // counts by the store (a store moved from holds none).
  Store store_;
};

}  // namespace ov::geometry
