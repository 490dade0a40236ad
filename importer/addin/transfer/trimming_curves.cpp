/*
 * Reads kernel B-spline curves into TrimmingCurve values whose poles interleave coordinates with
 * an optional weight. It reshapes them by reversal, by splitting order-2 polylines into segments
 * and by mapping 2D parameter poles. It then flattens a loop's curves into parallel tables for the
 * host. SpaceCurve and ParameterCurve share ReadCurve, which fetches the counts, checks them and
 * only then fetches the arrays. Every failure is thrown as KernelCallError with the data
 * interface's IID.
 */
#include "transfer/trimming_curves.h"

#include <algorithm>

#include "kernel/variant_vectors.h"
#include "kernelwriter/kernel_calls.h"
#include "platform/owned_values.h"

namespace ov {

namespace {

// Counts beyond this are taken as broken data rather than a curve.
constexpr LONG kMostCurveValues = 1 << 24;

// The counts size the buffers that ReadCurve allocates, so a zero order, a negative count or a
// count above 2^24 is rejected with E_INVALIDARG before any allocation.
void CheckCounts(LONG order, LONG pole_count, LONG knot_count, const IID& iid) {
  if (order < 1 || pole_count < 0 || knot_count < 0 || pole_count > kMostCurveValues ||
      knot_count > kMostCurveValues)
    throw KernelCallError(E_INVALIDARG, iid);
}

// Interleaves coordinates (coordinate_count per pole) with the weights when there are any.
std::vector<double> WithWeights(const std::vector<double>& coordinates, const std::vector<double>& weights,
                                std::size_t coordinate_count) {
  // Non-rational curves keep their coordinates as they are. Otherwise coordinates (1,0,0, 0,1,0)
  // with weights (1,2) become (1,0,0,1, 0,1,0,2); this needs coordinate_count values per weight,
  // as ReadCurve allocates them.
  if (weights.empty()) return coordinates;
  std::vector<double> poles;
  poles.reserve(coordinates.size() + weights.size());
  for (std::size_t i = 0; i < weights.size(); ++i) {
    poles.insert(poles.end(), coordinates.begin() + static_cast<std::ptrdiff_t>(i * coordinate_count),
                 coordinates.begin() + static_cast<std::ptrdiff_t>((i + 1) * coordinate_count));
    poles.push_back(weights[i]);
  }
  return poles;
}

template <class Data, class Info>
TrimmingCurve ReadCurve(Data& data, LONG coordinate_count, Info&& info) {
  LONG order = 0, pole_count = 0, knot_count = 0;
  BYTE rational = 0, periodic = 0;
  // The info call comes first because its counts size the arrays GetBSplineData fills.
  CheckCall(info(order, pole_count, knot_count, rational, periodic), IidOf<Data>());
  CheckCounts(order, pole_count, knot_count, IidOf<Data>());
  const auto poles_n = static_cast<std::size_t>(pole_count);
  std::vector<double> coordinates(poles_n * static_cast<std::size_t>(coordinate_count));
  // A non-rational curve gets an empty weight buffer and is asked for 0 weights.
  std::vector<double> weights(rational ? poles_n : 0);
  TrimmingCurve curve;
  curve.knots.resize(static_cast<std::size_t>(knot_count));
  CheckCall(data.GetBSplineData(pole_count, knot_count, rational ? pole_count : 0, coordinates.data(),
                                curve.knots.data(), weights.data()),
            IidOf<Data>());
  curve.order = order;
  // The weight counts as one more value per pole, e.g. a rational 2D curve has dimension 3.
  curve.dimension = coordinate_count + (rational ? 1 : 0);
  curve.periodic = periodic ? 1 : 0;
  curve.poles = WithWeights(coordinates, weights, static_cast<std::size_t>(coordinate_count));
  return curve;
}

}  // namespace

TrimmingCurve SpaceCurve(DMBSplineCurve3Data& data) {
  // The lambda adapts the 3D info signature; closed, planar and the extra values are fetched and
  // dropped.
  return ReadCurve(data, 3, [&](LONG& order, LONG& poles, LONG& knots, BYTE& rational, BYTE& periodic) {
    BYTE closed = 0, planar = 0;
    double extra[3] = {};
    return data.GetBSplineInfo(&order, &poles, &knots, &rational, &closed, &periodic, &planar, extra);
  });
}

TrimmingCurve ParameterCurve(DMBSplineCurve2Data& data) {
  return ReadCurve(data, 2, [&](LONG& order, LONG& poles, LONG& knots, BYTE& rational, BYTE& periodic) {
    BYTE closed = 0;
    return data.GetBSplineInfo(&order, &poles, &knots, &rational, &closed, &periodic);
  });
}

// Whole poles of dimension values are swapped from both ends toward the middle, so each weight
// stays with its pole and an odd middle pole stays put. The knots are reversed and each becomes
// first+last-k, keeping the parameter range, e.g. 0,0,2,5,5 becomes 0,0,3,5,5.
void ReverseCurve(TrimmingCurve& curve) {
  const auto stride = static_cast<std::ptrdiff_t>(curve.dimension);
  const std::size_t count = curve.PoleCount();
  for (std::size_t i = 0, j = count; i + 1 < j; ++i, --j)
    std::swap_ranges(curve.poles.begin() + static_cast<std::ptrdiff_t>(i) * stride,
                     curve.poles.begin() + static_cast<std::ptrdiff_t>(i + 1) * stride,
                     curve.poles.begin() + static_cast<std::ptrdiff_t>(j - 1) * stride);
  // With no knots there is no front() or back() to mirror.
  if (curve.knots.empty()) return;
  const double sum = curve.knots.front() + curve.knots.back();
  std::reverse(curve.knots.begin(), curve.knots.end());
  for (double& k : curve.knots) k = sum - k;
}

// The curve is taken by value so the unsplit case can move it straight into the result. n poles
// give n-1 segments, each on 0,0,1,1, and the original knot values are dropped.
std::vector<TrimmingCurve> SplitPolyline(TrimmingCurve curve) {
  std::vector<TrimmingCurve> pieces;
  const std::size_t count = curve.PoleCount();
  if (curve.order != 2 || count <= 2) {
    pieces.push_back(std::move(curve));
    return pieces;
  }
  const auto stride = static_cast<std::ptrdiff_t>(curve.dimension);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    TrimmingCurve piece;
    piece.order = 2;
    piece.dimension = curve.dimension;
    piece.knots = {0.0, 0.0, 1.0, 1.0};
    const auto from = curve.poles.begin() + static_cast<std::ptrdiff_t>(i) * stride;
    piece.poles.assign(from, from + 2 * stride);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

void MapParameterPoles(TrimmingCurve& curve, const GeoTransform2& map) {
  const auto stride = static_cast<std::size_t>(curve.dimension);
  // Only the first two values of each pole are mapped, and any weight after them is kept. A
  // dimension below 2 leaves the poles untouched, and a short final pole is skipped.
  for (std::size_t i = 0; i + 1 < curve.poles.size() && stride >= 2; i += stride) {
    const GeoVector2 uv = Xform2Apply(map, GeoVector2{curve.poles[i], curve.poles[i + 1]});
    curve.poles[i] = uv.x;
    curve.poles[i + 1] = uv.y;
  }
}

// Entry n of each count table describes curve n, and knots and poles are concatenated in the same
// order, so the host can split the flat arrays using the counts.
void TrimmingTables::Append(const TrimmingCurve& curve) {
  orders.push_back(curve.order);
  dimensions.push_back(curve.dimension);
  periodic.push_back(curve.periodic);
  knot_counts.push_back(static_cast<LONG>(curve.knots.size()));
  pole_counts.push_back(static_cast<LONG>(curve.PoleCount()));
  knots.insert(knots.end(), curve.knots.begin(), curve.knots.end());
  poles.insert(poles.end(), curve.poles.begin(), curve.poles.end());
}

// All seven tables become variants before the single host call, and Count() supplies the number of
// curves.
HRESULT AddTrimmingLoop(HostSurface& host, const TrimmingTables& tables, VARIANT_BOOL* accepted) {
  OwnedVariant orders, dimensions, periodic, knot_counts, pole_counts, knots, poles;
  LongsToVariant(tables.orders, orders.Put());
  LongsToVariant(tables.dimensions, dimensions.Put());
  LongsToVariant(tables.periodic, periodic.Put());
  LongsToVariant(tables.knot_counts, knot_counts.Put());
  LongsToVariant(tables.pole_counts, pole_counts.Put());
  DoublesToVariant(tables.knots, knots.Put());
  DoublesToVariant(tables.poles, poles.Put());
  return host.AddTrimmingLoop(tables.Count(), orders.get(), dimensions.get(), periodic.get(), knot_counts.get(),
                              pole_counts.get(), knots.get(), poles.get(), accepted);
}

}  // namespace ov
