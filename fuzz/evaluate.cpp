/*
 * Queries the object for each evaluator interface in turn (2D or 3D point, 3D or 2D curve,
 * surface) and calls every query on it at a few parameters that SpanOf takes from the object's own
 * range; the answers are thrown away, so only crashes, hangs and leaks count. BoxDrawAndCheck runs
 * the box query, draws the object twice through renderers that keep nothing, then enumerates its
 * solids and checks each one.
 */
#include "evaluate.h"

#include <cmath>
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/dm_render.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"
#include "testing/recording_renderer.h"

namespace ov::fuzz {

namespace {

// Parameters to evaluate at: the ends and the middle of [first, last], or the
// range's own values when they are not finite.
std::vector<double> SpanOf(double first, double last) {
  // A non-finite end yields the fixed pair 0 and 1, so no parameter built below is NaN or
  // infinite.
  if (!std::isfinite(first) || !std::isfinite(last)) return {0.0, 1.0};
  // For example [2, 6] gives 2, 4 and 6; when first equals last the three values are the same.
  return {first, first + (last - first) / 2, last};
}

template <class Curve, int Dim>
void EvaluateCurve(Curve& curve) {
  GUID type{};
  curve.GetTypeIID(&type);
  // lo and hi are shared: GetEndPoints overwrites what GetExtents wrote, and each holds Dim
  // doubles.
  double lo[Dim] = {}, hi[Dim] = {};
  curve.GetExtents(lo, hi);
  curve.GetEndPoints(lo, hi);
  double first = 0, last = 0;
  curve.GetParamRange(&first, &last);
  const std::vector<double> t = SpanOf(first, last);
  const auto n = static_cast<ULONG>(t.size());
  // Each output holds Dim doubles per parameter, so three parameters on a 3D curve need 9.
  std::vector<double> points(t.size() * Dim), d1(t.size() * Dim), d2(t.size() * Dim), d3(t.size() * Dim);
  std::vector<double> curvature(t.size()), deviations(t.size()), params(t.size());
  std::vector<LONG> flags(t.size());
  curve.ParamsToPoints(n, t.data(), points.data());
  curve.GetTangents(n, t.data(), d1.data());
  // d2 and d1 are reused as outputs by the later calls, which overwrite them.
  curve.GetCurvatures(n, t.data(), d2.data(), curvature.data());
  curve.GetDerivatives(n, t.data(), d1.data(), d2.data(), d3.data());
  curve.PointsToParams(n, points.data(), t.data(), deviations.data(), params.data(), flags.data());
  double length = 0, at = 0, period[2] = {};
  BYTE periodic = 0;
  curve.LengthBetween(t.front(), t.back(), &length);
  // Half the measured length when it is finite, otherwise 1.0, so ParamAtLength always gets a
  // finite distance.
  curve.ParamAtLength(t.front(), std::isfinite(length) ? length / 2 : 1.0, &at);
  curve.GetPeriodicity(period, &periodic);
}

void EvaluateSurface(DMSurfaceEval& surface) {
  GUID type{};
  surface.GetTypeIID(&type);
  double lo[3] = {}, hi[3] = {};
  surface.GetExtents(lo, hi);
  double uvMin[2] = {}, uvMax[2] = {};
  surface.GetParamRange(uvMin, uvMax);
  const std::vector<double> u = SpanOf(uvMin[0], uvMax[0]);
  const std::vector<double> v = SpanOf(uvMin[1], uvMax[1]);
  std::vector<double> uv;
  // The u and v values form a grid of pairs: 3 by 3 gives 9 pairs (18 doubles), two non-finite
  // ranges give 2 by 2, and one gives 3 by 2.
  for (double a : u)
    for (double b : v) uv.insert(uv.end(), {a, b});
  // The number of (u, v) pairs, which sizes every per-point buffer below.
  const std::size_t count = uv.size() / 2;
  const auto n = static_cast<ULONG>(count);
  std::vector<double> points(count * 3), normals(count * 3), du(count * 3), dv(count * 3);
  std::vector<double> duu(count * 3), duv(count * 3), dvv(count * 3), e6(count * 3), e7(count * 3);
  std::vector<double> directions(count * 3);
  std::vector<double> k1(count), k2(count), deviations(count), params(count * 2);
  std::vector<LONG> flags(count);
  surface.ParamsToPoints(n, uv.data(), points.data());
  surface.GetNormals(n, uv.data(), normals.data());
  surface.GetDerivatives(n, uv.data(), du.data(), dv.data());
  surface.GetCurvatures(n, uv.data(), directions.data(), k1.data(), k2.data());
  // du and dv are written again here, replacing what GetDerivatives left.
  surface.GetSecondDerivatives(n, uv.data(), du.data(), dv.data(), duu.data(), duv.data(), dvv.data(), e6.data(),
                               e7.data());
  // The points computed above go back in, with uv passed as the starting parameters.
  surface.PointsToParams(n, points.data(), uv.data(), deviations.data(), params.data(), flags.data());
  double pu[2] = {}, pv[2] = {};
  LONG fu = 0, fv = 0;
  surface.GetPeriodicity(pu, pv, &fu, nullptr, &fv, nullptr);
}

}  // namespace

void EvaluateGeometry(IUnknown* object) {
  double point[3] = {};
  // Each query is tried independently, so an object that answers several interfaces is evaluated
  // through every one of them.
  if (ComPtr<IOVDMPoint> p; SUCCEEDED(object->QueryInterface(IID_IOVDMPoint, p.PutVoid()))) p->GetPointData(point);
  if (ComPtr<IOVDMPoint2> p; SUCCEEDED(object->QueryInterface(IID_IOVDMPoint2, p.PutVoid()))) p->GetPointData(point);
  if (ComPtr<DMCurve3Eval> c; SUCCEEDED(object->QueryInterface(ov::IidOf<DMCurve3Eval>(), c.PutVoid())))
    EvaluateCurve<DMCurve3Eval, 3>(*c.get());
  if (ComPtr<DMCurve2Eval> c; SUCCEEDED(object->QueryInterface(ov::IidOf<DMCurve2Eval>(), c.PutVoid())))
    EvaluateCurve<DMCurve2Eval, 2>(*c.get());
  if (ComPtr<DMSurfaceEval> s; SUCCEEDED(object->QueryInterface(ov::IidOf<DMSurfaceEval>(), s.PutVoid())))
    EvaluateSurface(*s.get());
}

ComPtr<IUnknown> UnrecordedRenderer(LONG flags) {
  const ComPtr<testing::RecordingRenderer> renderer =
      flags ? testing::MakeRecordingRenderer(flags) : testing::MakeRecordingRenderer();
  // With recording stopped, every drawing call is answered and nothing is kept.
  renderer->StopRecording();
  // The cast goes through DMGLRenderer so the conversion to IUnknown uses that one base.
  return ComPtr<IUnknown>(static_cast<DMGLRenderer*>(renderer.get()));
}

void BoxDrawAndCheck(IUnknown* object) {
  if (ComPtr<DMBoundingBox> boxed; SUCCEEDED(object->QueryInterface(IidOf<DMBoundingBox>(), boxed.PutVoid()))) {
    double box[6] = {};
    boxed->GetBox(0, box);
  }
  if (ComPtr<DMRenderable> drawn; SUCCEEDED(object->QueryInterface(IidOf<DMRenderable>(), drawn.PutVoid()))) {
    drawn->Render(0, UnrecordedRenderer().get());
    drawn->Render(0, UnrecordedRenderer(DM_RENDER_SHADED).get());
  }
  ComPtr<DMSolidContainer> container;
  ComPtr<DMSolidEnum> solids;
  // The || chain calls EnumSolids only after the query succeeded, and a null enumerator also ends
  // the check.
  if (FAILED(object->QueryInterface(IidOf<DMSolidContainer>(), container.PutVoid())) ||
      FAILED(container->EnumSolids(solids.Put())) || !solids)
    return;
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (solids->Next(1, &item, &fetched) == S_OK && fetched == 1) {
    // Attach takes over the reference Next returned, so each solid is released when its iteration
    // ends.
    const ComPtr<IUnknown> solid = ComPtr<IUnknown>::Attach(item);
    // Solids that do not answer IOVSolid are skipped.
    if (ComPtr<IOVSolid> checked; SUCCEEDED(solid->QueryInterface(IidOf<IOVSolid>(), checked.PutVoid())))
      checked->Check();
  }
}

}  // namespace ov::fuzz
