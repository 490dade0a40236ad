/*
 * Converts a 2D curve to a rational B-spline and writes it into a coedge's PCurveRecord, with the
 * knots expanded by multiplicity and the poles mapped into the kernel surface's (u, v). The pole,
 * weight and knot checks all run before the record is touched, so a failing curve leaves it
 * unwritten and WriteExpandedKnots fills the sized array without bounds checks.
 */
#include "loop_curves.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/com_error.h"
#include "toolkit/entity_release.h"
#include "toolkit/nurbs_conversion.h"

namespace ov {
ConvertedCurve::ConvertedCurve(const select_ref* curve) {
  // A null curve leaves the record null and the flag at -1.
  if (curve) record_ = curve_to_nurbs(curve, &flag_);
}

ConvertedCurve::~ConvertedCurve() {
  // Freed only when the conversion set the flag to 0; any other value, including the -1 left when
  // none ran, leaves the record alone.
  if (record_ && flag_ == 0) libere_nurbs_curve(record_);
}

bool HasPolesAndWeights(const nurbs_curve& curve) {
  if (curve.degree < 1 || curve.control_point_count < 2 || !curve.control_points || !curve.weights) return false;
  for (int i = 0; i < curve.control_point_count; ++i)
    if (!curve.control_points[i]) return false;
  return true;
}

std::size_t ExpectedKnotCount(const nurbs_curve& curve) {
  return static_cast<std::size_t>(curve.degree) + static_cast<std::size_t>(curve.control_point_count) + 1;
}

bool KnotsComeTo(const nurbs_curve& curve, std::size_t count) {
  if (curve.knot_count < 0 || !curve.knots || !curve.multiplicities) return false;
  std::size_t written = 0;
  for (int i = 0; i < curve.knot_count; ++i) {
    const int multiplicity = curve.multiplicities[i];
    // Checked before adding, so the sum never passes count: degree 2 with 4 poles asks for 7, and
    // multiplicities 3, 1, 3 reach exactly 7.
    if (multiplicity < 0 || written + static_cast<std::size_t>(multiplicity) > count) return false;
    written += static_cast<std::size_t>(multiplicity);
  }
  return written == count;
}

void WriteExpandedKnots(const nurbs_curve& curve, std::span<double> into) {
  auto at = into.begin();
  for (int i = 0; i < curve.knot_count; ++i) at = std::fill_n(at, curve.multiplicities[i], curve.knots[i]);
}

GeoVector2 PCurveMapping::Apply(const GeoVector2& uv) const {
  if (!active) return uv;
  if (!split) return Xform2Apply(face, uv);
  // With at most one split, or u below 1, the lower transform applies: split_count 2 and u = 1.3
  // take the upper one.
  if (split_count <= 1 || uv.x < 1.0) return Xform2Apply(lower, uv);
  return Xform2Apply(upper, uv);
}

PCurveRecord* MakePCurveRecord(PCurveRecord& into, const select_ref* curve, const PCurveMapping& mapping) {
  const ConvertedCurve converted(curve);
  const nurbs_curve* nurbs = converted.get();
  if (!nurbs || !HasPolesAndWeights(*nurbs)) throw ComError(E_FAIL);
  if (!KnotsComeTo(*nurbs, ExpectedKnotCount(*nurbs))) throw ComError(E_FAIL);

  PCurveRecord* record = &into;
  record->degree = nurbs->degree;
  record->pole_count = nurbs->control_point_count;
  record->SizeArrays();
  WriteExpandedKnots(*nurbs, record->knots());
  const std::span<double> poles = record->poles(), weights = record->weights();
  for (int i = 0; i < nurbs->control_point_count; ++i) {
    const GeoVector2 uv = mapping.Apply({nurbs->control_points[i]->x, nurbs->control_points[i]->y});
    const auto k = static_cast<std::size_t>(i);
    poles[2 * k] = uv.x;
    poles[2 * k + 1] = uv.y;
    weights[k] = nurbs->weights[i];
  }
  return record;
}

}  // namespace ov
