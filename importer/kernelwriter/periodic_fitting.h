#pragma once
// Fitting the 2D trimming curves of a face's first loop into the parameters of
// a periodic kernel surface (a cylinder or a cone): the neutral model's 2D
// curves may run over another scale or origin than the kernel's (angle,
// height) parameters, and the loop decides which map carries them across.
// Plain data: the kernel writer gathers what one loop needs through the D&M
// interfaces (FitCoedge) and applies the decision itself.
//
// Shorthand:
//   (u, v)  surface parameters; u is an angle whose seam lies at u = 0 and
//           u = 2 pi. A u is on the seam when |u| < t or |u - 2 pi| < t.
//   S, E    the positions of an edge's start and end vertex.
//   A, B    the surface parameters of where a half-edge starts and ends in 3D
//           (S and E seen from the side of the seam its edge runs on,
//           exchanged for a reversed half-edge).
//   a, b    where the half-edge's 2D curve starts and ends.
//   t       the pass tolerance.
//
// The measure walks the half-edges whose edge has a 3D curve and keeps the
// largest u span |B.u - A.u| and v span with their A, B, a, b (the u and the
// v reference). Its status: 1 consistent, -1 an edge along the seam whose side
// cannot be told, -2 an edge spanning more than pi + t in u (first measure),
// -3 the same in the second measure, which decides the seam side from the
// loop's own u range instead of the face box.
//
// The fit, FitLoopToPeriodicSurface:
//   1. skip when the loop's own tolerance exceeds t;
//   2. first measure; when it fails, the second; when that fails too, fail;
//   3. scales su = (B.u - A.u) / (b.u - a.u) and sv likewise from the
//      references, offsets K = (a.u, a.v) and L = (A.u, A.v) where they differ;
//      none of them: nothing to map;
//   4. the first of the maps p -> L + diag(+-su, +-sv) (p - K), in the sign
//      order (+,+), (+,-), (-,+), (-,-), under which every half-edge's a and b
//      land within t of A and B; none: fail.
#include <span>

#include "kernel/geo_box.h"
#include "kernel/geo_vector.h"

namespace ov {

struct SurfacePeriods {
  double u_period = 0.0;  // 0: not periodic in u
  double u_start = 0.0;
  double v_period = 0.0;
  double v_start = 0.0;
};

// What the fit needs of one half-edge of the loop, in loop order.
struct FitCoedge {
  bool has_curve = false;  // the edge has a 3D curve; the measures pass over the others
  bool reversed = false;
  GeoVector3 start;                // S
  GeoVector3 end;                  // E
  GeoVector2 start_params;         // the surface's parameters of S
  GeoVector2 end_params;           // ... of E
  GeoVector3 curve_start;          // the edge curve's end points
  GeoVector3 curve_end;
  // The surface's parameters of the curve's points 1e-6 inside its start and
  // inside its end (in the direction of its range), and at its middle.
  GeoVector2 near_start_params;
  GeoVector2 near_end_params;
  GeoVector2 middle_params;
  GeoVector2 a;  // the 2D curve at the start of its range
  GeoVector2 b;  // ... at its end
};

struct FitSurface {
  SurfacePeriods periods;
  GeoBox2 box;  // the face's (u, v) box
};

// p -> to + scale (p - from), coordinate by coordinate.
struct AxisMap2 {
  GeoVector2 from;
  GeoVector2 scale{1.0, 1.0};
  GeoVector2 to;

  GeoVector2 Apply(const GeoVector2& p) const {
    return {to.x + scale.x * (p.x - from.x), to.y + scale.y * (p.y - from.y)};
  }
};

struct LoopURange {
  double min = 10000.0;
  double max = -10000.0;
};

struct LoopFitMeasure {
  int status = 1;
  double u_span = 0.0;
  double v_span = 0.0;
  // A, B, a, b of the half-edge with the largest u span, and of the one with
  // the largest v span (zero when no span is above 0).
  GeoVector2 u_ref_a3, u_ref_b3, u_ref_a2, u_ref_b2;
  GeoVector2 v_ref_a3, v_ref_b3, v_ref_a2, v_ref_b2;
  double u_mismatch = 0.0;  // the largest |a.u - A.u|, |b.u - B.u|
  double v_mismatch = 0.0;
};

enum class FitOutcome {
  kNothingToMap,       // the 2D curves already run in the surface's parameters
  kMapped,             // map carries them there
  kFailed,             // no consistent map was found
  kToleranceTooLarge,  // the loop's gaps exceed t; not measured
};

struct FitDecision {
  FitOutcome outcome = FitOutcome::kNothingToMap;
  AxisMap2 map;
};

// u on the seam of a 2 pi period: |u| < t or |u - 2 pi| < t.
bool OnSeam(double u, double t);

// The surface parameters of an edge's vertex (point, with params its plain
// projection), moved across the seam to the side its edge runs on: a
// parameter within t of a period's start or end is compared with the curve's
// point just inside the nearer curve end.
GeoVector2 SeamAwareSurfaceParams(const GeoVector3& point, const GeoVector2& params, const FitCoedge& coedge,
                                  const SurfacePeriods& periods, double t);

// The u range the loop covers on the surface, seam values placed on the side
// of their neighbours.
LoopURange LoopURangeOnSurface(std::span<const FitCoedge> loop, double t);

// The first measure (seam side from the face box), with the 2D ends and the
// box mapped by map when one is given.
LoopFitMeasure MeasureLoopFit(std::span<const FitCoedge> loop, const FitSurface& surface, double t,
                              const AxisMap2* map);
// The second measure (seam side from the loop's own u range).
LoopFitMeasure MeasureLoopFitInRange(std::span<const FitCoedge> loop, const FitSurface& surface, double t,
                                     const AxisMap2* map);

// Whether the map brings every 2D end within t of its surface parameters.
bool TransformFitsLoop(std::span<const FitCoedge> loop, const FitSurface& surface, const AxisMap2& map, double t);

FitDecision FitLoopToPeriodicSurface(std::span<const FitCoedge> loop, const FitSurface& surface,
                                     double loop_tolerance, double t);

}  // namespace ov
