// Points, lines, planes, splines, arcs, B-spline curves and edges converted
// from written models.
#include <cmath>
#include <numbers>

#include "catia/conversion.h"
#include "catia/inventory.h"
#include "conversion_test_support.h"
#include "toolkit/curve_ends.h"
#include "toolkit/curve_evaluation.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

constexpr double kTol = 1e-9;

// ASSERT_NE returns only from this helper, so a null point fails the test and skips its coordinate
// checks while the caller goes on.
void ExpectPoint(const cartesian_point* p, double x, double y, double z) {
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->x, x, kTol);
  EXPECT_NEAR(p->y, y, kTol);
  EXPECT_NEAR(p->z, z, kTol);
}

// x = 1 + 2t + 3t^2, y = 4 - t, z = t^3 scaled by `seed`.
SplineArc Arc(double seed) {
  SplineArc a;
  // Coefficients run from the constant term up, the order ArcAt sums them in; seed scales only the
  // x and y constants and the cubic z term, so Arc(2) at t = 1 gives (7, 7, 2).
  a.c[0] = {seed, 2, 3, 0};
  a.c[1] = {4 * seed, -1, 0, 0};
  a.c[2] = {0, 0, 0, seed};
  return a;
}

// Sums each coordinate's power series with a running power of t; Arc(1) at t = 1 gives (6, 3, 1).
cartesian_point ArcAt(const SplineArc& a, double t) {
  cartesian_point p{};
  double* out[3] = {&p.x, &p.y, &p.z};
  for (int l = 0; l < 3; ++l) {
    double power = 1.0;
    for (double c : a.c[l]) {
      *out[l] += c * power;
      power *= t;
    }
  }
  return p;
}

// Wraps a bare record in a select_ref so eval_curve_point can evaluate it; code must be the type
// code the record was converted to, 122 or 124 in the tests below.
cartesian_point CurveAt(void* record, int code, double t) {
  select_ref select{};
  select.code = code;
  select.target = record;
  cartesian_point p{};
  eval_curve_point(&select, t, &p);
  return p;
}

class WireConversionTest : public ConversionTest, public ::testing::WithParamInterface<FloatFormat> {};

// An entity's line weight is the model's thickness of its index, in
// thousandths, wherever the 0/35 record lies.
TEST_F(ConversionTest, EntitiesCarryTheModelsLineWeightsOnEveryLayout) {
  // Each layout gets a fresh model, freed at the end, so no loaded data carries over between
  // layouts.
  for (const Record35Ring ring35 : kEveryRecord35Ring) {
    SCOPED_TRACE(Record35RingName(ring35));
    ModelWriter w;
    w.SetRecord35Ring(ring35);
    AddLineThicknesses(w, {0.13f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f});
    const Handle point = AddPoint(w, 1, 2, 3);
    w.at(point).thickness = 3 << 1;  // thickness index 4
    Load(w);
    auto* p = new_cartesian_point();
    convert_catia_point(w.NumberOf(point), p, 1);
    // 500 is 0.5 in thousandths, the fourth thickness listed.
    EXPECT_EQ(p->head.line_weight, 500);
    free_model();
  }
}

