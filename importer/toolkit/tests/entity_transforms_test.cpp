// Entity transforms: for every curve and surface code, transforming and then
// evaluating gives the same points as evaluating and then transforming;
// shared records move once; structures fold their placements.
#include "toolkit/entity_transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/conf_record.h"
#include "toolkit/curve_ends.h"
#include "toolkit/nurbs_conversion.h"
#include "toolkit/point_transform.h"

namespace ov {
namespace {

using namespace geometry_test;

constexpr double kPi = 3.14159265358979323846;

// Builds an operator whose tests below show that it maps a point p to local_origin + scale ×
// (p.x·axis1 + p.y·axis2 + p.z·axis3). For example, with axes (0,1,0), (−1,0,0), (0,0,1), origin
// (0,0,5) and scale 2, the point (1,0,0) maps to (0,2,5). The axes are stored exactly as given.
transformation_operator_3d* Operator(const Xyz& a1, const Xyz& a2, const Xyz& a3, const Xyz& origin, double scale) {
  transformation_operator_3d* op = new_transformation_operator_3d();
  op->axis1 = MakeDirection(a1);
  op->axis2 = MakeDirection(a2);
  op->axis3 = MakeDirection(a3);
  op->local_origin = MakePoint(origin);
  op->scale = scale;
  return op;
}
// A turn of 120 degrees about (1, 1, 1) (x to y, y to z, z to x), scale 2,
// then a move.
transformation_operator_3d* Turn() { return Operator({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {3, -1, 2}, 2.0); }
// Flips y by negating axis2, which makes the determinant −1, then moves by (1, 2, 0). Its scale of
// 1 is what the failure message uses to tell it apart from Turn, whose scale is 2.
transformation_operator_3d* Mirror() { return Operator({1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 2, 0}, 1.0); }

// Serves as the reference mapping for the tests. It applies transform_point to a stack copy of p,
// so it never touches any pooled record that the code under test might move.
Xyz Moved(transformation_operator_3d* op, const Xyz& p) {
  cartesian_point q;
  q.x = p[0];
  q.y = p[1];
  q.z = p[2];
  transform_point(op, &q);
  return Coordinates(&q);
}

// Places the ellipse at centre, with ref direction x and axis z. The two semi-axes are stored as
// given, and the record comes back wrapped in a select.
select_ref* Ellipse(const Xyz& centre, const Xyz& x, const Xyz& z, double a, double b) {
  ellipse* e = new_ellipse();
  e->position = MakePlacement3d(centre, x, z);
  e->semi_axis_1 = a;
  e->semi_axis_2 = b;
  return SelectOf(e);
}

// Builds one segment with three coefficients for each coordinate and t_end of 1, so
// PolynomialSampled can evaluate it at t in [0, 1].
polynomial_curve* Polynomial() {
  polynomial_curve* c = new_polynomial_curve();
  c->segment_count = 1;
  c->segments = PoolArray<polynomial_segment*>(1);
  polynomial_segment* s = new_polynomial_segment();
  s->coefficient_count = 3;
  s->x = PoolCopy<double>({1, 2, 3});
  s->y = PoolCopy<double>({0, -1, 0.5});
  s->z = PoolCopy<double>({4, 0, 1});
  s->t_end = 1;
  c->segments[0] = s;
  return c;
}

// A face on the plane whose outer boundary is one surface curve: the 3D
// edge and its parameter-space curve uv.
curve_bounded_surface* FaceWithEdge(plane* base, line* edge, select_ref* uv) {
  // Chains the uv curve into a definitional representation, then a pcurve, then a surface_curve's
  // associated geometry. That surface_curve also holds the 3D edge. A composite segment in the
  // face's outer boundary then refers to it.
  definitional_representation* d = new_definitional_representation();
  d->item_count = 1;
  d->items = PoolArray<select_ref*>(1);
  d->items[0] = uv;
  pcurve* p = new_pcurve();
  p->reference_to_curve = d;
  surface_curve* sc = new_surface_curve();
  sc->curve_3d = SelectOf(edge);
  sc->associated_count = 1;
  sc->associated_geometry = PoolArray<select_ref*>(1);
  sc->associated_geometry[0] = SelectOf(p);
  curve_bounded_surface* face = new_curve_bounded_surface();
  face->basis_surface = SelectOf(base);
  face->boundary_count = 1;
  face->boundaries = PoolArray<boundary_curve*>(1);
  face->boundaries[0] = new_boundary_curve();
  // The kind selects which member of the boundary_curve is in use. Only the outer member is filled
  // here.
  face->boundaries[0]->kind = outer_boundary_curve::kCode;
  face->boundaries[0]->outer = new_outer_boundary_curve();
  face->boundaries[0]->outer->segment_count = 1;
  face->boundaries[0]->outer->segments = PoolArray<composite_curve_segment*>(1);
  face->boundaries[0]->outer->segments[0] = new_composite_curve_segment();
  face->boundaries[0]->outer->segments[0]->parent_curve = SelectOf(sc);
  return face;
}

// Gives the plane a bare axis2_placement_3d rather than a select, so tests can read
// base->position->location directly. Its x and z axes are fixed.
plane* PlaneAt(const Xyz& location) {
  plane* base = new_plane();
  base->position = new_axis2_placement_3d();
  base->position->location = MakePoint(location);
  base->position->ref_direction = MakeDirection({1, 0, 0});
  base->position->axis = MakeDirection({0, 0, 1});
  return base;
}

// All records come from the pool helpers that this fixture sets up.
class TransformTest : public PoolTest {};

// --- transform, then evaluate -------------------------------------------------------

struct CurveCase {
  std::string name;
  // This builds a new curve on each call, because transform_entity changes the curve in place and
  // each operator needs an unmoved copy.
  std::function<select_ref*()> make;
  // The curve's points at the sample parameters, as the code evaluates them.
  std::function<std::vector<Xyz>(select_ref*)> points;
};

// Five parameters spread over [0, 1], including both ends.
std::vector<Xyz> Sampled(select_ref* curve) {
  std::vector<Xyz> r;
  for (double t : {0.0, 0.2, 0.5, 0.7, 1.0}) r.push_back(Evaluate(curve, t));
  return r;
}

// Conics are sampled from 0 to 6 instead of 0 to 1, so the samples spread much further along the
// curve.
std::vector<Xyz> ConicSampled(select_ref* curve) {
  std::vector<Xyz> r;
  for (double t : {0.0, 1.0, 2.5, 4.0, 6.0}) r.push_back(Evaluate(curve, t));
  return r;
}

// Returns the stored vertices rather than evaluated points, since a polyline's geometry is just
// its points.
std::vector<Xyz> PolylinePoints(select_ref* curve) {
  const auto* p = static_cast<const polyline*>(curve->target);
  std::vector<Xyz> r;
  for (int i = 0; i < p->point_count; ++i) r.push_back(Coordinates(p->points[i]));
  return r;
}

// Adds the point-valued trim1 to the basis samples, because a trim given as a point has to move
// with the curve. trim2 is a parameter, so it is not sampled.
std::vector<Xyz> BasisSampled(select_ref* curve) {
  const auto* t = static_cast<const trimmed_curve*>(curve->target);
  std::vector<Xyz> r = ConicSampled(t->basis_curve);
  r.push_back(Coordinates(t->trim1[0].point));
  return r;
}

// Wraps the wrapper's kind and subtype in a stack select, so that Evaluate sees the inner curve
// under its own code (124 in the code-127 case).
std::vector<Xyz> WrappedSampled(select_ref* curve) {
  const auto* b = static_cast<const bspline_curve*>(curve->target);
  select_ref inner;
  inner.code = b->kind;
  inner.target = b->subtype;
  return Sampled(&inner);
}

// Evaluates segment 0 directly at 0, 0.3 and 1, which covers both ends of the single segment.
std::vector<Xyz> PolynomialSampled(select_ref* curve) {
  const auto* c = static_cast<const polynomial_curve*>(curve->target);
  std::vector<Xyz> r;
  for (double t : {0.0, 0.3, 1.0}) {
    cartesian_point p;
    eval_polynomial_arc(c->segments[0], t, &p);
    r.push_back(Coordinates(&p));
  }
  return r;
}

// A replica's points are its parent's points moved by the replica's own operator. So after
// transform_entity, the check expects the caller's operator applied after the replica's operator.
std::vector<Xyz> ReplicaSampled(select_ref* curve) {
  const auto* c = static_cast<const curve_replica*>(curve->target);
  const auto* op = static_cast<transformation_operator_3d*>(c->transformation->transform_operator);
  std::vector<Xyz> r;
  for (const Xyz& p : Sampled(c->parent_curve)) r.push_back(Moved(const_cast<transformation_operator_3d*>(op), p));
  return r;
}

TEST_F(TransformTest, TransformingThenEvaluatingEqualsEvaluatingThenTransforming) {
  // Degree 2 with four control points. The knot multiplicities 3 + 1 + 3 = 7 equal 4 + 2 + 1, and
  // the middle knot at 0.5 splits the curve into two spans. Both cases 124 and 127 use this
  // record.
  const auto knotted = [] {
    auto* c = MakeCurve<bspline_curve_with_knots>(2, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {4, 0, 2}});
    SetKnots(c, {0, 0.5, 1}, {3, 1, 3});
    return SelectOf(c);
  };
  // Three control points of degree 2 with unequal weights (1, 0.5, 2), so a transform that
  // mishandled the weights would change the sampled points.
  const auto rational = [] {
    auto* c = MakeCurve<rational_bspline_curve>(2, {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}});
    c->weights = PoolCopy<double>({1, 0.5, 2});
    return SelectOf(c);
  };
  const std::vector<CurveCase> cases = {
      {"100 line",
       [] {
         return SelectOf(MakeLine({1, 2, 3}, {4, 0, -1}));
       },
       Sampled},
      {"101 polyline",
       [] {
         polyline* p = new_polyline();
         p->point_count = 3;
         p->points = MakePoints({{0, 0, 0}, {1, 0, 2}, {1, 5, 2}});
         return SelectOf(p);
       },
       PolylinePoints},
      {"111 circle",
       [] {
         return SelectOf(MakeCircle({1, 1, 0}, {0, 1, 0}, {0, 0, 1}, 2));
       },
       ConicSampled},
      {"112 ellipse",
       [] {
         return Ellipse({0, 1, 2}, {1, 0, 0}, {0, -1, 0}, 3, 1);
       },
       ConicSampled},
      {"121",
       [] {
         return SelectOf(MakeCurve<quasi_uniform_curve>(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}}));
       },
       Sampled},
      {"122",
       [] {
         return SelectOf(MakeCurve<piecewise_bezier_curve>(1, {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}}));
       },
       Sampled},
      {"123",
       [] {
         return SelectOf(MakeCurve<bezier_curve>(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}}));
       },
       Sampled},
      {"124", knotted, Sampled},
      {"125", rational, Sampled},
      {"126",
       [] {
         // Uses weight √0.5 on the corner (1, 1, 0) between (1, 0, 0) and (0, 1, 0), the usual
         // rational quarter circle. Its multiplicities 3 + 3 = 6 equal 3 + 2 + 1.
         return SelectOf(MakeNurbs(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, std::sqrt(0.5), 1}, {0, 1}, {3, 3}));
       },
       Sampled},
      {"127 wrapping 124",
       [knotted] {
         // Code 127 carries no geometry of its own. The record of kind 124 that knotted builds is
         // hung under it as the subtype.
         bspline_curve* b = new_bspline_curve();
         b->kind = 124;
         b->subtype = knotted()->target;
         return SelectOf(b);
       },
       WrappedSampled},
      {"130 trimmed circle",
       [] {
         // The unit circle is trimmed from the point (1, 0, 0) to parameter 1.0. After the move
         // the point trim must follow the circle, while the parameter trim keeps its value.
         trimmed_curve* t = new_trimmed_curve();
         t->basis_curve = SelectOf(MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1));
         t->trim1[0].kind = trimming_select::kPoint;
         t->trim1[0].point = MakePoint({1, 0, 0});
         t->trim2[0].kind = trimming_select::kParameter;
         t->trim2[0].parameter = 1.0;
         return SelectOf(t);
       },
       BasisSampled},
      {"150 replica",
       [] {
         // The replica's own operator is a quarter turn about z with scale 3, moved by (5, 0, 0).
         // It is nested under the test's Turn or Mirror.
         curve_replica* r = new_curve_replica();
         r->parent_curve = SelectOf(MakeLine({0, 0, 0}, {1, 1, 1}));
         r->transformation = new_item_transform();
         r->transformation->kind = item_transform::kOperator3d;
         r->transformation->transform_operator = Operator({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {5, 0, 0}, 3);
         return SelectOf(r);
       },
       ReplicaSampled},
      {"151 polynomial", [] { return SelectOf(Polynomial()); }, PolynomialSampled},
      {"160 composite",
       [] {
         // The second segment's parent is a code-120 select whose target is itself a select of a
         // line. The points lambda unwraps that extra level before sampling.
         composite_curve* c = new_composite_curve();
         c->segment_count = 2;
         c->segments = PoolArray<composite_curve_segment*>(2);
         for (int k = 0; k < 2; ++k) c->segments[k] = new_composite_curve_segment();
         c->segments[0]->parent_curve = SelectOf(MakeLine({0, 0, 0}, {1, 0, 0}));
         c->segments[1]->parent_curve = MakeSelect(120, SelectOf(MakeLine({1, 0, 0}, {1, 1, 1})));
         return SelectOf(c);
       },
       [](select_ref* curve) {
         const auto* c = static_cast<const composite_curve*>(curve->target);
         std::vector<Xyz> r = Sampled(c->segments[0]->parent_curve);
         for (const Xyz& p : Sampled(static_cast<select_ref*>(c->segments[1]->parent_curve->target))) r.push_back(p);
         return r;
       }},
  };
  // Each case runs once with Turn and once with Mirror, building a fresh curve and operator every
  // time, so neither run sees a record that is already moved.
  for (const CurveCase& c : cases) {
    for (transformation_operator_3d* op : {Turn(), Mirror()}) {
      select_ref* curve = c.make();
      std::vector<Xyz> expected;
      // The expected points are taken before transform_entity, because it moves the records in
      // place and the same accessor reads them again afterwards.
      for (const Xyz& p : c.points(curve)) expected.push_back(Moved(op, p));
      transform_entity(op, curve);
      const std::vector<Xyz> actual = c.points(curve);
      ASSERT_EQ(actual.size(), expected.size()) << c.name;
      for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_XYZ_NEAR(actual[i], expected[i], 1e-12)
            << c.name << " point " << i << (op->scale == 2 ? " turn" : " mirror");
    }
  }
}

