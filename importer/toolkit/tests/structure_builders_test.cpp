// Operators from placements, moved curves and details, surfaces of
// revolution, the planar patch of a box and the plane-cylinder section.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_builders.h"
#include "toolkit/structure_builders.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

// Each test records the pool's live count when it starts, and ExpectPoolEmpty checks that the
// libere_ calls gave back every block the test made, so a leak or an extra free shows up as a
// count mismatch; comparing with the starting count rather than zero allows blocks held before the
// test.
class StructureBuildersTest : public PoolTest {
 protected:
  void SetUp() override { start_ = st_live_count(); }
  void ExpectPoolEmpty() const { EXPECT_EQ(st_live_count(), start_); }

  // Builds a 3D placement at `at`, with x as the reference direction and z as the axis; the caller
  // frees it, directly or through the structure it is stored in.
  static axis2_placement_3d* Placement(const Xyz& at, const Xyz& x, const Xyz& z) {
    axis2_placement_3d* a = new_axis2_placement_3d();
    a->location = MakePoint(at);
    a->ref_direction = MakeDirection(x);
    a->axis = MakeDirection(z);
    return a;
  }
  static Xyz D(const direction* d) { return {d->x, d->y, d->z}; }

  std::size_t start_ = 0;
};

TEST_F(StructureBuildersTest, OperatorsFromPlacements) {
  axis2_placement_3d* placement = Placement({1, 2, 3}, {1, 0, 0}, {0, 0, 1});
  transformation_operator_3d* op = new_transformation_operator_3d();
  // With x as reference and z as axis, the operator's frame is the placement's own: axis2 is axis3
  // × axis1 = (0,0,1) × (1,0,0) = (0,1,0), and the scale defaults to 1.
  ASSERT_EQ(operator_from_axis_placement(placement, op), 0);
  EXPECT_XYZ_NEAR(D(op->axis1), (Xyz{1, 0, 0}), 1e-12);
  EXPECT_XYZ_NEAR(D(op->axis2), (Xyz{0, 1, 0}), 1e-12);
  EXPECT_XYZ_NEAR(D(op->axis3), (Xyz{0, 0, 1}), 1e-12);
  EXPECT_XYZ_NEAR(Coordinates(op->local_origin), (Xyz{1, 2, 3}), 1e-12);
  EXPECT_EQ(op->scale, 1.0);

  // aux3 1 turns the axis over first, in the placement itself.
  select_ref* select = SelectOf(placement);
  // With aux3 set to 1, operator_from_placement negates the axis stored in the placement (checked
  // exactly at the next line), so the frame becomes x, then (0,0,-1) × (1,0,0) = (0,-1,0), then
  // -z.
  select->head.aux3 = 1;
  ASSERT_EQ(operator_from_placement(select, op), 0);
  EXPECT_XYZ_NEAR(D(placement->axis), (Xyz{0, 0, -1}), 0.0);
  EXPECT_XYZ_NEAR(D(op->axis3), (Xyz{0, 0, -1}), 1e-12);
  EXPECT_XYZ_NEAR(D(op->axis2), (Xyz{0, -1, 0}), 1e-12);
  EXPECT_XYZ_NEAR(Coordinates(op->local_origin), (Xyz{0, 0, 0}), 0.0);

  // A 2D placement has no axis of its own: the reference (0,2,0) is normalised to (0,1,0), axis2
  // is that direction turned a quarter turn anticlockwise, (-1,0,0), and axis3 is fixed at +z.
  axis2_placement_2d* flat = new_axis2_placement_2d();
  flat->ref_direction = MakeDirection({0, 2, 0});
  select_ref* flat_select = SelectOf(flat);
  ASSERT_EQ(operator_from_placement(flat_select, op), 0);
  EXPECT_XYZ_NEAR(D(op->axis1), (Xyz{0, 1, 0}), 1e-12);
  EXPECT_XYZ_NEAR(D(op->axis2), (Xyz{-1, 0, 0}), 1e-12);
  EXPECT_XYZ_NEAR(D(op->axis3), (Xyz{0, 0, 1}), 1e-12);

  // A select of code 100 holding a line is not a placement, so it is refused with -1, as is a null
  // select.
  select_ref* other = MakeSelect(100, new_line());
  EXPECT_EQ(operator_from_placement(other, op), -1);
  EXPECT_EQ(operator_from_placement(nullptr, op), -1);

  libere_axis2_placement(select);
  libere_axis2_placement(flat_select);
  libere_curve_entity(other);
  libere_transformation_operator_3d(op);
  ExpectPoolEmpty();
}

