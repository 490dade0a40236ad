/*
 * Gathers each loop's data from its kernel objects through the D&M query interfaces, hands it to
 * the chaining and fitting algorithms, and writes their decisions back as half-edge senses and
 * transformed 2D curves. CoedgesOf and ChainDataOf clear and refill the room's shared lists, so a
 * list returned by one call is overwritten by the next call that refills it. RunPeriodicFitPass
 * transforms the face's 2D curves before it rebuilds the chain, so the chain it checks reads the
 * half-edges' current reversal. TransformFacePCurves maps every loop of a face, not only the one
 * the pass was run for.
 */
#include "loop_passes.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "coedge_chaining.h"
#include "periodic_fitting.h"
#include "topology_building.h"

namespace ov {
namespace {

// Parameter step from a curve's end towards its inside where its side of a
// seam is sampled.
constexpr double kSeamSampleStep = 1e-6;

// The loop's coedges into the room's list, in order.
const std::vector<const CoedgeRecord*>& CoedgesOf(const LoopRecord& loop, LoopPassRoom& room) {
  // The room outlives the loop, so without the clear the previous loop's coedges would still lead
  // the list.
  room.coedges.clear();
  loop.coedges.ForEach([&room](const CoedgeRecord* coedge) { room.coedges.push_back(coedge); });
  return room.coedges;
}

// Pulls one item at a time until Next returns anything but S_OK (S_FALSE at the end) or fetches
// nothing; a null enumerator yields an empty list.
std::vector<ComPtr<IUnknown>> Drain(IEnumUnknown* items) {
  std::vector<ComPtr<IUnknown>> result;
  while (items) {
    ComPtr<IUnknown> item;
    ULONG fetched = 0;
    const HRESULT hr = CheckCall(items->Next(1, item.Put(), &fetched));
    if (hr != S_OK || fetched != 1) break;
    result.push_back(item);
  }
  return result;
}

ComPtr<DMFaceTopology> FaceOf(const LoopRecord& loop) {
  ComPtr<DMFaceTopology> face;
  CheckCall(Use(QueryKernel<DMLoopTopology>(loop.loop))->GetFace(face.Put()), IID_DMLoopTopology);
  return face;
}

// Planes and B-spline surfaces need neither pass.
bool OnAnalyticCurvedSurface(IUnknown* face) {
  // A face that exposes neither data interface counts as analytic and curved.
  return !QueryKernel<DMBSplineSurfaceData>(face) && !QueryKernel<DMPlaneData>(face);
}

ChainCoedge ChainDataOf(const CoedgeRecord& coedge) {
  IUnknown* edge = Use(Deref(coedge.edge).edge);
  return {EdgeStartPoint(edge), EdgeEndPoint(edge), IsReversed(Use(coedge.hedge)), false};
}

std::vector<ChainCoedge>& ChainDataOf(const std::vector<const CoedgeRecord*>& coedges, LoopPassRoom& room) {
  room.chain.clear();
  for (const CoedgeRecord* coedge : coedges) room.chain.push_back(ChainDataOf(*coedge));
  return room.chain;
}

void ApplySenses(const std::vector<const CoedgeRecord*>& coedges, const std::vector<ChainCoedge>& chain) {
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    // Index i of coedges and chain is the same coedge, since ChainDataOf built the chain from
    // coedges in order. Only entries the chaining marked are written, as -1 when reversed and 1
    // otherwise.
    if (chain[i].sense_set) CheckCall(coedges[i]->hedge->SetSense(chain[i].reversed ? -1 : 1), IID_IOVHEdge);
  }
}

// The 2D curve's points at the start and the end of its range.
void PCurveEnds(IUnknown* hedge, GeoVector2& start, GeoVector2& end) {
  const ComPtr<DMCurve2Eval> curve = QueryKernel<DMCurve2Eval>(hedge);
  double range[2] = {};
  CheckCall(Use(curve)->GetParamRange(&range[0], &range[1]));
  GeoVector2 points[2];
  // Both ends of the range are evaluated in one call; the points land as consecutive (x, y) pairs.
  CheckCall(curve->ParamsToPoints(2, range, &points[0].x));
  start = points[0];
  end = points[1];
}

FitCoedge FitDataOf(const CoedgeRecord& coedge, DMSurfaceEval* surface) {
  FitCoedge fit;
  const EdgeRecord& edge = Deref(coedge.edge);
  const ChainCoedge ends = ChainDataOf(coedge);
  fit.start = ends.start;
  fit.end = ends.end;
  fit.reversed = ends.reversed;
  fit.has_curve = static_cast<bool>(edge.curve);
  if (!fit.has_curve) return fit;
  // The edge's own range bounds its curve: kernel lines are unbounded (they
  // have no end points or range of their own) and a circle's range is its
  // whole turn, whose ends and middle need not lie on the edge at all.
  DMCurve3Eval* curve = edge.curve.get();
  const double t0 = edge.range_start;
  const double t1 = edge.range_end;
  // The step takes the sign of the range's direction, so both near-end samples fall inside it: t0
  // = 2, t1 = 1 gives -1e-6 and samples 1.999999 and 1.000001.
  const double step = t0 < t1 ? kSeamSampleStep : -kSeamSampleStep;
  const double samples[5] = {t0 + step, t1 - step, (t0 + t1) / 2.0, t0, t1};
  GeoVector3 points[5];
  CheckCall(curve->ParamsToPoints(5, samples, &points[0].x));
  // Slots 3 and 4 are read as the curve's own ends before they are overwritten below.
  fit.curve_start = points[3];
  fit.curve_end = points[4];
  // The start and end parameters come from the edge's vertices, not the curve's ends, so they stay
  // on the vertices even where the curve's ends stray from them.
  points[3] = fit.start;
  points[4] = fit.end;
  GeoVector2 params[5];
  CheckCall(Use(ComPtr<DMSurfaceEval>(surface))->PointsToParams(5, &points[0].x, nullptr, nullptr, &params[0].x,
                                                                 nullptr));
  fit.near_start_params = params[0];
  fit.near_end_params = params[1];
  fit.middle_params = params[2];
  fit.start_params = params[3];
  fit.end_params = params[4];
  // The 2D curve's current ends in the face's parameters, for comparison with the projected ones.
  PCurveEnds(Use(coedge.hedge), fit.a, fit.b);
  return fit;
}

FitSurface FitSurfaceOf(DMSurfaceEval* surface) {
  FitSurface fit;
  double u[2] = {}, v[2] = {};
  LONG u_flag = 0, v_flag = 0;
  CheckCall(surface->GetPeriodicity(u, v, &u_flag, nullptr, &v_flag, nullptr));
  fit.periods = {u[0], u[1], v[0], v[1]};
  GeoVector2 min, max;
  CheckCall(surface->GetParamRange(&min.x, &max.x));
  // FromPoints orders the corners, so the box holds whatever order the range is reported in.
  fit.box = GeoBox2::FromPoints(min, max);
  return fit;
}

GeoTransform2 TransformOf(const AxisMap2& map) {
  GeoTransform2 transform;
  transform.matrix = GeoMatrix2{{map.scale.x, 0.0, 0.0, map.scale.y}};
  // A diagonal scale with a translation that takes `from` to `to`: scale.x = 2, from.x = 1, to.x =
  // 5 gives translation 3, and 2 × 1 + 3 = 5.
  transform.translation = {map.to.x - map.scale.x * map.from.x, map.to.y - map.scale.y * map.from.y};
  return transform;
}

GeoVector2 Direction2(const GeoVector2& from, const GeoVector2& to) {
  const GeoVector2 d = Sub2(to, from);
  const double length = Length2(d);
  // A zero-length difference is returned unchanged rather than divided by zero.
  return length > 0.0 ? Scale2(d, 1.0 / length) : d;
}

void TransformPCurve(DMCurve2Eval* curve, const GeoTransform2& map) {
  GeoVector2 start, end;
  CheckCall(curve->GetEndPoints(&start.x, &end.x));
  start = Xform2Apply(map, start);
  end = Xform2Apply(map, end);
  // A line is rebuilt from its mapped start and the unit direction towards its mapped end, so a
  // scaling map still gives a unit direction.
  if (QueryKernel<DMLine2Data>(curve)) {
    GeoVector2 direction = Direction2(start, end);
    CheckCall(Use(QueryKernel<IOVGeoLine2>(curve))->SetLineData(&start.x, &direction.x), IID_IOVGeoLine2);
  } else if (const ComPtr<DMCircle2Data> circle = QueryKernel<DMCircle2Data>(curve)) {
    GeoVector2 centre;
    double radius = 0.0;
    CheckCall(circle->GetCircleData(&centre.x, &radius), IID_DMCircle2Data);
    // Only the centre is mapped; the radius is passed on as read.
    centre = Xform2Apply(map, centre);
    CheckCall(Use(QueryKernel<IOVGeoCircle2>(curve))->SetCircleData(&centre.x, radius), IID_IOVGeoCircle2);
  } else if (const ComPtr<DMBSplineCurve2Data> spline = QueryKernel<DMBSplineCurve2Data>(curve)) {
    LONG order = 0, pole_count = 0, knot_count = 0;
    BYTE rational = 0, closed = 0, periodic = 0;
    CheckCall(spline->GetBSplineInfo(&order, &pole_count, &knot_count, &rational, &closed, &periodic),
              IID_DMBSplineCurve2Data);
    // Negative counts are rejected before they are cast to sizes, where they would wrap to huge
    // values.
    if (pole_count < 0 || knot_count < 0) throw KernelCallError(E_UNEXPECTED, IID_DMBSplineCurve2Data);
    std::vector<GeoVector2> poles(static_cast<std::size_t>(pole_count));
    std::vector<double> knots(static_cast<std::size_t>(knot_count));
    // Weights start at 1 and a non-rational spline asks for none, so its buffer keeps the ones.
    std::vector<double> weights(static_cast<std::size_t>(pole_count), 1.0);
    CheckCall(spline->GetBSplineData(pole_count, knot_count, rational ? pole_count : 0,
                                     reinterpret_cast<double*>(poles.data()), knots.data(), weights.data()),
              IID_DMBSplineCurve2Data);
    // Only the poles move; knots and weights are written back as read.
    for (GeoVector2& pole : poles) pole = Xform2Apply(map, pole);
    CheckCall(Use(QueryKernel<IOVGeoNurbs2>(curve))
                  ->SetBSplineData(order, pole_count, static_cast<CHAR>(rational), static_cast<CHAR>(closed),
                                   static_cast<CHAR>(periodic), reinterpret_cast<double*>(poles.data()),
                                   knots.data(), weights.data()),
              IID_IOVGeoNurbs2);
  }
}

}  // namespace

