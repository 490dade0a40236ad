// Face boundaries extracted as composites (run under the sanitizers: a
// release that reached the face's own records would be reported), loop area,
// reversal, chain orientation and four-sided boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/curve_ends.h"
#include "toolkit/face_boundaries.h"
#include "toolkit/knot_vectors.h"
#include "toolkit/vector_utils.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

// Tests that compare st_live_count take their reference value inside the test, so each one
// measures only the records it builds and releases.
class FaceBoundaryTest : public PoolTest {};

// Degree 1 with two control points, so the curve runs straight from a to b; the tests use it both
// as a 3D curve and as a 2D parameter-space curve at z = 0.
select_ref* Linear(const Xyz& a, const Xyz& b) { return SelectOf(MakeCurve<quasi_uniform_curve>(1, {a, b})); }

// A surface curve: a 3D line and one pcurve whose 2D curve is `curve2d`.
select_ref* OnSurface(select_ref* curve3d, select_ref* curve2d) {
  // The 2D curve is reached as associated_geometry[0] → pcurve → reference_to_curve → items[0],
  // one item only, and the pcurve gets no basis surface. A null curve3d gives a surface curve
  // without a 3D curve, which InnerBoundaryPositions relies on.
  definitional_representation* d = new_definitional_representation();
  d->item_count = 1;
  d->items = PoolArray<select_ref*>(1);
  d->items[0] = curve2d;
  pcurve* p = new_pcurve();
  p->reference_to_curve = d;
  surface_curve* s = new_surface_curve();
  s->curve_3d = curve3d;
  s->associated_count = 1;
  s->associated_geometry = PoolArray<select_ref*>(1);
  s->associated_geometry[0] = SelectOf(p);
  return SelectOf(s);
}

// Works for any record with segment_count and segments: composite curves, inner boundary curves
// and outer boundary records. Each segment gets only its parent_curve, and an empty vector gives
// zero segments.
template <class Holder>
void SetSegments(Holder* h, const std::vector<select_ref*>& curves) {
  h->segment_count = static_cast<int>(curves.size());
  h->segments = PoolArray<composite_curve_segment*>(curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    h->segments[i] = new_composite_curve_segment();
    h->segments[i]->parent_curve = curves[i];
  }
}

// An inner boundary keeps the kind new_boundary_curve gives it and holds its segments on the
// boundary record itself.
boundary_curve* Inner(const std::vector<select_ref*>& curves) {
  boundary_curve* b = new_boundary_curve();
  SetSegments(b, curves);
  return b;
}

// An outer boundary is marked by kind and keeps its segments on the separate outer record, which
// is where the tests below read them.
boundary_curve* Outer(const std::vector<select_ref*>& curves) {
  boundary_curve* b = new_boundary_curve();
  b->kind = outer_boundary_curve::kCode;
  b->outer = new_outer_boundary_curve();
  SetSegments(b->outer, curves);
  return b;
}

// Boundaries are stored in the order given; inner_boundary_pcurves counts only the inner ones, so
// an outer boundary in between does not shift an inner index.
curve_bounded_surface* Face(const std::vector<boundary_curve*>& boundaries) {
  curve_bounded_surface* f = new_curve_bounded_surface();
  f->boundary_count = static_cast<int>(boundaries.size());
  f->boundaries = PoolArray<boundary_curve*>(boundaries.size());
  for (std::size_t i = 0; i < boundaries.size(); ++i) f->boundaries[i] = boundaries[i];
  return f;
}