TEST_F(StructureBuildersTest, CurveMovedAlongADirection) {
  // The line's points are moved in place by distance 5 along the normalised direction, (0,0,2) →
  // (0,0,1), and the same select is returned.
  select_ref* curve = SelectOf(MakeLine({0, 0, 0}, {1, 0, 0}));
  direction* up = MakeDirection({0, 0, 2});
  EXPECT_EQ(offset_curve_along({curve, 5.0, up}), curve);
  auto* l = static_cast<line*>(curve->target);
  EXPECT_XYZ_NEAR(Coordinates(l->first_point), (Xyz{0, 0, 5}), 1e-12);
  EXPECT_XYZ_NEAR(Coordinates(l->second_point), (Xyz{1, 0, 5}), 1e-12);
  // A zero direction leaves the points exactly where they were (tolerance 0) instead of dividing
  // by its zero length.
  direction* none = MakeDirection({0, 0, 0});
  offset_curve_along({curve, 5.0, none});
  EXPECT_XYZ_NEAR(Coordinates(l->first_point), (Xyz{0, 0, 5}), 0.0);
  libere_curve_entity(curve);
  libere_direction(up);
  libere_direction(none);
  ExpectPoolEmpty();
}

TEST_F(StructureBuildersTest, ItemTransformTo3d) {
  item_transform* transform = new_item_transform();
  transformation_operator_2d* flat = new_transformation_operator_2d();
  flat->axis1 = MakeDirection({0, 1, 0});
  flat->axis2 = MakeDirection({-1, 0, 0});
  flat->local_origin = MakePoint({4, 5, 0});
  flat->scale = 2.0;
  flat->head.colour = 6;
  transform->kind = item_transform::kOperator2d;
  transform->transform_operator = flat;
  // The 2D operator is replaced by a 3D one: axes, origin and scale are copied exactly, axis3 is
  // set to +z, and the head's colour is kept.
  item_transform_to_3d(transform);
  ASSERT_EQ(transform->kind, item_transform::kOperator3d);
  auto* op = static_cast<transformation_operator_3d*>(transform->transform_operator);
  EXPECT_EQ(op->head.colour, 6);
  EXPECT_XYZ_NEAR(D(op->axis1), (Xyz{0, 1, 0}), 0.0);
  EXPECT_XYZ_NEAR(D(op->axis2), (Xyz{-1, 0, 0}), 0.0);
  EXPECT_XYZ_NEAR(D(op->axis3), (Xyz{0, 0, 1}), 0.0);
  EXPECT_XYZ_NEAR(Coordinates(op->local_origin), (Xyz{4, 5, 0}), 0.0);
  EXPECT_EQ(op->scale, 2.0);
  item_transform_to_3d(transform);  // kind 22 stays as it is
  // The second call does not rebuild the operator; the same pointer stays in place.
  EXPECT_EQ(transform->transform_operator, op);
  libere_item_transform(transform);
  ExpectPoolEmpty();
}

