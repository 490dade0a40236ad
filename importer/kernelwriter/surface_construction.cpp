// The kernel writer's surface construction: a kernel plane, cylinder or cone
// where the neutral surface allows one, a kernel NURBS surface otherwise, and
// the parameter transforms that carry the neutral boundaries' (u, v) onto the
// kernel surface's.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "kernel/geo_constants.h"
#include "kernel/kernel_ids.h"
#include "degree_bound.h"
#include "kernelwriter/kernel_calls.h"
#include "kernelwriter/ole_dm_writer.h"
#include "toolkit/entity_release.h"
#include "toolkit/nurbs_conversion.h"
#include "writer/writer_data.h"

namespace ov {

namespace {

constexpr double kTolerance = 1e-6;

// A rational B-spline form of a neutral surface, released with the holder
// when the conversion made it for the caller.
class RationalSurface {
 public:
  explicit RationalSurface(const select_ref& source) : surface_(surface_to_nurbs(&source, &flag_)) {}
  RationalSurface(const RationalSurface&) = delete;
  RationalSurface& operator=(const RationalSurface&) = delete;
  ~RationalSurface() {
    if (flag_ == 0 && surface_) libere_nurbs_surface(surface_);
  }
  // Null unless the record holds together: counts, grids and knots present.
  const nurbs_surface* get() const { return Usable() ? surface_ : nullptr; }

 private:
  bool Usable() const {
    const nurbs_surface* s = surface_;
    if (flag_ < 0 || !s || s->u_count < 1 || s->v_count < 1 || !s->control_points || !s->weights) return false;
    if (!s->u_knots || !s->v_knots || !s->u_multiplicities || !s->v_multiplicities) return false;
    if (s->u_knot_count < 1 || s->v_knot_count < 1) return false;
    for (int i = 0; i < s->u_count; ++i) {
      if (!s->control_points[i] || !s->weights[i]) return false;
      for (int j = 0; j < s->v_count; ++j) {
        if (!s->control_points[i][j]) return false;
      }
    }
    return true;
  }

