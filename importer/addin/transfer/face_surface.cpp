#include "transfer/face_surface.h"

#include <array>
#include <cmath>
#include <vector>

#include "host_values.h"
#include "kernel/geo_vector.h"
#include "kernel/variant_vectors.h"
#include "kernelwriter/kernel_calls.h"

namespace ov {

namespace {

using transfer::MakePoint;

constexpr double kDirectionFloor = 1e-6;
constexpr double kProfileReach = 100.0;
constexpr std::array<double, 2> kCylinderRange = {-kProfileReach, kProfileReach};

template <class Data>
ComPtr<Data> KindData(DMSurfaceEval& surface) {
  ComPtr<Data> data = QueryKernel<Data>(&surface);
  Use(data);
  return data;
}

GeoVector3 PointAt(DMSurfaceEval& surface, double u, double v) {
  const double uv[2] = {u, v};
  GeoVector3 point;
  CheckCall(surface.ParamsToPoints(1, uv, &point.x));
  return point;
}

ComPtr<HostSurface> PlaneSurface(HostBody& body, DMSurfaceEval& surface) {
  GeoVector3 point, normal;
  CheckCall(KindData<DMPlaneData>(surface)->GetPlaneData(&point.x, &normal.x), IidOf<DMPlaneData>());
  const double length = Length3(normal);
  if (length > 0.0) normal = DivScalar3(normal, length);
  OwnedVariant at, along;
  MakePoint(point, at);
  MakePoint(normal, along);
  ComPtr<HostSurface> host;
  CheckCall(body.CreatePlanarSurface(at.get(), along.get(), host.Put()), IidOf<HostBody>());
  return host;
}

// The revolution of the line through start along direction about the axis
// through point.
ComPtr<HostSurface> RevolutionSurface(HostBody& body, const GeoVector3& start, const GeoVector3& direction,
                                      const GeoVector3& point, const GeoVector3& axis,
                                      const std::array<double, 2>& range) {
  OwnedVariant line_start, line_direction;
  MakePoint(start, line_start);
  MakePoint(direction, line_direction);
  ComPtr<IDispatch> line;
  CheckCall(body.CreateLine(line_start.get(), line_direction.get(), line.Put()), IidOf<HostBody>());
  OwnedVariant at, along, extent;
  MakePoint(point, at);
  MakePoint(axis, along);
  DoublesToVariant(range, extent.Put());
  ComPtr<HostSurface> host;
  CheckCall(body.CreateRevolutionSurface(line.get(), at.get(), along.get(), extent.get(), host.Put()),
            IidOf<HostBody>());
  return host;
}

// The profile starts on the base circle and runs the way the cone widens.
// A face may lie on either side of that circle (a frustum whose base circle
// is its wide end lies wholly behind it), so the range reaches back to the
// apex, where the radius comes to 0, and never past it onto the other nappe.
std::array<double, 2> ConeRange(double radius, double half_angle) {
  const double sine = std::sin(half_angle);
  const double to_apex = sine > 0.0 ? std::fabs(radius) / sine : kProfileReach;
  return {-std::fmin(to_apex, kProfileReach), kProfileReach};
}

ComPtr<HostSurface> ConeSurface(HostBody& body, DMSurfaceEval& surface) {
  GeoVector3 point, axis;
  double radius = 0.0, half_angle = 0.0;
  BYTE expanding = 0;
  CheckCall(KindData<DMConeData>(surface)->GetConeData(&point.x, &axis.x, &radius, &half_angle, &expanding),
            IidOf<DMConeData>());
  const GeoVector3 start = PointAt(surface, 0.0, 0.0);
  GeoVector3 d = Sub3(start, point);
  const double length = Length3(d);
  if (length > kDirectionFloor) d = DivScalar3(d, length);
  const GeoVector3 generator = Add3(Scale3(d, std::sin(half_angle)), Scale3(axis, std::cos(half_angle)));
  return RevolutionSurface(body, start, generator, point, axis, ConeRange(radius, half_angle));
}

ComPtr<HostSurface> CylinderSurface(HostBody& body, DMSurfaceEval& surface) {
  GeoVector3 point, axis;
  double radius = 0.0;
  CheckCall(KindData<DMCylinderData>(surface)->GetCylinderData(&point.x, &axis.x, &radius),
            IidOf<DMCylinderData>());
  return RevolutionSurface(body, PointAt(surface, 0.0, 0.0), axis, point, axis, kCylinderRange);
}

// Poles (x, y, z) widened in place to (x, y, z, w) when there are weights.
std::vector<double> SurfacePoles(const std::vector<double>& coordinates, const std::vector<double>& weights) {
  if (weights.empty()) return coordinates;
  std::vector<double> poles;
  poles.reserve(4 * weights.size());
  for (std::size_t i = 0; i < weights.size(); ++i) {
    poles.insert(poles.end(), coordinates.begin() + static_cast<std::ptrdiff_t>(3 * i),
                 coordinates.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
    poles.push_back(weights[i]);
  }
  return poles;
}

ComPtr<HostSurface> BSplineSurface(HostBody& body, DMSurfaceEval& surface) {
  ComPtr<DMBSplineSurfaceData> data = KindData<DMBSplineSurfaceData>(surface);
  LONG order[2] = {}, pole_count[2] = {}, knot_count[2] = {};
  BYTE rational = 0, closed[2] = {}, periodic[2] = {}, planar = 0;
  CheckCall(data->GetBSplineInfo(order, pole_count, knot_count, &rational, closed, periodic, &planar),
            IidOf<DMBSplineSurfaceData>());
  constexpr LONG kMost = 1 << 24;
  for (int i = 0; i < 2; ++i)
    if (order[i] < 1 || pole_count[i] < 0 || knot_count[i] < 0 || pole_count[i] > kMost || knot_count[i] > kMost)
      throw KernelCallError(E_INVALIDARG, IidOf<DMBSplineSurfaceData>());
  const std::size_t total = static_cast<std::size_t>(pole_count[0]) * static_cast<std::size_t>(pole_count[1]);
  if (total > static_cast<std::size_t>(kMost)) throw KernelCallError(E_INVALIDARG, IidOf<DMBSplineSurfaceData>());

  std::vector<double> coordinates(3 * total), weights(rational ? total : 0);
  std::vector<double> u_knots(static_cast<std::size_t>(knot_count[0])), v_knots(static_cast<std::size_t>(knot_count[1]));
  const auto total_count = static_cast<LONG>(total);
  CheckCall(data->GetBSplineData(total_count, knot_count[0], knot_count[1], rational ? total_count : 0,
                                 coordinates.data(), u_knots.data(), v_knots.data(), weights.data()),
            IidOf<DMBSplineSurfaceData>());

  // v order and v pole count first, as the host reads its surfaces.
  const LONG header[8] = {order[1], order[0], pole_count[1], pole_count[0], 0, 0, rational ? 4 : 3, 0};
  OwnedVariant header_value, u_value, v_value, pole_value;
  LongsToVariant(header, header_value.Put());
  DoublesToVariant(u_knots, u_value.Put());
  DoublesToVariant(v_knots, v_value.Put());
  DoublesToVariant(SurfacePoles(coordinates, weights), pole_value.Put());
  ComPtr<HostSurface> host;
  CheckCall(body.CreateBSplineSurface(header_value.get(), u_value.get(), v_value.get(), pole_value.get(), host.Put()),
            IidOf<HostBody>());
  return host;
}

}  // namespace

GeoTransform2 ParameterMap(HostSurface& host, DMSurfaceEval& surface) {
  const double uv[6] = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0};
  GeoVector3 points[3];
  CheckCall(surface.ParamsToPoints(3, uv, &points[0].x));
  GeoVector2 host_uv[3];
  for (int i = 0; i < 3; ++i) {
    OwnedVariant answer;
    CheckCall(host.ReverseEvaluate(points[i].x, points[i].y, points[i].z, answer.Put()), IidOf<HostSurface>());
    VariantToDoubles(answer.get(), std::span<double>(&host_uv[i].x, 2));
  }
  GeoTransform2 map;
  Mat2SetColumn(map.matrix, 0, Sub2(host_uv[1], host_uv[0]));
  Mat2SetColumn(map.matrix, 1, Sub2(host_uv[2], host_uv[0]));
  map.translation = host_uv[0];
  return map;
}

FaceSurface MakeFaceSurface(HostBody& body, DMSurfaceEval& surface) {
  GUID kind = GUID_NULL;
  CheckCall(surface.GetTypeIID(&kind));
  FaceSurface result;
  if (kind == IidOf<DMBSplineSurfaceData>()) {
    result.surface = BSplineSurface(body, surface);
    result.bspline = true;
    return result;
  }
  if (kind == IidOf<DMPlaneData>())
    result.surface = PlaneSurface(body, surface);
  else if (kind == IidOf<DMConeData>())
    result.surface = ConeSurface(body, surface);
  else if (kind == IidOf<DMCylinderData>())
    result.surface = CylinderSurface(body, surface);
  else
    return result;
  result.map = ParameterMap(*Use(result.surface), surface);
  result.map_computed = true;
  result.map_applies_to_2d = true;
  return result;
}

}  // namespace ov
