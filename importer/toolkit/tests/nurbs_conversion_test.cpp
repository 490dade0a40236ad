// Conversion to rational B-spline records: the knot rules of each form, the
// dispatchers' flags, and a reproduction table of converted curves and
// surfaces against their closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/angle_constants.h"
#include "toolkit/bezier_pieces.h"
#include "toolkit/nurbs_conversion.h"
#include "toolkit/polynomial_rebuild.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

// Inherits PoolTest, so converted records are never freed one by one; teardown drops them all.
class ConversionTest : public PoolTest {};

// Copies the knot and multiplicity arrays into vectors so a whole sequence can be checked with one
// EXPECT_EQ.
std::vector<double> Knots(const nurbs_curve* c) { return {c->knots, c->knots + c->knot_count}; }
std::vector<int> Multiplicities(const nurbs_curve* c) { return {c->multiplicities, c->multiplicities + c->knot_count}; }

// Gives n distinct, non-collinear points without randomness. For i = 3 the point is (3, 4, 0).
std::vector<Xyz> Line3(int n) {
  std::vector<Xyz> points;
  for (int i = 0; i < n; ++i) points.push_back({double(i), double(i * i % 5), double(i % 3)});
  return points;
}

polyline* MakePolyline(const std::vector<Xyz>& points) {
  polyline* p = new_polyline();
  p->point_count = static_cast<int>(points.size());
  p->points = MakePoints(points);
  return p;
}