// Turn scales by 2, so the radius goes from 2 to 4. It sends x to y, so the ref direction becomes
// (0, 1, 0), and it sends z to x, so the axis becomes (1, 0, 0). A tolerance of 0 asks for exact
// values.
TEST_F(TransformTest, ConicsTurnWithTheirTransforms) {
  circle* c = MakeCircle({1, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2);
  transform_circle(Turn(), c);
  const auto* placement = static_cast<const axis2_placement_3d*>(c->position->target);
  EXPECT_EQ(c->radius, 4);
  EXPECT_XYZ_NEAR((Xyz{placement->ref_direction->x, placement->ref_direction->y, placement->ref_direction->z}),
                  (Xyz{0, 1, 0}), 0);
  EXPECT_XYZ_NEAR((Xyz{placement->axis->x, placement->axis->y, placement->axis->z}), (Xyz{1, 0, 0}), 0);
  // A scale of 0 counts as 1 and is stored back.
  transformation_operator_3d* zero = Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 0.0);
  transform_circle(zero, c);
  EXPECT_EQ(c->radius, 4);
  EXPECT_EQ(zero->scale, 1.0);
}

// Each arc runs from parameter 0.5 to 1.5 on a unit circle. In every case the new trim1 must
// evaluate to the moved start point, and the midpoint of the new trims must evaluate to the moved
// old parameter 1.0.
TEST_F(TransformTest, AMirrorInvertsTheSenseOfADrawingArcAndEveryArcStaysInPlace) {
  struct Case {
    std::string name;
    bool placed_in_3d;
    bool mirror;
  } cases[] = {{"3D, mirror", true, true},
               {"3D, turn", true, false},
               {"2D, mirror", false, true},
               {"2D, rotation", false, false}};
  for (const Case& c : cases) {
    circle* basis = new_circle();
    basis->radius = 1;
    if (c.placed_in_3d) {
      basis->position = MakePlacement3d({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    } else {
      axis2_placement_2d* p = new_axis2_placement_2d();
      p->location = MakePoint({0, 0, 0});
      p->ref_direction = MakeDirection({1, 0, 0});
      basis->position = SelectOf(p);
    }
    trimmed_curve* arc = new_trimmed_curve();
    arc->basis_curve = SelectOf(basis);
    arc->trim1[0].kind = trimming_select::kParameter;
    arc->trim1[0].parameter = 0.5;
    arc->trim2[0].kind = trimming_select::kParameter;
    arc->trim2[0].parameter = 1.5;
    // The case that does not mirror uses a quarter turn about z with no move and scale 1, so the
    // orientation is kept.
    transformation_operator_3d* op = c.mirror ? Mirror() : Operator({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 1);
    const Xyz start = Moved(op, Evaluate(arc->basis_curve, 0.5));
    const Xyz middle = Moved(op, Evaluate(arc->basis_curve, 1.0));
    transform_trimmed_curve(op, arc);
    // The sense drops to 0 only for a mirror of a 2D-placed basis. Mirroring a 3D-placed basis
    // keeps sense 1.
    EXPECT_EQ(arc->sense, c.mirror && !c.placed_in_3d ? 0 : 1) << c.name;
    EXPECT_XYZ_NEAR(Evaluate(arc->basis_curve, arc->trim1[0].parameter), start, 1e-12) << c.name;
    // The middle of the arc lies between the trims in the arc's sense.
    const double t_mid = (arc->trim1[0].parameter + arc->trim2[0].parameter) / 2;
    EXPECT_XYZ_NEAR(Evaluate(arc->basis_curve, t_mid), middle, 1e-12) << c.name;
  }
}

// The line is held by two segments, and its second point is shared with a third curve. A move of
// +10 in x must give (10,0,0) and (11,0,0), not 20 or 21, and (1,1,0) becomes (11,1,0).
TEST_F(TransformTest, SharedRecordsMoveOnce) {
  line* shared_line = MakeLine({0, 0, 0}, {1, 0, 0});
  composite_curve* c = new_composite_curve();
  c->segment_count = 3;
  c->segments = PoolArray<composite_curve_segment*>(3);
  for (int k = 0; k < 3; ++k) c->segments[k] = new_composite_curve_segment();
  c->segments[0]->parent_curve = SelectOf(shared_line);
  c->segments[1]->parent_curve = SelectOf(shared_line);
  line* second = new_line();
  second->first_point = shared_line->second_point;  // a point two curves hold
  second->second_point = MakePoint({1, 1, 0});
  c->segments[2]->parent_curve = SelectOf(second);
  transformation_operator_3d* op = Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0}, 1);
  transform_entity(op, SelectOf(c));
  EXPECT_EQ(Coordinates(shared_line->first_point), (Xyz{10, 0, 0}));
  EXPECT_EQ(Coordinates(shared_line->second_point), (Xyz{11, 0, 0}));
  EXPECT_EQ(Coordinates(second->second_point), (Xyz{11, 1, 0}));
  // With scale 1, the direction's magnitude stays 1.0.
  EXPECT_EQ(shared_line->line_vector->magnitude, 1.0);
  // A later call is a new move.
  transform_line(op, shared_line);
  EXPECT_EQ(Coordinates(shared_line->first_point), (Xyz{20, 0, 0}));

  // Two faces on one plane sharing an edge curve, and a circle held twice,
  // inside one detail.
  plane* base = PlaneAt({0, 0, 0});
  // The plane and the edge are each held by the first two faces, so their use counts are raised
  // here. The ring is held twice through items 3 and 4, but its count is left as built.
  ++base->head.use_count;
  line* edge = MakeLine({0, 0, 0}, {1, 0, 0});
  ++edge->head.use_count;
  line* other_edge = MakeLine({0, 1, 0}, {1, 1, 0});
  circle* ring = MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1);
  representation_map* detail = new_representation_map();
  detail->kind = 262;
  detail->item_count = 5;
  detail->items = PoolArray<select_ref*>(5);
  detail->items[0] = SelectOf(FaceWithEdge(base, edge, SelectOf(MakeLine({0, 0, 0}, {1, 0, 0}))));
  detail->items[1] = SelectOf(FaceWithEdge(base, edge, SelectOf(MakeLine({0, 0, 0}, {1, 0, 0}))));
  detail->items[2] = SelectOf(FaceWithEdge(PlaneAt({0, 0, 1}), other_edge, SelectOf(MakeLine({0, 0, 0}, {1, 0, 0}))));
  detail->items[3] = SelectOf(ring);
  detail->items[4] = SelectOf(ring);
  // Scale 2 with a lift of 3 gives these results. The ring radius goes from 1 to 2, and would be 4
  // if it moved twice. The plane's z goes from 0 to 3 rather than 6. (1,0,0) becomes (2,0,3), and
  // (1,1,0) becomes (2,2,3).
  transform_representation_map(Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 3}, 2), detail);
  EXPECT_EQ(ring->radius, 2);
  EXPECT_EQ(base->position->location->z, 3);
  EXPECT_EQ(Coordinates(edge->second_point), (Xyz{2, 0, 3}));
  EXPECT_EQ(Coordinates(other_edge->second_point), (Xyz{2, 2, 3}));
}