// The unit square as surface curves: 3D lines at z = 1, 2D lines of code 121,
// the second one behind a nested select.
std::vector<select_ref*> SquareEdges() {
  // The fifth corner repeats the first so edge i always runs from c[i] to c[i + 1], closing the
  // loop counter-clockwise in x–y.
  const Xyz c[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  std::vector<select_ref*> edges;
  for (int i = 0; i < 4; ++i) {
    // The 3D ends are lifted to z = 1 while the 2D curves stay at z = 0, so a test can tell which
    // of the two an extraction returned.
    const Xyz a{c[i][0], c[i][1], 1}, b{c[i + 1][0], c[i + 1][1], 1};
    select_ref* curve2d = Linear(c[i], c[i + 1]);
    // Only the second edge's 2D curve sits behind a nested select, so one extraction covers both
    // the direct and the nested case.
    if (i == 1) curve2d = MakeSelect(120, curve2d);
    edges.push_back(OnSurface(SelectOf(MakeLine(a, b)), curve2d));
  }
  return edges;
}

// libere_curve_bounded_surface returns null once it has freed the face; the live count returned is
// compared with one taken before the face was built.
std::size_t ReleaseFace(curve_bounded_surface* face) {
  EXPECT_EQ(libere_curve_bounded_surface(face), nullptr);
  return st_live_count();
}

TEST_F(FaceBoundaryTest, OuterBoundaryOfSeveralSegmentsOwnsItsSelects) {
  const std::size_t before = st_live_count();
  curve_bounded_surface* face = Face({Outer(SquareEdges())});
  // With four segments a new composite is built to hold them (ownership_mode 2), and releasing it
  // must not reach the face's own segments.
  composite_curve* pcurves = outer_boundary_pcurves(face);
  ASSERT_NE(pcurves, nullptr);
  ASSERT_EQ(pcurves->segment_count, 4);
  EXPECT_EQ(pcurves->ownership_mode, 2);
  // The counter-clockwise square gives −1, the same sign UnitSquareAreaAndItsReversal shows.
  EXPECT_DOUBLE_EQ(composite_curve_area(pcurves), -1.0);
  composite_curve* curves = outer_boundary_curves(face);
  ASSERT_NE(curves, nullptr);
  // The 3D composite's segments are the MakeLine lines, not the degree-1 2D curves.
  EXPECT_EQ(boundary_segment_curve(curves, 2)->code, line::kCode);
  // Index 4 lies past the four segments and gives null.
  EXPECT_EQ(boundary_segment_curve(curves, 4), nullptr);
  // Releasing the composites leaves the face whole; releasing the face then
  // frees everything (a double free would stop here under ASan).
  EXPECT_EQ(libere_composite_curve(pcurves), nullptr);
  EXPECT_EQ(libere_composite_curve(curves), nullptr);
  // Reaching the face's second pcurve after both composites were released shows they freed nothing
  // the face holds.
  EXPECT_EQ(static_cast<const surface_curve*>(face->boundaries[0]->outer->segments[1]->parent_curve->target)
                ->associated_geometry[0]->code,
            pcurve::kCode);
  EXPECT_EQ(ReleaseFace(face), before);
}

TEST_F(FaceBoundaryTest, SingleCompositeIsSharedNotCopied) {
  const std::size_t before = st_live_count();
  composite_curve* loop = new_composite_curve();
  SetSegments(loop, {Linear({0, 0, 0}, {1, 0, 0}), Linear({1, 0, 0}, {0, 0, 0})});
  // One surface curve whose 3D curve is the loop and whose 2D curve is a nested select around the
  // same loop, so both extractions can hand back that one record.
  curve_bounded_surface* face = Face({Outer({OnSurface(SelectOf(loop), MakeSelect(120, SelectOf(loop)))})});
  ++loop->head.use_count;  // held by the 3D curve and by the nested 2D select
  composite_curve* pcurves = outer_boundary_pcurves(face);
  EXPECT_EQ(pcurves, loop);
  // Each extraction returning loop adds one owner and each release removes one: 1 → 2 here, 3
  // after the second extraction, back to 1 after both releases, each of which returns loop because
  // it is still held.
  EXPECT_EQ(loop->head.use_count, 2);
  composite_curve* curves = outer_boundary_curves(face);
  EXPECT_EQ(curves, loop);
  EXPECT_EQ(libere_composite_curve(pcurves), loop);
  EXPECT_EQ(libere_composite_curve(curves), loop);
  EXPECT_EQ(loop->head.use_count, 1);
  EXPECT_EQ(ReleaseFace(face), before);
}

TEST_F(FaceBoundaryTest, SingleSegmentHoldsTheFaceSelectWithAnOwnerMore) {
  const std::size_t before = st_live_count();
  select_ref* nested_target = Linear({0, 0, 0}, {1, 1, 0});
  curve_bounded_surface* face =
      Face({Outer({OnSurface(SelectOf(MakeLine({0, 0, 0}, {1, 1, 1})), MakeSelect(120, nested_target))})});
  composite_curve* pcurves = outer_boundary_pcurves(face);
  ASSERT_NE(pcurves, nullptr);
  // With one segment the composite only borrows: ownership_mode 0, and its segment is the face's
  // nested target itself, not a copy.
  EXPECT_EQ(pcurves->ownership_mode, 0);
  EXPECT_EQ(boundary_segment_curve(pcurves, 0), nested_target);
  // The target gains one owner from the composite (0 → 1) and loses it on release (1 → 0), while
  // the face keeps holding it.
  EXPECT_EQ(nested_target->head.use_count, 1);
  EXPECT_EQ(libere_composite_curve(pcurves), nullptr);
  EXPECT_EQ(nested_target->head.use_count, 0);
  composite_curve* curves = outer_boundary_curves(face);
  ASSERT_NE(curves, nullptr);
  EXPECT_EQ(curves->ownership_mode, 0);
  EXPECT_EQ(libere_composite_curve(curves), nullptr);
  EXPECT_EQ(ReleaseFace(face), before);
}

TEST_F(FaceBoundaryTest, InnerBoundaryPositions) {
  // Boundaries are inner, outer, inner: inner index 0 is boundaries[0], and inner index 1 is
  // boundaries[2], whose first 2D curve starts at x = 5.
  curve_bounded_surface* face = Face({Inner({OnSurface(Linear({0, 0, 0}, {1, 0, 0}), Linear({0, 0, 0}, {1, 0, 0}))}),
                                      Outer(SquareEdges()),
                                      Inner({OnSurface(nullptr, Linear({5, 5, 0}, {6, 5, 0})),
                                             OnSurface(Linear({7, 0, 0}, {8, 0, 0}), Linear({7, 7, 0}, {8, 7, 0}))})});
  EXPECT_EQ(inner_boundary_count(face), 2);
  // boundary_list_count counts every boundary, the outer one included, while inner_boundary_count
  // skips it: 3 against 2.
  EXPECT_EQ(boundary_list_count(face), 3);
  EXPECT_EQ(boundary_item_count(face->boundaries[2]), 2);
  struct Case {
    int k;
    bool found;
    double first_x;  // of the first 2D curve's start
  };
  // k = 2 is past the two inner boundaries and k = −1 is negative; both give null.
  for (const Case& c : {Case{0, true, 0.0}, Case{1, true, 5.0}, Case{2, false, 0.0}, Case{-1, false, 0.0}}) {
    SCOPED_TRACE(c.k);
    composite_curve* pcurves = inner_boundary_pcurves(face, c.k);
    EXPECT_EQ(pcurves != nullptr, c.found);
    if (pcurves == nullptr) continue;
    cartesian_point p;
    curve_start_point(boundary_segment_curve(pcurves, 0), &p);
    EXPECT_EQ(p.x, c.first_x);
    libere_composite_curve(pcurves);
  }
  // Inner boundary 1 has a surface curve without 3D curve among two: the
  // segment is kept empty; a single such segment gives null.
  composite_curve* curves = inner_boundary_curves(face, 1);
  ASSERT_NE(curves, nullptr);
  // The first segment's surface curve has no 3D curve, so its slot is kept but left null, keeping
  // segment indices aligned with the boundary.
  EXPECT_EQ(boundary_segment_curve(curves, 0), nullptr);
  // Compacting removes the null slot, leaving only the second segment, whose line starts at x = 7.
  compact_composite_curve(curves);
  EXPECT_EQ(curves->segment_count, 1);
  cartesian_point p;
  curve_start_point(boundary_segment_curve(curves, 0), &p);
  EXPECT_EQ(p.x, 7.0);
  libere_composite_curve(curves);
  curve_bounded_surface* lone = Face({Inner({OnSurface(nullptr, Linear({0, 0, 0}, {1, 0, 0}))})});
  // With that segment alone nothing is left, so the result is null rather than an empty composite.
  EXPECT_EQ(inner_boundary_curves(lone, 0), nullptr);
  // The count is taken after every record here was built, so only a decrease can be checked; lone
  // is not released.
  const std::size_t before = st_live_count();
  ReleaseFace(face);
  EXPECT_LT(st_live_count(), before);
}

TEST_F(FaceBoundaryTest, MissingPiecesGiveNullOrEmpty) {
  // A null face or boundary gives −1, which keeps it apart from a real count of zero.
  EXPECT_EQ(inner_boundary_count(nullptr), -1);
  EXPECT_EQ(boundary_list_count(nullptr), -1);
  EXPECT_EQ(boundary_item_count(nullptr), -1);
  // A face with no boundaries still gives a composite, with zero segments.
  composite_curve* empty = outer_boundary_pcurves(new_curve_bounded_surface());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->segment_count, 0);
  // The only boundary is inner, so there is no outer boundary to extract.
  curve_bounded_surface* no_outer = Face({Inner({Linear({0, 0, 0}, {1, 0, 0})})});
  const std::size_t live = st_live_count();
  EXPECT_EQ(outer_boundary_pcurves(no_outer), nullptr);
  // A 3D curve where a pcurve is wanted: nothing, and nothing left over.
  curve_bounded_surface* plain = Face({Outer({Linear({0, 0, 0}, {1, 0, 0}), Linear({1, 0, 0}, {0, 0, 0})})});
  const std::size_t live2 = st_live_count();
  EXPECT_EQ(outer_boundary_pcurves(plain), nullptr);
  // Nothing is left allocated when null is returned.
  EXPECT_EQ(st_live_count(), live2);
  // plain and its curves were built between the two counts, so the count must have grown.
  EXPECT_GT(live2, live);
}

