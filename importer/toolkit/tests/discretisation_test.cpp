/*
 * Tests the discretisation routines on curves built in the pool. Settings go through
 * set_discretisation_settings or a bound conf_record and are clamped when read. Polylines are
 * edited in place by the list helpers and the colinear clean-up. Curves are sampled adaptively, by
 * fixed count, split into NURBS pieces at cuts, or, for conics, with or without trims. SetUp
 * resets the settings from a default-constructed value before each test, so one test's
 * set_discretisation_settings call does not carry into the next.
 */
#include "toolkit/discretisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/conf_record.h"

namespace ov {
namespace {

using geometry_test::Coordinates;
using geometry_test::Distance;
using geometry_test::MakeCircle;
using geometry_test::MakeCurve;
using geometry_test::MakeNurbs;
using geometry_test::MakePlacement3d;
using geometry_test::MakePoint;
using geometry_test::MakePoints;
using geometry_test::SelectOf;
using geometry_test::Xyz;

class DiscretisationTest : public geometry_test::PoolTest {
 protected:
  void SetUp() override { set_discretisation_settings({}); }

  // point_count is kept equal to the points copied in.
  static polyline* Polyline(const std::vector<Xyz>& points) {
    polyline* p = new_polyline();
    p->point_count = static_cast<int>(points.size());
    p->points = MakePoints(points);
    return p;
  }

  // Copies the coordinates out so that whole polylines compare with one EXPECT_EQ.
  static std::vector<Xyz> PointsOf(const polyline* p) {
    std::vector<Xyz> r;
    for (int i = 0; i < p->point_count; ++i) r.push_back(Coordinates(p->points[i]));
    return r;
  }