TEST_P(WireConversionTest, PointsLinesAndPlanesInEitherFloatFormat) {
  // The same values, written in the format under test, must convert to the same results.
  ModelWriter w(GetParam());
  const Handle point = AddPoint(w, 1.5, -2, 3.25);
  AddIdentifier(w, point, "PT12345678 ");
  w.at(point).layer = 9;
  w.at(point).line = 0x20;  // line type 3: font 5
  // This status bit reads back as blank 1, while the second point, left at its default, reads back
  // as 0.
  w.at(point).status = 0x40;
  w.at(point).colour = 12;
  const Handle far = AddPoint(w, 0, 0, 0);
  w.at(far).colour = 130;
  const Handle line = AddLineCurve(w, {10, 0, {1, 2, 2}, {5, 6, 7}});
  const Handle plane = AddPlaneFrame(w, {1, 2, 3}, {0, 1, 0}, {0, 0, 2});
  Load(w);

  auto* p = new_cartesian_point();
  convert_catia_point(w.NumberOf(point), p, 1);
  ExpectPoint(p, 1.5, -2, 3.25);
  EXPECT_EQ(p->head.layer, 9);
  // The eleven-character identifier is cut to its first eight characters.
  EXPECT_STREQ(p->head.label, "PT123456");
  EXPECT_EQ(p->head.line_font, 5);
  EXPECT_EQ(p->head.blank, 1);
  EXPECT_EQ(p->head.source_number, w.NumberOf(point));
  // Colour 12 goes through the configuration's colour map, while 130 comes out as written.
  EXPECT_EQ(p->head.colour, current_conf()->colour_map[12]);
  EXPECT_EQ(p->head.line_weight, 0);  // the model defines no thicknesses
  auto* q = new_cartesian_point();
  convert_catia_point(w.NumberOf(far), q, 1);
  EXPECT_EQ(q->head.colour, 130);
  EXPECT_EQ(q->head.blank, 0);

  // t1 = 10, t2 = 0: the points change places.
  auto* l = new_line();
  // Base (5, 6, 7) and direction (1, 2, 2): the far point is (5, 6, 7) + 10·(1, 2, 2) = (15, 26,
  // 27). The magnitude 30 is 10 times the direction's length of 3, and the orientation keeps the
  // unnormalised y of 2.
  EXPECT_EQ(convert_catia_line(w.NumberOf(line), l, 1), 1);
  ExpectPoint(l->first_point, 5, 6, 7);
  ExpectPoint(l->second_point, 15, 26, 27);
  EXPECT_NEAR(l->line_vector->magnitude, 30.0, kTol);
  EXPECT_NEAR(l->line_vector->orientation->y, 2.0, kTol);

  auto* pl = new_plane();
  convert_catia_plane(w.NumberOf(plane), pl, 1);
  EXPECT_EQ(pl->kind, -3);
  ExpectPoint(pl->position->location, 1, 2, 3);
  EXPECT_NEAR(pl->position->ref_direction->y, 1.0, kTol);
  EXPECT_NEAR(pl->position->axis->x, 2.0, kTol);  // U x V, not normalised
  EXPECT_NEAR(pl->position->axis->y, 0.0, kTol);
}

INSTANTIATE_TEST_SUITE_P(Formats, WireConversionTest, ::testing::Values(FloatFormat::kIeee, FloatFormat::kIbm));

// The inventory is made after Load and its scale is set before converting, so a scale of 10 turns
// (10, 20, 30) into (1, 2, 3); p keeps those values after the inventory is freed.
TEST_F(ConversionTest, LengthsAreDividedByTheInventoryUnitScale) {
  ModelWriter w;
  const Handle point = AddPoint(w, 10, 20, 30);
  Load(w);
  ASSERT_NE(new_inventory(), nullptr);
  current_inventory()->unit_scale = 10.0;
  auto* p = new_cartesian_point();
  convert_catia_point(w.NumberOf(point), p, 1);
  free_inventory();
  ExpectPoint(p, 1, 2, 3);
}

TEST_F(ConversionTest, LineFontsAndHeaderWeights) {
  // Pairs of (model font, expected font): 3 and 5 swap, 1, 2 and 4 stay as they are, and 6, 0 and
  // 17 give 0.
  const int fonts[][2] = {{1, 1}, {2, 2}, {3, 5}, {4, 4}, {5, 3}, {6, 0}, {0, 0}, {17, 0}};
  for (const auto& f : fonts) EXPECT_EQ(catia_line_font(f[0]), f[1]) << f[0];
}

struct ChainCase {
  // first and last are the arcs to take, counted from 1, and stored is the number of arcs written.
  int first, last, stored;
  std::vector<int> arcs;  // the stored arcs taken, from 1; empty: rejected
};