TEST_F(ConversionTest, KnotRulesOfEachForm) {
  struct Case {
    std::string name;
    select_ref* curve;
    std::vector<double> knots;
    std::vector<int> multiplicities;
  };
  // In every case, the multiplicities sum to control points + degree + 1. Cubic pieces sharing end
  // points: 10 points make 3 spans, with ends 4 and inner knots 3, so 14 = 10 + 4. Quasi-uniform
  // quadratic: 5 points make 3 spans, with ends 3 and inner knots 1, so 8 = 5 + 3. Quartic Bezier:
  // one span [0, 1] with 5 at each end. Line: degree 1, 2 + 2. Circle: four quadratic quarter arcs
  // parameterised by angle, with inner knots doubled, so 12 = 9 + 3.
  const Case cases[] = {
      {"cubic 122, 10 points", SelectOf(MakeCurve<piecewise_bezier_curve>(3, Line3(10))), {0, 1, 2, 3}, {4, 3, 3, 4}},
      {"quadratic 121, 5 points", SelectOf(MakeCurve<quasi_uniform_curve>(2, Line3(5))), {0, 1, 2, 3}, {3, 1, 1, 3}},
      {"quartic 123", SelectOf(MakeCurve<bezier_curve>(4, Line3(5))), {0, 1}, {5, 5}},
      {"line", SelectOf(MakeLine({0, 0, 0}, {1, 0, 0})), {0, 1}, {2, 2}},
      {"circle", SelectOf(MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1)),
       {0, kToolkitHalfPi, kToolkitPi, kToolkitThreeHalfPi, kToolkitTwoPi}, {3, 2, 2, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag starts at 9 so that a call leaving it untouched is caught. Flag 0 means a new
    // record was made.
    int flag = 9;
    nurbs_curve* n = curve_to_nurbs(c.curve, &flag);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(Knots(n), c.knots);
    EXPECT_EQ(Multiplicities(n), c.multiplicities);
  }
  // A polyline converts to degree 1 with knots 0 to vertices - 1, doubled ends and single inner
  // knots.
  for (int vertices : {2, 4}) {
    nurbs_curve* n = new_nurbs_curve();
    ASSERT_EQ(polyline_to_nurbs(MakePolyline(Line3(vertices)), n), 0);
    EXPECT_EQ(n->degree, 1);
    EXPECT_EQ(n->knots[n->knot_count - 1], vertices - 1.0);
    EXPECT_EQ(Multiplicities(n), vertices == 2 ? std::vector<int>({2, 2}) : std::vector<int>({2, 1, 1, 2}));
    EXPECT_EQ(n->closed, -1);  // no header or flags from a polyline
  }
  quasi_uniform_curve* q = new_quasi_uniform_curve();
  // At parameter 1.5, the degree 1 result lies halfway between Line3 points 1 (1,1,1) and 2
  // (2,4,2), giving (1.5, 2.5, 1.5).
  ASSERT_EQ(polyline_to_bspline(MakePolyline(Line3(3)), q), 0);
  EXPECT_EQ(q->degree, 1);
  EXPECT_XYZ_NEAR(Evaluate(SelectOf(q), 1.5), (Xyz{1.5, 2.5, 1.5}), 1e-15);
}

TEST_F(ConversionTest, HeadersAndFlagsCarriedOver) {
  piecewise_bezier_curve* source = MakeCurve<piecewise_bezier_curve>(2, Line3(5));
  source->head.colour = 6;
  source->head.source_number = 77;
  source->head.use_count = 3;
  source->closed = 0;
  source->self_intersect = 1;
  nurbs_curve* n = new_nurbs_curve();
  // Colour, source number, closed and self_intersect are carried over. The use count is not: it
  // starts again at 0.
  ASSERT_EQ(piecewise_bezier_curve_to_nurbs(source, n), 0);
  EXPECT_EQ(n->head.colour, 6);
  EXPECT_EQ(n->head.source_number, 77);
  EXPECT_EQ(n->head.use_count, 0);  // the new record has one owner
  EXPECT_EQ(n->closed, 0);
  EXPECT_EQ(n->self_intersect, 1);
  EXPECT_EQ(n->curve_form, 5);
  EXPECT_NE(n->control_points[0], source->control_points[0]);  // copies
}

TEST_F(ConversionTest, LineConvertsToStartPlusVector) {
  line* l = MakeLine({1, 1, 1}, {9, 9, 9});  // stored end disagrees
  l->line_vector->orientation->x = 0;
  l->line_vector->orientation->y = 0;
  l->line_vector->orientation->z = 2;
  l->line_vector->magnitude = 3;
  nurbs_curve* n = new_nurbs_curve();
  ASSERT_EQ(line_to_nurbs(l, n), 0);
  // The end is the start plus the unit orientation times the magnitude: (1,1,1) + (0,0,1) × 3 =
  // (1,1,4). The stored second point (9,9,9) plays no part. Both weights are 1, so the result is
  // non-rational.
  EXPECT_XYZ_NEAR(Coordinates(n->control_points[1]), (Xyz{1, 1, 4}), 1e-15);
  EXPECT_EQ(n->weights[0], 1.0);
  EXPECT_EQ(n->weights[1], 1.0);
}

// Flag 1 means the record returned is an existing NURBS, reached directly, through a trimmed
// curve's basis, or through a B-spline wrapper. The trimmed case hands back the basis record
// itself. Flag 0 means a new record, as for the replica's parent. Flag -1 means nothing was
// returned.
TEST_F(ConversionTest, DispatcherFlags) {
  nurbs_curve* own = MakeNurbs(1, {{0, 0, 0}, {1, 0, 0}}, {1, 1}, {0, 1}, {2, 2});
  select_ref* own_select = SelectOf(own);
  int flag = 9;
  EXPECT_EQ(curve_to_nurbs(own_select, &flag), own);
  EXPECT_EQ(flag, 1);

  trimmed_curve* trimmed = new_trimmed_curve();
  trimmed->basis_curve = own_select;
  EXPECT_EQ(curve_to_nurbs(SelectOf(trimmed), &flag), own);
  EXPECT_EQ(flag, 1);

  curve_replica* replica = new_curve_replica();
  replica->parent_curve = SelectOf(MakeCurve<bezier_curve>(2, Line3(3)));
  nurbs_curve* made = curve_to_nurbs(SelectOf(replica), &flag);
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(flag, 0);

  // Multiplicities 2 + 3 = 5 do not equal 2 points + 1 + 1 = 4, so even an existing NURBS is
  // refused with -1.
  nurbs_curve* broken = MakeNurbs(1, {{0, 0, 0}, {1, 0, 0}}, {1, 1}, {0, 1}, {2, 3});
  EXPECT_EQ(curve_to_nurbs(SelectOf(broken), &flag), nullptr);
  EXPECT_EQ(flag, -1);

  bspline_curve* wrapper = new_bspline_curve();
  // The wrapper's kind is the type code of its subtype, here a NURBS.
  wrapper->kind = nurbs_curve::kCode;
  wrapper->subtype = own;
  EXPECT_EQ(curve_to_nurbs(SelectOf(wrapper), &flag), own);
  EXPECT_EQ(flag, 1);

  // Nothing made, and nothing left allocated: unknown codes and bad data.
  hyperbola* h = new_hyperbola();
  bspline_curve_with_knots* bad = MakeCurve<bspline_curve_with_knots>(2, Line3(4));
  // Four points of degree 2 need multiplicities summing to 7, but these give 5.
  SetKnots(bad, {0, 1}, {3, 2});
  trimmed_curve* looped = new_trimmed_curve();
  looped->basis_curve = SelectOf(looped);  // a wrapper cycle ends, no hang
  for (select_ref* s : {SelectOf(h), SelectOf(bad), SelectOf(new_polyline()), looped->basis_curve,
                        static_cast<select_ref*>(nullptr)}) {
    // The live count is compared around each call, so a failure must free whatever it made part of
    // the way through. The list includes a null select_ref.
    const std::size_t live = st_live_count();
    flag = 9;
    EXPECT_EQ(curve_to_nurbs(s, &flag), nullptr);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(st_live_count(), live);
  }
}

// Declared here for the dispatcher test; the definition follows the reproduction helpers.
bspline_surface_head* FillGrid(bspline_surface_head* s, int pu, int pv, int nu, int nv,
                               const std::function<Xyz(int, int)>& point);

TEST_F(ConversionTest, SurfaceDispatcherFlags) {
  nurbs_surface* own = new_nurbs_surface();
  // A 2 by 2 grid of degree 1 by 1 converted once, so that own is a valid NURBS surface to hand
  // back.
  ASSERT_EQ(bezier_surface_to_nurbs(static_cast<bezier_surface*>(FillGrid(new_bezier_surface(), 1, 1, 2, 2, [](int i, int j) {
              return Xyz{double(i), double(j), 0};
            })),
                                    own),
            0);
  select_ref* own_select = SelectOf(own);
  int flag = 9;
  EXPECT_EQ(surface_to_nurbs(own_select, &flag), own);
  EXPECT_EQ(flag, 1);
  rectangular_trimmed_surface* trimmed = new_rectangular_trimmed_surface();
  trimmed->basis_surface = SelectOf(own);
  EXPECT_EQ(surface_to_nurbs(SelectOf(trimmed), &flag), own);
  EXPECT_EQ(flag, 1);
  select_ref* plane_select = SelectOf(new_plane());
  select_ref* empty_bezier = SelectOf(new_bezier_surface());  // no grid
  // Taken before the three failing calls: a plane, a Bezier surface with no grid, and a NURBS
  // whose v multiplicities no longer fit.
  const std::size_t live = st_live_count();
  EXPECT_EQ(surface_to_nurbs(plane_select, &flag), nullptr);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(surface_to_nurbs(empty_bezier, &flag), nullptr);
  EXPECT_EQ(flag, -1);
  own->v_multiplicities[0] = 1;  // no longer n + p + 1: not handed on
  EXPECT_EQ(surface_to_nurbs(own_select, &flag), nullptr);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(st_live_count(), live);
}

// --- reproduction ---------------------------------------------------------------

Xyz DeCasteljau(std::vector<Xyz> points, double t) {
  // De Casteljau on a copy: each level replaces point i with the lerp of points i and i + 1, and
  // after points.size() - 1 levels the curve point is left in points[0]. With points 0 and 2 at t
  // = 0.25, this gives 0.5.
  for (std::size_t level = points.size() - 1; level > 0; --level)
    for (std::size_t i = 0; i < level; ++i)
      for (std::size_t c = 0; c < 3; ++c) points[i][c] = (1 - t) * points[i][c] + t * points[i + 1][c];
  return points[0];
}

Xyz EvaluateNurbs(nurbs_curve* n, double t) {
  // A select_ref on the stack with the NURBS code, so the general evaluator reads n through its
  // NURBS path.
  select_ref s{};
  s.code = nurbs_curve::kCode;
  s.target = n;
  return Evaluate(&s, t);
}

// Two power-basis arcs (cubic, then quadratic) meeting at (0, 1, 0).
polynomial_curve* TwoArcs() {
  polynomial_curve* c = new_polynomial_curve();
  c->segment_count = 2;
  c->segments = PoolArray<polynomial_segment*>(2);
  // Power coefficients, constant term first: segment 0 has x = -t + t³ and y = t, and segment 1
  // has x = 2s² and y = 1 + s in the local s. The segments have different degrees, 3 and 2. Only x
  // and y are filled in.
  const std::vector<std::vector<double>> xs = {{0, -1, 0, 1}, {0, 0, 2}};
  const std::vector<std::vector<double>> ys = {{0, 1, 0, 0}, {1, 1, 0}};
  for (int k = 0; k < 2; ++k) {
    polynomial_segment* s = c->segments[k] = new_polynomial_segment();
    const std::size_t n = xs[static_cast<std::size_t>(k)].size();
    s->coefficient_count = static_cast<int>(n);
    s->x = PoolArray<double>(n);
    s->y = PoolArray<double>(n);
    s->z = PoolArray<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
      s->x[i] = xs[static_cast<std::size_t>(k)][i];
      s->y[i] = ys[static_cast<std::size_t>(k)][i];
    }
    // Segment k spans the parameters [k, k + 1], so the whole curve runs from 0 to 2.
    s->t_start = k;
    s->t_end = k + 1;
  }
  return c;
}