TEST_F(StructureBuildersTest, DetailTakesOverAndMovesTheItems) {
  // Two items share one point: it moves once.
  cartesian_point* shared = MakePoint({1, 1, 1});
  // A use_count of 1 marks the point as held twice, by the line and by the item list; the check
  // below shows it is translated by (10,0,0) only once, (1,1,1) → (11,1,1), rather than twice.
  shared->head.use_count = 1;
  line* l = new_line();
  l->first_point = shared;
  l->second_point = MakePoint({2, 1, 1});
  representation_map* detail = new_representation_map();
  detail->kind = 262;
  detail->item_count = 2;
  detail->items = PoolArray<select_ref*>(2);
  detail->items[0] = SelectOf(l);
  detail->items[1] = SelectOf(shared);
  transformation_operator_3d* op = new_transformation_operator_3d();
  op->axis1 = MakeDirection({1, 0, 0});
  op->axis2 = MakeDirection({0, 1, 0});
  op->axis3 = MakeDirection({0, 0, 1});
  op->local_origin = MakePoint({10, 0, 0});
  mapped_item* ditto = new_mapped_item();
  ditto->head.source_number = 42;
  ditto->mapping_source = detail;
  ditto->mapping_target = new_item_transform();
  ditto->mapping_target->kind = item_transform::kOperator3d;
  ditto->mapping_target->transform_operator = op;

  representation_map* out = new_representation_map();
  // The detail has no other holder, so its items move to `out`, leaving the detail with a count of
  // 0 and null items; `out` takes the detail's kind and the DITTO's source number, and every point
  // is shifted by the operator origin, so (2,1,1) becomes (12,1,1).
  ASSERT_EQ(detail_from_mapped_item(ditto, out), 0);
  EXPECT_EQ(out->kind, 262);
  EXPECT_EQ(out->head.source_number, 42);
  ASSERT_EQ(out->item_count, 2);
  EXPECT_EQ(detail->item_count, 0);
  EXPECT_EQ(detail->items, nullptr);
  EXPECT_XYZ_NEAR(Coordinates(shared), (Xyz{11, 1, 1}), 1e-12);
  EXPECT_XYZ_NEAR(Coordinates(l->second_point), (Xyz{12, 1, 1}), 1e-12);
  EXPECT_EQ(detail_from_mapped_item(nullptr, out), -1);

  // Freeing the DITTO and `out` alone is enough to bring the pool back to its starting count.
  libere_mapped_item(ditto);
  libere_representation_map(out);
  ExpectPoolEmpty();
}

TEST_F(StructureBuildersTest, ASharedDetailKeepsItsItems) {
  representation_map* detail = new_representation_map();
  detail->kind = 262;
  detail->head.use_count = 1;  // a second DITTO holds it
  detail->item_count = 1;
  detail->items = PoolArray<select_ref*>(1);
  cartesian_point* p = MakePoint({1, 0, 0});
  detail->items[0] = SelectOf(p);
  mapped_item* ditto = new_mapped_item();
  ditto->mapping_source = detail;
  ditto->mapping_target = new_item_transform();
  ditto->mapping_target->kind = item_transform::kOperator2d;
  transformation_operator_2d* flat = new_transformation_operator_2d();
  flat->axis1 = MakeDirection({0, 1, 0});
  flat->axis2 = MakeDirection({-1, 0, 0});
  ditto->mapping_target->transform_operator = flat;

  representation_map* out = new_representation_map();
  // A detail with another holder keeps its item: `out` points at the same select, yet the point is
  // still mapped, since (1,0,0) = 1·axis1 gives (0,1,0).
  ASSERT_EQ(detail_from_mapped_item(ditto, out), 0);
  ASSERT_EQ(detail->item_count, 1);
  EXPECT_EQ(out->items[0], detail->items[0]);
  EXPECT_XYZ_NEAR(Coordinates(p), (Xyz{0, 1, 0}), 1e-12);  // turned by the 2D operator
  libere_representation_map(out);
  libere_mapped_item(ditto);
  // The shared detail is freed on its own because the DITTO's release left it in place.
  libere_representation_map(detail);
  ExpectPoolEmpty();
}