  // A quarter of the unit circle about the origin, exactly, as a rational
  // quadratic over [0, 1].
  static nurbs_curve* QuarterCircle() {
    return MakeNurbs(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, std::sqrt(0.5), 1}, {0, 1}, {3, 3});
  }
};

// Both counts are clamped into 2 to 5000. For example, 1 becomes 2, 9000 becomes 5000, and -4 and
// 0 become 2.
TEST_F(DiscretisationTest, SettingsAreClampedIntoTheSupportedRange) {
  struct Case {
    int uniform, base, want_uniform, want_base;
  } cases[] = {{1, 9000, 2, 5000}, {-4, 0, 2, 2}, {5001, 5000, 5000, 5000}, {2, 3, 2, 3}};
  for (const Case& c : cases) {
    set_discretisation_settings({c.uniform, c.base, 1e-5, 1e-7});
    EXPECT_EQ(current_discretisation_settings().uniform_count, c.want_uniform) << c.uniform;
    EXPECT_EQ(current_discretisation_settings().base_count, c.want_base) << c.base;
  }
}

// The record is bound and given its defaults before discretisation and seuil_colinearite are set,
// yet the settings show 9000 clamped to 5000 and the new colinearity. So they are read from the
// bound record when asked for. Once the record is freed, the uniform count is 50.
TEST_F(DiscretisationTest, ABoundConfigurationGivesTheSettingsClampedAsItStandsNow) {
  conf_record* conf = new_conf_record();
  set_current_conf(conf);
  conf_defaults();
  conf->discretisation = 9000;  // filled after binding, as the file reader does
  conf->seuil_colinearite = 1e-3;
  const discretisation_settings& s = current_discretisation_settings();
  EXPECT_EQ(s.uniform_count, 5000);
  EXPECT_EQ(s.base_count, 10);
  EXPECT_EQ(s.colinearity, 1e-3);
  free_conf_record();
  EXPECT_EQ(current_discretisation_settings().uniform_count, 50);
}

// The first two calls show a point behind the origin counts as colinear too. For the bent pair,
// tolerance 1e-3 rejects and 1e-2 accepts, so the measured deviation lies between the two.
TEST_F(DiscretisationTest, ColinearityIgnoresOrientationAndAllowsTheTolerance) {
  cartesian_point* o = MakePoint({0, 0, 0});
  EXPECT_EQ(points_colinear(o, MakePoint({1, 1, 1}), MakePoint({3, 3, 3}), 1e-9), 1);
  EXPECT_EQ(points_colinear(o, MakePoint({1, 1, 1}), MakePoint({-2, -2, -2}), 1e-9), 1);
  EXPECT_EQ(points_colinear(o, MakePoint({1, 0, 0}), MakePoint({1, 0.1, 0}), 1e-3), 0);
  EXPECT_EQ(points_colinear(o, MakePoint({1, 0, 0}), MakePoint({1, 0.1, 0}), 1e-2), 1);
}

TEST_F(DiscretisationTest, ListEntriesInsertAndRemoveInPlace) {
  polyline* p = Polyline({{0, 0, 0}, {2, 0, 0}});
  // Index 1 inserts between the ends, index 3 equals the count and appends, and index 5 lies past
  // the end, returns -1 and changes nothing.
  ASSERT_EQ(insert_list_entry(p, MakePoint({1, 0, 0}), 1), 0);
  ASSERT_EQ(insert_list_entry(p, MakePoint({3, 0, 0}), 3), 0);
  EXPECT_EQ(insert_list_entry(p, MakePoint({9, 0, 0}), 5), -1);
  EXPECT_EQ(PointsOf(p), (std::vector<Xyz>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  // Index 0 removes the first point; index 7 is out of range and leaves the list as it was.
  remove_list_entry(p, 0);
  remove_list_entry(p, 7);
  EXPECT_EQ(PointsOf(p), (std::vector<Xyz>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
}

TEST_F(DiscretisationTest, ColinearCleanUpAdvancesAfterEveryTest) {
  polyline* p = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  // After (1, 0, 0) is removed, the scan moves on instead of retesting its new neighbours, so (2,
  // 0, 0) stays although it too lies between colinear points.
  remove_colinear_points(p, 1e-9);
  EXPECT_EQ(PointsOf(p), (std::vector<Xyz>{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  polyline* bent = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  // Only (2, 2, 0) goes; the corner at (1, 0, 0) to (1, 1, 0) keeps its neighbours.
  remove_colinear_points(bent, 1e-9);
  EXPECT_EQ(PointsOf(bent), (std::vector<Xyz>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 3, 0}}));
}

TEST_F(DiscretisationTest, LineSetPairsPointsAndCopiesTheHeaderWithoutItsOwners) {
  composite_curve_segment* segment = new_composite_curve_segment();
  segment->head.colour = 7;
  segment->head.use_count = 3;
  segment->parent_curve = SelectOf(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}}));
  representation_map* map = new_representation_map();
  // Points are paired 0-1 and 2-3 into two lines; the fifth point has no partner and is dropped.
  ASSERT_EQ(polyline_to_line_set(segment, map), 0);
  EXPECT_EQ(map->kind, 262);
  EXPECT_EQ(map->head.colour, 7);
  // The header's colour is copied to the map and to each line, but use_count starts at 0 on each.
  EXPECT_EQ(map->head.use_count, 0);
  ASSERT_EQ(map->item_count, 2);
  const auto* second = static_cast<const line*>(map->items[1]->target);
  EXPECT_EQ(map->items[1]->code, 100);
  EXPECT_EQ(second->head.colour, 7);
  EXPECT_EQ(second->head.use_count, 0);
  EXPECT_EQ(Coordinates(second->first_point), (Xyz{1, 1, 0}));
  EXPECT_EQ(Coordinates(second->second_point), (Xyz{0, 1, 0}));

  composite_curve_segment* not_polyline = new_composite_curve_segment();
  not_polyline->parent_curve = SelectOf(QuarterCircle());
  // A segment whose parent is not a polyline returns -1.
  EXPECT_EQ(polyline_to_line_set(not_polyline, new_representation_map()), -1);
}

TEST_F(DiscretisationTest, AStraightBsplineKeepsTheBaseNumberOfPoints) {
  select_ref* straight = SelectOf(MakeNurbs(2, {{0, 0, 0}, {1, 1, 1}, {4, 4, 4}}, {1, 2, 1}, {0, 1}, {3, 3}));
  polyline* p = new_polyline();
  // The poles are colinear, so sampling stops at the base count, 10 after SetUp. The second call
  // on the same polyline replaces its points rather than appending, giving 4 once the base count
  // is 4.
  discretise_adaptive(straight, 0, 1, p, 1e-5);
  EXPECT_EQ(p->point_count, 10);
  set_discretisation_settings({50, 4, 1e-5, 1e-7});
  discretise_adaptive(straight, 0, 1, p, 1e-5);
  EXPECT_EQ(p->point_count, 4);
}

TEST_F(DiscretisationTest, EveryPointOfAQuarterCircleLiesOnIt) {
  polyline** pieces = nullptr;
  // Returns the number of pieces and fills the array; the clamped quarter circle has no interior
  // cut, so one piece.
  ASSERT_EQ(discretise_nurbs_pieces(QuarterCircle(), &pieces), 1);
  const polyline* p = pieces[0];
  EXPECT_GT(p->point_count, 10);
  for (const Xyz& x : PointsOf(p)) EXPECT_NEAR(Distance(x, {0, 0, 0}), 1.0, 1e-12);
  EXPECT_EQ(PointsOf(p).front(), (Xyz{1, 0, 0}));
  EXPECT_NEAR(Distance(PointsOf(p).back(), {0, 1, 0}), 0.0, 1e-12);
  // Every chord is straight: no point of the arc strays far from it.
  for (int i = 0; i + 1 < p->point_count; ++i)
    EXPECT_LT(Distance(Coordinates(p->points[i]), Coordinates(p->points[i + 1])), 0.02);
}

TEST_F(DiscretisationTest, ChordsThatNeverStraightenStopAtTheMostPoints) {
  // With the last setting and the tolerance both 0, no chord ever passes the straightness test, so
  // sampling stops at kMaxDiscretisationPoints.
  set_discretisation_settings({50, 10, 1e-5, 0.0});
  polyline* p = new_polyline();
  discretise_adaptive(SelectOf(QuarterCircle()), 0, 1, p, 0.0);
  EXPECT_EQ(p->point_count, kMaxDiscretisationPoints);
}

// Cuts fall at the first and last knot values and at interior knots of multiplicity degree + 1. In
// the second case, multiplicity 2 at knot 1 makes no cut; in the last, multiplicity 3 at 2 does.
// Each piece's end points equal, to the bit, the curve evaluated at its cuts, and each piece keeps
// the curve's layer.
TEST_F(DiscretisationTest, NurbsPiecesRunBetweenCuts) {
  struct Case {
    std::string name;
    int degree;
    int points;
    std::vector<double> knots;
    std::vector<int> multiplicities;
    std::vector<double> cuts;
  } cases[] = {
      {"clamped", 2, 3, {0, 1}, {3, 3}, {0, 1}},
      {"interior full knot", 2, 5, {0, 1, 2}, {3, 2, 3}, {0, 2}},
      {"two spans", 2, 6, {0, 1, 2}, {3, 3, 3}, {0, 1, 2}},
      {"unclamped", 2, 3, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, {0, 5}},
      {"unclamped, interior cut", 2, 4, {0, 1, 2, 3, 4}, {1, 1, 3, 1, 1}, {0, 2, 4}},
  };
  for (const Case& c : cases) {
    std::vector<Xyz> points;
    // The points zigzag between y = 0 and y = 1, so no piece is straight.
    for (int i = 0; i < c.points; ++i) points.push_back({double(i), double(i % 2), 0});
    nurbs_curve* curve =
        MakeNurbs(c.degree, points, std::vector<double>(points.size(), 1.0), c.knots, c.multiplicities);
    curve->head.layer = 4;
    polyline** pieces = nullptr;
    ASSERT_EQ(discretise_nurbs_pieces(curve, &pieces), static_cast<int>(c.cuts.size()) - 1) << c.name;
    select_ref* s = SelectOf(curve);
    for (std::size_t j = 0; j + 1 < c.cuts.size(); ++j) {
      const polyline* piece = pieces[j];
      EXPECT_EQ(piece->head.layer, 4) << c.name;
      EXPECT_EQ(Coordinates(piece->points[0]), geometry_test::Evaluate(s, c.cuts[j])) << c.name << j;
      EXPECT_EQ(Coordinates(piece->points[piece->point_count - 1]), geometry_test::Evaluate(s, c.cuts[j + 1]))
          << c.name << j;
    }
  }
  polyline** none = nullptr;
  // This two-pole quadratic gives no pieces: the call returns 0 and the pointer stays null.
  EXPECT_EQ(discretise_nurbs_pieces(MakeNurbs(2, {{0, 0, 0}, {1, 0, 0}}, {1, 1}, {0, 1}, {3, 3}), &none), 0);
  EXPECT_EQ(none, nullptr);
}

TEST_F(DiscretisationTest, CurveToPolylineSamplesKnownCodesAndCopiesTheHeader) {
  // A uniform count of 5 spreads five points over the whole curve. Both two-span curves below
  // share the joint point, giving (0, 0, 0), (0.5, 0, 0), (1, 0, 0), (1, 1, 0) and (1, 2, 0).
  set_discretisation_settings({5, 10, 1e-5, 1e-7});
  select_ref* bezier = SelectOf(MakeCurve<piecewise_bezier_curve>(1, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}));  // two pieces
  bezier->head.colour = 3;
  polyline* p = new_polyline();
  curve_to_polyline(bezier, p);
  EXPECT_EQ(p->head.colour, 3);
  EXPECT_EQ(PointsOf(p), (std::vector<Xyz>{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}}));

  select_ref* quasi_uniform = SelectOf(MakeCurve<quasi_uniform_curve>(1, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
  curve_to_polyline(quasi_uniform, p);
  EXPECT_EQ(PointsOf(p), (std::vector<Xyz>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}}));
  select_ref* broken = SelectOf(MakeCurve<bspline_curve_with_knots>(1, {{0, 0, 0}, {2, 0, 0}}));
  // A knotted curve with no knots set produces nothing, and p keeps the five points from the
  // previous call.
  curve_to_polyline(broken, p);
  EXPECT_EQ(p->point_count, 5) << "left as it was";

  trimmed_curve* trimmed = new_trimmed_curve();
  trimmed->basis_curve = SelectOf(QuarterCircle());
  trimmed->trim1[0].kind = trimming_select::kParameter;
  trimmed->trim2[0].kind = trimming_select::kParameter;
  trimmed->trim2[0].parameter = 1.0;
  select_ref* by_parameters = SelectOf(trimmed);
  // Trimmed by parameters 0 to 1, the quarter circle takes the uniform count of 5, its last point
  // the basis curve evaluated at 1.
  curve_to_polyline(by_parameters, p);
  ASSERT_EQ(p->point_count, 5);
  EXPECT_EQ(Coordinates(p->points[4]), geometry_test::Evaluate(trimmed->basis_curve, 1.0));

  trimmed->trim2[0].kind = trimming_select::kPoint;
  trimmed->trim2[0].point = MakePoint({0, 1, 0});
  // Set on the select_ref after the trim changes; the colour still reaches the polyline even
  // though a point trim produces no points.
  by_parameters->head.colour = 9;
  polyline* empty = new_polyline();
  curve_to_polyline(by_parameters, empty);
  EXPECT_EQ(empty->point_count, 0);
  EXPECT_EQ(empty->head.colour, 9);
}

// The points visited are those curve_to_polyline makes, to the bit, for every
// code it samples, in the same order; a curve it leaves without points (a
// point trim, broken knot data, a conic) visits none.
TEST_F(DiscretisationTest, VisitedPolylinePointsAreTheSampledOnesToTheBit) {
  // Each sampled case uses the uniform count of 7, so the visitor must see exactly that many
  // points.
  set_discretisation_settings({7, 10, 1e-5, 1e-7});
  trimmed_curve* by_parameters = new_trimmed_curve();
  by_parameters->basis_curve = SelectOf(QuarterCircle());
  by_parameters->trim1[0].kind = trimming_select::kParameter;
  by_parameters->trim1[0].parameter = 0.1;
  by_parameters->trim2[0].kind = trimming_select::kParameter;
  by_parameters->trim2[0].parameter = 0.9;
  trimmed_curve* by_point = new_trimmed_curve();
  by_point->basis_curve = SelectOf(QuarterCircle());
  by_point->trim1[0].kind = trimming_select::kParameter;
  by_point->trim2[0].kind = trimming_select::kPoint;
  by_point->trim2[0].point = MakePoint({0, 1, 0});
  const struct {
    const char* name;
    select_ref* curve;
    std::size_t points;
  } cases[] = {
      {"piecewise Bezier", SelectOf(MakeCurve<piecewise_bezier_curve>(1, {{0.1, 0, 0}, {1, 0.3, 0}, {1, 2, 0.7}})), 7},
      {"quasi-uniform", SelectOf(MakeCurve<quasi_uniform_curve>(2, {{0, 0, 0}, {2, 0.3, 0}, {2, 2, 1}, {5, 1, 1}})), 7},
      {"rational", SelectOf(QuarterCircle()), 7},
      {"trimmed by parameters", SelectOf(by_parameters), 7},
      {"broken knots", SelectOf(MakeCurve<bspline_curve_with_knots>(1, {{0, 0, 0}, {2, 0, 0}})), 0},
      {"trimmed by a point", SelectOf(by_point), 0},
      {"circle", SelectOf(MakeCircle({1, 2, 3}, {1, 0, 0}, {0, 0, 1}, 2)), 0},
  };
  for (const auto& c : cases) {
    polyline* sampled = new_polyline();
    curve_to_polyline(c.curve, sampled);
    std::vector<Xyz> visited;
    // The visitor gets each point by reference; only its coordinates are kept.
    visit_curve_polyline_points(c.curve, [&](const cartesian_point& p) { visited.push_back({p.x, p.y, p.z}); });
    EXPECT_EQ(visited.size(), c.points) << c.name;
    EXPECT_EQ(visited, PointsOf(sampled)) << c.name;
  }
}

// --- conics -------------------------------------------------------------------

class ConicTest : public DiscretisationTest {
 protected:
  // The placement's axis is (0, 0, axis_z), so axis_z = -1 reverses the direction the ellipse runs
  // for growing parameters.
  static ellipse* Ellipse(const Xyz& centre, const Xyz& x, double axis_z, double a, double b) {
    ellipse* e = new_ellipse();
    e->position = MakePlacement3d(centre, x, {0, 0, axis_z});
    e->semi_axis_1 = a;
    e->semi_axis_2 = b;
    return e;
  }
  static trimming_select Parameter(double t) {
    trimming_select s;
    s.kind = trimming_select::kParameter;
    s.parameter = t;
    return s;
  }
  // The ellipse's implicit equation about (1, 2), axes 4 and 2 along x and y.
  static double OnEllipse(const Xyz& p) {
    // Zero on the ellipse; the cases compare it with a small tolerance.
    const double u = (p[0] - 1) / 4;
    const double v = (p[1] - 2) / 2;
    return u * u + v * v - 1;
  }
};

TEST_F(ConicTest, ConicPointFollowsTheRotatedAxes) {
  cartesian_point p;
  // The expected (1, 6, 3) is the centre (1, 2, 3) moved 4 along the x axis turned a quarter turn,
  // that is, along y; z is carried through unchanged.
  conic_point(&p, 0.0, 1, 2, 3, 4, 2, 1.5707963267948966);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 6, 1e-12);
  EXPECT_EQ(p.z, 3);
}

