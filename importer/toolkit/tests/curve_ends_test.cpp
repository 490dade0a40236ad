// Start and end points of curves through their wrappers, parameter ranges,
// and boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/angle_constants.h"
#include "toolkit/curve_ends.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

// Adds nothing to PoolTest; the objects in each test below come from the new_, Pool and Make
// helpers under that fixture.
class CurveEndsTest : public PoolTest {};

// point_count is kept equal to the number of points copied in; the cast is there because the field
// is an int.
polyline* MakePolyline(const std::vector<Xyz>& points) {
  polyline* p = new_polyline();
  p->point_count = static_cast<int>(points.size());
  p->points = MakePoints(points);
  return p;
}

// Makes one segment per curve, in the order given, and points its parent_curve at that select_ref;
// i advances only after the segment is filled.
composite_curve* MakeComposite(std::initializer_list<select_ref*> curves) {
  composite_curve* c = new_composite_curve();
  c->segment_count = static_cast<int>(curves.size());
  c->segments = PoolArray<composite_curve_segment*>(curves.size());
  int i = 0;
  for (select_ref* curve : curves) {
    c->segments[i] = new_composite_curve_segment();
    c->segments[i++]->parent_curve = curve;
  }
  return c;
}

// Two segments whose coefficients run in ascending powers: segment k is x = k + t, y = 5, z = 2t.
// With extra3 = 0 and extra4 = 0.5, the cases below expect the start on segment 0 at 0, giving (0,
// 5, 0), and the end on segment 1 at 0.5, giving (1 + 0.5, 5, 2 * 0.5) = (1.5, 5, 1).
polynomial_curve* MakePolynomial() {
  polynomial_curve* c = new_polynomial_curve();
  c->segment_count = 2;
  c->segments = PoolArray<polynomial_segment*>(2);
  for (int k = 0; k < 2; ++k) {
    polynomial_segment* s = c->segments[k] = new_polynomial_segment();
    s->coefficient_count = 2;
    s->x = PoolCopy(std::vector<double>{double(k), 1});
    s->y = PoolCopy(std::vector<double>{5, 0});
    s->z = PoolCopy(std::vector<double>{0, 2});
  }
  c->extra3 = 0.0;
  c->extra4 = 0.5;
  return c;
}

// axis1 = y and axis2 = -x make x turn into y, a quarter turn about z. A point (x, y, z) goes to
// origin + 2 * (x * axis1 + y * axis2 + z * axis3).
item_transform* ScaledRotation() {
  transformation_operator_3d* op = new_transformation_operator_3d();
  op->axis1 = MakeDirection({0, 1, 0});
  op->axis2 = MakeDirection({-1, 0, 0});
  op->axis3 = MakeDirection({0, 0, 1});
  op->local_origin = MakePoint({10, 0, 0});
  op->scale = 2.0;
  item_transform* t = new_item_transform();
  t->kind = item_transform::kOperator3d;
  t->transform_operator = op;
  return t;
}