TEST_F(StructureBuildersTest, RevolutionsSweepTheirSurfaces) {
  const Xyz c{1, 2, 3};
  surface_of_revolution* out = new_surface_of_revolution();

  // A cylinder turned the other way keeps its axis.
  cylindrical_surface* cylinder = new_cylindrical_surface();
  cylinder->position = Placement(c, {1, 0, 0}, {0, 0, -1});
  cylinder->radius = 2.0;
  cartesian_point* a = MakePoint({3, 2, 3});
  cartesian_point* b = MakePoint({3, 2, 7});
  // The cylinder's axis (0,0,-1) is kept in both the cylinder and `out`, while the generatrix (a
  // line, code 100) runs from a to b: its magnitude is |(3,2,7) − (3,2,3)| = 4 and its orientation
  // is +z whatever the axis sign.
  ASSERT_EQ(cylinder_to_revolution(cylinder, a, b, out), 0);
  EXPECT_XYZ_NEAR(D(cylinder->position->axis), (Xyz{0, 0, -1}), 0.0);
  EXPECT_XYZ_NEAR(D(out->axis_position->axis), (Xyz{0, 0, -1}), 1e-12);
  EXPECT_XYZ_NEAR(Coordinates(out->axis_position->location), c, 0.0);
  ASSERT_EQ(out->swept_curve->code, 100);
  auto* generatrix = static_cast<line*>(out->swept_curve->target);
  EXPECT_EQ(generatrix->line_vector->magnitude, 4.0);
  EXPECT_XYZ_NEAR(D(generatrix->line_vector->orientation), (Xyz{0, 0, 1}), 1e-12);

  // Both ends of a cone's generatrix lie on the cone.
  conical_surface* cone = new_conical_surface();
  cone->position = Placement(c, {0, 1, 0}, {1, 0, 0});
  cone->radius = 2.0;
  cone->semi_angle = 0.4;
  ASSERT_EQ(cone_to_revolution(cone, out), 0);  // replaces the cylinder's
  EXPECT_XYZ_NEAR(D(out->axis_position->axis), (Xyz{1, 0, 0}), 1e-12);
  generatrix = static_cast<line*>(out->swept_curve->target);
  // Each end's radial distance from the axis grows from the radius 2 at the location by
  // tan(semi_angle) for every unit along the axis (1,0,0).
  for (const cartesian_point* p : {generatrix->first_point, generatrix->second_point}) {
    const double axial = p->x - c[0];
    const double radial = std::hypot(p->y - c[1], p->z - c[2]);
    EXPECT_NEAR(radial, 2.0 + axial * std::tan(0.4), 1e-12);
  }
  EXPECT_GT(generatrix->line_vector->magnitude, 0.0);

  // The sphere's half circle turns about its reference direction.
  spherical_surface* sphere = new_spherical_surface();
  sphere->position = Placement(c, {1, 0, 0}, {0, 0, 1});
  sphere->radius = 5.0;
  // The revolution axis is the sphere's reference direction (1,0,0), and the swept curve (code
  // 130) is its radius-5 circle trimmed from parameter 0 to exactly 3.14159265358979.
  ASSERT_EQ(sphere_to_revolution(sphere, out), 0);
  EXPECT_XYZ_NEAR(D(out->axis_position->axis), (Xyz{1, 0, 0}), 1e-12);
  ASSERT_EQ(out->swept_curve->code, 130);
  auto* half = static_cast<trimmed_curve*>(out->swept_curve->target);
  EXPECT_EQ(half->trim1[0].kind, 10000);
  EXPECT_EQ(half->trim1[0].parameter, 0.0);
  EXPECT_EQ(half->trim2[0].parameter, 3.14159265358979);
  EXPECT_EQ(half->master_representation, 1);
  EXPECT_EQ(static_cast<circle*>(half->basis_curve->target)->radius, 5.0);

  // The torus's circle is centred at the major radius, in a plane through the axis.
  toroidal_surface* torus = new_toroidal_surface();
  torus->position = Placement(c, {1, 0, 0}, {0, 0, 1});
  torus->major_radius = 10.0;
  torus->minor_radius = 2.0;
  // The axis stays +z; the minor circle is centred at c + 10 · (z × x) = (1,2,3) + (0,10,0) =
  // (1,12,3), its normal is the reference direction, and its reference is the torus axis, so it
  // lies in a plane containing the axis.
  ASSERT_EQ(torus_to_revolution(torus, out), 0);
  EXPECT_XYZ_NEAR(D(out->axis_position->axis), (Xyz{0, 0, 1}), 1e-12);
  auto* section = static_cast<circle*>(out->swept_curve->target);
  EXPECT_EQ(section->radius, 2.0);
  auto* position = static_cast<axis2_placement_3d*>(section->position->target);
  EXPECT_XYZ_NEAR(Coordinates(position->location), (Xyz{1, 12, 3}), 1e-12);
  EXPECT_XYZ_NEAR(D(position->axis), (Xyz{1, 0, 0}), 1e-12);
  EXPECT_XYZ_NEAR(D(position->ref_direction), (Xyz{0, 0, 1}), 1e-12);

  // A sphere without a position is refused with -1.
  spherical_surface* unplaced = new_spherical_surface();
  EXPECT_EQ(sphere_to_revolution(unplaced, out), -1);

  // `out` is freed once, after four builders have filled it; the pool check shows that each
  // replaced sweep was released when it was overwritten.
  libere_surface_of_revolution(out);
  libere_cylindrical_surface(cylinder);
  libere_conical_surface(cone);
  libere_spherical_surface(sphere);
  libere_toroidal_surface(torus);
  libere_spherical_surface(unplaced);
  libere_cartesian_point(a);
  libere_cartesian_point(b);
  ExpectPoolEmpty();
}