TEST_F(ConicTest, AnUntrimmedEllipseClosesOnItself) {
  polyline* p = new_polyline();
  // Without trims the whole ellipse is sampled, more than 31 points, the last coming back to the
  // first within 1e-12.
  ASSERT_EQ(conic_to_polyline(p, Ellipse({1, 2, 0}, {1, 0, 0}, 1, 4, 2), nullptr, nullptr), 0);
  ASSERT_GT(p->point_count, 31);
  EXPECT_LT(Distance(Coordinates(p->points[0]), Coordinates(p->points[p->point_count - 1])), 1e-12);
  for (const Xyz& x : PointsOf(p)) EXPECT_NEAR(OnEllipse(x), 0.0, 1e-12);
}

TEST_F(ConicTest, TrimmedEllipses) {
  struct Case {
    std::string name;
    double axis_z;
    double a, b;    // trim parameters
    int count;      // expected points, 0 to skip the check
    Xyz must_pass;  // a point the polyline goes through
  } cases[] = {
      {"within one chord", 1, 0.05, 0.1, 2, {}},
      {"across parameter 0", 1, 6.0, 0.5, 0, {5, 2, 0}},
      {"axis down swaps the trims", -1, 0.5, 6.0, 0, {5, 2, 0}},
      {"upward arc avoids 0", 1, 0.5, 6.0, 0, {-3, 2, 0}},
  };
  // A span of 0.05 gives just its two ends. (5, 2, 0) is parameter 0 and (-3, 2, 0) parameter pi.
  // From 6.0 to 0.5 the arc wraps through 0. With the axis reversed, 0.5 to 6.0 also goes through
  // 0. With the axis up, 0.5 to 6.0 runs through pi instead.
  for (const Case& c : cases) {
    const trimming_select a = Parameter(c.a);
    const trimming_select b = Parameter(c.b);
    polyline* p = new_polyline();
    ASSERT_EQ(conic_to_polyline(p, Ellipse({1, 2, 0}, {1, 0, 0}, c.axis_z, 4, 2), &a, &b), 0) << c.name;
    if (c.count != 0) {
      EXPECT_EQ(p->point_count, c.count) << c.name;
    }
    for (const Xyz& x : PointsOf(p)) EXPECT_NEAR(OnEllipse(x), 0.0, 1e-9) << c.name;
    // Trimmed output points have dimension 2 with z = 0.
    EXPECT_EQ(p->points[0]->dimension, 2) << c.name;
    EXPECT_EQ(p->points[0]->z, 0.0) << c.name;
    // No two consecutive points coincide, including across the wrap at parameter 0.
    for (int i = 1; i < p->point_count; ++i)
      EXPECT_GT(Distance(Coordinates(p->points[i - 1]), Coordinates(p->points[i])), 1e-9) << c.name << " at " << i;
    if (c.count == 0) {
      bool passes = false;
      for (const Xyz& x : PointsOf(p)) passes = passes || Distance(x, c.must_pass) < 1e-9;
      EXPECT_TRUE(passes) << c.name;
    }
  }
}