TEST_F(FaceBoundaryTest, CopyCurveSelectKeepsTheTargetUsable) {
  select_ref* source = Linear({0, 0, 0}, {1, 0, 0});
  select_ref* target = new_select_ref();
  // A curve is copied (1): the target then points at the source's record.
  EXPECT_EQ(copy_curve_select(source, target), 1);
  EXPECT_EQ(target->target, source->target);
  // A plane is not a curve: the call returns 0 and clears the target's code and record instead of
  // leaving the old curve in it.
  EXPECT_EQ(copy_curve_select(SelectOf(new_plane()), target), 0);
  EXPECT_EQ(target->code, 0);
  EXPECT_EQ(target->target, nullptr);
  EXPECT_EQ(libere_curve_entity(target), nullptr);  // still a live select
}

TEST_F(FaceBoundaryTest, UnitSquareAreaAndItsReversal) {
  composite_curve* square = new_composite_curve();
  SetSegments(square, {Linear({0, 0, 0}, {1, 0, 0}), Linear({1, 0, 0}, {1, 1, 0}), Linear({1, 1, 0}, {0, 1, 0}),
                       Linear({0, 1, 0}, {0, 0, 0})});
  EXPECT_DOUBLE_EQ(composite_curve_area(square), -1.0);
  reverse_composite_curve(square);
  // Reversal flips the sign of the area.
  EXPECT_DOUBLE_EQ(composite_curve_area(square), 1.0);
  cartesian_point p;
  // Reversal reverses both the segment order and each segment: the old last side, (0,1) → (0,0),
  // now comes first and runs (0,0) → (0,1).
  curve_start_point(boundary_segment_curve(square, 0), &p);
  EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{0, 0, 0}), 0.0);
  curve_end_point(boundary_segment_curve(square, 0), &p);
  EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{0, 1, 0}), 0.0);
  EXPECT_EQ(composite_curve_area(new_composite_curve()), 0.0);
}

