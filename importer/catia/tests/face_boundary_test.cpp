// Face boundaries as a user's files make them: arcs of no length inside a
// boundary curve (at any size), and boundaries whose arcs do not meet, closed on request.
#include <vector>

#include "catia/conversion.h"
#include "conversion_test_support.h"
#include "toolkit/curve_evaluation.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

constexpr double kTol = 1e-9;

struct Uv {
  double u, v;
};

// A straight parameter-space arc from a to b over its own [0, 1].
SplineArc Straight(Uv a, Uv b) {
  SplineArc arc;
  arc.c[0] = {a.u, b.u - a.u};
  arc.c[1] = {a.v, b.v - a.v};
  return arc;
}

SplineSpec OneArc(Uv a, Uv b) {
  SplineSpec s;
  s.arcs = {Straight(a, b)};
  return s;
}

// The 2D curve of a side (a surface curve's pcurve) or of a gap filler (a
// pcurve of its own).
const bspline_curve_head* SegmentCurve(const composite_curve_segment* segment) {
  const pcurve* pc = nullptr;
  if (segment->parent_curve->code == pcurve::kCode) {
    pc = static_cast<const pcurve*>(segment->parent_curve->target);
  } else {
    auto* sc = static_cast<surface_curve*>(segment->parent_curve->target);
    pc = static_cast<const pcurve*>(sc->associated_geometry[0]->target);
  }
  return static_cast<const bspline_curve_head*>(pc->reference_to_curve->items[0]->target);
}

Uv First(const bspline_curve_head* c) { return {c->control_points[0]->x, c->control_points[0]->y}; }
Uv Last(const bspline_curve_head* c) {
  const cartesian_point* p = c->control_points[c->control_point_count - 1];
  return {p->x, p->y};
}

