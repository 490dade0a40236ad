// B-spline points of every stored and implied knot form, taken at many
// parameters in a row: the values the toolkit has always given (to the bit),
// the textbook de Boor algorithm's, and the same whether each point is asked
// alone or one after another of the same curve or surface.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "geometry_builders.h"
#include "testing/de_boor_reference.h"
#include "toolkit/knot_vectors.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;
namespace ref = ov::geometry::reference;

class PointReuseTest : public PoolTest {};

const std::vector<Xyz> kSevenPoints = {{0, 0, 0}, {1, 2, 0.5}, {2.5, 2, 1}, {3, -0.5, 1}, {4, -1, 0}, {5.5, 0, 2}, {7, 1, 1.5}};
const std::vector<double> kSevenWeights = {1.0, 0.7, 1.6, 0.9, 2.2, 0.5, 1.3};

// One curve of each form over the seven points (the 123 form over the first
// four, the 122 form over all seven at degree 3: two pieces).
struct FormCase {
  const char* name;
  select_ref* curve;
  int degree;
  std::vector<Xyz> poles;
  std::vector<double> weights;  // 1 where the form has none
  std::vector<double> knots;    // expanded, as the form implies or stores them
};

std::vector<FormCase> Forms() {
  std::vector<FormCase> forms;
  const std::vector<double> ones(7, 1.0);
  const std::vector<Xyz> four(kSevenPoints.begin(), kSevenPoints.begin() + 4);
  forms.push_back({"121", SelectOf(MakeCurve<quasi_uniform_curve>(3, kSevenPoints)), 3, kSevenPoints, ones,
                   {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}});
  forms.push_back({"122", SelectOf(MakeCurve<piecewise_bezier_curve>(3, kSevenPoints)), 3, kSevenPoints, ones,
                   {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}});
  forms.push_back({"123", SelectOf(MakeCurve<bezier_curve>(3, four)), 3, four, {1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}});
  auto* stored = MakeCurve<bspline_curve_with_knots>(2, kSevenPoints);
  SetKnots(stored, {-1.0, 0.25, 0.5, 2.0, 3.5}, {3, 1, 2, 1, 3});
  forms.push_back({"124", SelectOf(stored), 2, kSevenPoints, ones, {-1, -1, -1, 0.25, 0.5, 0.5, 2, 3.5, 3.5, 3.5}});
  auto* rational = MakeCurve<rational_bspline_curve>(4, kSevenPoints);
  rational->weights = PoolCopy(kSevenWeights);
  forms.push_back({"125", SelectOf(rational), 4, kSevenPoints, kSevenWeights, {0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3}});
  forms.push_back({"126",
                   SelectOf(MakeNurbs(3, kSevenPoints, kSevenWeights, {0.0, 0.3, 1.1, 2.0}, {4, 2, 1, 4})),
                   3, kSevenPoints, kSevenWeights, {0, 0, 0, 0, 0.3, 0.3, 1.1, 2, 2, 2, 2}});
  return forms;
}

// Parameters over the knots: every knot, points between them, and beyond
// both ends (clamped).
std::vector<double> Parameters(const std::vector<double>& knots) {
  std::vector<double> t(knots);
  for (std::size_t k = 0; k + 1 < knots.size(); ++k)
    for (const double f : {0.17, 0.5, 0.83}) t.push_back(knots[k] + f * (knots[k + 1] - knots[k]));
  t.push_back(knots.front() - 0.5);
  t.push_back(knots.back() + 0.5);
  return t;
}

geometry::BSplineCurveData<GeoVector3> Reference(const FormCase& form) {
  geometry::BSplineCurveData<GeoVector3> data;
  data.degree = form.degree;
  for (const Xyz& p : form.poles) data.poles.push_back({p[0], p[1], p[2]});
  data.weights = form.weights;
  data.knots = form.knots;
  return data;
}

// The coordinates' bits, one hexadecimal word each.
std::string Bits(const Xyz& p) {
  std::string text;
  for (const double c : p) {
    char word[24];
    std::snprintf(word, sizeof word, "%016llx ", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(c)));
    text += word;
  }
  return text;
}

TEST_F(PointReuseTest, EveryFormMatchesDeBoorAtEveryParameter) {
  for (const FormCase& form : Forms()) {
    const auto data = Reference(form);
    for (const double t : Parameters(form.knots)) {
      const double clamped = std::min(std::max(t, form.knots.front()), form.knots.back());
      const GeoVector3 expected = ref::DeBoorCurvePoint(data, clamped);
      EXPECT_XYZ_NEAR(Evaluate(form.curve, t), (Xyz{expected.x, expected.y, expected.z}), 1e-12)
          << form.name << " t " << t;
    }
  }
}