// The origin and three unit vectors fix an affine map, so matching on them, plus one general
// point, shows that ab equals a after b.
TEST_F(TransformTest, CompositionAppliesBThenA) {
  transformation_operator_3d* a = Turn();
  transformation_operator_3d* b = Operator({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 2, 3}, 0.5);
  transformation_operator_3d* ab = compose_operators(a, b);
  ASSERT_NE(ab, nullptr);
  for (const Xyz& p : std::vector<Xyz>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, -3, 5}})
    EXPECT_XYZ_NEAR(Moved(ab, p), Moved(a, Moved(b, p)), 1e-12) << p[0] << p[1] << p[2];
  // The scales multiply to 2 × 0.5 = 1, so this is the product of the two scales.
  EXPECT_EQ(ab->scale, 1.0);
  // If either input is null, the composition is null rather than a partial operator.
  EXPECT_EQ(compose_operators(nullptr, b), nullptr);
  EXPECT_EQ(compose_operators(a, nullptr), nullptr);
}

// A null operator must leave the line's points unchanged through both the generic path and the
// line-specific path, without failing.
TEST_F(TransformTest, ANullOperatorLeavesEverythingAlone) {
  line* l = MakeLine({1, 2, 3}, {4, 5, 6});
  transform_entity(nullptr, SelectOf(l));
  transform_line(nullptr, l);
  EXPECT_EQ(Coordinates(l->first_point), (Xyz{1, 2, 3}));
}