TEST_F(FaceBoundaryTest, ReverseKnotsAndRationalCurves) {
  bspline_curve_with_knots* k = MakeCurve<bspline_curve_with_knots>(2, {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}});
  // Knots {2, 3, 5} with multiplicities {3, 1, 3} give the domain [2, 5].
  SetKnots(k, {2, 3, 5}, {3, 1, 3});
  select_ref* ks = SelectOf(k);
  const Xyz at_2_5 = Evaluate(ks, 2.5);
  reverse_curve(ks);
  // Reversed knots are 5 − old in reverse order: {5, 3, 2} → {0, 2, 3}, so the domain becomes [0,
  // 3] and old parameter t becomes 5 − t; multiplicities are reversed too.
  EXPECT_EQ(std::vector<double>(k->knots, k->knots + 3), (std::vector<double>{0, 2, 3}));
  EXPECT_EQ(std::vector<int>(k->multiplicities, k->multiplicities + 3), (std::vector<int>{3, 1, 3}));
  EXPECT_XYZ_NEAR(Evaluate(ks, 5 - 2.5), at_2_5, 1e-14);

  nurbs_curve* r = MakeNurbs(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 0.7071067811865476, 1}, {0, 1}, {3, 3});
  // With the first weight changed the weights are no longer symmetric, so reversal must move them:
  // the 2 ends up last.
  r->weights[0] = 2.0;  // no longer symmetric
  select_ref* rs = SelectOf(r);
  const Xyz before = Evaluate(rs, 0.3);
  reverse_curve(rs);
  EXPECT_EQ(r->weights[2], 2.0);
  EXPECT_XYZ_NEAR(Coordinates(r->control_points[0]), (Xyz{0, 1, 0}), 0.0);
  // On the domain [0, 1] old parameter t becomes 1 − t, so 0.3 maps to 0.7.
  EXPECT_XYZ_NEAR(Evaluate(rs, 0.7), before, 1e-14);

  line* l = MakeLine({0, 0, 0}, {1, 2, 3});
  reverse_curve(SelectOf(l));
  EXPECT_XYZ_NEAR(Coordinates(l->first_point), (Xyz{1, 2, 3}), 0.0);
  // The direction keeps its length and is negated: z goes from 3 to −3.
  EXPECT_EQ(l->line_vector->orientation->z, -3.0);

  circle* c = MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1);
  select_ref* cs = SelectOf(c);
  reverse_curve(cs);
  // The circle is left as it was: it still gives (cos t, sin t) at t = 0.5.
  EXPECT_XYZ_NEAR(Evaluate(cs, 0.5), (Xyz{std::cos(0.5), std::sin(0.5), 0}), 1e-15);
}