// The box is widened by 20 on every side and put in order (0..10 becomes -20..30, whichever point
// comes first); the patch is degree 1 with 2×2 control points, and its corners are the widened box
// corners in the plane.
TEST_F(StructureBuildersTest, PlanePatchInBox) {
  struct Case {
    Xyz normal;
    Xyz first, second;
    Xyz corner00, corner11;
  } cases[] = {
      {{0, 0, 1}, {0, 0, 0}, {10, 10, 0}, {-20, -20, 0}, {30, 30, 0}},
      {{0, 0, 1}, {10, 10, 0}, {0, 0, 0}, {-20, -20, 0}, {30, 30, 0}},  // corners given the other way
      {{1, 0, 0}, {0, 0, 0}, {0, 10, 10}, {0, -20, -20}, {0, 30, 30}},
      {{0, 1, 0}, {0, 0, 0}, {10, 0, 10}, {-20, 0, -20}, {30, 0, 30}},
  };
  for (const Case& k : cases) {
    plane* p = new_plane();
    p->position = Placement({0, 0, 0}, {1, 0, 0}, k.normal);
    cartesian_point* first = MakePoint(k.first);
    cartesian_point* second = MakePoint(k.second);
    quasi_uniform_surface* out = new_quasi_uniform_surface();
    ASSERT_EQ(plane_patch_in_box(p, first, second, out), 0);
    EXPECT_EQ(out->u_degree, 1);
    EXPECT_EQ(out->v_count, 2);
    EXPECT_XYZ_NEAR(Coordinates(out->control_points[0][0]), k.corner00, 1e-12);
    EXPECT_XYZ_NEAR(Coordinates(out->control_points[1][1]), k.corner11, 1e-12);
    libere_quasi_uniform_surface(out);
    libere_plane(p);
    libere_cartesian_point(first);
    libere_cartesian_point(second);
  }
  ExpectPoolEmpty();
}

TEST_F(StructureBuildersTest, TiltedPlanePatchLiesOnThePlaneAndBadPlanesAreRefused) {
  plane* p = new_plane();
  p->position = Placement({1, 2, 3}, {1, 0, 0}, {1, 2, 2});
  cartesian_point* first = MakePoint({0, 0, 0});
  cartesian_point* second = MakePoint({4, 5, 6});
  quasi_uniform_surface* out = new_quasi_uniform_surface();
  ASSERT_EQ(plane_patch_in_box(p, first, second, out), 0);
  // The two box points are rewritten in place as the widened minimum and maximum corners.
  EXPECT_XYZ_NEAR(Coordinates(first), (Xyz{-20, -20, -20}), 0.0);
  EXPECT_XYZ_NEAR(Coordinates(second), (Xyz{24, 25, 26}), 0.0);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const cartesian_point* q = out->control_points[i][j];
      // Every control point satisfies the plane equation n·q = n·location, with n = (1,2,2) and
      // location (1,2,3), giving 1 + 4 + 6 = 11.
      EXPECT_NEAR(q->x + 2 * q->y + 2 * q->z, 1 + 4 + 6, 1e-9);
    }
  p->position->axis->x = p->position->axis->y = p->position->axis->z = 0.0;
  // A zero normal is refused before the box is widened again.
  EXPECT_EQ(plane_patch_in_box(p, first, second, out), -1);
  EXPECT_XYZ_NEAR(Coordinates(first), (Xyz{-20, -20, -20}), 0.0);  // untouched
  libere_quasi_uniform_surface(out);
  libere_plane(p);
  libere_cartesian_point(first);
  libere_cartesian_point(second);
  ExpectPoolEmpty();
}

