// Fitting loops of 2D curves into the (angle, height) parameters of a unit
// cylinder around z, from loops built on exact 3D curves.
#include "periodic_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "kernel/geo_constants.h"

namespace ov {
namespace {

constexpr double kT = 1e-4;

// The unit cylinder's projection: u the angle in [0, 2 pi), v the height.
GeoVector2 Project(const GeoVector3& p) {
  double u = std::atan2(p.y, p.x);
  if (u < 0.0) u += kTwoPi;
  return {u, p.z};
}

struct Curve3 {
  std::function<GeoVector3(double)> at;
  double t0 = 0.0;
  double t1 = 1.0;
};

Curve3 Arc(double from, double to, double z) {
  return {[z](double a) { return GeoVector3{std::cos(a), std::sin(a), z}; }, from, to};
}
Curve3 Rule(double angle, double z0, double z1) {
  return {[=](double s) { return GeoVector3{std::cos(angle), std::sin(angle), z0 + s * (z1 - z0)}; }, 0.0, 1.0};
}

// A half-edge on the curve's edge, its 2D curve running from a to b.
FitCoedge Coedge(const Curve3& curve, GeoVector2 a, GeoVector2 b, bool reversed = false) {
  const double step = curve.t0 < curve.t1 ? 1e-6 : -1e-6;
  FitCoedge c;
  c.has_curve = true;
  c.reversed = reversed;
  c.start = c.curve_start = curve.at(curve.t0);
  c.end = c.curve_end = curve.at(curve.t1);
  c.start_params = Project(c.start);
  c.end_params = Project(c.end);
  c.near_start_params = Project(curve.at(curve.t0 + step));
  c.near_end_params = Project(curve.at(curve.t1 - step));
  c.middle_params = Project(curve.at((curve.t0 + curve.t1) / 2.0));
  c.a = a;
  c.b = b;
  return c;
}

FitSurface Cylinder(GeoVector2 box_min, GeoVector2 box_max) {
  return {{kTwoPi, 0.0, 0.0, 0.0}, GeoBox2::FromPoints(box_min, box_max)};
}

// The half cylinder u in [0, pi], v in [0, 1], counter-clockwise in (u, v),
// its 2D curves given in (u / u_scale, v).
std::vector<FitCoedge> HalfCylinder(double u_scale) {
  const double w = kPi / u_scale;
  return {Coedge(Arc(0.0, kPi, 0.0), {0, 0}, {w, 0}), Coedge(Rule(kPi, 0.0, 1.0), {w, 0}, {w, 1}),
          Coedge(Arc(0.0, kPi, 1.0), {w, 1}, {0, 1}, true), Coedge(Rule(0.0, 0.0, 1.0), {0, 1}, {0, 0}, true)};
}

TEST(PeriodicFitting, LoopAlreadyInSurfaceParametersIsNotMapped) {
  const auto loop = HalfCylinder(1.0);
  const FitSurface surface = Cylinder({0, 0}, {kPi, 1});
  const LoopFitMeasure m = MeasureLoopFit(loop, surface, kT, nullptr);
  EXPECT_EQ(m.status, 1);
  EXPECT_NEAR(m.u_span, kPi, 1e-12);
  EXPECT_NEAR(m.v_span, 1.0, 1e-12);
  EXPECT_LT(m.u_mismatch, 1e-12);
  EXPECT_EQ(FitLoopToPeriodicSurface(loop, surface, 2e-6, kT).outcome, FitOutcome::kNothingToMap);
}

TEST(PeriodicFitting, TrimmingCurvesOnAnotherScaleAreMappedIntoThePeriod) {
  // The neutral curves run u over [0, 1] for the kernel's [0, pi].
  const auto loop = HalfCylinder(kPi);
  const FitSurface surface = Cylinder({0, 0}, {1, 1});
  const FitDecision fit = FitLoopToPeriodicSurface(loop, surface, 2e-6, kT);
  ASSERT_EQ(fit.outcome, FitOutcome::kMapped);
  EXPECT_NEAR(fit.map.scale.x, kPi, 1e-12);
  EXPECT_DOUBLE_EQ(fit.map.scale.y, 1.0);
  for (const FitCoedge& c : loop) {
    const GeoVector2 a = fit.map.Apply(c.a);
    EXPECT_GE(a.x, -1e-12);
    EXPECT_LE(a.x, kPi + 1e-12);
  }
  EXPECT_TRUE(TransformFitsLoop(loop, surface, fit.map, kT));
}

TEST(PeriodicFitting, ShiftedAndMirroredCurvesGetOffsetsAndSignedScales) {
  // The neutral curves run u' = 3 - u / pi (mirrored, shifted) and v' = 2 v + 5.
  auto loop = HalfCylinder(1.0);
  for (FitCoedge& c : loop) {
    for (GeoVector2* p : {&c.a, &c.b}) *p = {3.0 - p->x / kPi, 2.0 * p->y + 5.0};
  }
  const FitSurface surface = Cylinder({2, 5}, {3, 7});
  const FitDecision fit = FitLoopToPeriodicSurface(loop, surface, 2e-6, kT);
  ASSERT_EQ(fit.outcome, FitOutcome::kMapped);
  EXPECT_TRUE(TransformFitsLoop(loop, surface, fit.map, kT));
  const GeoVector2 corner = fit.map.Apply({3.0, 5.0});
  EXPECT_NEAR(corner.x, 0.0, 1e-9);
  EXPECT_NEAR(corner.y, 0.0, 1e-9);
}

// The quarter u in [3 pi / 2, 2 pi] whose right side lies along the seam.
std::vector<FitCoedge> QuarterAtSeam() {
  const double q = 1.5 * kPi;
  return {Coedge(Arc(q, kTwoPi, 0.0), {q, 0}, {kTwoPi, 0}), Coedge(Rule(0.0, 0.0, 1.0), {kTwoPi, 0}, {kTwoPi, 1}),
          Coedge(Arc(q, kTwoPi, 1.0), {kTwoPi, 1}, {q, 1}, true), Coedge(Rule(q, 0.0, 1.0), {q, 1}, {q, 0}, true)};
}

TEST(PeriodicFitting, VertexOnTheSeamTakesTheSideItsEdgeRunsOn) {
  const auto loop = QuarterAtSeam();
  const SurfacePeriods periods{kTwoPi, 0.0, 0.0, 0.0};
  // The bottom arc ends at angle 2 pi, where the projection may answer 0.
  const GeoVector3 seam_point{1.0, 0.0, 0.0};
  ASSERT_DOUBLE_EQ(Project(seam_point).x, 0.0);
  EXPECT_DOUBLE_EQ(SeamAwareSurfaceParams(seam_point, Project(seam_point), loop[0], periods, kT).x, kTwoPi);
  // The seam line's vertex there stays at 0: its curve leaves on that side.
  const FitCoedge rule = Coedge(Rule(0.0, 0.0, 1.0), {}, {});
  EXPECT_DOUBLE_EQ(SeamAwareSurfaceParams(seam_point, Project(seam_point), rule, periods, kT).x, 0.0);
  // Its start is no seam point and stays.
  EXPECT_DOUBLE_EQ(SeamAwareSurfaceParams(loop[0].start, loop[0].start_params, loop[0], periods, kT).x,
                   loop[0].start_params.x);
}

TEST(PeriodicFitting, SeamEdgeWithTheBoxSideMatchedStaysConsistent) {
  const auto loop = QuarterAtSeam();
  const FitSurface surface = Cylinder({1.5 * kPi, 0}, {kTwoPi, 1});
  EXPECT_EQ(MeasureLoopFit(loop, surface, kT, nullptr).status, 1);
  EXPECT_EQ(FitLoopToPeriodicSurface(loop, surface, 2e-6, kT).outcome, FitOutcome::kNothingToMap);
}

TEST(PeriodicFitting, SeamEdgeOnNeitherSideOfTheBoxFallsBackToTheLoopRange) {
  const auto loop = QuarterAtSeam();
  const FitSurface surface = Cylinder({0, 0}, {7, 1});  // 2 pi is no side of this box
  EXPECT_EQ(MeasureLoopFit(loop, surface, kT, nullptr).status, -1);
  const LoopURange range = LoopURangeOnSurface(loop, kT);
  EXPECT_NEAR(range.min, 1.5 * kPi, 1e-12);
  EXPECT_DOUBLE_EQ(range.max, kTwoPi);
  const LoopFitMeasure second = MeasureLoopFitInRange(loop, surface, kT, nullptr);
  EXPECT_EQ(second.status, 1);
  EXPECT_LT(second.u_mismatch, 1e-9);
  EXPECT_EQ(FitLoopToPeriodicSurface(loop, surface, 2e-6, kT).outcome, FitOutcome::kNothingToMap);
}

TEST(PeriodicFitting, EdgeSpanningMoreThanHalfATurnFailsTheFit) {
  // One arc of 1.5 pi cannot be told from its short way round.
  std::vector<FitCoedge> loop = {Coedge(Arc(0.2, 1.7 * kPi, 0.0), {0.2, 0}, {1.7 * kPi, 0}),
                                 Coedge(Rule(1.7 * kPi, 0.0, 1.0), {1.7 * kPi, 0}, {1.7 * kPi, 1})};
  const FitSurface surface = Cylinder({0.2, 0}, {1.7 * kPi, 1});
  EXPECT_EQ(MeasureLoopFit(loop, surface, kT, nullptr).status, -2);
  EXPECT_EQ(MeasureLoopFitInRange(loop, surface, kT, nullptr).status, -3);
  EXPECT_EQ(FitLoopToPeriodicSurface(loop, surface, 2e-6, kT).outcome, FitOutcome::kFailed);
}

TEST(PeriodicFitting, LoopWithGapsLargerThanTheToleranceIsNotMeasured) {
  const auto loop = HalfCylinder(kPi);
  EXPECT_EQ(FitLoopToPeriodicSurface(loop, Cylinder({0, 0}, {1, 1}), 2 * kT, kT).outcome,
            FitOutcome::kToleranceTooLarge);
}

TEST(PeriodicFitting, HalfEdgesWithoutCurvesArePassedOver) {
  auto loop = HalfCylinder(kPi);
  FitCoedge filler;  // a fill-in: no 3D curve, 2D ends anywhere
  filler.a = {50, 50};
  filler.b = {-50, -50};
  loop.insert(loop.begin() + 2, filler);
  const FitDecision fit = FitLoopToPeriodicSurface(loop, Cylinder({0, 0}, {1, 1}), 2e-6, kT);
  EXPECT_EQ(fit.outcome, FitOutcome::kMapped);
  EXPECT_NEAR(fit.map.scale.x, kPi, 1e-12);
}

}  // namespace
}  // namespace ov