TEST_F(FaceBoundaryTest, ReverseCompositeOfThreeAndTrimmedCurves) {
  composite_curve* chain = new_composite_curve();
  SetSegments(chain, {Linear({0, 0, 0}, {1, 0, 0}), Linear({1, 0, 0}, {2, 0, 0}), Linear({2, 0, 0}, {3, 0, 0})});
  // The middle select's address is kept to check that reversal moves segments without replacing
  // their curves.
  select_ref* middle = boundary_segment_curve(chain, 1);
  reverse_curve(SelectOf(chain));
  EXPECT_EQ(boundary_segment_curve(chain, 1), middle);
  for (int i = 0; i < 3; ++i) {
    cartesian_point s, e;
    curve_start_point(boundary_segment_curve(chain, i), &s);
    curve_end_point(boundary_segment_curve(chain, i), &e);
    // Segment i now runs from x = 3 − i to 2 − i: reversed order, each segment turned round.
    EXPECT_EQ(s.x, 3.0 - i);
    EXPECT_EQ(e.x, 2.0 - i);
  }

  // A trimmed curve on knots [2, 5] from 3 to 4.5 runs back from 4.5 to 3.
  bspline_curve_with_knots* basis = MakeCurve<bspline_curve_with_knots>(1, {{0, 0, 0}, {10, 0, 0}});
  SetKnots(basis, {2, 5}, {2, 2});
  trimmed_curve* t = new_trimmed_curve();
  t->basis_curve = SelectOf(basis);
  t->trim1[0].kind = t->trim2[0].kind = trimming_select::kParameter;
  t->trim1[0].parameter = 3;
  t->trim2[0].parameter = 4.5;
  select_ref* ts = SelectOf(t);
  cartesian_point start_before, end_before, start_after, end_after;
  curve_start_point(ts, &start_before);
  curve_end_point(ts, &end_before);
  reverse_curve(ts);
  // Trims map by t → 5 − t and swap: 4.5 → 0.5 becomes trim1 and 3 → 2 becomes trim2.
  EXPECT_DOUBLE_EQ(t->trim1[0].parameter, 0.5);
  EXPECT_DOUBLE_EQ(t->trim2[0].parameter, 2.0);
  curve_start_point(ts, &start_after);
  curve_end_point(ts, &end_after);
  EXPECT_XYZ_NEAR(Coordinates(&start_after), Coordinates(&end_before), 1e-14);
  EXPECT_XYZ_NEAR(Coordinates(&end_after), Coordinates(&start_before), 1e-14);

  // On a circle the trimmed curve stays as it is.
  trimmed_curve* arc = new_trimmed_curve();
  arc->basis_curve = SelectOf(MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1));
  arc->trim1[0].kind = trimming_select::kParameter;
  arc->trim1[0].parameter = 1;
  reverse_curve(SelectOf(arc));
  // Only trim1 is set here, and it keeps its parameter 1.
  EXPECT_EQ(arc->trim1[0].parameter, 1.0);
}

