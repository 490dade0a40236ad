// Evaluation and projection of the analytic curves and surfaces, per point.
//
// The cylinder's evaluator takes the radial direction c(u) and its quarter
// turn from one sine and cosine. The peer beside it spells the quarter turn
// the literal way, c(u + pi/2), with a second sine and cosine; the ratio of
// the two is what the shared evaluator saves on every faceted point.
#include <benchmark/benchmark.h>

#include <numbers>
#include <vector>

#include "circle_curve.h"
#include "cone_surface.h"
#include "cylinder_surface.h"
#include "plane_surface.h"

namespace {

using namespace ov;
using namespace ov::geometry;

constexpr int kPoints = 1024;

std::vector<GeoVector2> ParameterGrid() {
  std::vector<GeoVector2> uv;
  for (int i = 0; i < kPoints; ++i) uv.push_back({0.006 * i, -2.0 + 0.004 * i});
  return uv;
}

CylinderSurface TiltedCylinder() {
  CylinderSurface c;
  c.basePoint = {1, -2, 3};
  c.frame.axis = {-1, 2, 0.5};
  c.frame.xDirection = {0, 0, 1};
  c.radius = 2.5;
  OrthonormalizeFrame(c.frame, true);
  return c;
}

void CylinderEvaluate(benchmark::State& state) {
  const CylinderSurface c = TiltedCylinder();
  const auto uv = ParameterGrid();
  for (auto _ : state)
    for (const GeoVector2& p : uv) benchmark::DoNotOptimize(EvaluateCylinder(c, p.x, p.y));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(CylinderEvaluate);

// The peer: the same sample with the quarter turn evaluated on its own.
void CylinderEvaluateLiteralQuarterTurn(benchmark::State& state) {
  const CylinderSurface c = TiltedCylinder();
  const auto uv = ParameterGrid();
  for (auto _ : state)
    for (const GeoVector2& p : uv) {
      const GeoVector3 radial = PointOnCircleInFrame(c.frame, p.x);
      const GeoVector3 tangential = PointOnCircleInFrame(c.frame, p.x + std::numbers::pi / 2);
      const GeoVector3 point = Add3(c.basePoint, Add3(Scale3(radial, c.radius), Scale3(c.frame.axis, p.y)));
      benchmark::DoNotOptimize(CylinderSample{point, radial, tangential});
    }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(CylinderEvaluateLiteralQuarterTurn);

void CylinderProject(benchmark::State& state) {
  const CylinderSurface c = TiltedCylinder();
  std::vector<GeoVector3> points;
  for (const GeoVector2& p : ParameterGrid()) points.push_back(EvaluateCylinder(c, p.x, p.y).point);
  for (auto _ : state)
    for (const GeoVector3& p : points) benchmark::DoNotOptimize(ProjectOntoCylinder(c, p));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(CylinderProject);

void ConeEvaluate(benchmark::State& state) {
  ConeSurface c;
  SetConeHalfAngle(c, 0.4);
  const auto uv = ParameterGrid();
  for (auto _ : state)
    for (const GeoVector2& p : uv) benchmark::DoNotOptimize(EvaluateCone(c, p.x, p.y));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(ConeEvaluate);

void PlaneProject(benchmark::State& state) {
  PlaneSurface plane;
  plane.frame.axis = {1, 2, 3};
  OrthonormalizeFrame(plane.frame, false);
  std::vector<GeoVector3> points;
  for (const GeoVector2& p : ParameterGrid()) points.push_back({p.x, p.y, p.x * p.y});
  for (auto _ : state)
    for (const GeoVector3& p : points) benchmark::DoNotOptimize(ProjectOntoPlane(plane, p));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(PlaneProject);

void CircleEvaluateAndProject(benchmark::State& state) {
  Circle3 circle;
  circle.frame.axis = {0.3, -1, 2};
  OrthonormalizeFrame(circle.frame, false);
  circle.radius = 0.75;
  const auto uv = ParameterGrid();
  for (auto _ : state)
    for (const GeoVector2& p : uv)
      benchmark::DoNotOptimize(ProjectOntoCircle(circle, EvaluateCircle(circle, p.x).point));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(CircleEvaluateAndProject);

}  // namespace

BENCHMARK_MAIN();
