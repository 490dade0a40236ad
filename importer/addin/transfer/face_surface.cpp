#include "transfer/face_surface.h"

#include <algorithm>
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

// Whether a host surface whose own normal at the face is `natural` would
// face into the material.
bool FacesInward(const GeoVector3& natural, const std::optional<FaceMaterial>& material) {
  return material && Dot3(natural, material->inward) > 0.0;
}

// The host plane's U x V is the normal it is given.
ComPtr<HostSurface> PlaneSurface(HostBody& body, DMSurfaceEval& surface, const std::optional<FaceMaterial>& material,
                                 bool& turned) {
  GeoVector3 point, normal;
  CheckCall(KindData<DMPlaneData>(surface)->GetPlaneData(&point.x, &normal.x), IidOf<DMPlaneData>());
  const double length = Length3(normal);
  if (length > 0.0) normal = DivScalar3(normal, length);
  turned = FacesInward(normal, material);
  if (turned) normal = Negate3(normal);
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

// The unit direction from the axis through `point` out to p, square to it;
// none (zero) on the axis.
GeoVector3 AwayFromAxis(const GeoVector3& p, const GeoVector3& point, const GeoVector3& axis) {
  const GeoVector3 d = Sub3(p, point);
  const GeoVector3 out = Sub3(d, Scale3(axis, Dot3(d, axis)));
  const double length = Length3(out);
  return length > kDirectionFloor ? DivScalar3(out, length) : GeoVector3{};
}

// The host turns the profile by u about the axis: at a point a distance out
// along `out`, U runs along axis x out and V along the profile, so U x V is
// (axis x out) x profile. Turning about the reversed axis faces it the other
// way round, the profile kept.
GeoVector3 RevolutionAxis(const GeoVector3& axis, const GeoVector3& out, const GeoVector3& profile,
                          const std::optional<FaceMaterial>& material, bool& turned) {
  turned = FacesInward(Cross3(Cross3(axis, out), profile), material);
  return turned ? Negate3(axis) : axis;
}

ComPtr<HostSurface> ConeSurface(HostBody& body, DMSurfaceEval& surface, const std::optional<FaceMaterial>& material,
                                bool& turned) {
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
  GeoVector3 about = axis;
  turned = false;
  if (material) {
    const GeoVector3 out = AwayFromAxis(material->point, point, axis);
    const GeoVector3 profile = Add3(Scale3(out, std::sin(half_angle)), Scale3(axis, std::cos(half_angle)));
    about = RevolutionAxis(axis, out, profile, material, turned);
  }
  return RevolutionSurface(body, start, generator, point, about, ConeRange(radius, half_angle));
}

ComPtr<HostSurface> CylinderSurface(HostBody& body, DMSurfaceEval& surface,
                                    const std::optional<FaceMaterial>& material, bool& turned) {
  GeoVector3 point, axis;
  double radius = 0.0;
  CheckCall(KindData<DMCylinderData>(surface)->GetCylinderData(&point.x, &axis.x, &radius),
            IidOf<DMCylinderData>());
  GeoVector3 about = axis;
  turned = false;
  if (material) about = RevolutionAxis(axis, AwayFromAxis(material->point, point, axis), axis, material, turned);
  return RevolutionSurface(body, PointAt(surface, 0.0, 0.0), axis, point, about, kCylinderRange);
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

// The same surface with u run the other way: each row of poles along u (u
// runs fastest) reversed, and the u knots mirrored within their range.
void ReverseU(std::vector<double>& coordinates, std::vector<double>& weights, std::vector<double>& u_knots,
              std::size_t u_count, std::size_t v_count) {
  for (std::size_t j = 0; j < v_count; ++j)
    for (std::size_t i = 0, k = u_count - 1; i < k; ++i, --k) {
      for (std::size_t c = 0; c < 3; ++c) std::swap(coordinates[3 * (j * u_count + i) + c], coordinates[3 * (j * u_count + k) + c]);
      if (!weights.empty()) std::swap(weights[j * u_count + i], weights[j * u_count + k]);
    }
  const double sum = u_knots.front() + u_knots.back();
  std::ranges::reverse(u_knots);
  for (double& knot : u_knots) knot = sum - knot;
}

// A host B-spline's U x V is Su x Sv; the kernel's normal is Sv x Su. So the
// host surface faces against the kernel surface, which faces as the face's
// normal does, or against it for a face that runs against its surface.
// Turned round, the host surface's u runs the other way and the map takes
// the kernel's u there.
ComPtr<HostSurface> BSplineSurface(HostBody& body, DMSurfaceEval& surface, const std::optional<FaceMaterial>& material,
                                   bool& turned, GeoTransform2& map) {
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

  if (material) {
    // The kernel surface's own normal, and the host's against it.
    const GeoVector3 kernel_normal = material->reversed ? Negate3(material->inward) : material->inward;
    turned = FacesInward(Negate3(kernel_normal), material) && !u_knots.empty() && pole_count[0] > 0;
  }
  if (turned) {
    const double sum = u_knots.front() + u_knots.back();
    ReverseU(coordinates, weights, u_knots, static_cast<std::size_t>(pole_count[0]),
             static_cast<std::size_t>(pole_count[1]));
    map.matrix = GeoMatrix2{{-1.0, 0.0, 0.0, 1.0}};
    map.translation = {sum, 0.0};
  }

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

FaceSurface MakeFaceSurface(HostBody& body, DMSurfaceEval& surface, const std::optional<FaceMaterial>& material) {
  GUID kind = GUID_NULL;
  CheckCall(surface.GetTypeIID(&kind));
  FaceSurface result;
  if (kind == IidOf<DMBSplineSurfaceData>()) {
    result.surface = BSplineSurface(body, surface, material, result.turned, result.map);
    result.bspline = true;
    result.map_applies_to_2d = result.turned;
    return result;
  }
  if (kind == IidOf<DMPlaneData>())
    result.surface = PlaneSurface(body, surface, material, result.turned);
  else if (kind == IidOf<DMConeData>())
    result.surface = ConeSurface(body, surface, material, result.turned);
  else if (kind == IidOf<DMCylinderData>())
    result.surface = CylinderSurface(body, surface, material, result.turned);
  else
    return result;
  result.map = ParameterMap(*Use(result.surface), surface);
  result.map_computed = true;
  result.map_applies_to_2d = true;
  return result;
}

}  // namespace ov