// Wrappers resolve to the curve inside them. The composite takes its start from the first
// segment's curve and its end from the last. The offset moves the polyline's ends by distance 2
// along ref_direction (0, 0, 10) taken as a unit vector, so (1, 1, 1) becomes (1, 1, 3).
TEST_F(CurveEndsTest, StartAndEndRules) {
  select_ref* l = SelectOf(MakeLine({0, 0, 0}, {4, 0, 0}));
  select_ref* poly = SelectOf(MakePolyline({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
  select_ref* spline = SelectOf(MakeCurve<quasi_uniform_curve>(2, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 5}}));
  select_ref* composite = SelectOf(MakeComposite({l, poly, spline}));
  composite_curve_segment* segment = new_composite_curve_segment();
  segment->parent_curve = poly;
  surface_curve* on_surface = new_surface_curve();
  on_surface->curve_3d = l;
  trimmed_curve* by_points = new_trimmed_curve();
  by_points->basis_curve = l;
  // The start point sits in trim1's first slot and the end point in trim2's second slot, so the
  // expected (8, 8, 8) shows the end is found outside the first slot.
  by_points->trim1[0].kind = trimming_select::kPoint;
  by_points->trim1[0].point = MakePoint({7, 7, 7});
  by_points->trim2[1].kind = trimming_select::kPoint;
  by_points->trim2[1].point = MakePoint({8, 8, 8});
  trimmed_curve* by_values = new_trimmed_curve();
  by_values->basis_curve = l;
  by_values->trim1[0].kind = trimming_select::kParameter;
  // The line runs from parameter 0 to 1 between its points, so 0.25 and 0.75 land at x = 1 and x =
  // 3.
  by_values->trim1[0].parameter = 0.25;
  by_values->trim2[0].kind = trimming_select::kParameter;
  by_values->trim2[0].parameter = 0.75;
  curve_replica* replica = new_curve_replica();
  replica->parent_curve = l;
  replica->transformation = ScaledRotation();
  offset_curve_3d* offset = new_offset_curve_3d();
  offset->basis_curve = poly;
  offset->distance = 2;
  offset->ref_direction = MakeDirection({0, 0, 10});

  struct Case {
    std::string name;
    select_ref* curve;
    Xyz start, end;
  };
  // Equals the seed coordinates in the point below, so curves with no rule must leave the
  // coordinates as they were.
  const Xyz untouched{-9, -9, -9};
  const std::vector<Case> cases = {
      {"line", l, {0, 0, 0}, {4, 0, 0}},
      {"polyline", poly, {1, 1, 1}, {3, 3, 3}},
      {"quasi-uniform", spline, {0, 1, 0}, {3, 1, 5}},
      {"composite of three", composite, {0, 0, 0}, {3, 1, 5}},
      {"segment", SelectOf(segment), {1, 1, 1}, {3, 3, 3}},
      {"surface curve", SelectOf(on_surface), {0, 0, 0}, {4, 0, 0}},
      {"trimmed by points", SelectOf(by_points), {7, 7, 7}, {8, 8, 8}},
      // Lines evaluate at every parameter.
      {"trimmed by parameters", SelectOf(by_values), {1, 0, 0}, {3, 0, 0}},
      {"polynomial", SelectOf(MakePolynomial()), {0, 5, 0}, {1.5, 5, 1}},
      // Scale 2, a quarter turn, origin (10, 0, 0): (4, 0, 0) -> (10, 8, 0).
      {"replica", SelectOf(replica), {10, 0, 0}, {10, 8, 0}},
      {"offset", SelectOf(offset), {1, 1, 3}, {3, 3, 5}},
      {"pcurve", SelectOf(new_pcurve()), untouched, untouched},
      {"no rule (plane)", SelectOf(new_plane()), untouched, untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at dimension 2 and colour 5. The checks below apply to each case, pcurve and plane
    // included, so every call sets dimension 3 and colour 0 even when no coordinates are written.
    cartesian_point p{{}, 2, -9, -9, -9};
    p.head.colour = 5;
    curve_start_point(c.curve, &p);
    EXPECT_XYZ_NEAR(Coordinates(&p), c.start, 1e-15);
    EXPECT_EQ(p.dimension, 3);
    EXPECT_EQ(p.head.colour, 0);
    // Reseeded so that the end check cannot pass on coordinates left by the start call.
    p = cartesian_point{{}, 2, -9, -9, -9};
    curve_end_point(c.curve, &p);
    EXPECT_XYZ_NEAR(Coordinates(&p), c.end, 1e-15);
  }
}

// The plain variant has no rule for this polynomial: it leaves the seed coordinates but still sets
// dimension 3. The rebuilt variant finds the start and keeps the caller's dimension.
TEST_F(CurveEndsTest, PlainAndRebuiltVariants) {
  select_ref* poly = SelectOf(MakePolynomial());
  cartesian_point p{{}, 2, -9, -9, -9};
  curve_end_point_plain(poly, &p);
  EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{-9, -9, -9}), 0.0);
  EXPECT_EQ(p.dimension, 3);
  p.dimension = 2;
  // Taken just before the rebuilt call; an unchanged count afterwards means whatever that call
  // allocated was released.
  const std::size_t live = st_live_count();
  curve_start_point_rebuilt(poly, &p);
  EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{0, 5, 0}), 1e-15);
  EXPECT_EQ(p.dimension, 2);
  EXPECT_EQ(st_live_count(), live);  // the rebuilt curve went back to the pool
  cartesian_point q;
  // Segment 1 at parameter 0 gives x = 1 from its constant x coefficient, y = 5, z = 0.
  eval_polynomial_arc(static_cast<polynomial_curve*>(poly->target)->segments[1], 0.0, &q);
  EXPECT_XYZ_NEAR(Coordinates(&q), (Xyz{1, 5, 0}), 0.0);
}