// --- structures ------------------------------------------------------------------

TEST_F(TransformTest, ADittoFoldsItsPlacementIntoItsDetail) {
  // Both cases describe the same placement: a quarter turn about z, scale 2, origin (0, 0, 5). One
  // uses a 3D operator and the other a 2D operator, and the caller adds +10 in x.
  struct Case {
    std::string name;
    int kind;
  } cases[] = {{"3D instance", item_transform::kOperator3d}, {"2D instance, scaled", item_transform::kOperator2d}};
  for (const Case& c : cases) {
    line* l = MakeLine({1, 0, 0}, {1, 1, 0});
    representation_map* detail = new_representation_map();
    detail->kind = 262;
    detail->item_count = 1;
    detail->items = PoolArray<select_ref*>(1);
    detail->items[0] = SelectOf(l);
    mapped_item* ditto = new_mapped_item();
    ditto->mapping_source = detail;
    ditto->mapping_target = new_item_transform();
    ditto->mapping_target->kind = c.kind;
    if (c.kind == item_transform::kOperator3d) {
      ditto->mapping_target->transform_operator = Operator({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 5}, 2);
    } else {
      // The 2D operator keeps its origin's z of 5, and the expected points show that this offset
      // is applied.
      transformation_operator_2d* flat = new_transformation_operator_2d();
      flat->axis1 = MakeDirection({0, 1, 0});
      flat->axis2 = MakeDirection({-1, 0, 0});
      flat->local_origin = MakePoint({0, 0, 5});
      flat->scale = 2;
      ditto->mapping_target->transform_operator = flat;
    }
    transformation_operator_3d* caller = Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0}, 1);
    transform_entity(caller, SelectOf(ditto));
    // (1, 0, 0) -> 2 (0, 1, 0) + (0, 0, 5) -> + (10, 0, 0).
    EXPECT_XYZ_NEAR(Coordinates(l->first_point), (Xyz{10, 2, 5}), 1e-12) << c.name;
    // (1,1,0) becomes 2 × ((0,1,0) + (−1,0,0)) = (−2,2,0), then +(0,0,5), then +(10,0,0), giving
    // (8,2,5).
    EXPECT_XYZ_NEAR(Coordinates(l->second_point), (Xyz{8, 2, 5}), 1e-12) << c.name;
    // Once the placement is folded into the detail's items, the mapped item's own operator is
    // reset to identity. Scale 1, unit axes and zero origin keep it from being applied a second
    // time.
    if (c.kind == item_transform::kOperator3d) {
      const auto* own = static_cast<const transformation_operator_3d*>(ditto->mapping_target->transform_operator);
      EXPECT_EQ(own->scale, 1.0);
      EXPECT_EQ(own->axis1->x, 1.0);
      EXPECT_EQ(own->axis3->z, 1.0);
      EXPECT_EQ(own->local_origin->z, 0.0);
    } else {
      const auto* own = static_cast<const transformation_operator_2d*>(ditto->mapping_target->transform_operator);
      EXPECT_EQ(own->scale, 1.0);
      EXPECT_EQ(own->axis2->y, 1.0);
    }
  }
}

