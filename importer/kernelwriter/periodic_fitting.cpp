/*
 * Works out which map carries a face loop's 2D trimming ends onto the (u, v) of a periodic
 * surface. Measure walks the half-edges that have a 3D curve. It places each vertex's surface
 * parameters on its edge's side of the seam through SeamAwareSurfaceParams, and keeps the
 * half-edges with the largest u and v spans as references. FitLoopToPeriodicSurface runs the
 * box-based measure first and the range-based one, built on LoopURangeOnSurface, only after a
 * negative status. It then turns the references into a base map and tries its four sign variants
 * through TransformFitsLoop, which measures again with the map applied.
 */
#include "periodic_fitting.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/geo_constants.h"

namespace ov {
namespace {

// Parameter differences at or below this count as none.
constexpr double kParamEpsilon = 1e-6;

bool Near(double a, double b) { return std::fabs(a - b) <= kParamEpsilon; }

// Which side of one periodic coordinate's seam a value lies on: 1 near the
// period's start, 2 near its end, 0 neither (for a curve point: exactly halfway).
int SeamSide(double value, double start, double period, double t) {
  // Example: start 0, period 2 pi, t 1e-3; a value of 6.2828 lies within t of 2 pi and gives 2.
  if (std::fabs(value - start) < t) return 1;
  if (std::fabs(value - start - period) < t) return 2;
  return 0;
}

int CurveSide(double value, double start, double period) {
  const double half = start + period / 2.0;
  // A sample within kParamEpsilon of the half period gives 0, which never equals side 1 or 2, so
  // the vertex value is moved to the other end of the period.
  if (std::fabs(value - half) <= kParamEpsilon) return 0;
  return value < half ? 1 : 2;
}

// One coordinate of SeamAwareSurfaceParams. sample is that coordinate of the
// curve point inside the end the vertex lies at, or null when it lies at neither.
double SeamAwareCoordinate(double value, double start, double period, const double* sample, double t) {
  if (period <= 0.0 || !sample) return value;
  const int side = SeamSide(value, start, period, t);
  if (side == 0) return value;
  // The curve runs on the vertex's own side, so the projection already fits.
  if (CurveSide(*sample, start, period) == side) return value;
  // Example: start 0, period 2 pi, value 1e-5 (side 1) and a sample at 6.2 (side 2) give 2 pi; a
  // value near 2 pi with a sample near 0 gives 0.
  return std::fabs(value - start) < t ? start + period : start;
}

// The second measure's seam rule: a value outside the loop's own u range is
// moved to the seam side the range reaches.
double PlaceInRange(double u, const LoopURange& range) {
  // Example: range [3, 2 pi] and u = 1e-4, below its min, give 2 pi; range [0, 3] and u = 6.28,
  // above its max, give 0.
  if (u < range.min && Near(range.max, kTwoPi)) return kTwoPi;
  if (u > range.max && Near(range.min, 0.0)) return 0.0;
  return u;
}

GeoBox2 MappedBox(const GeoBox2& box, const AxisMap2* map) {
  if (!map) return box;
  return GeoBox2::FromPoints(map->Apply(box.Min()), map->Apply(box.Max()));
}

LoopFitMeasure Measure(std::span<const FitCoedge> loop, const FitSurface& surface, double t, const AxisMap2* map,
                       bool in_range) {
  LoopFitMeasure m;
  const GeoBox2 box = MappedBox(surface.box, map);
  // The first measure never reads range, so it keeps LoopURange's sentinels there.
  const LoopURange range = in_range ? LoopURangeOnSurface(loop, t) : LoopURange{};
  for (const FitCoedge& c : loop) {
    if (!c.has_curve) continue;
    GeoVector2 A = SeamAwareSurfaceParams(c.start, c.start_params, c, surface.periods, t);
    GeoVector2 B = SeamAwareSurfaceParams(c.end, c.end_params, c, surface.periods, t);
    const GeoVector2 a = map ? map->Apply(c.a) : c.a;
    const GeoVector2 b = map ? map->Apply(c.b) : c.b;
    // The swap comes after the seam placement, which works on the edge's own S and E, so that A
    // and B pair with the half-edge's a and b.
    if (c.reversed) std::swap(A, B);
    if (in_range) {
      A.x = PlaceInRange(A.x, range);
      B.x = PlaceInRange(B.x, range);
    } else if (OnSeam(A.x, t) && OnSeam(B.x, t)) {
      if (Near(a.x, box.Min().x) && Near(b.x, box.Min().x)) {
        A.x = B.x = 0.0;
      } else if (Near(a.x, box.Max().x) && Near(b.x, box.Max().x)) {
        A.x = B.x = kTwoPi;
      } else {
        m.status = std::min(m.status, -1);
      }
    }
    const double u_span = std::fabs(B.x - A.x);
    const double v_span = std::fabs(B.y - A.y);
    // Example with t 1e-3: a u span of 3.2 exceeds pi + t and fails; std::min keeps the most
    // negative status seen.
    if (u_span > kPi + t) m.status = std::min(m.status, in_range ? -3 : -2);
    // The strict comparison leaves ties with the earliest half-edge.
    if (u_span > m.u_span) {
      m.u_span = u_span;
      m.u_ref_a3 = A, m.u_ref_b3 = B, m.u_ref_a2 = a, m.u_ref_b2 = b;
    }
    if (v_span > m.v_span) {
      m.v_span = v_span;
      m.v_ref_a3 = A, m.v_ref_b3 = B, m.v_ref_a2 = a, m.v_ref_b2 = b;
    }
    // With a map given, a and b are already mapped, so these maxima show how far the map misses.
    m.u_mismatch = std::max({m.u_mismatch, std::fabs(a.x - A.x), std::fabs(b.x - B.x)});
    m.v_mismatch = std::max({m.v_mismatch, std::fabs(a.y - A.y), std::fabs(b.y - B.y)});
  }
  return m;
}

// Step 3 of the fit: scales and offsets from the references; the number of
// them that differ from the identity.
int MapFromReferences(const LoopFitMeasure& m, AxisMap2& map) {
  int count = 0;
  const auto scale = [&count](double span, double a2, double b2, double a3, double b3, double& out) {
    const double d2 = b2 - a2;
    const double d3 = b3 - a3;
    // The scale is skipped for a zero span, for a zero 2D difference, which would divide by zero,
    // or when both differences already match. Example: a2 from 0 to 1 and a3 from 0 to pi give a
    // scale of pi.
    if (span > 0.0 && std::fabs(d2) > kParamEpsilon && std::fabs(d3 - d2) > kParamEpsilon) {
      out = d3 / d2;
      ++count;
    }
  };
  scale(m.u_span, m.u_ref_a2.x, m.u_ref_b2.x, m.u_ref_a3.x, m.u_ref_b3.x, map.scale.x);
  scale(m.v_span, m.v_ref_a2.y, m.v_ref_b2.y, m.v_ref_a3.y, m.v_ref_b3.y, map.scale.y);
  // The offsets come from the reference's start only: from is its 2D start and to its surface
  // start.
  if (std::fabs(m.u_ref_a3.x - m.u_ref_a2.x) > kParamEpsilon) {
    map.from.x = m.u_ref_a2.x;
    map.to.x = m.u_ref_a3.x;
    ++count;
  }
  if (std::fabs(m.v_ref_a3.y - m.v_ref_a2.y) > kParamEpsilon) {
    map.from.y = m.v_ref_a2.y;
    map.to.y = m.v_ref_a3.y;
    ++count;
  }
  return count;
}

}  // namespace

bool OnSeam(double u, double t) { return std::fabs(u) < t || std::fabs(u - kTwoPi) < t; }

GeoVector2 SeamAwareSurfaceParams(const GeoVector3& point, const GeoVector2& params, const FitCoedge& coedge,
                                  const SurfacePeriods& periods, double t) {
  const GeoVector2* sample = nullptr;
  // When a vertex lies within t of both curve ends, the start is checked first and wins.
  if (Length3(Sub3(point, coedge.curve_start)) < t) {
    sample = &coedge.near_start_params;
  } else if (Length3(Sub3(point, coedge.curve_end)) < t) {
    sample = &coedge.near_end_params;
  }
  return {SeamAwareCoordinate(params.x, periods.u_start, periods.u_period, sample ? &sample->x : nullptr, t),
          SeamAwareCoordinate(params.y, periods.v_start, periods.v_period, sample ? &sample->y : nullptr, t)};
}

LoopURange LoopURangeOnSurface(std::span<const FitCoedge> loop, double t) {
  LoopURange range;
  const auto take = [&range](double u) {
    range.min = std::min(range.min, u);
    range.max = std::max(range.max, u);
  };
  // The middle's half of the turn picks the seam value: below pi gives 0, otherwise 2 pi.
  const auto seam_side_of = [](double middle) { return middle < kPi ? 0.0 : kTwoPi; };
  for (const FitCoedge& c : loop) {
    if (!c.has_curve) continue;
    double start = c.start_params.x;
    double end = c.end_params.x;
    const double middle = c.middle_params.x;
    const bool start_on_seam = OnSeam(start, t);
    const bool end_on_seam = OnSeam(end, t);
    // Example: start 0, middle 5, end 6 make start 2 pi, so the range becomes [5, 2 pi] rather
    // than [0, 6]. When both ends are on the seam, both are kept as they are.
    if (!OnSeam(middle, t)) {
      if (!start_on_seam && end_on_seam) end = seam_side_of(middle);
      if (start_on_seam && !end_on_seam) start = seam_side_of(middle);
    } else if (start_on_seam || end_on_seam) {
      // With its middle on the seam and an end there too, the edge cannot tell a side and is left
      // out.
      continue;
    }
    take(start);
    take(middle);
    take(end);
  }
  // Without any taken value the sentinels stay, and under them PlaceInRange changes no u.
  return range;
}

LoopFitMeasure MeasureLoopFit(std::span<const FitCoedge> loop, const FitSurface& surface, double t,
                              const AxisMap2* map) {
  return Measure(loop, surface, t, map, false);
}

LoopFitMeasure MeasureLoopFitInRange(std::span<const FitCoedge> loop, const FitSurface& surface, double t,
                                     const AxisMap2* map) {
  return Measure(loop, surface, t, map, true);
}

bool TransformFitsLoop(std::span<const FitCoedge> loop, const FitSurface& surface, const AxisMap2& map, double t) {
  LoopFitMeasure m = MeasureLoopFit(loop, surface, t, &map);
  if (m.status < 0) m = MeasureLoopFitInRange(loop, surface, t, &map);
  // The status of the final measure is not checked; only the mismatches decide.
  return m.u_mismatch < t && m.v_mismatch < t;
}

FitDecision FitLoopToPeriodicSurface(std::span<const FitCoedge> loop, const FitSurface& surface,
                                     double loop_tolerance, double t) {
  FitDecision decision;
  // A loop whose own gaps exceed t is not measured at all.
  if (loop_tolerance > t) {
    decision.outcome = FitOutcome::kToleranceTooLarge;
    return decision;
  }
  LoopFitMeasure m = MeasureLoopFit(loop, surface, t, nullptr);
  if (m.status < 0) m = MeasureLoopFitInRange(loop, surface, t, nullptr);
  if (m.status < 0) {
    decision.outcome = FitOutcome::kFailed;
    return decision;
  }
  AxisMap2 base;
  // A count of zero leaves the default outcome, kNothingToMap.
  if (MapFromReferences(m, base) == 0) return decision;
  // The first candidate that fits is returned, so the sign order sets the preference.
  for (const GeoVector2 signs : {GeoVector2{1, 1}, GeoVector2{1, -1}, GeoVector2{-1, 1}, GeoVector2{-1, -1}}) {
    AxisMap2 candidate = base;
    candidate.scale = {signs.x * base.scale.x, signs.y * base.scale.y};
    if (TransformFitsLoop(loop, surface, candidate, t)) {
      decision.outcome = FitOutcome::kMapped;
      decision.map = candidate;
      return decision;
    }
  }
  decision.outcome = FitOutcome::kFailed;
  return decision;
}

}  // namespace ov
