/*
 * Builds linked geometry records for the tests out of plain coordinate lists: points and
 * directions, lines, circles on a 3D placement, and curves with control points, knots and weights.
 * Whenever one record refers to another, whether a curve or a placement, the reference goes
 * through a select_ref that pairs a type code with a pointer, which is what eval_curve_point and
 * the converters dispatch on. Nothing is freed here, so the records stay valid only until
 * PoolTest's teardown. Results are compared by Euclidean distance within a tolerance.
 */
#pragma once
// Builders of small curves and surfaces from coordinate lists for the
// geometry tests, and point comparison helpers. Everything lives in the pool;
// each fixture frees it whole in TearDown.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "toolkit/curve_evaluation.h"
#include "toolkit/entity_release.h"
#include "toolkit/pool.h"

namespace ov::geometry_test {

using Xyz = std::array<double, 3>;

class PoolTest : public ::testing::Test {
 protected:
  // Releasing the whole pool after each test is what lets the builders skip freeing, and it means
  // no record made in one test may be used in another.
  void TearDown() override { st_free_all(); }
};

template <class T>
T* PoolArray(std::size_t count) {
  // Raw pool storage for count elements. No constructor runs, so T is only ever a pointer or a
  // plain number here.
  return static_cast<T*>(st_alloc(count * sizeof(T)));
}

inline double Distance(const Xyz& a, const Xyz& b) {
  // Euclidean distance. It serves both as the comparison measure for XyzNear and as the magnitude
  // MakeLine stores.
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

inline cartesian_point* MakePoint(const Xyz& p) {
  cartesian_point* point = new_cartesian_point();
  point->x = p[0];
  point->y = p[1];
  point->z = p[2];
  return point;
}

inline direction* MakeDirection(const Xyz& d) {
  direction* r = new_direction();
  r->x = d[0];
  r->y = d[1];
  r->z = d[2];
  return r;
}

// The code must name the actual type of target, since readers of the select_ref cast target by it.
inline select_ref* MakeSelect(entity_code code, void* target) {
  select_ref* s = new_select_ref();
  s->code = code;
  s->target = target;
  return s;
}

template <class T>
select_ref* SelectOf(T* record) {
  // Taking the code from T::kCode keeps the code and the pointer's type from disagreeing.
  return MakeSelect(T::kCode, record);
}

// One new point record per coordinate triple. The pool array holds only the pointers.
inline cartesian_point** MakePoints(const std::vector<Xyz>& points) {
  auto** array = PoolArray<cartesian_point*>(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) array[i] = MakePoint(points[i]);
  return array;
}

// Works for any curve record with degree, control_point_count and control_points fields. Knots and
// weights are left as make_record left them.
template <class Curve>
Curve* MakeCurve(int degree, const std::vector<Xyz>& points) {
  Curve* c = make_record<Curve>();
  c->degree = degree;
  c->control_point_count = static_cast<int>(points.size());
  c->control_points = MakePoints(points);
  return c;
}

template <class T>
T* PoolCopy(const std::vector<T>& values) {
  T* array = PoolArray<T>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

template <class Curve>
void SetKnots(Curve* c, const std::vector<double>& values, const std::vector<int>& multiplicities) {
  c->knot_count = static_cast<int>(values.size());
  c->knots = PoolCopy(values);
  c->multiplicities = PoolCopy(multiplicities);
}

inline nurbs_curve* MakeNurbs(int degree, const std::vector<Xyz>& points, const std::vector<double>& weights,
                              const std::vector<double>& knots, const std::vector<int>& multiplicities) {
  nurbs_curve* c = MakeCurve<nurbs_curve>(degree, points);
  SetKnots(c, knots, multiplicities);
  c->weights = PoolCopy(weights);
  return c;
}

// The vector's orientation is b - a without normalising, and its magnitude is |b - a|. For (0,0,0)
// to (1,0,0) that gives orientation (1,0,0) and magnitude 1, so the unit orientation times the
// magnitude lands on b.
inline line* MakeLine(const Xyz& a, const Xyz& b) {
  line* l = new_line();
  l->first_point = MakePoint(a);
  l->second_point = MakePoint(b);
  l->line_vector = new_vector();
  l->line_vector->orientation = MakeDirection({b[0] - a[0], b[1] - a[1], b[2] - a[2]});
  l->line_vector->magnitude = Distance(a, b);
  return l;
}

// Returned as a select_ref because circle::position holds a reference, not a placement pointer.
inline select_ref* MakePlacement3d(const Xyz& location, const Xyz& x, const Xyz& z) {
  axis2_placement_3d* a = new_axis2_placement_3d();
  a->location = MakePoint(location);
  a->ref_direction = MakeDirection(x);
  a->axis = MakeDirection(z);
  return SelectOf(a);
}

// x becomes the placement's reference direction and z its axis, so x is expected to be
// perpendicular to z.
inline circle* MakeCircle(const Xyz& centre, const Xyz& x, const Xyz& z, double radius) {
  circle* c = new_circle();
  c->position = MakePlacement3d(centre, x, z);
  c->radius = radius;
  return c;
}

inline Xyz Coordinates(const cartesian_point* p) { return {p->x, p->y, p->z}; }

// Goes through the select_ref dispatch, so the same call evaluates any curve type the evaluator
// supports.
inline Xyz Evaluate(const select_ref* curve, double t) {
  cartesian_point p;
  eval_curve_point(curve, t, &p);
  return Coordinates(&p);
}


// Has the signature EXPECT_PRED_FORMAT3 needs: three expression texts, then the three values. The
// tolerance text is not used. A tolerance of 0.0 demands an exact match, because the test is
// distance <= tolerance.
inline ::testing::AssertionResult XyzNear(const char* actual_text, const char* expected_text, const char*,
                                          const Xyz& actual, const Xyz& expected, double tolerance) {
  if (Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual_text << " = (" << actual[0] << ", " << actual[1] << ", "
                                       << actual[2] << ") is " << Distance(actual, expected) << " from "
                                       << expected_text << " = (" << expected[0] << ", " << expected[1] << ", "
                                       << expected[2] << ")";
}

// Streamable, like the other assertions.
#define EXPECT_XYZ_NEAR(actual, expected, tolerance) \
  EXPECT_PRED_FORMAT3(::ov::geometry_test::XyzNear, actual, expected, tolerance)

}  // namespace ov::geometry_test