TEST_F(ConversionTest, ConvertedCurvesReproduceTheirSources) {
  const std::vector<Xyz> bezier = {{0, 0, 0}, {1, 3, 1}, {3, 3, -1}, {4, 0, 2}, {5, -1, 0}};
  const std::vector<Xyz> pieces = {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 1}, {4, -1, 0}, {5, 0, 2}, {6, 3, 2}};
  struct Case {
    std::string name;
    select_ref* source;
    double t0, t1;
    std::function<Xyz(double)> closed_form;
  };
  // A rational quadratic whose ends (3,1) and (1,3) lie at distance 2 from (1,1), with its middle
  // control point at the corner (3,3). The middle weight is √0.5, the cosine of 45°.
  rational_bspline_curve* quarter = MakeCurve<rational_bspline_curve>(2, {{3, 1, 0}, {3, 3, 0}, {1, 3, 0}});
  quarter->weights = PoolArray<double>(3);
  quarter->weights[0] = quarter->weights[2] = 1.0;
  quarter->weights[1] = std::sqrt(0.5);
  const std::vector<Case> cases = {
      {"Bezier", SelectOf(MakeCurve<bezier_curve>(4, bezier)), 0, 1, [&](double t) { return DeCasteljau(bezier, t); }},
      {"piecewise Bezier", SelectOf(MakeCurve<piecewise_bezier_curve>(3, pieces)), 0, 2,
       [&](double t) {
         // Piece k is points 3k to 3k + 3, evaluated at t - k. Capping k at 1 makes t = 2 the end
         // of the second piece, not a third piece.
         const int k = std::min(1, static_cast<int>(t));
         return DeCasteljau({pieces.begin() + 3 * k, pieces.begin() + 3 * k + 4}, t - k);
       }},
      {"line", SelectOf(MakeLine({1, 2, 3}, {2, 4, 6})), 0, 1,
       [](double t) { return Xyz{1 + t, 2 + 2 * t, 3 + 3 * t}; }},
      {"polynomial segments", SelectOf(TwoArcs()), 0, 2,
       [](double t) {
         // x = t^3 - t on [0, 1], then x = 2 + (t - 1)^2 on [1, 2] (local), y = t, z = 0.
         if (t <= 1) return Xyz{t * t * t - t, t, 0};
         const double s = t - 1;
         return Xyz{2 * s * s, 1 + s, 0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int flag = 9;
    nurbs_curve* n = curve_to_nurbs(c.source, &flag);
    ASSERT_NE(n, nullptr);
    for (int k = 0; k <= 20; ++k) {
      // 21 evenly spaced parameters from t0 to t1, ends included.
      const double t = c.t0 + (c.t1 - c.t0) * k / 20.0;
      EXPECT_XYZ_NEAR(EvaluateNurbs(n, t), c.closed_form(t), 1e-12);
      // Polynomial sources are checked only against their closed form. Every other source is also
      // compared with its own evaluator.
      if (c.source->code != polynomial_curve::kCode) {
        EXPECT_XYZ_NEAR(EvaluateNurbs(n, t), Evaluate(c.source, t), 1e-12);
      }
    }
  }
  // The rational quarter circle about (1, 1) of radius 2, and full circles in
  // tilted planes: every point at the radius, the quarter points exact.
  int flag = 9;
  nurbs_curve* q = curve_to_nurbs(SelectOf(quarter), &flag);
  ASSERT_NE(q, nullptr);
  for (int k = 0; k <= 20; ++k) {
    const Xyz p = EvaluateNurbs(q, k / 20.0);
    // Only the distance from (1, 1) is checked: every sample must lie on the radius-2 circle.
    EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 1), 2.0, 1e-12);
  }
  const double s = std::sqrt(0.5);
  // Three placements: axis z, a plane tilted 45° about y, and a vertical plane with reference
  // direction y and axis -z. In each, x is perpendicular to z.
  for (const auto& [x, z] : {std::pair<Xyz, Xyz>{{1, 0, 0}, {0, 0, 1}}, {{s, 0, s}, {-s, 0, s}}, {{0, 1, 0}, {0, 0, -1}}}) {
    select_ref* c = SelectOf(MakeCircle({1, -2, 3}, x, z, 2.5));
    nurbs_curve* n = curve_to_nurbs(c, &flag);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->closed, 1);
    for (int k = 0; k <= 64; ++k) {
      // The circle is parameterised by angle, so 65 samples over [0, 2π] cover it once, end points
      // included.
      const Xyz p = EvaluateNurbs(n, kToolkitTwoPi * k / 64.0);
      EXPECT_NEAR(Distance(p, {1, -2, 3}), 2.5, 1e-12);
      // A zero dot product with the axis puts the point in the circle's plane.
      EXPECT_NEAR((p[0] - 1) * z[0] + (p[1] + 2) * z[1] + (p[2] - 3) * z[2], 0.0, 1e-12);  // in the plane
    }
    // At the quarter angles, the NURBS must give the same points as the circle's own evaluator.
    for (double t : {0.0, kToolkitHalfPi, kToolkitPi, kToolkitThreeHalfPi, kToolkitTwoPi})
      EXPECT_XYZ_NEAR(EvaluateNurbs(n, t), Evaluate(c, t), 1e-12);
  }
}