// The surface points of every 2D curve end are asked for in one call: a NURBS
// surface asked point by point keeps an evaluator from its third call on,
// which every face of an imported model would then hold; a batch answers each
// point as a call of its own would.
void SetHalfEdgeSenses(const LoopRecord& loop, LoopPassRoom& room) {
  const std::vector<const CoedgeRecord*>& coedges = CoedgesOf(loop, room);
  if (coedges.empty()) return;
  const ComPtr<DMSurfaceEval> surface = FaceSurfaceEval(FaceOf(loop).get());
  std::vector<GeoVector2>& ends = room.ends;
  // Two entries per coedge: its 2D start at 2i and its end at 2i + 1.
  ends.resize(2 * coedges.size());
  for (std::size_t i = 0; i < coedges.size(); ++i) PCurveEnds(Use(coedges[i]->hedge), ends[2 * i], ends[2 * i + 1]);
  std::vector<GeoVector3>& points = room.points;
  points.resize(ends.size());
  CheckCall(Use(surface)->ParamsToPoints(static_cast<ULONG>(ends.size()), &ends[0].x, &points[0].x));
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    IUnknown* edge = Use(Deref(coedges[i]->edge).edge);
    // The placed 2D ends are compared with the edge's 3D vertices to choose the sense.
    const int sense = SenseFromPCurve(points[2 * i], points[2 * i + 1], EdgeStartPoint(edge), EdgeEndPoint(edge));
    CheckCall(coedges[i]->hedge->SetSense(sense), IID_IOVHEdge);
  }
}