// At any size: a micro pin's disc rim, spanning less than the coordinate
// tolerance, keeps its arcs (every one was dropped, the rim left without a
// curve and the import broken off).
TEST_F(ConversionTest, BoundaryArcsWithoutLengthAreDropped) {
  for (const double size : {1.0, 1e-8}) {
    const Uv a{0.1 * size, 0.1 * size}, b{0.5 * size, 0.1 * size}, c{0.5 * size, 0.5 * size};
    struct Case {
      const char* name;
      std::vector<SplineArc> arcs;
    } cases[] = {
        {"inside", {Straight(a, b), Straight(b, b), Straight(b, c)}},
        {"first", {Straight(a, a), Straight(a, b), Straight(b, c)}},
        {"last", {Straight(a, b), Straight(b, c), Straight(c, c)}},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(::testing::Message() << k.name << " at size " << size);
      ModelWriter w;
      const Handle plane = AddPlaneFrame(w, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
      SplineSpec spline;
      spline.first = 1;
      spline.last = 3;
      spline.arcs = k.arcs;
      const Handle arc = AddBoundaryArc(w, plane, spline);
      Load(w);
      auto* curve = new_piecewise_bezier_curve();
      read_boundary_pcurve(w.NumberOf(arc), curve, 1, 1);
      ASSERT_EQ(curve->degree, 1);
      // Two segments of degree 1: three points, the corner between them.
      ASSERT_EQ(curve->control_point_count, 3);
      const double tolerance = kTol * size;
      EXPECT_NEAR(First(curve).u, a.u, tolerance);
      EXPECT_NEAR(First(curve).v, a.v, tolerance);
      EXPECT_NEAR(curve->control_points[1]->x, b.u, tolerance);
      EXPECT_NEAR(curve->control_points[1]->y, b.v, tolerance);
      EXPECT_NEAR(Last(curve).u, c.u, tolerance);
      EXPECT_NEAR(Last(curve).v, c.v, tolerance);
      free_model();
    }
  }
}

// A triangle on a plane whose last side starts short of where the second
// ends: (0.1, 0.1) -> (0.9, 0.1) -> (0.5, 0.9), then (0.5, 0.8) -> (0.1, 0.1).
TEST_F(ConversionTest, BoundaryGapsAreClosedOnlyWhenTheConfigurationAsks) {
  for (int frontiere : {0, 1}) {
    SCOPED_TRACE(frontiere);
    ModelWriter w;
    const Handle plane = AddPlaneFrame(w, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const std::vector<Handle> arcs = {AddBoundaryArc(w, plane, OneArc({0.1, 0.1}, {0.9, 0.1})),
                                      AddBoundaryArc(w, plane, OneArc({0.9, 0.1}, {0.5, 0.9})),
                                      AddBoundaryArc(w, plane, OneArc({0.5, 0.8}, {0.1, 0.1}))};
    const Handle face = AddBoundedFace(w, arcs, {3});
    Load(w);
    current_conf()->convert_plan_to_bspline = 0;
    current_conf()->frontiere_catia = frontiere;
    auto* f = new_curve_bounded_surface();
    convert_catia_face(w.NumberOf(face), f, 1);
    ASSERT_EQ(f->boundary_count, 1);
    const outer_boundary_curve* outer = f->boundaries[0]->outer;
    ASSERT_EQ(outer->segment_count, frontiere ? 4 : 3);
    if (!frontiere) {
      EXPECT_NEAR(First(SegmentCurve(outer->segments[2])).v, 0.8, kTol) << "the gap stays open";
      free_model();
      continue;
    }
    // The gap segment sits where the gap was, and the loop closes end to start.
    const composite_curve_segment* filler = outer->segments[2];
    EXPECT_EQ(filler->head.layer, 255);
    EXPECT_EQ(SegmentCurve(filler)->degree, 1);
    for (int i = 0; i < 4; ++i) {
      const Uv end = Last(SegmentCurve(outer->segments[i]));
      const Uv next = First(SegmentCurve(outer->segments[(i + 1) % 4]));
      EXPECT_NEAR(end.u, next.u, kTol) << i;
      EXPECT_NEAR(end.v, next.v, kTol) << i;
    }
    EXPECT_NEAR(First(SegmentCurve(filler)).v, 0.9, kTol);
    EXPECT_NEAR(Last(SegmentCurve(filler)).v, 0.8, kTol);
    free_model();
  }
}

// A boundary arc's 3D spline after stored arcs it skips, its coordinates of
// different degrees (a straight x and y, a quadratic z): every coefficient
// list of an arc is stored at the arc's one count, so z is read whole and the
// curve runs from (1, 2, 0.5) to (1, 2, 1.25).
TEST_F(ConversionTest, SplineArcListsOfDifferentDegreesAreReadWhole) {
  ModelWriter w;
  SplineSpec spline;
  spline.first = spline.last = 3;
  for (int k = 0; k < 2; ++k) {
    SplineArc skipped;
    for (auto& c : skipped.c) c.assign(3, 0.0);
    spline.arcs.push_back(skipped);
  }
  SplineArc arc;
  arc.c[0] = {1.0};
  arc.c[1] = {2.0, 0.0};
  arc.c[2] = {0.5, 1.0, -0.25};
  spline.arcs.push_back(arc);
  const Handle record = AddCurveSplineRecord(w, spline);
  Load(w);
  auto* curve = new_piecewise_bezier_curve();
  read_catia_spline(w.NumberOf(record), curve, 1);
  ASSERT_GE(curve->control_point_count, 2);
  const cartesian_point& first = *curve->control_points[0];
  const cartesian_point& last = *curve->control_points[curve->control_point_count - 1];
  EXPECT_NEAR(first.x, 1.0, kTol);
  EXPECT_NEAR(first.y, 2.0, kTol);
  EXPECT_NEAR(first.z, 0.5, kTol);
  EXPECT_NEAR(last.x, 1.0, kTol);
  EXPECT_NEAR(last.y, 2.0, kTol);
  EXPECT_NEAR(last.z, 1.25, kTol);
  // The quadratic's middle control point: z's start plus half its slope.
  ASSERT_EQ(curve->degree, 2);
  EXPECT_NEAR(curve->control_points[1]->z, 1.0, kTol);
  free_model();
}

}  // namespace
}  // namespace ov::catia