bspline_surface_head* FillGrid(bspline_surface_head* s, int pu, int pv, int nu, int nv,
                               const std::function<Xyz(int, int)>& point) {
  // The grid is nu rows along u, each row holding nv points along v, so control_points[i][j] is u
  // index i and v index j. It fills any record through the common head, and callers cast the
  // result back.
  s->u_degree = pu;
  s->v_degree = pv;
  s->u_count = nu;
  s->v_count = nv;
  s->control_points = PoolArray<cartesian_point**>(static_cast<std::size_t>(nu));
  for (int i = 0; i < nu; ++i) {
    s->control_points[i] = PoolArray<cartesian_point*>(static_cast<std::size_t>(nv));
    for (int j = 0; j < nv; ++j) s->control_points[i][j] = MakePoint(point(i, j));
  }
  return s;
}

Xyz SurfacePoint(const nurbs_surface* s, double u, double v) {
  cartesian_point p;
  eval_nurbs_surface_point(s, u, v, &p);
  return Coordinates(&p);
}

TEST_F(ConversionTest, ConvertedSurfacesReproduceTheirSources) {
  // A bilinear patch as a Bezier surface of degree 1 by 1.
  auto* bilinear = static_cast<bezier_surface*>(FillGrid(new_bezier_surface(), 1, 1, 2, 2, [](int i, int j) {
    // Corners at u, v in {0, 1}, so the patch is x = 2u, y = 3v, z = 5uv + u.
    return Xyz{2.0 * i, 3.0 * j, i * j * 5.0 + i};
  }));
  int flag = 9;
  nurbs_surface* n = surface_to_nurbs(SelectOf(bilinear), &flag);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(flag, 0);
  for (double u : {0.0, 0.3, 1.0})
    for (double v : {0.0, 0.7, 1.0}) EXPECT_XYZ_NEAR(SurfacePoint(n, u, v), (Xyz{2 * u, 3 * v, 5 * u * v + u}), 1e-12);

  // A piecewise Bezier surface of 2 x 1 biquadratic patches: each patch
  // matches the tensor de Casteljau of its own grid.
  auto grid_point = [](int i, int j) { return Xyz{double(i), double(j), std::sin(i + 2.0 * j)}; };
  // Degree 2 with 5 rows along u makes 2 patches that share row 2. The 3 columns along v form one
  // span.
  auto* pieces = static_cast<piecewise_bezier_surface*>(FillGrid(new_piecewise_bezier_surface(), 2, 2, 5, 3, grid_point));
  nurbs_surface* m = surface_to_nurbs(SelectOf(pieces), &flag);
  ASSERT_NE(m, nullptr);
  for (int patch = 0; patch < 2; ++patch)
    for (double u : {0.0, 0.25, 0.9})
      for (double v : {0.1, 0.5, 1.0}) {
        std::vector<Xyz> rows;
        for (int r = 0; r <= 2; ++r) {
          std::vector<Xyz> column;
          // Patch k uses grid rows 2k to 2k + 2. Each row is evaluated along v, then the row
          // results along u, at local u. The surface's u for that point is patch + u.
          for (int c = 0; c <= 2; ++c) column.push_back(grid_point(2 * patch + r, c));
          rows.push_back(DeCasteljau(column, v));
        }
        EXPECT_XYZ_NEAR(SurfacePoint(m, patch + u, v), DeCasteljau(rows, u), 1e-12);
      }
}