// A 1 × 1 grid holding a single degree-1 polynomial patch with z = 0. A lift of 7 must turn it
// into the code-233 form with every control point at z = 7.
TEST_F(TransformTest, PatchGridsAreRebuiltInTheSameSelect) {
  patch_grid_surface* grid = new_patch_grid_surface();
  grid->u_count = 1;
  grid->v_count = 1;
  grid->patches = PoolArray<polynomial_patch**>(1);
  grid->patches[0] = PoolArray<polynomial_patch*>(1);
  polynomial_patch* patch = new_polynomial_patch();
  patch->first_count = 2;
  patch->second_count = 2;
  // Each coordinate gets a 2 × 2 coefficient table, all zero except the two entries set below.
  for (double*** c : {&patch->x, &patch->y, &patch->z}) {
    *c = PoolArray<double*>(2);
    for (int i = 0; i < 2; ++i) (*c)[i] = PoolArray<double>(2);
  }
  patch->x[0][1] = 1;  // x = u
  patch->y[1][0] = 1;  // y = v
  patch->u_end = 1;
  patch->v_end = 1;
  grid->patches[0][0] = patch;
  select_ref* surface = SelectOf(grid);
  transform_entity(Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 7}, 1), surface);
  // The select is reused in place: its code changes to 233 and its target becomes a new piecewise
  // Bézier record.
  ASSERT_EQ(surface->code, 233);
  const auto* rebuilt = static_cast<const piecewise_bezier_surface*>(surface->target);
  for (int i = 0; i < rebuilt->u_count; ++i)
    for (int j = 0; j < rebuilt->v_count; ++j) EXPECT_EQ(rebuilt->control_points[i][j]->z, 7);
}

