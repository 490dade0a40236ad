// The 3D curves of edges: analytic kernel lines and circles where the neutral
// curve is a line or a trimmed line or circle, kernel B-splines otherwise.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "kernel/geo_constants.h"
#include "kernel/packed_vectors.h"
#include "degree_bound.h"
#include "kernelwriter/kernel_calls.h"
#include "loop_curves.h"
#include "topology_building.h"

namespace ov {
namespace {

constexpr int kLineCode = 100;
constexpr int kCircleCode = 111;
constexpr int kTrimmedCurveCode = 130;
constexpr int kAxis2Placement3dCode = 13;
// Trim parameters this close to a whole turn apart are one.
constexpr double kWholeTurnSlack = 1e-6;

GeoVector3 PointOf(const cartesian_point& p) { return {p.x, p.y, p.z}; }
GeoVector3 DirectionOf(const direction& d) { return {d.x, d.y, d.z}; }

// The point of a trim, when it is given as one.
const cartesian_point* TrimPoint(const trimming_select (&trim)[2]) {
  for (const trimming_select& t : trim)
    if (t.kind == trimming_select::kPoint && t.point) return t.point;
  return nullptr;
}

// The parameter of a trim, when it is given as one.
const double* TrimParameter(const trimming_select (&trim)[2]) {
  for (const trimming_select& t : trim)
    if (t.kind == trimming_select::kParameter) return &t.parameter;
  return nullptr;
}

// A circle trimmed from a point round to the same point: only the trims'
// parameters, a whole turn apart, tell the whole circle from nothing.
bool TrimmedToAWholeTurn(const trimmed_curve& neutral) {
  const double* from = TrimParameter(neutral.trim1);
  const double* to = TrimParameter(neutral.trim2);
  return from && to && std::abs(std::abs(*to - *from) - kTwoPi) < kWholeTurnSlack;
}

GeoVector2 CurveParamsOf(DMCurve3Eval* curve, const GeoVector3& a, const GeoVector3& b) {
  const GeoVector3 points[2] = {a, b};
  double params[2] = {};
  CheckCall(curve->PointsToParams(2, &points[0].x, nullptr, nullptr, params, nullptr));
  return {params[0], params[1]};
}

ComPtr<DMCurve3Eval> KernelLine(const GeoVector3& origin, const GeoVector3& direction) {
  ComPtr<IOVGeoLine3> line = CreateKernelObject<IOVGeoLine3>(CLSID_OVGeoLine3);
  GeoVector3 o = origin, d = direction;
  CheckCall(Use(line)->SetLineData(&o.x, &d.x), IID_IOVGeoLine3);
  return QueryKernel<DMCurve3Eval>(line);
}

// A line (code 100): from its first to its second point, its direction turned
// to run that way; the range is the two points' distances along it.
bool MakeLine(EdgeRecord& record, const COleDMWriter& writer, const line& neutral) {
  if (!neutral.first_point || !neutral.second_point) return false;
  const GeoVector3 start = writer.MapWriterPoint(PointOf(*neutral.first_point));
  const GeoVector3 end = writer.MapWriterPoint(PointOf(*neutral.second_point));
  GeoVector3 dir = neutral.line_vector && neutral.line_vector->orientation
                       ? writer.MapWriterDirection(DirectionOf(*neutral.line_vector->orientation))
                       : Normalized3(Sub3(end, start));
  if (Dot3(dir, Sub3(end, start)) < 0.0) dir = Negate3(dir);
  record.curve = KernelLine(start, dir);
  GeoVector3 origin, direction;
  CheckCall(Use(QueryKernel<DMLine3Data>(record.curve))->GetLineData(&origin.x, &direction.x), IID_DMLine3Data);
  record.start_point = start;
  record.end_point = end;
  record.range_start = Dot3(Sub3(start, origin), direction);
  record.range_end = Dot3(Sub3(end, origin), direction);
  return true;
}

// A trimmed line or circle between its trimming points; any other basis is
// left to the B-spline path.
bool MakeTrimmed(EdgeRecord& record, const COleDMWriter& writer, const trimmed_curve& neutral) {
  const cartesian_point* trim1 = TrimPoint(neutral.trim1);
  const cartesian_point* trim2 = TrimPoint(neutral.trim2);
  const select_ref* basis = neutral.basis_curve;
  if (!trim1 || !trim2 || !basis || !basis->target) return false;
  const GeoVector3 p1 = writer.MapWriterPoint(PointOf(*trim1));
  const GeoVector3 p2 = writer.MapWriterPoint(PointOf(*trim2));
  if (basis->code == kLineCode) {
    record.curve = KernelLine(p1, Normalized3(Sub3(p2, p1)));
  } else if (basis->code == kCircleCode) {
    const auto& neutral_circle = *static_cast<const circle*>(basis->target);
    const select_ref* position = neutral_circle.position;
    if (!position || position->code != kAxis2Placement3dCode || !position->target) return false;
    const auto& frame = *static_cast<const axis2_placement_3d*>(position->target);
    if (!frame.location || !frame.axis || !frame.ref_direction) return false;
    GeoVector3 centre = writer.MapWriterPoint(PointOf(*frame.location));
    GeoVector3 axis = writer.MapWriterDirection(DirectionOf(*frame.axis));
    GeoVector3 x_axis = writer.MapWriterDirection(DirectionOf(*frame.ref_direction));
    // A mirroring placement turns the circle round its image axis: about the
    // axis as mapped it would run the other way, and the trim would take the
    // rest of the turn instead of the piece. The images of the circle's own
    // two directions tell.
    const GeoVector3 source_y = Cross3(DirectionOf(*frame.axis), DirectionOf(*frame.ref_direction));
    if (Dot3(axis, Cross3(x_axis, writer.MapWriterDirection(source_y))) < 0.0) axis = Negate3(axis);
    ComPtr<IOVGeoCircle3> kernel_circle = CreateKernelObject<IOVGeoCircle3>(CLSID_OVGeoCircle3);
    CheckCall(Use(kernel_circle)
                  ->SetCircleData2(&centre.x, &axis.x, &x_axis.x, neutral_circle.radius * writer.length_factor()),
              IID_IOVGeoCircle3);
    record.curve = QueryKernel<DMCurve3Eval>(kernel_circle);
  } else {
    return false;
  }
  record.start_point = p1;
  record.end_point = p2;
  const GeoVector2 range = CurveParamsOf(Use(record.curve), p1, p2);
  record.range_start = range.x;
  record.range_end = range.y < range.x ? range.y + kTwoPi : range.y;
  // Its two ends one point, the range would be none (or a sliver of
  // round-off): the edge runs the whole way round.
  if (basis->code == kCircleCode && TrimmedToAWholeTurn(neutral)) record.range_end = range.x + kTwoPi;
  return true;
}

// Any curve as a kernel B-spline: rational, open, its poles through the point
// map. False when the curve has no consistent B-spline form, or one of a
// degree the kernel does not take: the edge then follows its 2D curve.
bool MakeNurbs(EdgeRecord& record, const COleDMWriter& writer, const select_ref* curve) {
  const ConvertedCurve converted(curve);
  const nurbs_curve* nurbs = converted.get();
  if (!nurbs || !HasPolesAndWeights(*nurbs)) return false;
  if (!writer.TakesCurveDegree(nurbs->degree, SourceNumber(curve))) return false;
  const std::size_t knot_count = ExpectedKnotCount(*nurbs);
  if (!KnotsComeTo(*nurbs, knot_count)) return false;
  const int n = nurbs->control_point_count;
  // The knots, then the poles, in one block; the weights are the record's.
  std::vector<double> block(knot_count + 3 * static_cast<std::size_t>(n));
  const std::span<double> knots = std::span<double>(block).first(knot_count);
  double* const poles = block.data() + knot_count;
  WriteExpandedKnots(*nurbs, knots);
  for (int i = 0; i < n; ++i)
    StoreVector3(poles, static_cast<std::size_t>(i), writer.MapWriterPoint(PointOf(*nurbs->control_points[i])));

  ComPtr<IOVGeoNurbs3> kernel_curve = CreateKernelObject<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
  CheckCall(Use(kernel_curve)->SetBSplineData(nurbs->degree + 1, n, 1, 0, 0, 0, poles, knots.data(), nurbs->weights),
            IID_IOVGeoNurbs3);
  record.curve = QueryKernel<DMCurve3Eval>(kernel_curve);
  record.start_point = LoadVector3(poles, 0);
  record.end_point = LoadVector3(poles, static_cast<std::size_t>(n - 1));
  record.range_start = knots.front();
  record.range_end = knots.back();
  return true;
}

// The B-spline form of a trimmed curve is that of its whole basis curve; the
// edge keeps to the trimmed piece: its ends are the trimming points and its
// range their parameters. False when the piece runs across the start of a
// closed basis, which one range of the B-spline cannot hold.
bool TrimToPoints(EdgeRecord& record, const COleDMWriter& writer, const trimmed_curve& neutral) {
  const cartesian_point* trim1 = TrimPoint(neutral.trim1);
  const cartesian_point* trim2 = TrimPoint(neutral.trim2);
  if (!record.curve || !trim1 || !trim2) return true;
  record.start_point = writer.MapWriterPoint(PointOf(*trim1));
  record.end_point = writer.MapWriterPoint(PointOf(*trim2));
  const GeoVector2 range = CurveParamsOf(record.curve.get(), record.start_point, record.end_point);
  record.range_start = range.x;
  record.range_end = range.y;
  return range.y > range.x;
}

}  // namespace

bool COleDMWriter::TakesCurveDegree(int degree, std::int32_t curve_number) const {
  if (degree <= kKernelMaxDegree) return true;
  const bool numbered = curve_number >= 0;
  if (numbered && std::find(curves_left_out_.begin(), curves_left_out_.end(), curve_number) != curves_left_out_.end())
    return false;
  if (numbered) curves_left_out_.push_back(curve_number);
  return KernelTakesDegree(degree, "curve", curve_number);
}

EdgeRecord* MakeEdgeRecord(EdgeRecord& into, const COleDMWriter& writer, const select_ref* curve) {
  EdgeRecord* record = &into;
  WriterRecordStore& store = *into.store;
  if (!curve || !curve->target) return record;
  if (!writer.curves_as_nurbs()) {
    if (curve->code == kLineCode && MakeLine(*record, writer, *static_cast<const line*>(curve->target)))
      return record;
    if (curve->code == kTrimmedCurveCode &&
        MakeTrimmed(*record, writer, *static_cast<const trimmed_curve*>(curve->target)))
      return record;
  }
  if (!MakeNurbs(*record, writer, curve) || curve->code != kTrimmedCurveCode) return record;
  const auto& trimmed = *static_cast<const trimmed_curve*>(curve->target);
  // A piece across the basis' start keeps its exact analytic form instead.
  if (!TrimToPoints(*record, writer, trimmed)) {
    EdgeRecord analytic(&store);
    if (MakeTrimmed(analytic, writer, trimmed)) {
      record->curve = analytic.curve;
      record->range_start = analytic.range_start;
      record->range_end = analytic.range_end;
    }
  }
  return record;
}

}  // namespace ov