  int flag_ = -1;
  nurbs_surface* surface_;
};

// Every distinct knot repeated as often as its multiplicity; empty when the
// total is not count + degree + 1.
std::vector<double> ExpandKnots(const double* knots, const int* multiplicities, int distinct, int count, int degree) {
  std::vector<double> full;
  if (count + degree + 1 > 0) full.reserve(static_cast<std::size_t>(count + degree + 1));
  for (int k = 0; k < distinct; ++k) {
    if (multiplicities[k] < 0 || multiplicities[k] > count + degree + 1) return {};
    full.insert(full.end(), static_cast<std::size_t>(multiplicities[k]), knots[k]);
  }
  if (full.size() != static_cast<std::size_t>(count + degree + 1)) return {};
  return full;
}

GeoVector3 PointOf(const cartesian_point& p) { return {p.x, p.y, p.z}; }
GeoVector3 DirectionOf(const direction& d) { return {d.x, d.y, d.z}; }
double* Data(GeoVector3& v) { return &v.x; }

// The distance of p from the axis line through a along the unit w, and the
// unit vector from the axis towards p (zero on the axis).
struct Radial {
  double distance;
  GeoVector3 direction;
};
Radial RadialOf(const GeoVector3& p, const GeoVector3& a, const GeoVector3& w) {
  const GeoVector3 offset = Sub3(p, a);
  const GeoVector3 radial = Sub3(offset, Scale3(w, Dot3(offset, w)));
  const double distance = Length3(radial);
  return {distance, distance > 0.0 ? DivScalar3(radial, distance) : GeoVector3{}};
}

bool AllWithin(const GeoVector3& v, double tolerance) {
  return std::fabs(v.x) <= tolerance && std::fabs(v.y) <= tolerance && std::fabs(v.z) <= tolerance;
}

GeoTransform2 ColumnsTransform(const GeoVector2& column0, const GeoVector2& column1, const GeoVector2& translation) {
  GeoTransform2 t;
  Mat2SetColumn(t.matrix, 0, column0);
  Mat2SetColumn(t.matrix, 1, column1);
  t.translation = translation;
  return t;
}

template <class T>
const T* TargetAs(const select_ref* select) {
  return select && select->code == T::kCode ? static_cast<const T*>(select->target) : nullptr;
}

// The surface of revolution a basis of code 212, or 221 over one, sweeps,
// with the angular range it is trimmed to.
struct Revolution {
  const surface_of_revolution* surface = nullptr;
  const rectangular_trimmed_surface* trimmed = nullptr;
};
std::optional<Revolution> RevolutionOf(const select_ref* basis) {
  if (const auto* revolution = TargetAs<surface_of_revolution>(basis)) return Revolution{revolution, nullptr};
  if (const auto* trimmed = TargetAs<rectangular_trimmed_surface>(basis)) {
    if (const auto* revolution = TargetAs<surface_of_revolution>(trimmed->basis_surface)) {
      return Revolution{revolution, trimmed};
    }
  }
  return std::nullopt;
}

// The kernel (u, v) of each point on the surface.
std::vector<GeoVector2> KernelParams(DMSurfaceEval* surface, const std::vector<GeoVector3>& points) {
  std::vector<GeoVector2> params(points.size());
  CheckCall(surface->PointsToParams(static_cast<ULONG>(points.size()), &points[0].x, nullptr, nullptr, &params[0].x,
                                    nullptr));
  return params;
}

GeoVector3 KernelPoint(DMSurfaceEval* surface, const GeoVector2& uv) {
  GeoVector3 point;
  CheckCall(surface->ParamsToPoints(1, &uv.x, &point.x));
  return point;
}

// An angle brought within a turn of reference in the given sense: the
// smallest angle at or after reference (sense +1) or at or before it (-1)
// that equals angle modulo 2 pi. A full turn (same angle) counts as 2 pi
// when full is set.
double UnwrapFrom(double reference, double angle, int sense, bool full) {
  double step = std::fmod(sense * (angle - reference), kTwoPi);
  if (step < 0.0) step += kTwoPi;
  if (full && step <= kTolerance) step = kTwoPi;
  return reference + sense * step;
}

}  // namespace

// ---- NURBS surfaces ----------------------------------------------------------

ComPtr<IOVGeoSurface3> COleDMWriter::CreateKernelSurfaceFromData(const surface_data& d) const {
  const int nu = d.u_point_count;
  const int nv = d.v_point_count;
  const int stride = curve_data_stride(3, d.rational);
  // Above the kernel's degree the surface is not made: the walker logs it.
  if (nu < 1 || nv < 1 || d.u_degree < 0 || d.v_degree < 0 || stride < 3) return nullptr;
  if (d.u_degree > kKernelMaxDegree || d.v_degree > kKernelMaxDegree) return nullptr;
  const std::size_t poles = static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv);
  if (!d.points || !d.u_knots || !d.v_knots || d.double_count < 0 ||
      static_cast<std::size_t>(d.double_count) < poles * static_cast<std::size_t>(stride) ||
      d.u_knot_count != nu + d.u_degree + 1 || d.v_knot_count != nv + d.v_degree + 1) {
    return nullptr;
  }
  const bool rational = d.rational == 1;
  std::vector<double> xyz(3 * poles);
  std::vector<double> weights(poles, 1.0);
  for (std::size_t k = 0; k < poles; ++k) {
    const double* p = d.points + k * static_cast<std::size_t>(stride);
    std::copy(p, p + 3, xyz.begin() + static_cast<std::ptrdiff_t>(3 * k));
    if (rational) weights[k] = p[3];
  }
  std::vector<double> uKnots(d.u_knots, d.u_knots + d.u_knot_count);
  std::vector<double> vKnots(d.v_knots, d.v_knots + d.v_knot_count);

  INT orders[2] = {d.u_degree + 1, d.v_degree + 1};
  INT counts[2] = {nu, nv};
  CHAR closed[2] = {0, 0};
  CHAR periodic[2] = {0, 0};
  auto surface = CreateKernelObject<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
  CheckCall(Use(surface)->SetBSplineData(orders, counts, rational ? 1 : 0, closed, periodic, 0, xyz.data(),
                                         uKnots.data(), vKnots.data(), weights.data()),
            IID_IOVGeoNurbsSurface);
  return QueryKernel<IOVGeoSurface3>(surface);
}

