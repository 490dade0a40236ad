/*
 * Checks the builders that turn B-spline records into writer arrays. It covers knots expanded by
 * multiplicity, points flattened per stride, and surface points scaled and placed through a writer
 * with the weight last. It also checks null for knot data that does not add up or for missing
 * input. TearDown empties the toolkit pool and restores the global length factor.
 */
#include "writer/data_builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "testing/recording_model_writer.h"
#include "toolkit/pool.h"

namespace ov {
namespace {

using Doubles = std::vector<double>;

cartesian_point* Point(double x, double y, double z) {
  cartesian_point* p = new_cartesian_point();
  p->x = x;
  p->y = y;
  p->z = z;
  return p;
}

// Copies the values into one pool block sized for exactly that many.
template <class T>
T* Pool(std::initializer_list<T> values) {
  T* block = static_cast<T*>(st_alloc(sizeof(T) * values.size()));
  std::copy(values.begin(), values.end(), block);
  return block;
}

class DataBuildersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // unit_factor is global; leaving it changed would scale every later test.
    unit_factor = 1.0;
    st_free_all();
  }
};

TEST_F(DataBuildersTest, CurvesTakeTheirKnotsByMultiplicity) {
  auto* curve = new_nurbs_curve();
  curve->degree = 2;
  curve->control_point_count = 4;
  curve->control_points = Pool<cartesian_point*>({Point(0, 1, 2), Point(3, 4, 5), Point(6, 7, 8), Point(9, 10, 11)});
  // Multiplicities 3, 1, 3 expand to 7 knots = 4 points + degree 2 + 1.
  curve->knot_count = 3;
  curve->multiplicities = Pool<int>({3, 1, 3});
  curve->knots = Pool<double>({0, 0.25, 1});
  curve->weights = Pool<double>({1, 0.5, 0.5, 1});

  curve_data* flat = bspline2d_to_curve_data(curve);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->rational, 0);
  EXPECT_EQ(Doubles(flat->knots, flat->knots + flat->knot_count), (Doubles{0, 0, 0, 0.25, 1, 1, 1}));
  EXPECT_EQ(Doubles(flat->points, flat->points + flat->double_count), (Doubles{0, 1, 3, 4, 6, 7, 9, 10}));
  free_curve_data(flat);

  curve_data* rational = nurbs_curve_to_curve_data(curve);
  ASSERT_NE(rational, nullptr);
  EXPECT_EQ(rational->rational, 1);
  EXPECT_EQ(rational->knot_count, 7);
  // Stride 4 here (x, y, z, weight), against 2 for the 2D builder, which drops z and the weights.
  EXPECT_EQ(Doubles(rational->points, rational->points + 8), (Doubles{0, 1, 2, 1, 3, 4, 5, 0.5}));
  free_curve_data(rational);

  // Knot data that does not add up to n + p + 1 gives nothing.
  curve->multiplicities[1] = 2;
  // Multiplicities 3, 2, 3 sum to 8, not 7, so both builders give null.
  EXPECT_EQ(bspline2d_to_curve_data(curve), nullptr);
  EXPECT_EQ(nurbs_curve_to_curve_data(curve), nullptr);
  EXPECT_EQ(nurbs_curve_to_curve_data(nullptr), nullptr);
}

TEST_F(DataBuildersTest, SurfacePointsAreScaledAndPlacedWithTheirWeightLast) {
  auto* s = new_nurbs_surface();
  s->u_degree = s->v_degree = 1;
  s->u_count = 3;
  s->v_count = 2;
  s->control_points = static_cast<cartesian_point***>(st_alloc(3 * sizeof(cartesian_point**)));
  s->weights = static_cast<double**>(st_alloc(3 * sizeof(double*)));
  for (int i = 0; i < 3; ++i) {
    s->control_points[i] = Pool<cartesian_point*>({Point(i, 0, 0), Point(i, 1, 0)});
    s->weights[i] = Pool<double>({1.0 + i, 2.0 + i});
  }
  s->u_knot_count = 3;
  s->u_multiplicities = Pool<int>({2, 1, 2});
  s->u_knots = Pool<double>({0, 1, 2});
  s->v_knot_count = 2;
  s->v_multiplicities = Pool<int>({2, 2});
  s->v_knots = Pool<double>({0, 1});

  testing::RecordingModelWriter writer;
  GeoTransform3 quarter_turn;  // (x, y, z) -> (-y, x, z) + (0, 0, 5)
  // Columns (0, 1, 0), (-1, 0, 0), (0, 0, 1): a quarter turn about z.
  quarter_turn.matrix = GeoMatrix3{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
  quarter_turn.translation = {0, 0, 5};
  writer.SetTransform(quarter_turn);
  unit_factor = 2.0;
  // Point (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 2, 0) and shifted to (0, 2, 5), with
  // weight 1.0 + 1.
  surface_data* data = nurbs_surface_to_surface_data(s, writer);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->rational, 1);
  EXPECT_EQ(Doubles(data->u_knots, data->u_knots + data->u_knot_count), (Doubles{0, 0, 1, 2, 2}));
  EXPECT_EQ(Doubles(data->v_knots, data->v_knots + data->v_knot_count), (Doubles{0, 0, 1, 1}));
  // v outer, u inner: (1, 0) second, (0, 1) fourth.
  EXPECT_EQ(Doubles(data->points + 4, data->points + 8), (Doubles{0, 2, 5, 2}));
  // Point (0, 1, 0) comes fourth and ends at (-2, 0, 5) with weight 2.0 + 0.
  EXPECT_EQ(Doubles(data->points + 12, data->points + 16), (Doubles{-2, 0, 5, 2}));
  free_surface_data(data);

  s->weights = nullptr;
  EXPECT_EQ(nurbs_surface_to_surface_data(s, writer), nullptr);
}

TEST_F(DataBuildersTest, ScalePointMultipliesThenPlacesOnlyWhilePlaced) {
  testing::RecordingModelWriter writer;
  unit_factor = 0.001;
  double p[3] = {1000, 2000, -3000};
  writer.scale_point(p);
  EXPECT_EQ(Doubles(p, p + 3), (Doubles{1, 2, -3}));
  GeoTransform3 shift;
  shift.translation = {10, 0, 0};
  writer.SetTransform(shift);
  // p is (1, 2, -3) now; x becomes 0.001 and then 10.001 after the shift, an inexact sum, hence
  // the tolerance.
  writer.scale_point(p);
  EXPECT_DOUBLE_EQ(p[0], 10.001);
  writer.EndTransform();
  // After EndTransform only the factor applies: 1000 × 0.001 = 1.
  double q[3] = {1000, 0, 0};
  writer.scale_point(q);
  EXPECT_EQ(q[0], 1.0);
}

}  // namespace
}  // namespace ov
