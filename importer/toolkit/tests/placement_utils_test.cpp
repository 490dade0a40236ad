// Placement tests, axis completion, and the point transform with the
// orientation test built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/conf_record.h"
#include "toolkit/placement_utils.h"
#include "toolkit/point_transform.h"
#include "toolkit/vector_utils.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

// Checks the placement predicates, the identity and axis tests on transform operators, frame
// completion from an axis and a reference, operator transposition, and the point transform with
// the orientation check that uses it. Tests that need pool-allocated records run under the
// PlacementTest fixture. The frame tests build plain stack directions and need no pool. Each test
// builds records with the geometry_builders helpers, calls one toolkit function, and compares its
// integer verdict or written coordinates with worked values. TransformPoint switches the global
// conf record and sets it back to null right after the call.
class PlacementTest : public PoolTest {};

// Builds a 2D placement from a location and an x direction only. No axis field is set, so the
// table below reads its sense from the x direction alone.
select_ref* Placement2d(const Xyz& location, const Xyz& x) {
  axis2_placement_2d* a = new_axis2_placement_2d();
  a->location = MakePoint(location);
  a->ref_direction = MakeDirection(x);
  return SelectOf(a);
}

TEST_F(PlacementTest, AxisSenseCanonicalAndAligned) {
  struct Case {
    select_ref* placement;
    int sense, canonical, aligned;
  };
  // Columns are the expected results of placement_axis_sense, placement_is_canonical and
  // placement_is_aligned. A moved origin clears canonical but keeps aligned. A z tilted to (0,
  // 0.6, 0.8) gives 0 for all three. An axis1 placement wrapped under code 11 also gives 0 for all
  // three.
  const Case cases[] = {
      {MakePlacement3d({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), 1, 1, 1},
      {MakePlacement3d({0, 0, 0}, {-1, 0, 0}, {0, 0, -1}), -1, 1, 0},
      {MakePlacement3d({0, 0, 0}, {-1, 0, 0}, {0, 0, 1}), 1, 0, 0},
      {MakePlacement3d({5, 0, 0}, {1, 0, 0}, {0, 0, 1}), 1, 0, 1},
      {MakePlacement3d({0, 0, 0}, {1, 0, 0}, {0, 0.6, 0.8}), 0, 0, 0},
      {Placement2d({0, 0, 0}, {1, 0, 0}), 1, 1, 1},
      {Placement2d({0, 0, 0}, {-1, 0, 0}), 0, 1, 0},
      {Placement2d({0, 0, 1}, {1, 0, 0}), 1, 0, 1},
      {MakeSelect(11, new_axis1_placement()), 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placement_axis_sense(c.placement), c.sense);
    EXPECT_EQ(placement_is_canonical(c.placement), c.canonical);
    EXPECT_EQ(placement_is_aligned(c.placement), c.aligned);
  }
  // A null placement reports 0.
  EXPECT_EQ(placement_is_canonical(nullptr), 0);
}

// Fills every field of a 3D operator and stores scale as given, including 0, which transform_point
// later replaces.
transformation_operator_3d* Operator(const Xyz& a1, const Xyz& a2, const Xyz& a3, const Xyz& origin, double scale) {
  transformation_operator_3d* op = new_transformation_operator_3d();
  op->axis1 = MakeDirection(a1);
  op->axis2 = MakeDirection(a2);
  op->axis3 = MakeDirection(a3);
  op->local_origin = MakePoint(origin);
  op->scale = scale;
  return op;
}

// Tags the wrapper kOperator3d so the checks read transform_operator as a 3D operator.
item_transform* Transform3d(transformation_operator_3d* op) {
  item_transform* t = new_item_transform();
  t->kind = item_transform::kOperator3d;
  t->transform_operator = op;
  return t;
}

TEST_F(PlacementTest, InstanceTransformTests) {
  const Xyz x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  EXPECT_EQ(transform_is_identity(Transform3d(Operator(x, y, z, {0, 0, 0}, 1.0))), 1);
  // An origin only 1e-7 off zero already fails identity, so any tolerance on the origin is tighter
  // than that.
  EXPECT_EQ(transform_is_identity(Transform3d(Operator(x, y, z, {0, 0, 1e-7}, 1.0))), 0);
  EXPECT_EQ(transform_is_identity(Transform3d(Operator(x, y, z, {0, 0, 0}, 2.0))), 0);
  EXPECT_EQ(transform_is_identity(Transform3d(Operator(y, x, z, {0, 0, 0}, 1.0))), 0);
  // The canonical-axes check ignores origin and scale: (4, 5, 6) with scale 3 still passes.
  EXPECT_EQ(transform_axes_canonical(Transform3d(Operator(x, y, z, {4, 5, 6}, 3.0))), 1);

  transformation_operator_2d* op2 = new_transformation_operator_2d();
  op2->axis1 = MakeDirection(x);
  op2->local_origin = MakePoint({0, 0, 99});  // z is not part of a 2D operator
  item_transform* t2 = new_item_transform();
  t2->kind = item_transform::kOperator2d;
  t2->transform_operator = op2;
  EXPECT_EQ(transform_is_identity(t2), 1);
  // The operator is edited after it was wrapped, and the next check sees the flipped axis.
  op2->axis1->x = -1;
  EXPECT_EQ(transform_axes_canonical(t2), 0);
  EXPECT_EQ(transform_is_identity(nullptr), 0);
}

// Requires the three axes to be pairwise orthogonal unit vectors and x cross y to equal z, all to
// 1e-12.
void ExpectRightHandedFrame(const placement_axes& a) {
  const direction* axes[] = {&a.x, &a.y, &a.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(dot_product(axes[i], axes[j], 3), i == j ? 1.0 : 0.0, 1e-12);
  direction xy;
  cross_product(a.x, a.y, &xy);
  EXPECT_NEAR(dot_product(&xy, &a.z, 3), 1.0, 1e-12);
}

TEST(PlacementAxes, OrthonormalAndRightHandedForEveryAxis) {
  // Cardinal directions in both senses, general directions, and directions only 1e-5 off a
  // cardinal one.
  std::vector<Xyz> axes = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                           {1, 1, 1},  {-2, 0.5, 3}, {1, 1e-5, 0}, {-1, 1e-5, -1e-5}};
  // Null comes first, so each axis is also tried with the default reference.
  std::vector<const direction*> references = {nullptr};
  direction r1{{}, 1, 0, 0}, r2{{}, 0, 0, 1}, r3{{}, 0.3, -0.2, 0.9};
  references.insert(references.end(), {&r1, &r2, &r3});
  for (const Xyz& z : axes) {
    direction axis{{}, z[0], z[1], z[2]};
    for (const direction* reference : references) {
      SCOPED_TRACE(testing::Message() << "axis " << z[0] << "," << z[1] << "," << z[2]);
      placement_axes a{};
      // The leading 3 asks for a full 3D frame.
      build_placement_axes(3, &axis, reference, &a);
      ExpectRightHandedFrame(a);
      direction unit;
      normalize_vector(&axis, &unit, 3);
      // Whatever the reference, z must be the input axis normalised.
      EXPECT_NEAR(dot_product(&a.z, &unit, 3), 1.0, 1e-12);
    }
    // The reference along the axis itself, or against it.
    direction along{{}, 2 * z[0], 2 * z[1], 2 * z[2]};
    direction against{{}, -z[0], -z[1], -z[2]};
    // References parallel or antiparallel to the axis must still give a valid right-handed frame.
    // Which x is picked is not checked.
    for (const direction* reference : {&along, &against}) {
      placement_axes a{};
      build_placement_axes(3, &axis, reference, &a);
      ExpectRightHandedFrame(a);
    }
  }
}

TEST(PlacementAxes, DefaultReferences) {
  placement_axes a{};
  direction x_axis{{}, 1, 0, 0};
  build_placement_axes(3, &x_axis, nullptr, &a);
  // With x as the axis and no reference, the frame's x is world y and its y is world z.
  EXPECT_NEAR(a.x.y, 1.0, 1e-15);
  EXPECT_NEAR(a.y.z, 1.0, 1e-15);
  // With neither axis nor reference, the identity frame results.
  build_placement_axes(3, nullptr, nullptr, &a);
  EXPECT_NEAR(a.x.x, 1.0, 1e-15);
  EXPECT_NEAR(a.y.y, 1.0, 1e-15);
  EXPECT_NEAR(a.z.z, 1.0, 1e-15);
  // A reference given askew is projected into the plane of the axis.
  direction z_axis{{}, 0, 0, 5};
  direction skew{{}, 1, 1, 1};
  build_placement_axes(3, &z_axis, &skew, &a);
  // Projecting (1, 1, 1) off the z axis (0, 0, 5) leaves (1, 1, 0), which normalises to sqrt(0.5)
  // in x and y.
  EXPECT_NEAR(a.x.x, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(a.x.y, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(a.x.z, 0.0, 1e-15);
}

TEST(PlacementAxes, TwoDimensional) {
  placement_axes a{};
  a.z = direction{{}, 7, 7, 7};
  direction reference{{}, 0, -2, 9};
  // In 2D the reference (0, -2, 9) loses its z and normalises to x = (0, -1). Then y = (0,0,1)
  // cross (0,-1,0) = (1, 0). The preset z stays as it was.
  build_placement_axes(2, nullptr, &reference, &a);
  EXPECT_DOUBLE_EQ(a.x.y, -1.0);
  EXPECT_DOUBLE_EQ(a.y.x, 1.0);
  EXPECT_DOUBLE_EQ(a.z.x, 7.0);  // not written in 2D
  // With no reference, the plane's own x and y axes are used.
  build_placement_axes(2, nullptr, nullptr, &a);
  EXPECT_DOUBLE_EQ(a.x.x, 1.0);
  EXPECT_DOUBLE_EQ(a.y.y, 1.0);
}

TEST_F(PlacementTest, TransposeOperatorAxes) {
  transformation_operator_3d* op = Operator({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}, 1);
  // Transposition makes each axis a column of the old 3x3 matrix. The exact zero tolerance shows
  // it only moves values.
  transpose_operator_axes(op);
  EXPECT_XYZ_NEAR((Xyz{op->axis1->x, op->axis1->y, op->axis1->z}), (Xyz{1, 4, 7}), 0.0);
  EXPECT_XYZ_NEAR((Xyz{op->axis2->x, op->axis2->y, op->axis2->z}), (Xyz{2, 5, 8}), 0.0);
  EXPECT_XYZ_NEAR((Xyz{op->axis3->x, op->axis3->y, op->axis3->z}), (Xyz{3, 6, 9}), 0.0);
}

TEST_F(PlacementTest, TransformPoint) {
  // Worked: (1, 0, 0) maps to origin + scale * axis1 = (10, 0, 0) + 2 * (0, 1, 0) = (10, 2, 0).
  transformation_operator_3d* op = Operator({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 0, 0}, 2.0);
  cartesian_point p{{}, 3, 1, 0, 0};
  transform_point(op, &p);
  EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{10, 2, 0}), 1e-15);

  transformation_operator_3d* zero_scale = Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 0.0);
  cartesian_point q{{}, 3, 1, 2, 3};
  transform_point(zero_scale, &q);
  // A zero scale is treated as 1 and written back into the operator, so the point is unchanged.
  EXPECT_EQ(zero_scale->scale, 1.0);
  EXPECT_XYZ_NEAR(Coordinates(&q), (Xyz{1, 2, 3}), 0.0);

  transformation_operator_3d* lifted = Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 5}, 2.0);
  cartesian_point o{{}, 3, 0, 0, 0};
  transform_point(lifted, &o);
  // In the default mode the origin is added unscaled: (0, 0, 0) lands at z = 5.
  EXPECT_EQ(o.z, 5.0);
  conf_record* view_mode = new_conf_record();
  view_mode->vue = 1;
  // With the current conf's vue set to 1, the same operator gives z = 10, the origin times scale
  // 2.
  set_current_conf(view_mode);
  o = cartesian_point{{}, 3, 0, 0, 0};
  transform_point(lifted, &o);
  // The mode is reset right after the call so it cannot leak into later tests.
  set_current_conf(nullptr);
  EXPECT_EQ(o.z, 10.0);
  transform_point(nullptr, &o);  // nothing
  // A null operator leaves the point as it was.
  EXPECT_EQ(o.z, 10.0);
}