// A 2 by 2 grid of degree 1 in the record's own form.
template <class Surface>
Surface* Grid() {
  // Degree 1 with two knots of multiplicity 2 in each direction: 2 + 2 equals 2 control points
  // plus degree 1 plus 1.
  Surface* s = make_record<Surface>();
  s->u_degree = 1;
  s->v_degree = 1;
  s->u_count = 2;
  s->v_count = 2;
  s->control_points = PoolArray<cartesian_point**>(2);
  const Xyz grid[2][2] = {{{0, 0, 0}, {0, 2, 1}}, {{3, 0, 1}, {3, 2, -1}}};
  for (int i = 0; i < 2; ++i) {
    s->control_points[i] = PoolArray<cartesian_point*>(2);
    for (int j = 0; j < 2; ++j) s->control_points[i][j] = MakePoint(grid[i][j]);
  }
  // A C++20 requires-expression checks at compile time whether the record has weights or knots.
  // This lets one template fill all six surface forms, with weight rows (1, 2) and (2, 2).
  if constexpr (requires { s->weights; }) {
    s->weights = PoolArray<double*>(2);
    for (int i = 0; i < 2; ++i) s->weights[i] = PoolCopy<double>({1.0 + i, 2.0});
  }
  if constexpr (requires { s->u_knots; }) {
    for (auto* k : {&s->u_knots, &s->v_knots}) *k = PoolCopy<double>({0, 1});
    for (auto* m : {&s->u_multiplicities, &s->v_multiplicities}) *m = PoolCopy<int>({2, 2});
    s->u_knot_count = 2;
    s->v_knot_count = 2;
  }
  return s;
}

// Every form is converted through surface_to_nurbs and evaluated on a 3 × 3 grid of (u, v),
// including the corners. The flag it writes is not checked.
std::vector<Xyz> SurfaceSamples(const select_ref* surface) {
  int flag = -1;
  nurbs_surface* rational = surface_to_nurbs(surface, &flag);
  std::vector<Xyz> r;
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.6, 1.0}) {
      cartesian_point p;
      eval_nurbs_surface_point(rational, u, v, &p);
      r.push_back(Coordinates(&p));
    }
  return r;
}