double MeasureLoopTolerance(const LoopRecord& loop, LoopPassRoom& room) {
  return ComputeLoopTolerance(ChainDataOf(CoedgesOf(loop, room), room));
}

bool RunCoedgeChainPass(const LoopRecord& loop, double t, LoopPassRoom& room) {
  // Planes and B-spline faces count as a completed walk.
  if (!OnAnalyticCurvedSurface(FaceOf(loop).get())) return true;
  const std::vector<const CoedgeRecord*>& coedges = CoedgesOf(loop, room);
  std::vector<ChainCoedge>& chain = ChainDataOf(coedges, room);
  // The chaining edits the chain in place; its senses are written even when the walk fell short,
  // and only the result reports that.
  const bool met = ChainCoedgeSenses(chain, t);
  ApplySenses(coedges, chain);
  return met;
}

void RunPeriodicFitPass(const LoopRecord& loop, double t, LoopPassRoom& room) {
  const ComPtr<DMFaceTopology> face = FaceOf(loop);
  if (!OnAnalyticCurvedSurface(face.get())) return;
  const ComPtr<DMSurfaceEval> surface = FaceSurfaceEval(face.get());
  const std::vector<const CoedgeRecord*>& coedges = CoedgesOf(loop, room);

  std::vector<FitCoedge> fit_data;
  fit_data.reserve(coedges.size());
  for (const CoedgeRecord* coedge : coedges) fit_data.push_back(FitDataOf(*coedge, Use(surface)));
  const FitDecision fit = FitLoopToPeriodicSurface(fit_data, FitSurfaceOf(surface.get()), loop.tolerance, t);
  // A mapped fit moves the face by its axis map. Otherwise, unless there is nothing to map, the
  // loop's transforms are used: the first is undone, then the second applied.
  if (fit.outcome == FitOutcome::kMapped) {
    TransformFacePCurves(face.get(), TransformOf(fit.map));
  } else if (fit.outcome != FitOutcome::kNothingToMap && loop.has_transforms) {
    TransformFacePCurves(face.get(), Xform2Compose(loop.second_transform, Xform2Inverse(loop.first_transform)));
  }

  // Rebuilt after the transform so the closure test sees the half-edges' current reversal.
  std::vector<ChainCoedge>& chain = ChainDataOf(coedges, room);
  if (!LoopClosesWithin(chain, t)) {
    TurnLoop(chain);
    ApplySenses(coedges, chain);
  }
}

