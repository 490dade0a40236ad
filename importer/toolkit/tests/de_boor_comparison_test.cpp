// The toolkit's rational evaluators against the textbook de Boor algorithm on
// random clamped curves and surfaces, interior knots of every multiplicity up
// to the degree included.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "geometry_builders.h"
#include "testing/de_boor_reference.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;
namespace ref = ov::geometry::reference;

// Adds nothing to PoolTest; the toolkit side of each comparison is built from pool objects.
class DeBoorComparisonTest : public PoolTest {};

// Clamped knots for n poles of degree p, as distinct values and multiplicities.
void RandomKnots(std::mt19937& random, int n, int p, std::vector<double>* values, std::vector<int>* multiplicities) {
  std::uniform_real_distribution<double> step(0.1, 2.0);
  std::uniform_int_distribution<int> repeat(1, p);
  // The first value is -1 with multiplicity p + 1, which clamps the start.
  values->assign({-1.0});
  multiplicities->assign({p + 1});
  // n - p - 1 interior knots bring the total to n + p + 1. For example, n = 5 and p = 2 give 3,
  // then interior multiplicities summing to 2, then 3: 8 knots.
  int interior = n - p - 1;
  while (interior > 0) {
    // Capping at what remains makes the interior multiplicities sum exactly to interior; each one
    // is between 1 and p.
    const int m = std::min(interior, repeat(random));
    // Values rise by at least 0.1, so the distinct values stay strictly increasing.
    values->push_back(values->back() + step(random));
    multiplicities->push_back(m);
    interior -= m;
  }
  // The last value also gets multiplicity p + 1, clamping the end.
  values->push_back(values->back() + step(random));
  multiplicities->push_back(p + 1);
}

// Repeats each value by its multiplicity, giving the flat knot vector the reference takes, while
// the toolkit takes the distinct values and multiplicities.
std::vector<double> Expanded(const std::vector<double>& values, const std::vector<int>& multiplicities) {
  std::vector<double> knots;
  for (std::size_t i = 0; i < values.size(); ++i) knots.insert(knots.end(), std::size_t(multiplicities[i]), values[i]);
  return knots;
}

// Every distinct knot plus three points inside each span. Three values give 3 + 2 * 3 = 9 samples,
// the ends and knots of multiplicity up to p included.
std::vector<double> Samples(const std::vector<double>& values) {
  std::vector<double> t(values);
  for (std::size_t i = 0; i + 1 < values.size(); ++i)
    for (double f : {0.13, 0.5, 0.91}) t.push_back(values[i] + f * (values[i + 1] - values[i]));
  return t;
}

TEST_F(DeBoorComparisonTest, RationalCurves) {
  // A fixed seed makes each run draw the same curves.
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> coordinate(-5, 5);
  std::uniform_real_distribution<double> weight(0.4, 2.5);
  // Degrees 1 to 6 with p + 1 to p + 6 poles; extra = 0 leaves no interior knot, a single span.
  for (int p = 1; p <= 6; ++p)
    for (int extra = 0; extra < 6; ++extra) {
      const int n = p + 1 + extra;
      geometry::BSplineCurveData<GeoVector3> data;
      data.degree = p;
      std::vector<Xyz> poles;
      for (int i = 0; i < n; ++i) {
        poles.push_back({coordinate(random), coordinate(random), coordinate(random)});
        // The same poles and weights feed both the reference data and the toolkit curve.
        data.poles.push_back({poles.back()[0], poles.back()[1], poles.back()[2]});
        data.weights.push_back(weight(random));
      }
      std::vector<double> values;
      std::vector<int> multiplicities;
      RandomKnots(random, n, p, &values, &multiplicities);
      data.knots = Expanded(values, multiplicities);
      select_ref* curve = SelectOf(MakeNurbs(p, poles, data.weights, values, multiplicities));
      for (double t : Samples(values)) {
        const GeoVector3 expected = ref::DeBoorCurvePoint(data, t);
        EXPECT_XYZ_NEAR(Evaluate(curve, t), (Xyz{expected.x, expected.y, expected.z}), 1e-11) << "p " << p << " t " << t;
      }
    }
}

TEST_F(DeBoorComparisonTest, RationalSurfaces) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-5, 5);
  std::uniform_real_distribution<double> weight(0.4, 2.5);
  for (int du = 1; du <= 3; ++du)
    for (int dv = 1; dv <= 3; ++dv) {
      geometry::BSplineSurfaceData d;
      d.du = du;
      d.dv = dv;
      // One and two poles more than the degree force interior knots in u and v.
      d.nu = du + 3;
      d.nv = dv + 2;
      std::vector<double> uv, vv;
      std::vector<int> um, vm;
      RandomKnots(random, d.nu, du, &uv, &um);
      RandomKnots(random, d.nv, dv, &vv, &vm);
      d.knotsU = Expanded(uv, um);
      d.knotsV = Expanded(vv, vm);
      // The reference stores poles flat with u running fastest (index i + nu * j), while the
      // toolkit holds control_points[i][j].
      d.poles.resize(std::size_t(d.nu * d.nv));
      d.weights.resize(d.poles.size());
      nurbs_surface* s = new_nurbs_surface();
      s->u_degree = du;
      s->v_degree = dv;
      s->u_count = d.nu;
      s->v_count = d.nv;
      s->control_points = PoolArray<cartesian_point**>(std::size_t(d.nu));
      s->weights = PoolArray<double*>(std::size_t(d.nu));
      for (int i = 0; i < d.nu; ++i) {
        s->control_points[i] = PoolArray<cartesian_point*>(std::size_t(d.nv));
        s->weights[i] = PoolArray<double>(std::size_t(d.nv));
        for (int j = 0; j < d.nv; ++j) {
          const std::size_t k = std::size_t(i + d.nu * j);
          d.poles[k] = {coordinate(random), coordinate(random), coordinate(random)};
          d.weights[k] = weight(random);
          s->control_points[i][j] = MakePoint({d.poles[k].x, d.poles[k].y, d.poles[k].z});
          s->weights[i][j] = d.weights[k];
        }
      }
      s->u_knot_count = static_cast<int>(uv.size());
      s->v_knot_count = static_cast<int>(vv.size());
      s->u_knots = PoolCopy(uv);
      s->v_knots = PoolCopy(vv);
      s->u_multiplicities = PoolCopy(um);
      s->v_multiplicities = PoolCopy(vm);
      // Every u sample meets every v sample, knot lines included.
      for (double u : Samples(uv))
        for (double v : Samples(vv)) {
          const GeoVector3 expected = ref::DeBoorSurfacePoint(d, u, v);
          cartesian_point p;
          eval_nurbs_surface_point(s, u, v, &p);
          EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{expected.x, expected.y, expected.z}), 1e-11);
        }
    }
}

}  // namespace