// A known code returns 1 with its range. The bare bspline_curve returns 0 and writes 0 to both
// ends. As expected here, a polyline of 3 points spans 0 to 3, the quadratic of 5 points spans 0
// to 5 - 2, and the cubic of 10 points spans 0 to 9 / 3.
TEST_F(CurveEndsTest, CurveRanges) {
  bspline_curve_with_knots* knotted = MakeCurve<bspline_curve_with_knots>(1, {{0, 0, 0}, {1, 0, 0}});
  // Knot values 2 and 5, each of multiplicity 2, clamp the degree-1 curve of two poles to the
  // range 2 to 5.
  SetKnots(knotted, {2, 5}, {2, 2});
  trimmed_curve* half = new_trimmed_curve();
  half->basis_curve = SelectOf(knotted);
  half->trim1[0].kind = trimming_select::kParameter;
  // Only trim1 is set; the expected upper end 5 is the basis curve's own end.
  half->trim1[0].parameter = 3;
  struct Case {
    std::string name;
    select_ref* curve;
    int result;
    double lo, hi;
  };
  const std::vector<Case> cases = {
      {"line", SelectOf(MakeLine({0, 0, 0}, {1, 0, 0})), 1, 0, 1},
      {"polyline", SelectOf(MakePolyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})), 1, 0, 3},
      {"circle", SelectOf(MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1)), 1, 0, kToolkitTwoPi},
      {"quadratic 121 of 5 points", SelectOf(MakeCurve<quasi_uniform_curve>(2, std::vector<Xyz>(5))), 1, 0, 3},
      {"cubic 122 of 10 points", SelectOf(MakeCurve<piecewise_bezier_curve>(3, std::vector<Xyz>(10))), 1, 0, 3},
      {"knotted", SelectOf(knotted), 1, 2, 5},
      {"trimmed at 3", SelectOf(half), 1, 3, 5},
      {"127", SelectOf(new_bspline_curve()), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded with -1 so that a written 0 on the failing case shows up.
    double lo = -1, hi = -1;
    EXPECT_EQ(curve_param_range(c.curve, &lo, &hi), c.result);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
  }
}

