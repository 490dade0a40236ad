#include "loop_curves.h"

#include <cstddef>

#include "platform/com_error.h"
#include "toolkit/entity_release.h"
#include "toolkit/nurbs_conversion.h"

namespace ov {
ConvertedCurve::ConvertedCurve(const select_ref* curve) {
  if (curve) record_ = curve_to_nurbs(curve, &flag_);
}

ConvertedCurve::~ConvertedCurve() {
  if (record_ && flag_ == 0) libere_nurbs_curve(record_);
}

bool HasPolesAndWeights(const nurbs_curve& curve) {
  if (curve.degree < 1 || curve.control_point_count < 2 || !curve.control_points || !curve.weights) return false;
  for (int i = 0; i < curve.control_point_count; ++i)
    if (!curve.control_points[i]) return false;
  return true;
}

std::vector<double> ExpandedKnots(const nurbs_curve& curve) {
  std::vector<double> knots;
  const std::size_t expected =
      static_cast<std::size_t>(curve.degree) + static_cast<std::size_t>(curve.control_point_count) + 1;
  if (curve.knot_count < 0 || !curve.knots || !curve.multiplicities) return knots;
  knots.reserve(expected);
  for (int i = 0; i < curve.knot_count; ++i) {
    const int multiplicity = curve.multiplicities[i];
    if (multiplicity < 0 || knots.size() + static_cast<std::size_t>(multiplicity) > expected) return {};
    knots.insert(knots.end(), static_cast<std::size_t>(multiplicity), curve.knots[i]);
  }
  if (knots.size() != expected) knots.clear();
  return knots;
}

GeoVector2 PCurveMapping::Apply(const GeoVector2& uv) const {
  if (!active) return uv;
  if (!split) return Xform2Apply(face, uv);
  if (split_count <= 1 || uv.x < 1.0) return Xform2Apply(lower, uv);
  return Xform2Apply(upper, uv);
}

PCurveRecord* MakePCurveRecord(WriterRecordStore& store, const select_ref* curve, const PCurveMapping& mapping) {
  const ConvertedCurve converted(curve);
  const nurbs_curve* nurbs = converted.get();
  if (!nurbs || !HasPolesAndWeights(*nurbs)) throw ComError(E_FAIL);
  std::vector<double> knots = ExpandedKnots(*nurbs);
  if (knots.empty()) throw ComError(E_FAIL);

  PCurveRecord* record = store.Make<PCurveRecord>();
  record->degree = nurbs->degree;
  record->pole_count = nurbs->control_point_count;
  record->knots = std::move(knots);
  record->poles.reserve(2 * static_cast<std::size_t>(nurbs->control_point_count));
  record->weights.reserve(static_cast<std::size_t>(nurbs->control_point_count));
  for (int i = 0; i < nurbs->control_point_count; ++i) {
    const GeoVector2 uv = mapping.Apply({nurbs->control_points[i]->x, nurbs->control_points[i]->y});
    record->poles.push_back(uv.x);
    record->poles.push_back(uv.y);
    record->weights.push_back(nurbs->weights[i]);
  }
  return record;
}

}  // namespace ov