// A closed chain of a thin triangle, its first side long and the second
// short, the ends of consecutive sides apart by a billionth of the size (as
// curves approximated apart leave them): oriented alike whatever the size,
// from a micrometre model in millimetres to one of ten kilometres, with the
// first side stored either way round.
TEST_F(FaceBoundaryTest, ChainsAreOrientedAlikeAtEverySize) {
  for (const double size : {1e-3, 1.0, 1e7})
    for (const bool firstBackwards : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "size " << size << (firstBackwards ? ", first backwards" : ""));
      // The gap scales with the model: 1e-12 at size 1e-3, 1e-9 at 1 and 0.01 at 1e7.
      const double slack = 1e-9 * size;
      const Xyz a{0, 0, 0}, b{0.9 * size, 0, 0}, c{0.1 * size, 0.05 * size, 0};
      // Each side's start is moved off the previous side's end by slack: b2 in x, c2 in y, and a2
      // back to a in −x.
      const Xyz b2{b[0] + slack, b[1], 0}, c2{c[0], c[1] + slack, 0}, a2{a[0] - slack, a[1], 0};
      composite_curve* chain = new_composite_curve();
      // With firstBackwards the first side is stored b → a and has to be turned for the chain to
      // close.
      SetSegments(chain, {firstBackwards ? Linear(b, a) : Linear(a, b), Linear(b2, c), Linear(c2, a2)});
      orient_curve_chain(chain);
      for (int i = 0; i < chain->segment_count; ++i) {
        cartesian_point e, s;
        curve_end_point(boundary_segment_curve(chain, i), &e);
        // The modulo also checks the wrap from the last side back to the first.
        curve_start_point(boundary_segment_curve(chain, (i + 1) % chain->segment_count), &s);
        EXPECT_LE(std::hypot(e.x - s.x, e.y - s.y), 2 * slack) << "after side " << i;
      }
    }
}