ComPtr<IOVGeoSurface3> COleDMWriter::CreateNurbsKernelSurface(const select_ref& select) const {
  const RationalSurface rational(select);
  const nurbs_surface* s = rational.get();
  if (!s || !KernelTakesDegree(std::max(s->u_degree, s->v_degree), "surface of face", face_number_)) return nullptr;
  std::vector<double> uKnots = ExpandKnots(s->u_knots, s->u_multiplicities, s->u_knot_count, s->u_count, s->u_degree);
  std::vector<double> vKnots = ExpandKnots(s->v_knots, s->v_multiplicities, s->v_knot_count, s->v_count, s->v_degree);
  if (uKnots.empty() || vKnots.empty()) return nullptr;

  std::vector<double> xyz;
  std::vector<double> weights;
  xyz.reserve(3 * static_cast<std::size_t>(s->u_count) * static_cast<std::size_t>(s->v_count));
  weights.reserve(static_cast<std::size_t>(s->u_count) * static_cast<std::size_t>(s->v_count));
  for (int j = 0; j < s->v_count; ++j) {
    for (int i = 0; i < s->u_count; ++i) {
      const GeoVector3 p = MapWriterPoint(PointOf(*s->control_points[i][j]));
      xyz.insert(xyz.end(), {p.x, p.y, p.z});
      weights.push_back(s->weights[i][j]);
    }
  }
  INT orders[2] = {s->u_degree + 1, s->v_degree + 1};
  INT counts[2] = {s->u_count, s->v_count};
  CHAR closed[2] = {0, 0};
  CHAR periodic[2] = {0, 0};
  auto surface = CreateKernelObject<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
  CheckCall(Use(surface)->SetBSplineData(orders, counts, 1, closed, periodic, 0, xyz.data(), uKnots.data(),
                                         vKnots.data(), weights.data()),
            IID_IOVGeoNurbsSurface);
  return QueryKernel<IOVGeoSurface3>(surface);
}

// ---- faces ---------------------------------------------------------------------

ComPtr<IOVGeoSurface3> COleDMWriter::BuildFaceSurface(const curve_bounded_surface& face) {
  const select_ref* basis = face.basis_surface;
  if (!basis || !basis->target) return nullptr;
  if (const auto* flat = TargetAs<plane>(basis)) return BuildPlaneSurface(*flat);
  if (const auto revolution = RevolutionOf(basis)) {
    auto surface = BuildRevolutionSurface(revolution->surface, revolution->trimmed, nullptr);
    return surface ? surface : CreateNurbsKernelSurface(*basis);
  }
  if (const auto* alternatives = TargetAs<surface_alternatives>(basis)) {
    const select_ref* source = alternatives->original;
    if (no_3d_boundary_) split_parameter_ = 1;
    if (const auto revolution = RevolutionOf(alternatives->analytic); revolution && source && source->target) {
      if (auto surface = BuildRevolutionSurface(revolution->surface, revolution->trimmed, source)) return surface;
    }
    return source && source->target ? CreateNurbsKernelSurface(*source) : nullptr;
  }
  return CreateNurbsKernelSurface(*basis);
}

ComPtr<IOVGeoSurface3> COleDMWriter::BuildPlaneSurface(const plane& flat) {
  const axis2_placement_3d* frame = flat.position;
  if (!frame || !frame->location || !frame->ref_direction || !frame->axis) return nullptr;
  const GeoVector3 x = DirectionOf(*frame->ref_direction);
  const GeoVector3 z = DirectionOf(*frame->axis);
  GeoVector3 origin = MapWriterPoint(PointOf(*frame->location));
  GeoVector3 normal = MapWriterDirection(z);
  GeoVector3 xDirection = MapWriterDirection(x);
  // The source's third direction mapped like the other two: the placement
  // turns it with them, and a mirroring placement turns it round.
  const GeoVector3 yDirection = MapWriterDirection(Cross3(Normalized3(z), Normalized3(x)));

  auto surface = CreateKernelObject<IOVGeoPlane3>(CLSID_OVGeoPlane3);
  CheckCall(Use(surface)->SetPlaneData2(Data(origin), Data(normal), Data(xDirection)), IID_IOVGeoPlane3);
  auto eval = QueryKernel<DMSurfaceEval>(surface);
  const std::vector<GeoVector2> steps = KernelParams(Use(eval), {Add3(origin, xDirection), Add3(origin, yDirection)});
  has_parameter_transform_ = 1;
  face_transform_ = ColumnsTransform(Scale2(steps[0], length_factor()), Scale2(steps[1], length_factor()), {});
  return QueryKernel<IOVGeoSurface3>(surface);
}