TEST_F(ConversionTest, RationalQuasiUniformSurfaceWeights) {
  auto* r = static_cast<rational_bspline_surface*>(
      FillGrid(new_rational_bspline_surface(), 1, 1, 3, 2, [](int i, int j) { return Xyz{double(i), double(j), 0}; }));
  // One weight per control point, with distinct values across u, so that copied weights can be
  // checked by position.
  r->weights = PoolArray<double*>(3);
  for (int i = 0; i < 3; ++i) {
    r->weights[i] = PoolArray<double>(2);
    r->weights[i][0] = 1.0 + i;
    r->weights[i][1] = 0.5;
  }
  bspline_surface_with_knots* knotted = new_bspline_surface_with_knots();
  ASSERT_EQ(quasi_uniform_surface_to_knotted(235, r, knotted), 0);
  EXPECT_EQ(knotted->u_knot_count, 3);
  // Three points of degree 1 give 2 spans, so the last of the 3 u knots is 2.
  EXPECT_EQ(knotted->u_knots[2], 2.0);
  int flag = 9;
  nurbs_surface* n = surface_to_nurbs(SelectOf(r), &flag);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->weights[2][0], 3.0);
  EXPECT_EQ(n->weights[1][1], 0.5);
  // Weight values are carried over, but into arrays of the new record's own.
  EXPECT_NE(n->weights[2], r->weights[2]);
}

