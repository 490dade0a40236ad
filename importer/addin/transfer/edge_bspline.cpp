#include "transfer/edge_bspline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/com_object.h"

namespace ov {

namespace {

constexpr double kQuarterTurn = std::numbers::pi / 2.0;
// Swept angles this close to a multiple of a quarter turn count as that
// multiple, so an exact quarter or half circle computed with rounding noise
// does not get an empty last segment.
constexpr double kAngleSlack = 1e-9;
// An arc whose swept angle is below this is taken as closed: the edge runs
// round the whole circle.
constexpr double kClosedAngle = 1e-9;

class EdgeBSplineData : public DMBSplineCurve3Data {
 public:
  OV_INTERFACE_TABLE(EdgeBSplineData, OV_INTERFACE(DMBSplineCurve3Data))

  explicit EdgeBSplineData(EdgeBSpline data) : data_(std::move(data)) {}

  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational,
                                           BYTE* closed, BYTE* periodic, BYTE* planar, double*) override {
    if (!order || !poleCount || !knotCount || !rational || !closed || !periodic || !planar) return E_POINTER;
    *order = data_.order;
    *poleCount = static_cast<LONG>(data_.poles.size());
    *knotCount = static_cast<LONG>(data_.knots.size());
    *rational = data_.rational ? 1 : 0;
    *closed = 0;
    *periodic = 0;
    *planar = 0;
    return S_OK;
  }

  // Copies as many of each array as asked for and held.
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG poleCount, LONG knotCount, LONG weightCount, double* poles,
                                           double* knots, double* weights) override {
    if (poleCount < 0 || knotCount < 0 || weightCount < 0) return E_INVALIDARG;
    if ((poleCount > 0 && !poles) || (knotCount > 0 && !knots) || (weightCount > 0 && !weights)) return E_POINTER;
    const auto pole_n = std::min<std::size_t>(static_cast<std::size_t>(poleCount), data_.poles.size());
    for (std::size_t i = 0; i < pole_n; ++i) {
      poles[3 * i] = data_.poles[i].x;
      poles[3 * i + 1] = data_.poles[i].y;
      poles[3 * i + 2] = data_.poles[i].z;
    }
    std::copy_n(data_.knots.begin(), std::min<std::size_t>(static_cast<std::size_t>(knotCount), data_.knots.size()),
                knots);
    std::copy_n(data_.weights.begin(),
                std::min<std::size_t>(static_cast<std::size_t>(weightCount), data_.weights.size()), weights);
    return S_OK;
  }

 private:
  EdgeBSpline data_;
};

// The quarter-turn poles after the start, in the order they are laid: each
// pair is a corner of the control square and the next point on the circle.
GeoVector3 QuarterTurnPole(int k, const GeoVector3& m, const GeoVector3& p, const GeoVector3& o) {
  switch (k) {
    case 0: return Add3(m, Add3(p, o));
    case 1: return Add3(m, o);
    case 2: return Add3(m, Sub3(o, p));
    case 3: return Sub3(m, p);
    case 4: return Sub3(m, Add3(p, o));
    default: return Sub3(m, o);
  }
}

}  // namespace

EdgeBSpline LineBSpline(const GeoVector3& start, const GeoVector3& end) {
  EdgeBSpline line;
  line.order = 2;
  line.poles = {start, end};
  line.knots = {0.0, 0.0, 1.0, 1.0};
  return line;
}

double SweptAngle(const GeoVector3& start, const GeoVector3& end, const GeoVector3& centre, const GeoVector3& axis) {
  const GeoVector3 a = Sub3(start, centre);
  const GeoVector3 b = Sub3(end, centre);
  double angle = std::atan2(Dot3(Cross3(a, b), axis), Dot3(a, b));
  if (angle < 0.0) angle += 2.0 * std::numbers::pi;
  return angle;
}

EdgeBSpline CircleBSpline(const GeoVector3& start, const GeoVector3& end, const GeoVector3& centre,
                          const GeoVector3& axis) {
  const double axis_length = Length3(axis);
  const GeoVector3 unit_axis = axis_length > 0.0 ? DivScalar3(axis, axis_length) : axis;
  double angle = SweptAngle(start, end, centre, unit_axis);
  if (angle < kClosedAngle) angle = 2.0 * std::numbers::pi;

  int quarters = 0;  // whole quarter turns before the last segment
  while (quarters < 3 && angle > (quarters + 1) * kQuarterTurn + kAngleSlack) ++quarters;
  const std::size_t n = static_cast<std::size_t>(2 * quarters + 3);

  const GeoVector3 p = Sub3(start, centre);
  const double r = Length3(p);
  const GeoVector3 o = Cross3(unit_axis, p);

  EdgeBSpline arc;
  arc.order = 3;
  arc.rational = true;
  arc.poles.push_back(start);
  for (int k = 0; k < 2 * quarters; ++k) arc.poles.push_back(QuarterTurnPole(k, centre, p, o));

  const double phi = angle - quarters * kQuarterTurn;
  double t = std::tan(phi / 2.0);
  if (std::abs(t - 1.0) < 1e-6) t = 1.0;
  const GeoVector3 a = Sub3(arc.poles[n - 3], centre);
  const GeoVector3 b = Sub3(end, centre);
  const GeoVector3 sum = Add3(a, b);
  const double sum_length = Length3(sum);
  const double scale = sum_length > 0.0 ? r / (sum_length * std::cos(phi / 2.0)) : 0.0;
  arc.poles.push_back(Add3(centre, Scale3(sum, scale)));
  arc.poles.push_back(end);

  for (std::size_t i = 0; i + 1 < n; ++i) arc.weights.push_back(std::ldexp(1.0, static_cast<int>(i / 2)));
  arc.weights.push_back(std::ldexp(1.0, quarters) * (1.0 + t * t));

  arc.knots = {0.0, 0.0, 0.0};
  for (int k = 1; k <= quarters; ++k) arc.knots.insert(arc.knots.end(), 2, static_cast<double>(k));
  arc.knots.insert(arc.knots.end(), 3, static_cast<double>(quarters + 1));
  return arc;
}

ComPtr<DMBSplineCurve3Data> MakeEdgeBSplineData(EdgeBSpline data) {
  auto object = ComObject<EdgeBSplineData>::Create(std::move(data));
  return ComPtr<DMBSplineCurve3Data>(object.get());
}

}  // namespace ov