// The bare revolution returns 0 yet still writes u as 0 to 2 pi. The extrusion takes u from its
// line and v from 0 to the extrusion magnitude 7. The quasi-uniform surface spans count minus
// degree in each direction: 5 - 2 = 3 in u and 3 - 1 = 2 in v.
TEST_F(CurveEndsTest, SurfaceRanges) {
  surface_of_revolution* bare = new_surface_of_revolution();
  linear_extrusion* e = new_linear_extrusion();
  e->swept_curve = SelectOf(MakeLine({0, 0, 0}, {1, 0, 0}));
  e->extrusion = new_vector();
  e->extrusion->magnitude = 7;
  bspline_surface* wrapper = new_bspline_surface();
  bezier_surface* inner = new_bezier_surface();
  // kind is what makes the wrapper's subtype be read as the Bezier surface.
  wrapper->kind = bezier_surface::kCode;
  wrapper->subtype = inner;
  quasi_uniform_surface* q = new_quasi_uniform_surface();
  q->u_degree = 2;
  q->u_count = 5;
  q->v_degree = 1;
  q->v_count = 3;
  patch_grid_surface* g = new_patch_grid_surface();
  g->u_start = 1;
  g->u_end = 2;
  g->v_start = 3;
  g->v_end = 4;
  struct Case {
    std::string name;
    select_ref* surface;
    int result;
    std::array<double, 4> ranges;
  };
  const std::vector<Case> cases = {
      {"revolution without curve", SelectOf(bare), 0, {0, kToolkitTwoPi, 0, 0}},
      {"extrusion", SelectOf(e), 1, {0, 1, 0, 7}},
      {"wrapped Bezier", SelectOf(wrapper), 1, {0, 1, 0, 1}},
      {"quasi-uniform", SelectOf(q), 1, {0, 3, 0, 2}},
      {"patch grid", SelectOf(g), 1, {1, 2, 3, 4}},
      {"plane", SelectOf(new_plane()), 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded with -1 so that cases returning 0 must overwrite all four values.
    std::array<double, 4> r{-1, -1, -1, -1};
    EXPECT_EQ(surface_param_range(c.surface, &r[0], &r[1], &r[2], &r[3]), c.result);
    EXPECT_EQ(r, c.ranges);
  }
}

TEST_F(CurveEndsTest, Boxes) {
  polyline* p = MakePolyline({{1, 5, 0}, {-2, 3, 4}, {0, 9, -1}});
  double min[3], max[3];
  // min and max take the per-axis extremes over all points, which need not be a single point: min
  // (-2, 3, -1) mixes all three.
  polyline_box(p, min, max);
  EXPECT_XYZ_NEAR((Xyz{min[0], min[1], min[2]}), (Xyz{-2, 3, -1}), 0.0);
  EXPECT_XYZ_NEAR((Xyz{max[0], max[1], max[2]}), (Xyz{1, 9, 4}), 0.0);

  composite_curve* c = MakeComposite({SelectOf(MakeLine({0, 0, 0}, {1, 2, 0})), SelectOf(MakeLine({1, 2, 0}, {-1, 1, 3}))});
  double cmin[3] = {}, cmax[3] = {};
  // The box covers the ends of both lines, (0, 0, 0), (1, 2, 0) and (-1, 1, 3), giving min (-1, 0,
  // 0) and max (1, 2, 3).
  composite_box(c, cmin, cmax);
  EXPECT_XYZ_NEAR((Xyz{cmin[0], cmin[1], cmin[2]}), (Xyz{-1, 0, 0}), 0.0);
  EXPECT_XYZ_NEAR((Xyz{cmax[0], cmax[1], cmax[2]}), (Xyz{1, 2, 3}), 0.0);
  // Differs from the unflagged call's input only in fmax[0]; fmax then comes back as the second
  // line's end (-1, 1, 3) rather than the box corner.
  double fmin[3] = {}, fmax[3] = {1, 0, 0};  // flagged: first start, second end
  composite_box(c, fmin, fmax);
  EXPECT_XYZ_NEAR((Xyz{fmax[0], fmax[1], fmax[2]}), (Xyz{-1, 1, 3}), 0.0);

  composite_curve_segment* s = new_composite_curve_segment();
  s->parent_curve = SelectOf(MakePolyline({{4, 4, 4}}));
  // last is seeded with dimension 3 and coordinates -1 to show it is left alone.
  cartesian_point first, last{{}, 3, -1, -1, -1};
  segment_first_point(s, &first);
  segment_last_point(s, &last);
  EXPECT_XYZ_NEAR(Coordinates(&first), (Xyz{4, 4, 4}), 0.0);
  EXPECT_XYZ_NEAR(Coordinates(&last), (Xyz{-1, -1, -1}), 0.0);  // one point: untouched
}

// Wraps the point in a select_ref, as edge ends hold it.
vertex_point* Vertex(const Xyz& p) {
  vertex_point* v = new_vertex_point();
  v->point = SelectOf(MakePoint(p));
  return v;
}

TEST_F(CurveEndsTest, LoopBox) {
  edge_loop* loop = new_edge_loop();
  loop->edges.count = 2;
  loop->edges.items = PoolArray<oriented_edge*>(2);
  // Edge i runs from corners[i] to corners[i + 1], so the two edges share corners[1].
  const Xyz corners[3] = {{0, 0, 0}, {3, -1, 2}, {1, 4, 0}};
  for (int i = 0; i < 2; ++i) {
    edge_curve* e = new_edge_curve();
    e->start = Vertex(corners[i]);
    e->end = Vertex(corners[i + 1]);
    edge_select* select = new_edge_select();
    // kind is what makes record be read as an edge_curve.
    select->kind = edge_curve::kCode;
    select->record = e;
    loop->edges.items[i] = new_oriented_edge();
    loop->edges.items[i]->edge_element = select;
  }
  double min[3] = {}, max[3] = {};
  // The box covers all three corners: min (0, -1, 0) and max (3, 4, 2).
  loop_box(loop, min, max);
  EXPECT_XYZ_NEAR((Xyz{min[0], min[1], min[2]}), (Xyz{0, -1, 0}), 0.0);
  EXPECT_XYZ_NEAR((Xyz{max[0], max[1], max[2]}), (Xyz{3, 4, 2}), 0.0);
  double fmax[3] = {1, 1, 1};
  loop_box(loop, min, fmax);  // flagged: the first edge's ends alone
  // The flagged call returns the first edge's end, corners[1] = (3, -1, 2), in fmax.
  EXPECT_XYZ_NEAR((Xyz{fmax[0], fmax[1], fmax[2]}), corners[1], 0.0);
}

}  // namespace