// Covers codes 231 through 236 under both Turn and Mirror, comparing surfaces sampled before and
// after the move in place.
TEST_F(TransformTest, EverySplineSurfaceCodeEvaluatesAtItsMovedPoints) {
  const std::vector<std::pair<std::string, std::function<select_ref*()>>> cases = {
      {"231", [] { return SelectOf(Grid<bspline_surface_with_knots>()); }},
      {"232", [] { return SelectOf(Grid<quasi_uniform_surface>()); }},
      {"233", [] { return SelectOf(Grid<piecewise_bezier_surface>()); }},
      {"234", [] { return SelectOf(Grid<bezier_surface>()); }},
      {"235", [] { return SelectOf(Grid<rational_bspline_surface>()); }},
      {"236", [] { return SelectOf(Grid<nurbs_surface>()); }},
  };
  for (const auto& [name, make] : cases) {
    for (transformation_operator_3d* op : {Turn(), Mirror()}) {
      select_ref* surface = make();
      std::vector<Xyz> expected;
      for (const Xyz& p : SurfaceSamples(surface)) expected.push_back(Moved(op, p));
      transform_entity(op, surface);
      const std::vector<Xyz> actual = SurfaceSamples(surface);
      for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_XYZ_NEAR(actual[i], expected[i], 1e-12) << name << i;
    }
  }
  // Code 230 wraps one of them.
  bspline_surface* wrapper = new_bspline_surface();
  wrapper->kind = 236;
  nurbs_surface* inner = Grid<nurbs_surface>();
  wrapper->subtype = inner;
  const Xyz corner = Moved(Turn(), Coordinates(inner->control_points[1][1]));
  transform_entity(Turn(), SelectOf(wrapper));
  EXPECT_XYZ_NEAR(Coordinates(inner->control_points[1][1]), corner, 1e-12);
}

TEST_F(TransformTest, SurfacesEvaluateAtTheirMovedPoints) {
  nurbs_surface* s = make_record<nurbs_surface>();
  s->u_degree = 1;
  s->v_degree = 1;
  s->u_count = 2;
  s->v_count = 2;
  s->control_points = PoolArray<cartesian_point**>(2);
  s->weights = PoolArray<double*>(2);
  const Xyz grid[2][2] = {{{0, 0, 0}, {0, 2, 1}}, {{3, 0, 1}, {3, 2, 0}}};
  for (int i = 0; i < 2; ++i) {
    s->control_points[i] = PoolArray<cartesian_point*>(2);
    s->weights[i] = PoolCopy<double>({1.0 + i, 2.0});
    for (int j = 0; j < 2; ++j) s->control_points[i][j] = MakePoint(grid[i][j]);
  }
  for (auto* k : {&s->u_knots, &s->v_knots}) *k = PoolCopy<double>({0, 1});
  for (auto* m : {&s->u_multiplicities, &s->v_multiplicities}) *m = PoolCopy<int>({2, 2});
  s->u_knot_count = 2;
  s->v_knot_count = 2;
  // The same surface as a replica of itself behind a trimmed surface.
  std::vector<Xyz> expected;
  // The expected points come from the same record before the move, because transforming the
  // trimmed surface moves its basis in place.
  transformation_operator_3d* op = Turn();
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.6}) {
      cartesian_point p;
      eval_nurbs_surface_point(s, u, v, &p);
      expected.push_back(Moved(op, Coordinates(&p)));
    }
  rectangular_trimmed_surface* trimmed = new_rectangular_trimmed_surface();
  trimmed->basis_surface = SelectOf(s);
  transform_entity(op, SelectOf(trimmed));
  std::size_t k = 0;
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.6}) {
      cartesian_point p;
      eval_nurbs_surface_point(s, u, v, &p);
      EXPECT_XYZ_NEAR(Coordinates(&p), expected[k++], 1e-12);
    }

  // A replica: its parent moves by its own operator, which then becomes op.
  surface_replica* replica = new_surface_replica();
  plane* base = new_plane();
  base->position = new_axis2_placement_3d();
  base->position->location = MakePoint({0, 0, 0});
  base->position->ref_direction = MakeDirection({1, 0, 0});
  base->position->axis = MakeDirection({0, 0, 1});
  replica->parent_surface = SelectOf(base);
  // The replica's own operator is a lift of 4 with scale 1.
  replica->transformation = Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 4}, 1);
  transform_entity(op, SelectOf(replica));
  // The parent moves by the replica's own operator alone, giving z = 4. The replica's operator
  // then becomes Turn, which has scale 2 and origin x of 3.
  EXPECT_EQ(base->position->location->z, 4);
  EXPECT_EQ(replica->transformation->scale, 2);
  EXPECT_EQ(replica->transformation->local_origin->x, 3);
}

// The plane and the 3D edge both rise to z = 3. The uv curve lies in the plane's parameter space,
// so it keeps z = 0.
TEST_F(TransformTest, AFaceMovesItsSurfaceAndEdgesButNotItsParameterCurves) {
  line* edge = MakeLine({0, 0, 0}, {1, 0, 0});
  select_ref* uv = SelectOf(MakeLine({0, 0, 0}, {1, 0, 0}));
  plane* base = PlaneAt({0, 0, 0});
  curve_bounded_surface* face = FaceWithEdge(base, edge, uv);
  transform_entity(Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 3}, 1), SelectOf(face));
  EXPECT_EQ(base->position->location->z, 3);
  EXPECT_EQ(edge->second_point->z, 3);
  EXPECT_EQ(static_cast<const line*>(uv->target)->second_point->z, 0);
}

// --- draughting ----------------------------------------------------------------------