class SplineChainTest : public ConversionTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(SplineChainTest, ArcsAreChosenFromFirstToLastWrappingPastTheStoredOnes) {
  const ChainCase& k = GetParam();
  SplineSpec s;
  s.first = k.first;
  s.last = k.last;
  s.start = 0.25;
  s.end = 0.5;
  for (int i = 0; i < k.stored; ++i) s.arcs.push_back(Arc(i + 1));
  ModelWriter w;
  const Handle curve = AddSplineCurve(w, s);
  Load(w);
  select_ref select{};
  // Code 122 comes back even for a rejected chain; rejection shows only as zero control points and
  // a report line.
  EXPECT_EQ(convert_catia_curve(w.NumberOf(curve), &select, 1), 1);
  ASSERT_EQ(select.code, 122);
  auto* c = static_cast<piecewise_bezier_curve*>(select.target);
  if (k.arcs.empty()) {
    EXPECT_EQ(c->control_point_count, 0);
    EXPECT_NE(Report().find("inconsistent data"), std::string::npos);
    return;
  }
  ASSERT_EQ(c->degree, 3);
  // Each cubic arc adds three control points after the shared first one: two arcs give 7.
  ASSERT_EQ(c->control_point_count, static_cast<int>(k.arcs.size()) * 3 + 1);
  const auto arc = [&](std::size_t i) { return s.arcs[static_cast<std::size_t>(k.arcs[i] - 1)]; };
  const cartesian_point start = ArcAt(arc(0), 0.25);
  ExpectPoint(c->control_points[0], start.x, start.y, start.z);
  const cartesian_point end = ArcAt(arc(k.arcs.size() - 1), 0.5);
  ExpectPoint(c->control_points[c->control_point_count - 1], end.x, end.y, end.z);
  // Half-way along the first segment, which ends at 1 unless it is the last.
  const double first_end = k.arcs.size() == 1 ? 0.5 : 1.0;
  // With one arc the first segment runs from 0.25 to 0.5, so its middle is 0.375; with more arcs
  // it runs to 1, so its middle is 0.625.
  const cartesian_point mid = ArcAt(arc(0), 0.25 + 0.5 * (first_end - 0.25));
  const cartesian_point got = CurveAt(c, 122, 0.5);
  ExpectPoint(&got, mid.x, mid.y, mid.z);
}

// With three arcs stored, first 3 and last 4 wrap once and take arc 3 then arc 1; first 0 with
// last 9, first 2 with last 5, and last before first are all rejected.
INSTANTIATE_TEST_SUITE_P(Chains, SplineChainTest,
                         ::testing::Values(ChainCase{2, 3, 3, {2, 3}}, ChainCase{3, 4, 3, {3, 1}},
                                           ChainCase{1, 1, 1, {1}}, ChainCase{0, 9, 3, {}},
                                           ChainCase{2, 5, 3, {}}, ChainCase{3, 2, 3, {}}));

// Stored-arc and coefficient counts of 30000, 32000 and -4 do not match the written data; each
// leaves no control points but still sets the source number.
TEST_F(ConversionTest, SplineCountsPastTheDataFailCleanly) {
  SplineSpec big;
  big.arcs = {Arc(1)};
  big.stored_override = 30000;
  SplineSpec wide;
  wide.arcs = {Arc(1)};
  wide.coefficient_override = 32000;
  SplineSpec negative;
  negative.arcs = {Arc(1)};
  negative.coefficient_override = -4;
  ModelWriter w;
  const Handle curves[] = {AddSplineCurve(w, big), AddSplineCurve(w, wide), AddSplineCurve(w, negative)};
  Load(w);
  for (Handle h : curves) {
    auto* c = new_piecewise_bezier_curve();
    read_catia_spline(w.NumberOf(h), c, 1);
    EXPECT_EQ(c->control_point_count, 0);
    EXPECT_EQ(c->head.source_number, w.NumberOf(h));
  }
}