ComPtr<IOVGeoSurface3> COleDMWriter::BuildRevolutionSurface(const surface_of_revolution* revolution,
                                                            const rectangular_trimmed_surface* trimmed,
                                                            const select_ref* source) {
  const line* generatrix = TargetAs<line>(revolution->swept_curve);
  const axis1_placement* axis = revolution->axis_position;
  if (!generatrix || !generatrix->first_point || !axis || !axis->location || !axis->axis) return nullptr;

  const double u1 = trimmed ? trimmed->u1 : 0.0;
  const double u2 = trimmed ? trimmed->u2 : kPi;
  const double vMin = trimmed ? trimmed->v1 : 0.0;
  const bool moveSeam = trimmed && (u1 < 0.0 || u2 > kTwoPi);

  GeoVector3 p1Source = PointOf(*generatrix->first_point);
  GeoVector3 p2Source = p1Source;
  if (generatrix->second_point) {
    p2Source = PointOf(*generatrix->second_point);
  } else if (generatrix->line_vector && generatrix->line_vector->orientation) {
    p2Source = Add3(p1Source, Scale3(Normalized3(DirectionOf(*generatrix->line_vector->orientation)),
                                     generatrix->line_vector->magnitude));
  }
  GeoVector3 dSource = Sub3(p2Source, p1Source);
  if (generatrix->line_vector && generatrix->line_vector->orientation) {
    dSource = DirectionOf(*generatrix->line_vector->orientation);
  }
  const GeoVector3 p1 = MapWriterPoint(p1Source);
  const GeoVector3 p2 = MapWriterPoint(p2Source);
  GeoVector3 a = MapWriterPoint(PointOf(*axis->location));
  const GeoVector3 d = MapWriterDirection(dSource);
  GeoVector3 w = MapWriterDirection(DirectionOf(*axis->axis));
  if (Length3(w) <= kTolerance) return nullptr;
  w = Normalized3(w);

  const Radial r1 = RadialOf(p1, a, w);
  const Radial r2 = RadialOf(p2, a, w);
  const bool fromFirst = r1.distance > kTolerance;
  GeoVector3 x = fromFirst ? r1.direction : r2.direction;
  const double radius = fromFirst ? r1.distance : r2.distance;
  if (radius <= kTolerance) return nullptr;  // the generatrix lies on the axis: nothing is swept

  const bool parallel = AllWithin(Cross3(d, w), kTolerance);
  if (!parallel && std::fabs(Dot3(d, w)) <= kTolerance) return nullptr;  // a flat ring

  ComPtr<IOVGeoSurface3> surface;
  ComPtr<DMSurfaceEval> eval;
  // Turns the seam to the start of the trimmed range: the x direction becomes
  // the radial direction of the surface's point at (u1, vMin).
  const auto seamAtStart = [&]() {
    const GeoVector3 q = KernelPoint(Use(eval), {u1, vMin});
    return RadialOf(q, a, w).direction;
  };
  // The source v starts at the generatrix's first point, wherever the
  // surface's base lies along the axis: the kernel v of that point.
  const auto startHeight = [&]() { return KernelParams(Use(eval), {p1})[0].y; };
  if (parallel) {
    auto cylinder = CreateKernelObject<IOVGeoCylinder3>(CLSID_OVGeoCylinder3);
    CheckCall(Use(cylinder)->SetCylinderData2(Data(a), Data(w), Data(x), radius), IID_IOVGeoCylinder3);
    eval = QueryKernel<DMSurfaceEval>(cylinder);
    surface = QueryKernel<IOVGeoSurface3>(cylinder);
    if (!split_parameter_ && !source) {
      // Signed: a generatrix may run against the axis, along which the
      // cylinder's v grows.
      const double length = Dot3(Sub3(p2, p1), w);
      has_parameter_transform_ = 1;
      face_transform_ = trimmed ? ColumnsTransform({u2 - u1, 0.0}, {0.0, length}, {u1, 0.0})
                                : ColumnsTransform({kPi, 0.0}, {0.0, length}, {});
      if (moveSeam) {
        x = seamAtStart();
        CheckCall(cylinder->SetCylinderData2(Data(a), Data(w), Data(x), radius), IID_IOVGeoCylinder3);
        face_transform_.translation = {};
      }
      face_transform_.translation.y = startHeight();
    }
  } else {
    const double l = Dot3(Sub3(p2, p1), w);
    const GeoVector3 g = Normalized3(Sub3(p2, p1));
    double halfAngle = std::atan2(Length3(Cross3(g, w)), Dot3(g, w));
    if (halfAngle < 0.0) halfAngle += kTwoPi;
    // A generatrix running against the axis makes the supplementary angle
    // with it; the cone's half angle is the acute one.
    if (halfAngle >= kPi / 2.0) halfAngle = kPi - halfAngle;
    GeoVector3 base;
    bool expanding;
    if (fromFirst) {
      base = Add3(a, Scale3(w, Dot3(Sub3(p1, a), w)));
      expanding = (l > 0.0 && r1.distance < r2.distance) || (l < 0.0 && r1.distance > r2.distance);
    } else {
      // The generatrix starts at the apex: the base circle passes through its end.
      base = Add3(a, Scale3(w, Dot3(Sub3(p2, a), w)));
      expanding = l > 0.0;
    }
    auto cone = CreateKernelObject<IOVGeoCone3>(CLSID_OVGeoCone3);
    CheckCall(Use(cone)->SetConeData2(Data(base), Data(w), Data(x), radius, halfAngle, expanding ? 1 : 0),
              IID_IOVGeoCone3);
    eval = QueryKernel<DMSurfaceEval>(cone);
    surface = QueryKernel<IOVGeoSurface3>(cone);
    if (!split_parameter_ && !source) {
      has_parameter_transform_ = 1;
      if (trimmed) {
        face_transform_ = expanding ? ColumnsTransform({u2 - u1, 0.0}, {0.0, l}, {u1, 0.0})
                                    : ColumnsTransform({u1 - u2, 0.0}, {0.0, -l}, {kTwoPi - u1, 0.0});
      } else {
        face_transform_ = expanding ? ColumnsTransform({kPi, 0.0}, {0.0, l}, {})
                                    : ColumnsTransform({-kPi, 0.0}, {0.0, -l}, {kTwoPi, 0.0});
      }
      if (moveSeam) {
        x = seamAtStart();
        CheckCall(cone->SetConeData2(Data(base), Data(w), Data(x), radius, halfAngle, expanding ? 1 : 0),
                  IID_IOVGeoCone3);
        face_transform_.translation = {expanding ? 0.0 : kTwoPi, 0.0};
      }
      face_transform_.translation.y = startHeight();
    }
  }
  if (source) {
    bool swapped = false;
    GeoTransform2 transforms[2];
    MatchAnalyticParameters(*source, w, Use(eval), swapped, split_count_, transforms);
    if (split_count_ > 1) split_parameter_ = 1;
    lower_split_transform_ = transforms[0];
    upper_split_transform_ = transforms[1];
    has_parameter_transform_ = 1;
    face_transform_ = transforms[0];
  }
  return surface;
}

