// B-spline points asked one after another allocate nothing after the first:
// a curve sampled at many parameters costs no more allocations than one
// sampled at a few. This program counts every operator new it makes.
#include <gtest/gtest.h>

#include <vector>

#include "geometry_builders.h"
#include "testing/counted_new.h"
#include "toolkit/discretisation.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

class BSplineAllocationTest : public PoolTest {
 protected:
  void TearDown() override {
    set_discretisation_settings(discretisation_settings{});
    PoolTest::TearDown();
  }

  // The operator new calls of one uniform sampling at count points, beyond
  // those of sampling a line as often: what the B-spline costs itself (each
  // new point record may cost the same for both).
  static long SamplingAllocations(const select_ref* curve, int count) {
    discretisation_settings settings;
    settings.uniform_count = count;
    set_discretisation_settings(settings);
    const select_ref* straight = SelectOf(MakeLine({0, 0, 0}, {1, 1, 1}));
    long made[2] = {};
    for (int k = 0; k < 2; ++k) {
      polyline* line = new_polyline();
      const long before = static_cast<long>(ov::testing::BlocksAsked());
      sample_curve_uniform(k == 0 ? curve : straight, 0.0, 1.0, line);
      made[k] = static_cast<long>(ov::testing::BlocksAsked()) - before;
      EXPECT_EQ(line->point_count, count);
    }
    EXPECT_GT(made[0], 0) << "the counter sees the knots expanded";
    return made[0] - made[1];
  }
};

const std::vector<Xyz> kPoles = {{0, 0, 0}, {1, 2, 0.5}, {2.5, 2, 1}, {3, -0.5, 1}, {4, -1, 0}, {5.5, 0, 2}, {7, 1, 1.5}};

TEST_F(BSplineAllocationTest, SamplingMorePointsOfACurveAllocatesNoMoreForThem) {
  const std::vector<select_ref*> curves = {
      SelectOf(MakeNurbs(3, kPoles, {1.0, 0.7, 1.6, 0.9, 2.2, 0.5, 1.3}, {0.0, 0.3, 1.1, 2.0}, {4, 2, 1, 4})),
      SelectOf(MakeCurve<quasi_uniform_curve>(3, kPoles)),
      SelectOf(MakeCurve<piecewise_bezier_curve>(3, kPoles))};
  for (const select_ref* curve : curves) {
    const long few = SamplingAllocations(curve, 20);
    const long many = SamplingAllocations(curve, 4000);
    // The knots expanded once, however many points: not a few allocations
    // for each of the 3,980 points more. (A checking build's table of record
    // blocks rehashes at its own pace, a few either way.)
    EXPECT_LT(many - few, 40) << "code " << curve->code << ": " << few << " then " << many;
  }
}

TEST_F(BSplineAllocationTest, SurfacePointsAfterTheFirstAllocateNothing) {
  nurbs_surface* s = new_nurbs_surface();
  s->u_degree = 2;
  s->v_degree = 1;
  s->u_count = 3;
  s->v_count = 2;
  s->control_points = PoolArray<cartesian_point**>(3);
  s->weights = PoolArray<double*>(3);
  for (int i = 0; i < 3; ++i) {
    s->control_points[i] = PoolArray<cartesian_point*>(2);
    s->weights[i] = PoolArray<double>(2);
    for (int j = 0; j < 2; ++j) {
      s->control_points[i][j] = MakePoint({1.0 * i, 1.0 * j, 0.25 * i * j});
      s->weights[i][j] = 1.0 + 0.5 * ((i + j) % 2);
    }
  }
  s->u_knot_count = s->v_knot_count = 2;
  s->u_knots = PoolCopy(std::vector<double>{0.0, 1.0});
  s->v_knots = PoolCopy(std::vector<double>{0.0, 1.0});
  s->u_multiplicities = PoolCopy(std::vector<int>{3, 3});
  s->v_multiplicities = PoolCopy(std::vector<int>{2, 2});
  nurbs_surface_point_evaluator surface(s);
  cartesian_point p;
  surface.point_at(0.0, 0.0, &p);
  const long before = static_cast<long>(ov::testing::BlocksAsked());
  for (int k = 0; k <= 1000; ++k) surface.point_at(k / 1000.0, 1.0 - k / 1000.0, &p);
  EXPECT_EQ(static_cast<long>(ov::testing::BlocksAsked()) - before, 0);
  // (1, 0): the pole at the far u end, weighted 1.5.
  EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{2, 0, 0}), 1e-15);
}

}  // namespace