void TransformFacePCurves(IUnknown* face, const GeoTransform2& map) {
  ComPtr<DMLoopEnum> loops;
  CheckCall(Use(QueryKernel<DMFaceTopology>(face))->EnumLoops(loops.Put()), IID_DMFaceTopology);
  // Every loop of the face is mapped, as they share its parameter space.
  for (const ComPtr<IUnknown>& loop : Drain(loops.get())) {
    ComPtr<DMCoedgeEnum> coedges;
    CheckCall(Use(QueryKernel<DMLoopTopology>(loop))->EnumCoedges(coedges.Put()), IID_DMLoopTopology);
    for (const ComPtr<IUnknown>& coedge : Drain(coedges.get())) {
      ComPtr<DMCurve2Eval> curve;
      CheckCall(Use(QueryKernel<IOVHEdge>(coedge))->GetGeometry(curve.Put()), IID_IOVHEdge);
      // A coedge without 2D geometry is skipped.
      if (curve) TransformPCurve(curve.get(), map);
    }
  }
  const ComPtr<DMSurfaceEval> surface = FaceSurfaceEval(face);
  GeoVector2 min, max;
  CheckCall(Use(surface)->GetParamRange(&min.x, &max.x));
  // The mapped corners are reordered because a negative scale swaps them: u range [0, 1] under
  // scale -1 and translation 1 becomes [1, 0], boxed back to [0, 1].
  const GeoBox2 box = GeoBox2::FromPoints(Xform2Apply(map, min), Xform2Apply(map, max));
  GeoVector2 lower = box.Min(), upper = box.Max();
  CheckCall(Use(QueryKernel<IOVFace>(face))->SetParamExtents(&lower.x, &upper.x), IID_IOVFace);
}

}  // namespace ov