TEST_F(PlacementTest, KeepsOrientationAndLeavesThePointsTransformed) {
  transformation_operator_3d* rotation = Operator({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 1, 0}, 1.0);
  transformation_operator_3d* mirror = Operator({1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, 0}, 1.0);
  cartesian_point p0{{}, 3, 0, 0, 0}, p1{{}, 3, 1, 0, 0}, p2{{}, 3, 0, 1, 0};
  // The quarter turn plus shift maps p0, p1 and p2 to (1,1), (1,2) and (0,1). Edges (0,1) and
  // (-1,0) have cross product +1, so the orientation is kept and the points are left transformed.
  EXPECT_EQ(transform_keeps_orientation(rotation, &p0, &p1, &p2), 1);
  EXPECT_XYZ_NEAR(Coordinates(&p0), (Xyz{1, 1, 0}), 1e-15);
  EXPECT_XYZ_NEAR(Coordinates(&p1), (Xyz{1, 2, 0}), 1e-15);
  EXPECT_XYZ_NEAR(Coordinates(&p2), (Xyz{0, 1, 0}), 1e-15);
  // Mirroring in y the points already moved reverses the orientation: p1 becomes (1, -2).
  EXPECT_EQ(transform_keeps_orientation(mirror, &p0, &p1, &p2), 0);
  EXPECT_XYZ_NEAR(Coordinates(&p1), (Xyz{1, -2, 0}), 1e-15);
}

}  // namespace