TEST_F(FaceBoundaryTest, OrientClosedAndOpenChains) {
  // Closed: the first segment stored backwards.
  composite_curve* closed = new_composite_curve();
  // The first side runs (1,0) → (0,0) but the second starts at (1,0), so the first must be turned,
  // making the chain start at the origin.
  SetSegments(closed, {Linear({1, 0, 0}, {0, 0, 0}), Linear({1, 0, 0}, {1, 1, 0}), Linear({1, 1, 0}, {0, 0, 0})});
  orient_curve_chain(closed);
  // Open: the middle segment stored backwards; z is ignored in 2D.
  composite_curve* open = new_composite_curve();
  // The middle side's start differs from its neighbour's end only in z, which 2D orientation
  // ignores.
  SetSegments(open, {Linear({0, 0, 0}, {1, 0, 0}), Linear({2, 0, 5}, {1, 0, 0}), Linear({2, 0, 0}, {3, 0, 0})});
  orient_curve_chain(open);
  composite_curve* open3d = new_composite_curve();
  // Both ends of the middle side project to (1, 0), so only z tells which end meets the first
  // side.
  SetSegments(open3d, {Linear({0, 0, 0}, {1, 0, 0}), Linear({1, 0, 9}, {1, 0, 0}), Linear({1, 0, 9}, {3, 0, 9})});
  orient_curve_chain_3d(open3d);
  for (composite_curve* chain : {closed, open, open3d}) {
    for (int i = 0; i + 1 < chain->segment_count; ++i) {
      cartesian_point e, s;
      curve_end_point(boundary_segment_curve(chain, i), &e);
      curve_start_point(boundary_segment_curve(chain, i + 1), &s);
      EXPECT_NEAR(e.x, s.x, 1e-15);
      EXPECT_NEAR(e.y, s.y, 1e-15);
    }
  }
  cartesian_point first;
  curve_start_point(boundary_segment_curve(closed, 0), &first);
  EXPECT_XYZ_NEAR(Coordinates(&first), (Xyz{0, 0, 0}), 0.0);
  cartesian_point middle_end;
  curve_end_point(boundary_segment_curve(open3d, 1), &middle_end);
  EXPECT_EQ(middle_end.z, 9.0);  // compared in 3D: turned round
}

// A bilinear patch of nu × nv control points at (i, j, 0); collapsing the first or last u row to
// one point makes that edge degenerate.
nurbs_surface* Patch(int nu, int nv, bool collapse_u_first, bool collapse_u_last) {
  nurbs_surface* s = new_nurbs_surface();
  s->u_degree = s->v_degree = 1;
  s->u_count = nu;
  s->v_count = nv;
  s->control_points = PoolArray<cartesian_point**>(static_cast<std::size_t>(nu));
  for (int i = 0; i < nu; ++i) {
    s->control_points[i] = PoolArray<cartesian_point*>(static_cast<std::size_t>(nv));
    for (int j = 0; j < nv; ++j) {
      Xyz p{double(i), double(j), 0};
      if (collapse_u_first && i == 0) p = {0, 0, 0};
      if (collapse_u_last && i == nu - 1) p = {9, 9, 9};
      s->control_points[i][j] = MakePoint(p);
    }
  }
  const knot_sequence u = quasi_uniform_knots(nu, 1);
  knot_sequence v = quasi_uniform_knots(nv, 1);
  // With v starting off zero, parameter lines that ignore the knots would miss the surface's
  // edges.
  for (double& value : v.values) value -= 1;  // v from -1
  s->u_knot_count = static_cast<int>(u.values.size());
  s->v_knot_count = static_cast<int>(v.values.size());
  s->u_knots = PoolCopy(u.values);
  s->v_knots = PoolCopy(v.values);
  s->u_multiplicities = PoolCopy(u.multiplicities);
  s->v_multiplicities = PoolCopy(v.multiplicities);
  return s;
}

TEST_F(FaceBoundaryTest, FourSidedBoundaries) {
  nurbs_surface* s = Patch(3, 2, false, false);
  boundary_curve* b = new_boundary_curve();
  ASSERT_EQ(four_sided_boundary(b, s), 0);
  EXPECT_EQ(b->kind, outer_boundary_curve::kCode);
  ASSERT_EQ(b->outer->segment_count, 4);
  cartesian_point p;
  curve_end_point(b->outer->segments[2]->parent_curve, &p);
  // Segment 2 ends at (2, 1, 0), the last control point of the 3 × 2 grid.
  EXPECT_XYZ_NEAR(Coordinates(&p), (Xyz{2, 1, 0}), 0.0);  // increasing u
  ASSERT_EQ(four_sided_boundary(b, s), 0);  // made again: the old one is released
  EXPECT_EQ(libere_boundary_curve(b), nullptr);

  boundary_curve* unchanged = new_boundary_curve();
  // A multiplicity of 9 breaks the knot vector: the call fails with −1 and leaves the boundary
  // untouched, kind included.
  s->u_multiplicities[1] = 9;
  EXPECT_EQ(four_sided_boundary(unchanged, s), -1);
  EXPECT_EQ(unchanged->kind, 162);
}