TEST_F(TransformTest, TextsTurnAndPlacedAnnotationsMoveTwice) {
  // Builds a 2D-placed text literal at (1, 0) that points along +x, held as the only element (kind
  // 864) of a composite text.
  text_literal* literal = new_text_literal();
  axis2_placement_2d* placement = new_axis2_placement_2d();
  placement->location = MakePoint({1, 0, 0});
  placement->ref_direction = MakeDirection({1, 0, 0});
  literal->placement = SelectOf(placement);
  composite_text* text = make_record<composite_text>();
  text->collected_texts.count = 1;
  text->collected_texts.items = PoolArray<text_or_character*>(1);
  text->collected_texts.items[0] = make_record<text_or_character>();
  text->collected_texts.items[0]->kind = 864;
  text->collected_texts.items[0]->record = literal;

  // The drawing replica of kind 866 carries its own move of +5 in y, and a quarter turn about z is
  // applied to it from outside.
  drawing_replica* replica = make_record<drawing_replica>();
  replica->kind = 866;
  replica->record = text;
  replica->transformation = Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 5, 0}, 1);
  transform_entity(Operator({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, 1), SelectOf(replica));
  // (1, 0) + (0, 5), then a quarter turn: (-5, 1); the text runs along +y.
  EXPECT_XYZ_NEAR(Coordinates(placement->location), (Xyz{-5, 1, 0}), 1e-12);
  EXPECT_XYZ_NEAR((Xyz{placement->ref_direction->x, placement->ref_direction->y, 0}), (Xyz{0, 1, 0}), 1e-12);
  // After the replica's operator is folded into the text, it is cleared so it cannot be applied
  // again.
  EXPECT_EQ(replica->transformation, nullptr);

  // A radius dimension (code 856) holds a point and a polyline leader (element kind 816). A move
  // of (1, 1) must shift both, so (2,2) becomes (3,3) and (0,0) becomes (1,1).
  radius_dimension* dimension = make_record<radius_dimension>();
  dimension->point = MakePoint({2, 2, 0});
  dimension->contents.count = 1;
  dimension->contents.items = PoolArray<draughting_callout_element*>(1);
  dimension->contents.items[0] = make_record<draughting_callout_element>();
  callout_curve* leader = make_record<callout_curve>();
  polyline* path = new_polyline();
  path->point_count = 2;
  path->points = MakePoints({{0, 0, 0}, {2, 2, 0}});
  leader->item = SelectOf(path);
  dimension->contents.items[0]->kind = 816;
  dimension->contents.items[0]->record = leader;
  transform_entity(Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, 1), MakeSelect(856, dimension));
  EXPECT_EQ(Coordinates(dimension->point), (Xyz{3, 3, 0}));
  EXPECT_EQ(Coordinates(path->points[0]), (Xyz{1, 1, 0}));

  // The symbol's point and its definition's placement both sit at (1, 1). Scaling by 3 about the
  // origin takes both to (3, 3) and sets both symbol scales to 3.
  annotation_symbol_occurrence* symbol = make_record<annotation_symbol_occurrence>();
  symbol->point = MakePoint({1, 1, 0});
  defined_symbol* mark = make_record<defined_symbol>();
  mark->target = make_record<symbol_target>();
  axis2_placement_2d* at = new_axis2_placement_2d();
  at->location = MakePoint({1, 1, 0});
  at->ref_direction = MakeDirection({1, 0, 0});
  mark->target->placement = SelectOf(at);
  symbol->item = SelectOf(mark);
  transform_entity(Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 3), SelectOf(symbol));
  EXPECT_EQ(Coordinates(symbol->point), (Xyz{3, 3, 0}));
  EXPECT_EQ(Coordinates(at->location), (Xyz{3, 3, 0}));
  EXPECT_EQ(mark->target->x_scale, 3);
  EXPECT_EQ(mark->target->y_scale, 3);
}

TEST_F(TransformTest, LeaderTextStaysWhenTheConfigurationSaysSo) {
  for (bool keep : {false, true}) {
    // Each pass installs a fresh configuration with defaults and then sets texte_tombril.
    // free_conf_record at the end of the pass releases it before the next one.
    conf_record* conf = new_conf_record();
    ASSERT_NE(conf, nullptr);
    set_current_conf(conf);
    conf_defaults();
    conf->texte_tombril = keep ? 1 : 0;
    text_literal* literal = new_text_literal();
    axis2_placement_2d* placement = new_axis2_placement_2d();
    placement->location = MakePoint({1, 0, 0});
    placement->ref_direction = MakeDirection({1, 0, 0});
    literal->placement = SelectOf(placement);
    callout_curve* leader = make_record<callout_curve>();
    leader->item = SelectOf(MakeLine({0, 0, 0}, {1, 0, 0}));
    leader_directed_callout* callout = make_record<leader_directed_callout>();
    callout->contents.count = 2;
    callout->contents.items = PoolArray<draughting_callout_element*>(2);
    for (int i = 0; i < 2; ++i) callout->contents.items[i] = make_record<draughting_callout_element>();
    callout->contents.items[0]->kind = 864;
    callout->contents.items[0]->record = literal;
    callout->contents.items[1]->kind = 816;
    callout->contents.items[1]->record = leader;
    // A lift of 4 in y always moves the leader line. The text element (kind 864) moves to y = 4
    // only when texte_tombril is 0, and stays at 0 when it is 1.
    transform_entity(Operator({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 4, 0}, 1), MakeSelect(855, callout));
    EXPECT_EQ(placement->location->y, keep ? 0 : 4) << keep;
    EXPECT_EQ(static_cast<const line*>(leader->item->target)->first_point->y, 4) << keep;
    free_conf_record();
  }
}

}  // namespace
}  // namespace ov