TEST_F(ConversionTest, ExtrusionSweepsTheCurve) {
  linear_extrusion* e = new_linear_extrusion();
  e->swept_curve = SelectOf(MakeCurve<bezier_curve>(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  e->extrusion = new_vector();
  e->extrusion->orientation = MakeDirection({0, 0, 4});
  e->extrusion->magnitude = 10;  // not applied: the ratios carry the sweep
  int flag = 9;
  nurbs_surface* n = surface_to_nurbs(SelectOf(e), &flag);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(n->u_degree, 2);
  EXPECT_EQ(n->v_degree, 1);
  // The v = 1 edge is the curve moved by the orientation. The quadratic Bezier of (0,0), (1,1),
  // (2,0) at 0.5 is (1, 0.5, 0), which plus (0, 0, 4) gives (1, 0.5, 4). A v degree of 1 makes the
  // sweep linear.
  EXPECT_XYZ_NEAR(SurfacePoint(n, 0.5, 1.0), (Xyz{1, 0.5, 4}), 1e-12);
  EXPECT_EQ(n->u_closed, 0);
}

TEST_F(ConversionTest, PatchGridConvertsThroughPiecewiseBezier) {
  patch_grid_surface* g = new_patch_grid_surface();
  g->u_count = g->v_count = 1;
  g->patches = PoolArray<polynomial_patch**>(1);
  g->patches[0] = PoolArray<polynomial_patch*>(1);
  polynomial_patch* p = new_polynomial_patch();
  p->first_count = p->second_count = 2;
  double** c[3];
  for (double**& m : c) {
    m = PoolArray<double*>(2);
    m[0] = PoolArray<double>(2);
    m[1] = PoolArray<double>(2);
  }
  // Coefficient [a][b] multiplies v to the power a and u to the power b, as the comments and the
  // checked point (0.25, 0.5, 0.125) show.
  c[0][0][1] = 1;  // x = u
  c[1][1][0] = 1;  // y = v
  c[2][1][1] = 1;  // z = u v
  p->x = c[0];
  p->y = c[1];
  p->z = c[2];
  p->u_end = p->v_end = 1;
  g->patches[0][0] = p;
  int flag = 9;
  nurbs_surface* n = surface_to_nurbs(SelectOf(g), &flag);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(flag, 0);
  EXPECT_XYZ_NEAR(SurfacePoint(n, 0.25, 0.5), (Xyz{0.25, 0.5, 0.125}), 1e-12);
  bspline_surface_with_knots* k = new_bspline_surface_with_knots();
  ASSERT_EQ(patch_grid_to_knotted(g, k), 0);
  // Two coefficients per direction give degree 1 in the knotted form.
  EXPECT_EQ(k->u_degree, 1);
}

// --- pieces and power form --------------------------------------------------------

TEST_F(ConversionTest, SplitPiecesEvaluateLikeTheWhole) {
  // Ten cubic points with shared ends split into 3 pieces. Piece k at t must match the whole curve
  // at k + t.
  const std::vector<Xyz> points = Line3(10);
  piecewise_bezier_curve* whole = MakeCurve<piecewise_bezier_curve>(3, points);
  select_ref* whole_select = SelectOf(whole);
  bezier_curve* slots[3] = {};
  ASSERT_EQ(split_piecewise_bezier(whole, slots), 3);
  for (int k = 0; k < 3; ++k) {
    select_ref* piece = SelectOf(slots[k]);
    EXPECT_EQ(slots[k]->closed, 0);
    for (double t : {0.0, 0.3, 0.8, 1.0}) EXPECT_XYZ_NEAR(Evaluate(piece, t), Evaluate(whole_select, k + t), 1e-12);
  }
  // Unshared storage: pieces of p + 1 points one after another.
  piecewise_bezier_curve* unshared = MakeCurve<piecewise_bezier_curve>(1, Line3(5));
  bezier_curve* two[4] = {};
  EXPECT_EQ(split_piecewise_bezier_unshared(unshared, two), 2);
  EXPECT_XYZ_NEAR(Coordinates(two[1]->control_points[0]), points[2], 0.0);
  EXPECT_EQ(two[2], nullptr);

  // Shared storage with u degree 1 over 3 rows and v degree 2 over 5 columns gives 2 by 2 = 4
  // patches. Patch (1, 1) starts at grid (1, 2), which is (1, 2, 2), and holds 3 points along v.
  auto* surface = static_cast<piecewise_bezier_surface*>(
      FillGrid(new_piecewise_bezier_surface(), 1, 2, 3, 5, [](int i, int j) { return Xyz{double(i), double(j), double(i * j)}; }));
  bezier_surface* row0[2] = {};
  bezier_surface* row1[2] = {};
  bezier_surface** rows[2] = {row0, row1};
  ASSERT_EQ(split_piecewise_bezier_surface(surface, rows), 4);
  EXPECT_XYZ_NEAR(Coordinates(row1[1]->control_points[0][0]), (Xyz{1, 2, 2}), 0.0);  // shared corner
  EXPECT_EQ(row1[1]->v_count, 3);
}

TEST_F(ConversionTest, PowerFormAndItsInverseAreTheIdentity) {
  for (int p = 1; p <= 7; ++p) {
    std::vector<Xyz> points;
    for (int i = 0; i <= p; ++i) points.push_back({std::cos(i * 1.3) * 4, i * 0.5 - 1, std::sin(i * 0.7) * 3});
    bezier_curve* b = MakeCurve<bezier_curve>(p, points);
    polynomial_segment* seg = new_polynomial_segment();
    // Each degree from 1 to 7 must give p + 1 power coefficients.
    ASSERT_EQ(bezier_to_power(b, seg), 0);
    ASSERT_EQ(seg->coefficient_count, p + 1);
    // Power coefficients evaluate to the Bezier point ...
    for (double t : {0.0, 0.4, 1.0}) {
      Xyz sum{0, 0, 0};
      // Horner's rule from the highest coefficient down evaluates the power form at t.
      for (int i = p; i >= 0; --i) sum = {sum[0] * t + seg->x[i], sum[1] * t + seg->y[i], sum[2] * t + seg->z[i]};
      EXPECT_XYZ_NEAR(sum, DeCasteljau(points, t), 1e-11);
    }
    // ... and the power-to-Bezier matrix takes them back to the points.
    std::vector<double> storage(static_cast<std::size_t>((p + 1) * (p + 1)));
    std::vector<double*> rows;
    for (int i = 0; i <= p; ++i) rows.push_back(storage.data() + i * (p + 1));
    power_to_bezier_matrix(p, rows.data());
    for (double* c : {seg->x, seg->y, seg->z}) apply_matrix(p, c, rows.data());
    for (int i = 0; i <= p; ++i)
      EXPECT_XYZ_NEAR((Xyz{seg->x[i], seg->y[i], seg->z[i]}), points[static_cast<std::size_t>(i)], 1e-11) << p;
  }
  polynomial_curve* pc = new_polynomial_curve();
  // Five quadratic points with shared ends make 2 segments. A power segment's constant term is its
  // start point, so segment 1's x[0] is source point 2's x, which is 2.
  ASSERT_EQ(piecewise_bezier_to_polynomial_curve(MakeCurve<piecewise_bezier_curve>(2, Line3(5)), pc), 0);
  EXPECT_EQ(pc->segment_count, 2);
  EXPECT_EQ(pc->extra1, 1);
  EXPECT_EQ(pc->segments[1]->x[0], 2.0);  // piece 1 starts at source point 2
}

}  // namespace