// FNV-1a over the text: one word for all the points of a form.
std::uint64_t Digest(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The bits every form gave before its knots were kept from point to point
// (computed by the evaluation that expanded them afresh for each point).
TEST_F(PointReuseTest, EveryFormGivesTheBitsItAlwaysGave) {
  const std::vector<std::uint64_t> before = {6307564263110888423ull,  432460014788650886ull,   15147029681969160707ull,
                                             1259217485356375806ull,  10509619079174897954ull, 14722367413412642054ull};
  std::vector<std::uint64_t> now;
  for (const FormCase& form : Forms()) {
    std::string text;
    for (const double t : Parameters(form.knots)) text += Bits(Evaluate(form.curve, t));
    now.push_back(Digest(text));
  }
  EXPECT_EQ(now, before);
}

nurbs_surface* Surface() {
  // Degrees 3 and 2 on a 5 x 4 grid, a double knot inside u.
  const std::vector<double> uv = {0.0, 0.4, 1.5}, vv = {-1.0, 0.0, 2.0};
  const std::vector<int> um = {4, 1, 4}, vm = {3, 1, 3};
  nurbs_surface* s = new_nurbs_surface();
  s->u_degree = 3;
  s->v_degree = 2;
  s->u_count = 5;
  s->v_count = 4;
  s->control_points = PoolArray<cartesian_point**>(5);
  s->weights = PoolArray<double*>(5);
  for (int i = 0; i < 5; ++i) {
    s->control_points[i] = PoolArray<cartesian_point*>(4);
    s->weights[i] = PoolArray<double>(4);
    for (int j = 0; j < 4; ++j) {
      s->control_points[i][j] = MakePoint({i * 1.5, j * 0.75 + 0.1 * i, 0.3 * ((i * j) % 3) - 0.2 * i});
      s->weights[i][j] = 0.6 + 0.15 * ((i + 2 * j) % 5);
    }
  }
  s->u_knot_count = 3;
  s->v_knot_count = 3;
  s->u_knots = PoolCopy(uv);
  s->v_knots = PoolCopy(vv);
  s->u_multiplicities = PoolCopy(um);
  s->v_multiplicities = PoolCopy(vm);
  return s;
}

const std::vector<double> kSurfaceU = {0, 0, 0, 0, 0.4, 1.5, 1.5, 1.5, 1.5};
const std::vector<double> kSurfaceV = {-1, -1, -1, 0, 2, 2, 2};

TEST_F(PointReuseTest, SurfaceMatchesDeBoorAndGivesTheBitsItAlwaysGave) {
  const nurbs_surface* s = Surface();
  geometry::BSplineSurfaceData d;
  d.du = 3;
  d.dv = 2;
  d.nu = 5;
  d.nv = 4;
  d.knotsU = kSurfaceU;
  d.knotsV = kSurfaceV;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) {
      const cartesian_point* p = s->control_points[i][j];
      d.poles.push_back({p->x, p->y, p->z});
      d.weights.push_back(s->weights[i][j]);
    }
  std::string text;
  for (const double u : Parameters(kSurfaceU))
    for (const double v : Parameters(kSurfaceV)) {
      cartesian_point p;
      eval_nurbs_surface_point(s, u, v, &p);
      text += Bits(Coordinates(&p));
      const double cu = std::min(std::max(u, 0.0), 1.5), cv = std::min(std::max(v, -1.0), 2.0);
      const GeoVector3 expected = ref::DeBoorSurfacePoint(d, cu, cv);
      EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{expected.x, expected.y, expected.z}), 1e-12) << u << " " << v;
    }
  EXPECT_EQ(Digest(text), 5569405322010473591ull);
}

// One evaluator taken through the parameters forwards and back (the storage
// it keeps sized by one point and reused by the next) gives each point as a
// call of its own does.
TEST_F(PointReuseTest, PointsInARowAreThePointsAlone) {
  for (const FormCase& form : Forms()) {
    std::vector<double> there_and_back = Parameters(form.knots);
    there_and_back.insert(there_and_back.end(), there_and_back.rbegin(), there_and_back.rend());
    curve_point_evaluator evaluator(form.curve);
    for (const double t : there_and_back) {
      cartesian_point in_a_row;
      evaluator.point_at(t, &in_a_row);
      EXPECT_EQ(Bits(Coordinates(&in_a_row)), Bits(Evaluate(form.curve, t))) << form.name << " t " << t;
    }
  }
  const nurbs_surface* s = Surface();
  nurbs_surface_point_evaluator evaluator(s);
  for (const double u : Parameters(kSurfaceU))
    for (const double v : Parameters(kSurfaceV)) {
      cartesian_point in_a_row, alone;
      evaluator.point_at(u, v, &in_a_row);
      eval_nurbs_surface_point(s, u, v, &alone);
      EXPECT_EQ(Bits(Coordinates(&in_a_row)), Bits(Coordinates(&alone))) << u << " " << v;
    }
}

}  // namespace