// ---- parameters of a source surface on its analytic kernel surface -------------

// The source surface's grid gives, along its circumferential direction, the
// kernel angles at the start, (for two half turns) the middle and the end of
// its knot range, and along the other direction the kernel v at both ends.
// Each transform is affine in the source (u, v), so it takes the source
// parameters as they are; the upper one is meant for source u from 1 on.
void COleDMWriter::MatchAnalyticParameters(const select_ref& source, const GeoVector3& axis,
                                           DMSurfaceEval* kernel_surface, bool& swapped, std::int32_t& split_count,
                                           GeoTransform2 transforms[2]) const {
  swapped = false;
  split_count = 1;
  transforms[0] = transforms[1] = GeoTransform2{};
  const RationalSurface rational(source);
  const nurbs_surface* s = rational.get();
  if (!s || !kernel_surface || s->u_count < 2 || s->v_count < 2) return;
  const auto pole = [&](int i, int j) { return MapWriterPoint(PointOf(*s->control_points[i][j])); };
  const int nu = s->u_count;
  const int nv = s->v_count;

  const GeoVector3 w = Normalized3(axis);
  swapped = std::fabs(Dot3(Sub3(pole(nu - 1, 0), pole(0, 0)), w)) < std::fabs(Dot3(Sub3(pole(0, nv - 1), pole(0, 0)), w));

  // c runs around the axis, a along it; pole(c, a) in source indices.
  const int nc = swapped ? nu : nv;
  const int na = swapped ? nv : nu;
  const auto gridPole = [&](int c, int ia) { return swapped ? pole(c, ia) : pole(ia, c); };
  const double* cKnots = swapped ? s->u_knots : s->v_knots;
  const int* cMultiplicities = swapped ? s->u_multiplicities : s->v_multiplicities;
  const int cDistinct = swapped ? s->u_knot_count : s->v_knot_count;
  const int cDegree = swapped ? s->u_degree : s->v_degree;
  const double* aKnots = swapped ? s->v_knots : s->u_knots;
  const int aDistinct = swapped ? s->v_knot_count : s->u_knot_count;
  const double cStart = cKnots[0];
  const double cEnd = cKnots[cDistinct - 1];
  const double aStart = aKnots[0];
  const double aEnd = aKnots[aDistinct - 1];
  if (cEnd - cStart <= 0.0 || aEnd - aStart <= 0.0) return;

  // The row of poles around the axis that is not collapsed onto it (an apex).
  int row = 0;
  if (Equal3(gridPole(0, 0), gridPole(1, 0))) row = na - 1;

  const bool halves = std::fabs(cEnd - 2.0) <= kTolerance && nc == 2 * cDegree + 1 && cDistinct >= 3 &&
                      cMultiplicities[cDistinct / 2] == cDegree;
  const int middle = nc / 2;
  const std::vector<GeoVector2> k = KernelParams(
      kernel_surface, {gridPole(0, row), gridPole(1, row), gridPole(middle, row), gridPole(nc - 1, row),
                       gridPole(0, 0), gridPole(0, na - 1)});
  const double startAngle = k[0].x;
  // The sense in which the angle runs: towards the neighbouring pole.
  const int sense = UnwrapFrom(startAngle, k[1].x, 1, false) - startAngle <= kPi ? 1 : -1;
  const bool fullTurn = Equal3(gridPole(0, row), gridPole(nc - 1, row));
  double endAngle = UnwrapFrom(startAngle, k[3].x, sense, fullTurn);
  double first = startAngle;
  double middleAngle = UnwrapFrom(startAngle, k[2].x, sense, false);
  // Keep the range within [-2 pi, 2 pi] around the kernel's seam at 0.
  if (std::max(first, endAngle) > kTwoPi + kTolerance) {
    first -= kTwoPi;
    endAngle -= kTwoPi;
    middleAngle -= kTwoPi;
  }
  const double vFirst = k[4].y;
  const double vLast = k[5].y;

  // The affine map of c in [c0, c1] onto [angle0, angle1] and of a onto
  // [vFirst, vLast], as a transform of the source (u, v).
  const auto span = [&](double c0, double c1, double angle0, double angle1) {
    const double kc = (angle1 - angle0) / (c1 - c0);
    const double ka = (vLast - vFirst) / (aEnd - aStart);
    const GeoVector2 translation{angle0 - c0 * kc, vFirst - aStart * ka};
    return swapped ? ColumnsTransform({kc, 0.0}, {0.0, ka}, translation)
                   : ColumnsTransform({0.0, ka}, {kc, 0.0}, translation);
  };
  if (halves) {
    const double m = cKnots[cDistinct / 2];
    if (m > cStart && m < cEnd) {
      split_count = 2;
      transforms[0] = span(cStart, m, first, middleAngle);
      transforms[1] = span(m, cEnd, middleAngle, endAngle);
      return;
    }
  }
  transforms[0] = transforms[1] = span(cStart, cEnd, first, endAngle);
}

}  // namespace ov