// The plane's origin is (10, 0, 0) and its axes are (0, 1, 0) and (0, 0, 1); the arc values give
// centre (1, 2) in the plane, radius 3, and start and end angles in their last two places.
TEST_F(ConversionTest, ArcsBecomeFullCirclesOrTrimmedCircles) {
  ModelWriter w;
  const Handle plane = AddPlaneFrame(w, {10, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const double full[7] = {0, 1, 2, 3, 0, 0, 0};
  const double trim[7] = {0, 1, 2, 3, 0, 0, 2 * std::numbers::pi};
  const double half[7] = {0, 1, 2, 3, 0, std::numbers::pi / 2, std::numbers::pi};
  const Handle arcs[] = {AddArc(w, plane, full), AddArc(w, plane, trim), AddArc(w, plane, half)};
  const Handle lonely = AddArcRecord(w, -1, full);
  Load(w);

  select_ref s{};
  ASSERT_EQ(convert_catia_curve(w.NumberOf(arcs[0]), &s, 1), 1);
  ASSERT_EQ(s.code, 111);
  auto* c = static_cast<circle*>(s.target);
  EXPECT_EQ(c->radius, 3.0);
  ASSERT_EQ(c->position->code, 13);
  // The centre (10, 1, 2) is the origin plus 1·(0, 1, 0) plus 2·(0, 0, 1).
  ExpectPoint(static_cast<axis2_placement_3d*>(c->position->target)->location, 10, 1, 2);

  // Equal angles give a bare circle, but 0 to 2π still gives a trimmed curve over the circle, as
  // π/2 to π does.
  for (int i = 1; i < 3; ++i) {
    select_ref t{};
    ASSERT_EQ(convert_catia_curve(w.NumberOf(arcs[i]), &t, 1), 1);
    ASSERT_EQ(t.code, 130);
    auto* tc = static_cast<trimmed_curve*>(t.target);
    EXPECT_EQ(tc->basis_curve->code, 111);
    EXPECT_EQ(tc->master_representation, 0);
    const double* d = i == 1 ? trim : half;
    EXPECT_EQ(tc->trim1[0].kind, 30);
    EXPECT_EQ(tc->trim1[1].kind, 10000);
    EXPECT_EQ(tc->trim1[1].parameter, d[5]);
    EXPECT_EQ(tc->trim2[1].parameter, d[6]);
    // For π/2 the start point is (10, 1 + 0, 2 + 3) = (10, 1, 5).
    ExpectPoint(tc->trim1[0].point, 10, 1 + 3 * std::cos(d[5]), 2 + 3 * std::sin(d[5]));
    ExpectPoint(tc->trim2[0].point, 10, 1 + 3 * std::cos(d[6]), 2 + 3 * std::sin(d[6]));
  }
  select_ref none{};
  // An arc record with plane -1 makes conversion return 0 and leaves the code at 0.
  EXPECT_EQ(convert_catia_curve(w.NumberOf(lonely), &none, 1), 0);
  EXPECT_EQ(none.code, 0);
}

// Knots are 0, 1, 2 and so on, with the given multiplicities, and the number of points is their
// sum less 3: {3, 1, 1, 1, 3} sums to 9, giving 6 points, the last being (5, 25, -5). The weight
// goes on the second point, so at least two points are needed.
NurbsSpec Nurbs(std::vector<int> multiplicities, double weight) {
  NurbsSpec n;
  n.multiplicities = std::move(multiplicities);
  int sum = 0;
  for (std::size_t i = 0; i < n.multiplicities.size(); ++i) {
    n.knots.push_back(static_cast<double>(i));
    sum += n.multiplicities[i];
  }
  for (int i = 0; i < sum - 3; ++i) n.points.push_back({double(i), double(i * i), -double(i)});
  n.weights.assign(n.points.size(), 1.0);
  n.weights[1] = weight;
  return n;
}

TEST_F(ConversionTest, BSplineCurvesReadTheirFillerShorts) {
  ModelWriter w;
  const Handle five = AddNurbsCurveData(w, Nurbs({3, 1, 1, 1, 3}, 1.0));  // three filler shorts
  const Handle three = AddNurbsCurveData(w, Nurbs({3, 1, 3}, 0.5));       // one
  NurbsSpec bad = Nurbs({3, 1, 3}, 1.0);
  bad.multiplicities[1] = 2;  // sum no longer matches the points
  const Handle wrong = AddNurbsCurveData(w, bad);
  NurbsSpec huge = Nurbs({3, 1, 3}, 1.0);
  huge.point_override = 32000;
  const Handle truncated = AddNurbsCurveData(w, huge);
  Load(w);

  select_ref s{};
  ASSERT_EQ(convert_catia_nurbs_curve(w.NumberOf(five), &s, 1), 1);
  ASSERT_EQ(s.code, 124);
  auto* c = static_cast<bspline_curve_with_knots*>(s.target);
  EXPECT_EQ(c->knot_count, 5);
  EXPECT_EQ(c->control_point_count, 6);
  EXPECT_EQ(c->knots[4], 4.0);
  EXPECT_EQ(c->multiplicities[4], 3);
  ExpectPoint(c->control_points[5], 5, 25, -5);
  // The test expects the curve to end on its last control point at the last knot, 4.
  const cartesian_point end = CurveAt(c, 124, 4.0);
  ExpectPoint(&end, 5, 25, -5);

  select_ref r{};
  // With weight 0.5 the general curve conversion gives code 126 and keeps the weights, where the
  // unit-weight curve above gave 124.
  ASSERT_EQ(convert_catia_curve(w.NumberOf(three), &r, 1), 1);
  ASSERT_EQ(r.code, 126);
  auto* rc = static_cast<nurbs_curve*>(r.target);
  EXPECT_EQ(rc->weights[1], 0.5);
  EXPECT_EQ(rc->knots[2], 2.0);
  ExpectPoint(rc->control_points[3], 3, 9, -3);

  // A multiplicity sum that does not match the point count, and a point count of 32000, both
  // return 0 and leave code 0.
  for (Handle h : {wrong, truncated}) {
    select_ref b{};
    EXPECT_EQ(convert_catia_nurbs_curve(w.NumberOf(h), &b, 1), 0);
    EXPECT_EQ(b.code, 0);
  }
}

TEST_F(ConversionTest, EdgesChainLinesSplinesAndArcs) {
  ModelWriter w;
  const Handle plane = AddPlaneFrame(w, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const double values[7] = {0, 0, 0, 2, 0, 0, 0};
  SplineSpec s;
  s.arcs = {Arc(1)};
  const Handle line = AddEdgeLine(w, {0, 4, {0, 0, 1}, {1, 1, 1}});
  const Handle spline = AddEdgeSpline(w, s);
  const Handle arc = AddArcRecord(w, plane, values);
  const Handle edge = AddChainedEdge(w, {line, spline, arc});
  const Handle bad_arc = AddArcRecord(w, -1, values);
  const Handle lonely = AddChainedEdge(w, {bad_arc});
  const Handle empty = AddChainedEdge(w, {});
  Load(w);

  auto* e = new_composite_curve();
  EXPECT_EQ(convert_catia_edge(w.NumberOf(edge), e, 1), 1);
  ASSERT_EQ(e->segment_count, 3);
  const int codes[] = {100, 122, 111};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(e->segments[i]->parent_curve->code, codes[i]);
    EXPECT_EQ(e->segments[i]->transition, 1);
  }
  auto* l = static_cast<ov::line*>(e->segments[0]->parent_curve->target);
  // t runs from 0 to 4 along (0, 0, 1) from (1, 1, 1), so the second point is (1, 1, 5).
  ExpectPoint(l->second_point, 1, 1, 5);
  auto* c = static_cast<piecewise_bezier_curve*>(e->segments[1]->parent_curve->target);
  const cartesian_point p = ArcAt(s.arcs[0], 1.0);
  // The spline covers the whole of Arc(1), so it ends at (6, 3, 1).
  ExpectPoint(c->control_points[c->control_point_count - 1], p.x, p.y, p.z);

  auto* one = new_composite_curve();
  // An edge whose only arc fails still converts, with no segments, while an empty edge returns 0.
  EXPECT_EQ(convert_catia_edge(w.NumberOf(lonely), one, 1), 1);
  EXPECT_EQ(one->segment_count, 0);
  auto* none = new_composite_curve();
  EXPECT_EQ(convert_catia_edge(w.NumberOf(empty), none, 1), 0);
}

}  // namespace
}  // namespace ov::catia