TEST_F(FaceBoundaryTest, FourSidedWithPcurvesSkipsEveryCollapsedEdge) {
  struct Case {
    bool collapse_u_first, collapse_u_last;
    int segments;
  };
  // Each collapsed u row removes one side: none gives 4, first 3, both 2.
  for (const Case& c : {Case{false, false, 4}, Case{true, false, 3}, Case{true, true, 2}}) {
    SCOPED_TRACE(c.segments);
    const std::size_t before = st_live_count();
    nurbs_surface* s = Patch(3, 3, c.collapse_u_first, c.collapse_u_last);
    boundary_curve* b = new_boundary_curve();
    ASSERT_EQ(four_sided_boundary_with_pcurves(b, s), 0);
    ASSERT_EQ(b->outer->segment_count, c.segments);
    for (int k = 0; k < c.segments; ++k) {
      select_ref* edge = b->outer->segments[k]->parent_curve;
      ASSERT_EQ(edge->code, surface_curve::kCode);
      const auto* sc = static_cast<const surface_curve*>(edge->target);
      cartesian_point a, z;
      curve_start_point(sc->curve_3d, &a);
      curve_end_point(sc->curve_3d, &z);
      // No side left has coincident ends, so degenerate edges are dropped rather than kept at zero
      // length.
      EXPECT_FALSE(points_coincide(&a, &z));
      // The 3D edge and its parameter line run the same way: compare with
      // the surface at the parameter line's ends.
      const auto* pc = static_cast<const pcurve*>(sc->associated_geometry[0]->target);
      cartesian_point uv0, uv1, s0, s1;
      curve_start_point(pc->reference_to_curve->items[0], &uv0);
      curve_end_point(pc->reference_to_curve->items[0], &uv1);
      eval_nurbs_surface_point(s, uv0.x, uv0.y, &s0);
      eval_nurbs_surface_point(s, uv1.x, uv1.y, &s1);
      EXPECT_XYZ_NEAR(Coordinates(&a), Coordinates(&s0), 1e-14);
      EXPECT_XYZ_NEAR(Coordinates(&z), Coordinates(&s1), 1e-14);
    }
    EXPECT_EQ(libere_boundary_curve(b), nullptr);
    libere_nurbs_surface(s);
    // Releasing the boundary and the surface frees every record built in the round.
    EXPECT_EQ(st_live_count(), before);
  }
}

TEST_F(FaceBoundaryTest, UnitSquarePcurves) {
  boundary_curve* b = new_boundary_curve();
  unit_square_pcurve_boundary(b);
  ASSERT_EQ(b->outer->segment_count, 4);
  // The corners are visited (0,0), (0,1), (1,1), (1,0), closing back to (0,0) through the modulo.
  const Xyz corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  for (int k = 0; k < 4; ++k) {
    const auto* pc = static_cast<const pcurve*>(b->outer->segments[k]->parent_curve->target);
    // The pcurves name no surface, only positions in the unit square.
    EXPECT_EQ(pc->basis_surface, nullptr);
    const select_ref* line2d = pc->reference_to_curve->items[0];
    EXPECT_EQ(line2d->code, bezier_curve::kCode);
    cartesian_point p;
    curve_start_point(line2d, &p);
    EXPECT_XYZ_NEAR(Coordinates(&p), corners[k], 0.0);
    curve_end_point(line2d, &p);
    EXPECT_XYZ_NEAR(Coordinates(&p), corners[(k + 1) % 4], 0.0);
  }
  EXPECT_EQ(libere_boundary_curve(b), nullptr);
}

}  // namespace