TEST_F(StructureBuildersTest, SectionPolylineFollowsTheShorterArcWhicheverTheOrder) {
  cylindrical_surface* cylinder = new_cylindrical_surface();
  cylinder->position = Placement({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  cylinder->radius = 2.0;
  plane* p = new_plane();
  p->position = Placement({0, 0, 1}, {1, 0, 0}, {-0.5, 0, 1});  // z = 1 + x / 2
  const auto on_plane = [](double x, double y) { return Xyz{x, y, 1 + x / 2}; };
  const double s = std::sqrt(3.0);
  struct Case {
    Xyz start, end;
    int reversed;
    int count;
  } cases[] = {
      {on_plane(2, 0), on_plane(0, 2), 0, 4},         // a quarter: points at pi/6 and pi/3
      {on_plane(2, 0), on_plane(0, 2), 1, 4},         // the same, from the end
      {on_plane(1, -s), on_plane(1, s), 0, 5},        // across angle 0: 300 to 60 degrees
      {on_plane(2, 0), on_plane(-2, 0), 0, 7},        // half a turn
      {on_plane(2, 0), on_plane(-2, 0), 1, 7},        // the same half, from the end
      {on_plane(2, 0), on_plane(2, 0), 0, 2},
  };
  for (const Case& k : cases) {
    cartesian_point* start = MakePoint(k.start);
    cartesian_point* end = MakePoint(k.end);
    polyline* out = new_polyline();
    ASSERT_EQ(section_polyline(cylinder, p, start, end, k.reversed, out), 0);
    ASSERT_EQ(out->point_count, k.count);
    // A reversed flag of 1 starts the polyline at `end` and finishes it at `start`, with both ends
    // copied exactly (tolerance 0).
    EXPECT_XYZ_NEAR(Coordinates(out->points[0]), k.reversed == 1 ? k.end : k.start, 0.0);
    EXPECT_XYZ_NEAR(Coordinates(out->points[k.count - 1]), k.reversed == 1 ? k.start : k.end, 0.0);
    // The flag orders the points and never changes the arc: a half turn from
    // (2, 0) to (-2, 0) passes y = +2 either way.
    if (k.count == 7) {
      // The middle of the seven points, index 3, lies at 90°, on_plane(0,2) = (0,2,1).
      EXPECT_XYZ_NEAR(Coordinates(out->points[3]), on_plane(0, 2), 1e-9) << k.reversed;
    }
    for (int i = 0; i < out->point_count; ++i) {
      const cartesian_point* q = out->points[i];
      EXPECT_NEAR(std::hypot(q->x, q->y), 2.0, 1e-9);
      EXPECT_NEAR(q->z, 1 + q->x / 2, 1e-9);
      if (i > 0) {  // a point every pi/6 at most
        const cartesian_point* before = out->points[i - 1];
        // Two points pi/6 apart on a radius-2 circle are at most 2 · 2 · sin(pi/12) ≈ 1.035 apart
        // in the xy projection.
        EXPECT_LE(std::hypot(q->x - before->x, q->y - before->y), 2 * 2.0 * std::sin(3.14159265358979 / 12) + 1e-9);
      }
    }
    libere_polyline(out);
    libere_cartesian_point(start);
    libere_cartesian_point(end);
  }
  // A plane along the axis cuts lines, not a curve.
  p->position->axis->z = 0.0;
  cartesian_point* start = MakePoint({2, 0, 0});
  polyline* out = new_polyline();
  // With the normal (-0.5,0,0) perpendicular to the cylinder axis, the call is refused and no
  // points are added.
  EXPECT_EQ(section_polyline(cylinder, p, start, start, 0, out), -1);
  EXPECT_EQ(out->point_count, 0);
  libere_polyline(out);
  libere_cartesian_point(start);
  libere_cylindrical_surface(cylinder);
  libere_plane(p);
  ExpectPoolEmpty();
}

}  // namespace
