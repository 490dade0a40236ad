/*
 * Tests the writer's curve and surface records: the counts derived from point count, degree and
 * rational, zeroed arrays, null on bad or overflowing counts with nothing left in the pool,
 * freeing that returns every block, and the field offsets. Each size case allocates a record,
 * checks it, writes the last element of each array so a short array shows under a sanitizer, then
 * frees it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>

#include "toolkit/pool.h"
#include "writer/writer_data.h"

namespace ov {
namespace {

// One curve allocation with the double and knot counts it must produce.
struct CurveCase {
  bool three_d;
  int points, degree, rational;
  int doubles, knots;
};

TEST(WriterData, CurveCountsFollowStrideAndDegree) {
  // Doubles are points times stride, and knots are points plus degree plus one: {true, 5, 3, 1}
  // has stride 3 + 1 = 4, so 20 doubles and 9 knots; {false, 4, 1, 5} has stride 5, so 20 doubles
  // and 6 knots.
  const CurveCase cases[] = {
      {true, 5, 3, 0, 15, 9},   // stride 3
      {true, 5, 3, 1, 20, 9},   // weight last
      {true, 5, 3, 2, 10, 9},   // rational is the stride
      {false, 4, 2, 0, 8, 7},   // stride 2
      {false, 4, 2, 1, 12, 7},  // 2D rational
      {false, 4, 1, 5, 20, 6},  // any other value is the stride
      {true, 2, 1, 0, 6, 4},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.three_d ? "3D" : "2D") << " rational " << c.rational);
    curve_data* data = c.three_d ? new_curve_data_3d(c.points, c.degree, c.rational)
                                 : new_curve_data_2d(c.points, c.degree, c.rational);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->rational, c.rational);
    EXPECT_EQ(data->double_count, c.doubles);
    EXPECT_EQ(data->knot_count, c.knots);
    ASSERT_NE(data->points, nullptr);
    ASSERT_NE(data->knots, nullptr);
    // The arrays hold exactly their counts (the sanitizer catches more) and start zeroed.
    for (int i = 0; i < c.doubles; ++i) EXPECT_EQ(data->points[i], 0.0);
    for (int i = 0; i < c.knots; ++i) EXPECT_EQ(data->knots[i], 0.0);
    // Writing the last slot is what lets the sanitizer catch an array shorter than its count.
    data->points[c.doubles - 1] = 1.0;
    data->knots[c.knots - 1] = 1.0;
    free_curve_data(data);
  }
}

TEST(WriterData, BadCountsGiveNullAndLeaveNothingAllocated) {
  // Emptying the pool first makes the live count at the end count only these calls.
  st_free_all();
  EXPECT_EQ(new_curve_data_3d(-1, 3, 0), nullptr);
  EXPECT_EQ(new_curve_data_3d(4, -1, 0), nullptr);
  EXPECT_EQ(new_curve_data_2d(4, 3, -1), nullptr);
  // INT_MAX points times stride 4 overflows an int, so the product check refuses it.
  EXPECT_EQ(new_curve_data_3d(INT_MAX, 3, 1), nullptr);
  // INT_MAX + INT_MAX + 1 knots exceeds an int even though stride times points alone is also too
  // large.
  EXPECT_EQ(new_curve_data_3d(INT_MAX, INT_MAX, 0), nullptr);
  EXPECT_EQ(new_surface_data(-2, 4, 3, 3, 0), nullptr);
  EXPECT_EQ(new_surface_data(4, 4, 3, -3, 0), nullptr);
  // 100000 × 100000 = 1e10 points already exceeds INT_MAX before the stride is applied.
  EXPECT_EQ(new_surface_data(100000, 100000, 3, 3, 1), nullptr);
  EXPECT_EQ(new_surface_data(4, 4, 3, 3, -1), nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

TEST(WriterData, FreeReturnsEveryBlock) {
  st_free_all();
  free_curve_data(new_curve_data_3d(5, 3, 1));
  free_surface_data(new_surface_data(3, 4, 2, 3, 1));
  // Freeing null must be a no-op and leave the live count untouched.
  free_curve_data(nullptr);
  free_surface_data(nullptr);
  EXPECT_EQ(st_live_count(), 0u);
}

TEST(WriterData, SurfaceCountsAndPointOrder) {
  struct Case {
    int nu, nv, du, dv, rational, doubles;
  };
  // Surfaces always use the 3D stride: 3 × 4 points × 3 = 36, with a weight 3 × 4 × 4 = 48, and
  // rational 2 as the stride gives 2 × 2 × 2 = 8.
  for (const Case& c : {Case{3, 4, 2, 3, 0, 36}, Case{3, 4, 2, 3, 1, 48}, Case{2, 2, 1, 1, 2, 8}}) {
    SCOPED_TRACE(c.rational);
    surface_data* data = new_surface_data(c.nu, c.nv, c.du, c.dv, c.rational);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->u_degree, c.du);
    EXPECT_EQ(data->v_degree, c.dv);
    EXPECT_EQ(data->u_point_count, c.nu);
    EXPECT_EQ(data->v_point_count, c.nv);
    EXPECT_EQ(data->rational, c.rational);
    EXPECT_EQ(data->double_count, c.doubles);
    EXPECT_EQ(data->u_knot_count, c.nu + c.du + 1);
    EXPECT_EQ(data->v_knot_count, c.nv + c.dv + 1);
    // The range is the caller's: it starts zeroed.
    EXPECT_EQ(data->u_min, 0.0);
    EXPECT_EQ(data->v_min, 0.0);
    EXPECT_EQ(data->u_max, 0.0);
    EXPECT_EQ(data->v_max, 0.0);
    data->points[c.doubles - 1] = 1.0;
    data->u_knots[data->u_knot_count - 1] = 1.0;
    data->v_knots[data->v_knot_count - 1] = 1.0;
    free_surface_data(data);
  }
}

// Curve records start with two pointers before rational; surface records start with four ints and
// then three pointers before rational, and v_max sits three doubles past u_min.
TEST(WriterData, RecordLayoutMatchesTheWriters) {
  // Writers on the far side read these records field by field.
  EXPECT_EQ(offsetof(curve_data, rational), 2 * sizeof(double*));
  EXPECT_EQ(offsetof(surface_data, points), 4 * sizeof(int));
  EXPECT_EQ(offsetof(surface_data, rational), 4 * sizeof(int) + 3 * sizeof(double*));
  EXPECT_LT(offsetof(surface_data, v_knot_count), offsetof(surface_data, u_min));
  EXPECT_EQ(offsetof(surface_data, v_max), offsetof(surface_data, u_min) + 3 * sizeof(double));
}

}  // namespace
}  // namespace ov