TEST_F(ConicTest, PointTrimsAreTakenAsGiven) {
  trimming_select a;
  a.kind = trimming_select::kPoint;
  a.point = MakePoint({1, 4, 0});  // top of the ellipse, parameter pi/2
  trimming_select b = Parameter(3.0);
  polyline* p = new_polyline();
  // The point trim becomes the first point as given. x then falls to parameter 3, where x = 1 + 4
  // cos 3 is about -2.96, under -2.9.
  ASSERT_EQ(conic_to_polyline(p, Ellipse({1, 2, 0}, {1, 0, 0}, 1, 4, 2), &a, &b), 0);
  EXPECT_EQ(Coordinates(p->points[0]), (Xyz{1, 4, 0}));
  for (int i = 1; i < p->point_count; ++i) EXPECT_LE(p->points[i]->x, p->points[i - 1]->x + 1e-12);
  EXPECT_LT(p->points[p->point_count - 1]->x, -2.9);
}

TEST_F(ConicTest, CirclesAreAcceptedAndSingleTrimsRefused) {
  circle* c = MakeCircle({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, 3);
  polyline* p = new_polyline();
  // The reference direction (0, 1, 0) puts the first point at radius 3 along y, (0, 3, 0).
  ASSERT_EQ(conic_to_polyline(p, c, nullptr, nullptr), 0);
  for (const Xyz& x : PointsOf(p)) EXPECT_NEAR(Distance(x, {0, 0, 0}), 3.0, 1e-12);
  EXPECT_LT(Distance(Coordinates(p->points[0]), {0, 3, 0}), 1e-12);

  const trimming_select a = Parameter(1.0);
  polyline* untouched = new_polyline();
  // A lone trim on either side returns -1.
  EXPECT_EQ(conic_to_polyline(untouched, c, &a, nullptr), -1);
  EXPECT_EQ(conic_to_polyline(untouched, c, nullptr, &a), -1);
  trimming_select pointless;
  pointless.kind = trimming_select::kPoint;
  // A point trim whose point was never set returns -1 as well; none of these calls adds points.
  EXPECT_EQ(conic_to_polyline(untouched, c, &a, &pointless), -1);
  EXPECT_EQ(untouched->point_count, 0);
  circle* unplaced = new_circle();
  // A circle with no position returns -1.
  EXPECT_EQ(conic_to_polyline(untouched, unplaced, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace ov
