// The chord list's growth and walks, and the split rules of the adaptive
// subdivision on curves whose chains can be worked out by hand.
#include "kernel/curve_subdivision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/geo_constants.h"
#include "kernel/segment_list.h"

namespace {

using namespace ov;
using namespace ov;

ChordRecord3 Chord(double x0, double x1, double t0, double t1) { return {{x0, 0, 0}, {x1, 0, 0}, t0, t1}; }

// ---- SegmentList ------------------------------------------------------------------

TEST(SegmentList, GrowsFromSixteenAtTheFifthRecordThenByFour) {
  SegmentList3 list;
  EXPECT_EQ(list.BlockSize(), 64u);
  EXPECT_EQ(list.GrowthCounter(), 4u);
  struct Step {
    std::uint32_t count;  // records after the appends
    std::uint32_t block, counter;
  };
  // The first block is larger than the counter says, so the first resize shrinks it.
  const Step steps[] = {{4, 64, 4}, {5, 16, 16}, {16, 16, 16}, {17, 64, 64}, {64, 64, 64}, {65, 256, 256}};
  std::uint32_t appended = 0;
  for (const Step& s : steps) {
    while (appended < s.count) {
      list.Append(Chord(appended, appended + 1, appended, appended + 1));
      ++appended;
    }
    EXPECT_EQ(list.BlockSize(), s.block) << "after " << s.count;
    EXPECT_EQ(list.GrowthCounter(), s.counter) << "after " << s.count;
  }
  ASSERT_EQ(list.Count(), 65u);
  for (std::uint32_t i = 0; i < list.Count(); ++i) ASSERT_EQ(list[i].t0, i) << "contents kept through every resize";

  list.Reset();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Cursor(), 0u);
  EXPECT_EQ(list.BlockSize(), 64u);
  EXPECT_EQ(list.GrowthCounter(), 4u);
}

// A list keeps room it had through a reset, and one without records answers
// the default record its first block held, before and after.
TEST(SegmentList, AListWithoutRecordsAnswersADefaultFrontAndRefillsAlike) {
  SegmentList3 list;
  EXPECT_EQ(list.Front().t0, 0.0);
  EXPECT_EQ(list.Front().p1.x, 0.0);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 300; ++i) list.Append(Chord(i, i + 1, i, i + 1));
    EXPECT_EQ(list.Count(), 300u);
    EXPECT_EQ(list.Back().t1, 300.0);
    EXPECT_EQ(list.BlockSize(), 1024u);
    list.Reset();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.BlockSize(), 64u);
    EXPECT_EQ(list.GrowthCounter(), 4u);
    EXPECT_EQ(list.Front().t0, 0.0) << "no record left behind by the reset";
  }
  for (int i = 0; i < 5; ++i) list.Append(Chord(i, i + 1, i, i + 1));
  EXPECT_EQ(list.BlockSize(), 16u) << "the first resize shrinks the first block, after a reset too";
  EXPECT_EQ(list[4].t1, 5.0);
}

// A record whose making fails on demand, as a growth whose memory cannot be
// had fails: the list keeps the block and counter it had, every record in it,
// and takes further records once memory comes again.
struct FailingRecord {
  static inline bool fail = false;
  FailingRecord() {
    if (fail) throw std::bad_alloc();
  }
  double t0 = 0.0;
};

TEST(SegmentList, FailedGrowthKeepsTheBlockAndItsRecords) {
  for (const std::uint32_t full : {16u, 64u}) {  // growths that make room (the first one shrinks)
    SegmentListOf<FailingRecord> list;
    for (std::uint32_t i = 0; i < full; ++i) {
      FailingRecord r;
      r.t0 = i;
      list.Append(r);
    }
    const std::uint32_t block = list.BlockSize();
    const std::uint32_t counter = list.GrowthCounter();
    FailingRecord next;
    next.t0 = full;
    FailingRecord::fail = true;
    EXPECT_THROW(list.Append(next), std::bad_alloc) << full;
    EXPECT_THROW(list.Append(next), std::bad_alloc) << full << ": no record past the block";
    FailingRecord::fail = false;
    EXPECT_EQ(list.BlockSize(), block) << full;
    EXPECT_EQ(list.GrowthCounter(), counter) << full;
    ASSERT_EQ(list.Count(), full);
    list.Append(next);
    ASSERT_EQ(list.Count(), full + 1);
    EXPECT_EQ(list.GrowthCounter(), counter * 4) << full;
    for (std::uint32_t i = 0; i <= full; ++i) ASSERT_EQ(list[i].t0, i) << full;
  }
}

TEST(SegmentList, CursorWalkHandsOutRecordsInOrderThenNothing) {
  SegmentList2 list;
  EXPECT_EQ(list.Next(), nullptr) << "an empty list hands out nothing";
  list.Rewind();
  list.Append({{0, 0}, {1, 0}, 0, 1});
  list.Append({{1, 0}, {1, 1}, 1, 2});
  std::vector<double> seen;
  while (const ChordRecord2* r = list.Next()) seen.push_back(r->t1);
  EXPECT_EQ(seen, (std::vector<double>{1, 2}));
  EXPECT_EQ(list.Next(), nullptr) << "a walk past the end stays past it";
  list.Rewind();
  ASSERT_NE(list.Next(), nullptr);
  EXPECT_EQ(list.Cursor(), 1u);
}

// ---- Vertex walk --------------------------------------------------------------------

struct WalkStep {
  double param;
  bool hasPrevious, hasNext;
};

std::vector<WalkStep> Walk(const SegmentList3& list, const ChordRecord3** firstPrevious = nullptr) {
  std::vector<WalkStep> steps;
  SegmentIterator3 walk(list);
  ChainVertex3 v;
  while (walk.Next(v)) {
    if (steps.empty() && firstPrevious) *firstPrevious = v.previous;
    steps.push_back({v.param, v.previous != nullptr, v.next != nullptr});
  }
  return steps;
}

TEST(SegmentIterator, OpenChainEndsWithAnEndVertex) {
  SegmentList3 list;
  list.Append(Chord(0, 1, 0, 1));
  list.Append(Chord(1, 3, 1, 2));
  const std::vector<WalkStep> steps = Walk(list);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].param, 0);
  EXPECT_FALSE(steps[0].hasPrevious);
  EXPECT_TRUE(steps[0].hasNext);
  EXPECT_TRUE(steps[1].hasPrevious && steps[1].hasNext);
  EXPECT_EQ(steps[2].param, 2);
  EXPECT_TRUE(steps[2].hasPrevious);
  EXPECT_FALSE(steps[2].hasNext) << "the end vertex has no next chord";
}

TEST(SegmentIterator, ClosedChainStartsAfterItsLastRecordAndHasNoEndVertex) {
  for (double gap : {0.0, 1e-6}) {  // a gap of exactly the tolerance still closes the chain
    SegmentList3 list;
    list.Append({{0, 0, 0}, {1, 0, 0}, 0, 1});
    list.Append({{1, 0, 0}, {1, 1, 0}, 1, 2});
    list.Append({{1, 1, 0}, {gap, 0, 0}, 2, 3});
    const ChordRecord3* firstPrevious = nullptr;
    const std::vector<WalkStep> steps = Walk(list, &firstPrevious);
    EXPECT_TRUE(SegmentIterator3(list).Closed()) << gap;
    ASSERT_EQ(steps.size(), 3u) << gap;
    EXPECT_EQ(firstPrevious, &list.Back()) << gap;
    for (const WalkStep& s : steps) EXPECT_TRUE(s.hasPrevious && s.hasNext) << gap;
  }
  SegmentList3 open;
  open.Append({{0, 0, 0}, {1, 0, 0}, 0, 1});
  open.Append({{1, 0, 0}, {2e-6, 0, 0}, 1, 2});
  EXPECT_FALSE(SegmentIterator3(open).Closed());
  EXPECT_EQ(Walk(open).size(), 3u);
}

TEST(SegmentIterator, EmptyListHasNoVertex) {
  SegmentList2 list;
  SegmentIterator2 walk(list);
  ChainVertex2 v;
  EXPECT_FALSE(walk.Next(v));
}

// ---- Subdivision --------------------------------------------------------------------

// Records every parameter it is asked for.
struct Logged {
  explicit Logged(GeoVector3 (*s)(double)) : shape(s) {}
  GeoVector3 (*shape)(double);
  std::vector<double> calls;
  GeoVector3 operator()(double t) {
    calls.push_back(t);
    return shape(t);
  }
};

GeoVector3 UnitCircle(double t) { return {std::cos(t), std::sin(t), 0}; }
GeoVector3 XAxis(double t) { return {t, 0, 0}; }
GeoVector3 Cubic(double t) { return {t, t * t * t, 0}; }
// A roof: up from (0, 0) to (1, 1) over [0, 0.5], down to (2, 0) over [0.5, 1].
GeoVector3 Tent(double t) { return {2 * t, 1 - std::abs(2 * t - 1), 0}; }
// An L: along x to (1, 0) over [0, 0.5], then up to (1, 1).
GeoVector3 Corner(double t) { return t <= 0.5 ? GeoVector3{2 * t, 0, 0} : GeoVector3{1, 2 * t - 1, 0}; }

SegmentList3 Subdivide(CurvePoint3 curve, double t0, double t1,
                       const SubdivisionTolerances& tol = kChordQueryTolerances, bool reverse = false) {
  SegmentList3 list;
  SubdivideRange3(reverse, list, curve, t0, t1, tol);
  return list;
}

// Every record's ends are the curve's points at its parameters, and each
// record starts where the one before ends.
void ExpectChain(const SegmentList3& list, GeoVector3 (*shape)(double)) {
  for (std::uint32_t i = 0; i < list.Count(); ++i) {
    const ChordRecord3& r = list[i];
    const GeoVector3 p0 = shape(r.t0), p1 = shape(r.t1);
    EXPECT_TRUE(p0.x == r.p0.x && p0.y == r.p0.y && p0.z == r.p0.z) << "record " << i;
    EXPECT_TRUE(p1.x == r.p1.x && p1.y == r.p1.y && p1.z == r.p1.z) << "record " << i;
    if (i > 0) {
      EXPECT_EQ(list[i - 1].t1, r.t0) << "record " << i;
    }
  }
}

TEST(CurveSubdivision, StraightPieceIsOneRecord) {
  // Parameter speed does not matter: t^3 along x is as straight as t.
  for (auto shape : {+XAxis, +[](double t) { return GeoVector3{t * t * t, 0, 0}; }}) {
    Logged curve(shape);
    const SegmentList3 list = Subdivide(curve, 0, 1);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0].t0, 0);
    EXPECT_EQ(list[0].t1, 1);
    ExpectChain(list, shape);
    EXPECT_EQ(curve.calls, (std::vector<double>{0, 1, 0.5})) << "start, end, then the midpoint";
  }
}

TEST(CurveSubdivision, FullCircleSplitsEvenlyUntilTheSagittaFits) {
  // Over 2 pi / 2^k the sagitta 1 - cos(pi / 2^k) first drops below 0.001 at
  // k = 7 (0.0012 at k = 6), long after the turn test (needs k >= 4) is met.
  const SegmentList3 list = Subdivide(UnitCircle, 0, kTwoPi);
  ASSERT_EQ(list.Count(), 128u);
  ExpectChain(list, UnitCircle);
  for (std::uint32_t i = 0; i < list.Count(); ++i) EXPECT_DOUBLE_EQ(list[i].t0, i * kTwoPi / 128) << i;
  EXPECT_TRUE(SegmentIterator3(list).Closed());
  EXPECT_EQ(list.Back().t1, kTwoPi);
}

// An arc of the unit circle in two pieces joined at t = joint (where no
// halving of [0, 1] falls), the first turning `ratio` times as fast as the
// second: the curve's speed changes that much across the joint, as along an
// edge made of pieces of unequal length.
struct TwoPieceArc {
  double joint, ratio;
  GeoVector3 operator()(double t) const {
    constexpr double kTurn = 0.4;  // radians in all
    const double speed = kTurn / (ratio * joint + (1.0 - joint));  // the second piece's
    const double angle = t <= joint ? ratio * speed * t : ratio * speed * joint + speed * (t - joint);
    return UnitCircle(angle);
  }
};

// The farthest the curve strays from any of the records' chords, looked at
// on 64 even steps of each record's range.
template <class Curve>
double FarthestFromChords(const SegmentList3& list, const Curve& curve) {
  double farthest = 0.0;
  for (std::uint32_t i = 0; i < list.Count(); ++i) {
    const ChordRecord3& r = list[i];
    const GeoVector3 d = Sub3(r.p1, r.p0);
    for (int k = 1; k < 64; ++k) {
      const GeoVector3 p = Sub3(curve(r.t0 + (r.t1 - r.t0) * k / 64.0), r.p0);
      farthest = std::max(farthest, Length3(Sub3(p, ProjectOnto3(p, d))));
    }
  }
  return farthest;
}

// Judged at its midpoint alone, a span across the joint has that midpoint
// well off its chord's middle, where the arc lies nearer the chord than at
// its middle: the chord is kept though the arc strays past the tolerance.
// Gauged for the skew, every chord keeps to it (to the 4 f (1 - f) a
// circle's arc departs from a parabola's); an even curve is split as it
// always was.
TEST(CurveSubdivision, ASkewedMidpointIsGaugedAsTheChordsMiddle) {
  constexpr double kTolerance = 1e-4;
  SubdivisionTolerances plain{kTolerance, -0.5, 0.0};
  SubdivisionTolerances gauged = plain;
  gauged.gaugeSkewedMidpoint = true;
  double plainWorst = 0.0;
  for (const double joint : {0.3, 0.37, 0.45, 0.61, 0.7, 0.83})
    for (const double ratio : {1.0, 2.0, 4.0, 10.0, 30.0, 0.25, 0.1}) {
      SCOPED_TRACE("joint " + std::to_string(joint) + ", ratio " + std::to_string(ratio));
      const TwoPieceArc arc{joint, ratio};
      plainWorst = std::max(plainWorst, FarthestFromChords(Subdivide(arc, 0, 1, plain), arc));
      const SegmentList3 list = Subdivide(arc, 0, 1, gauged);
      EXPECT_LE(FarthestFromChords(list, arc), 1.01 * kTolerance);
      for (std::uint32_t i = 1; i < list.Count(); ++i) EXPECT_EQ(list[i - 1].t1, list[i].t0);
    }
  EXPECT_GT(plainWorst, 1.2 * kTolerance) << "the midpoint alone no longer lets a chord stray";
  // The full circle's even spans: the same 128 chords.
  gauged.deviation = 0.001;
  gauged.cosineLimit = kChordQueryTolerances.cosineLimit;
  gauged.shortSpan = kChordQueryTolerances.shortSpan;
  const SegmentList3 circle = Subdivide(UnitCircle, 0, kTwoPi, gauged);
  ASSERT_EQ(circle.Count(), 128u);
  for (std::uint32_t i = 0; i < circle.Count(); ++i) EXPECT_DOUBLE_EQ(circle[i].t0, i * kTwoPi / 128) << i;
}

TEST(CurveSubdivision, ReverseRunsFromTheRangeEndBackToItsStart) {
  Logged curve(UnitCircle);
  const SegmentList3 list = Subdivide(curve, 0, 1, kChordQueryTolerances, /*reverse=*/true);
  ASSERT_GE(curve.calls.size(), 2u);
  EXPECT_EQ(curve.calls[0], 1) << "the span's start is evaluated first";
  EXPECT_EQ(curve.calls[1], 0);
  ASSERT_GT(list.Count(), 1u);
  EXPECT_EQ(list.Front().t0, 1);
  EXPECT_EQ(list.Back().t1, 0);
  for (const ChordRecord3& r : list.Records()) EXPECT_GT(r.t0, r.t1);
  ExpectChain(list, UnitCircle);
}

// Whether the span a..b with midpoint m passes both tests (is a fine chord).
bool PassesTests(const GeoVector3& pa, const GeoVector3& pm, const GeoVector3& pb, const SubdivisionTolerances& tol) {
  const GeoVector3 a = Sub3(pa, pm), b = Sub3(pb, pm);
  const double cosine = Dot3(a, b) / (Length3(a) * Length3(b));
  const double deviation = Length3(Sub3(a, ProjectOnto3(a, Sub3(pb, pa))));
  return cosine <= tol.cosineLimit && deviation <= tol.deviation;
}

TEST(CurveSubdivision, CubicLeavesPassBothTestsAndEverySplitWasNeeded) {
  const SubdivisionTolerances tol = kChordQueryTolerances;
  const double first = -1, last = 2;
  const SegmentList3 list = Subdivide(Cubic, first, last);
  ExpectChain(list, Cubic);
  EXPECT_EQ(list.Front().t0, first);
  EXPECT_EQ(list.Back().t1, last);
  ASSERT_GT(list.Count(), 8u);
  int siblings = 0;
  for (std::uint32_t i = 0; i < list.Count(); ++i) {
    const ChordRecord3& r = list[i];
    EXPECT_TRUE(PassesTests(r.p0, Cubic((r.t0 + r.t1) / 2), r.p1, tol)) << "leaf " << r.t0;
    // Two records that are the halves of one span: that span failed a test.
    const double span = r.t1 - r.t0;
    const bool leftHalf = std::fmod((r.t0 - first) / span, 2.0) == 0.0;
    if (leftHalf && i + 1 < list.Count() && list[i + 1].t1 - list[i + 1].t0 == span) {
      EXPECT_FALSE(PassesTests(r.p0, r.p1, list[i + 1].p1, tol)) << "needless split at " << r.t1;
      ++siblings;
    }
  }
  EXPECT_GT(siblings, 2);
}

struct TieCase {
  const char* name;
  GeoVector3 (*shape)(double);
  SubdivisionTolerances tol;
  std::uint32_t records;
};

// The tent's half-chords (-1, -1) and (1, -1) meet at cosine 0 exactly and its
// midpoint lies exactly 1 off the chord; the corner's half-chords are exactly 1
// long. Each test splits only when strictly beyond its tolerance.
const TieCase kTies[] = {
    {"cosine equal to the limit does not split", Tent, {1.0, 0.0, 1e-6}, 1},
    {"cosine above the limit splits", Tent, {1.0, -0.01, 1e-6}, 2},
    {"deviation above the tolerance splits", Tent, {0.999, 0.0, 1e-6}, 2},
    {"half-chords equal to the short span are not short", Corner, {0.001, -0.98, 1.0}, 2},
    {"half-chords below the short span never split", Corner, {0.001, -0.98, 1.0000001}, 1},
};

TEST(CurveSubdivision, TestsSplitOnlyStrictlyBeyondTheirTolerances) {
  for (const TieCase& c : kTies) {
    const SegmentList3 list = Subdivide(c.shape, 0, 1, c.tol);
    EXPECT_EQ(list.Count(), c.records) << c.name;
    ExpectChain(list, c.shape);
  }
}

TEST(CurveSubdivision, MidpointOnOneEndIsALeaf) {
  // The half-chord to the end it sits on is zero: no cosine, no deviation.
  auto step = [](double t) { return t < 0.5 ? GeoVector3{} : GeoVector3{1, 2, 3}; };
  const SegmentList3 list = Subdivide(step, 0, 1);
  EXPECT_EQ(list.Count(), 1u);
}

TEST(CurveSubdivision, ClosedSpanIsSplitAtLeastOnce) {
  // Both ends on the same point: the half-chords are equal, cosine 1. The
  // halves are straight, so the chain is exactly the two of them.
  auto hairpin = [](double t) { return GeoVector3{1 - std::abs(2 * t - 1), 0, 0}; };
  const SegmentList3 list = Subdivide(hairpin, 0, 1);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list[0].t1, 0.5);
}

// A jump at t = 0: the span [0, h] keeps its steep first half at every level,
// and without a limit it is halved 537 times before the midpoint meets an end.
// The depth limit ends it after kMaxSubdivisionDepth halvings.
TEST(CurveSubdivision, DepthLimitEndsSplittingAtAJump) {
  Logged curve([](double t) { return GeoVector3{t, t > 0 ? 1.0 : 0.0, 0}; });
  const SegmentList3 list = Subdivide(curve, 0, 1);
  // Each level leaves its straight right half as one record; the last span is
  // the innermost [0, 2^-depth], taken as one chord without a midpoint.
  ASSERT_EQ(list.Count(), static_cast<std::uint32_t>(kMaxSubdivisionDepth) + 1);
  EXPECT_EQ(list.Front().t0, 0);
  EXPECT_EQ(list.Front().t1, std::ldexp(1.0, -kMaxSubdivisionDepth));
  EXPECT_EQ(list.Back().t1, 1);
  // Both ends, a midpoint per level on the way down, and one for each right
  // half but the deepest.
  EXPECT_EQ(curve.calls.size(), 2u + kMaxSubdivisionDepth + (kMaxSubdivisionDepth - 1));
  for (std::uint32_t i = 1; i < list.Count(); ++i) EXPECT_EQ(list[i - 1].t1, list[i].t0);
}

TEST(CurveSubdivision, NaNOrJumpingEvaluatorsTerminate) {
  struct Case {
    const char* name;
    GeoVector3 (*shape)(double);
  };
  const Case cases[] = {
      {"NaN everywhere",
       [](double) {
         return GeoVector3{std::numeric_limits<double>::quiet_NaN(), 0, 0};
       }},
      {"NaN inside the range",
       [](double t) {
         return t == 0 || t == 1 ? GeoVector3{t, 0, 0} : GeoVector3{std::numeric_limits<double>::quiet_NaN(), 0, 0};
       }},
      {"jump at a third",
       [](double t) {
         return GeoVector3{t, t < 1.0 / 3 ? 0.0 : 1.0, 0};
       }},
      {"jumps every 0.03",
       [](double t) {
         return GeoVector3{t, std::fmod(std::floor(t * 100 / 3), 2), 0};
       }},
  };
  for (const Case& c : cases) {
    const SegmentList3 list = Subdivide(c.shape, 0, 1);
    EXPECT_GE(list.Count(), 1u) << c.name;
    EXPECT_LE(list.Count(), 34u * (kMaxSubdivisionDepth + 1)) << c.name;
    EXPECT_EQ(list.Front().t0, 0) << c.name;
    EXPECT_EQ(list.Back().t1, 1) << c.name;
  }
}

// A chain that runs whole from t0 to t1, each chord starting where the last ended.
void ExpectWholeChain(const SegmentList3& list, double t0, double t1) {
  ASSERT_GT(list.Count(), 0u);
  EXPECT_EQ(list.Front().t0, t0);
  EXPECT_EQ(list.Back().t1, t1);
  std::uint32_t gaps = 0;
  for (std::uint32_t i = 1; i < list.Count(); ++i) gaps += list[i - 1].t1 != list[i].t0;
  EXPECT_EQ(gaps, 0u);
}

// A circle far larger than its tolerances would need some 2^26 chords at the
// absolute ones (and a ring of them in memory). Measured against its own size
// it takes as many as a unit circle whose tolerance is that fraction of its size.
TEST(CurveSubdivision, CurveFarLargerThanItsTolerancesTakesTheChordsOfItsSize) {
  const auto circle = [](double r) {
    return [r](double t) { return GeoVector3{r * std::cos(t), r * std::sin(t), 0}; };
  };
  const SegmentList3 huge = Subdivide(circle(1e12), 0, 6);
  ExpectWholeChain(huge, 0, 6);
  const GeoVector3 mid = circle(1e12)(3.0);
  const double size = SpanSize(circle(1e12)(0.0), mid, circle(1e12)(6.0));
  SubdivisionTolerances scaled = kChordQueryTolerances;
  scaled.deviation = kExtentDeviationFraction * size / 1e12;
  scaled.shortSpan = 0.0;
  // The same splits up to rounding at the tolerance's edge.
  EXPECT_NEAR(huge.Count(), Subdivide(circle(1.0), 0, 6, scaled).Count(), huge.Count() / 50.0);
  EXPECT_GT(huge.Count(), 1000u);
  EXPECT_LE(huge.Count(), kFewestChords + kChordsPerExtent);
}

// Against a model's extent: a curve as large as the model gets its chords by
// the tolerance, one far smaller gets few, one far larger no more than the
// budget of a curve the model's size, and still runs whole.
TEST(CurveSubdivision, ChordsFollowTheCurvesSizeAgainstTheModelsExtent) {
  const auto wave = [](double a) {
    return [a](double t) { return GeoVector3{a * t, a * 0.1 * std::sin(400 * t), 0}; };
  };
  struct Case {
    const char* name;
    double size;    // of the wave
    double extent;  // of the model
    std::uint32_t least, most;
  };
  const Case cases[] = {
      {"as large as the model", 1.0, 1.0, 1000, kFewestChords + kChordsPerExtent},
      {"a thousandth of the model", 1e-3, 1.0, 1, kFewestChords + kChordsPerExtent / 1000},
      {"far larger than the model", 1e9, 1.0, kFewestChords + kChordsPerExtent / 2, kFewestChords + kChordsPerExtent},
  };
  for (const Case& c : cases) {
    SubdivisionTolerances tol{1e-9, -0.98, 0.0, c.extent};
    const SegmentList3 list = Subdivide(wave(c.size), 0, 1, tol);
    ExpectWholeChain(list, 0, 1);
    EXPECT_GE(list.Count(), c.least) << c.name;
    EXPECT_LE(list.Count(), c.most) << c.name;
  }
}

TEST(CurveSubdivision, LimitsRaiseTheTolerancesToTheExtentOnly) {
  const SubdivisionTolerances given{0.5, -0.98, 1e-3, 1e3};
  const ChordLimits limits = ChordLimitsFor(given, 10.0);
  EXPECT_EQ(limits.deviation, 0.5);  // above the extent's floor: as given
  EXPECT_EQ(limits.shortSpan, 1e-3);
  EXPECT_EQ(limits.records, kFewestChords + kChordsPerExtent / 100);
  const ChordLimits fine = ChordLimitsFor({0.0, -0.98, 0.0, 1e3}, 1e3);
  EXPECT_DOUBLE_EQ(fine.deviation, kExtentDeviationFraction * 1e3);
  EXPECT_DOUBLE_EQ(fine.shortSpan, kExtentShortSpanFraction * 1e3);
  EXPECT_EQ(fine.records, kFewestChords + kChordsPerExtent);
  // No size and no extent: the tolerances as given.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ChordLimits unsized = ChordLimitsFor({1e-3, -0.98, 1e-6, nan}, nan);
  EXPECT_EQ(unsized.deviation, 1e-3);
  EXPECT_EQ(unsized.shortSpan, 1e-6);
  EXPECT_EQ(unsized.records, kFewestChords + kChordsPerExtent);
}

// Without an extent (the queries of a curve's own length and points) no
// model share budgets the chords, only the record bound; the tolerances still
// follow the curve's own size.
TEST(CurveSubdivision, WithoutAnExtentOnlyTheRecordBoundLimitsTheChords) {
  const ChordLimits own = ChordLimitsFor(kChordQueryTolerances, 1e4);
  EXPECT_EQ(own.records, kMaxSubdivisionRecords);
  EXPECT_DOUBLE_EQ(own.deviation, kExtentDeviationFraction * 1e4);
  EXPECT_EQ(ChordLimitsFor(kChordQueryTolerances, 1.0).deviation, kChordQueryTolerances.deviation);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ChordLimitsFor(kChordQueryTolerances, nan).records, kMaxSubdivisionRecords);
  // A helix of 200 turns, which a drawing's budget cuts to a few thousand chords.
  const auto wave = [](double t) {
    const double a = 200.37 * kTwoPi * t;
    return GeoVector3{std::cos(a), std::sin(a), t};
  };
  const std::uint32_t budget = kFewestChords + kChordsPerExtent;
  SubdivisionTolerances drawing = kChordQueryTolerances;
  drawing.extent = 0.0;
  EXPECT_LE(Subdivide(wave, 0, 1, drawing).Count(), budget);
  const SegmentList3 own2 = Subdivide(wave, 0, 1);
  EXPECT_GT(own2.Count(), 2 * budget);
  ExpectWholeChain(own2, 0, 1);
}

// Started from many spans, the chain runs through each start in order, and a
// drawing's budget counts the spans still to come.
TEST(CurveSubdivision, StartsFromEverySpanInOrder) {
  const std::vector<double> starts{0, 0.5, 1, 2.5, kTwoPi};
  SegmentList3 list;
  SubdivideFrom3(list, UnitCircle, starts, kChordQueryTolerances);
  ExpectWholeChain(list, 0, kTwoPi);
  const auto records = list.Records();
  for (double t : starts) {
    const auto ends = [t](const ChordRecord3& r) { return r.t0 == t || r.t1 == t; };
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), ends)) << t;
  }
  for (const ChordRecord3& r : records) EXPECT_LT(r.t0, r.t1);
  ExpectChain(list, UnitCircle);

  std::vector<double> many;
  for (int i = 0; i <= 10000; ++i) many.push_back(i / 10000.0);
  SubdivisionTolerances drawing = kChordQueryTolerances;
  drawing.extent = 1.0;
  const auto wave = [](double t) { return GeoVector3{t, 0.01 * std::sin(2e3 * kTwoPi * t), 0}; };
  SegmentList3 bounded;
  SubdivideFrom3(bounded, wave, many, drawing);
  EXPECT_EQ(bounded.Count(), 10000u) << "past the budget every span is taken as it is";
  ExpectWholeChain(bounded, 0, 1);
  SubdivideFrom3(bounded, wave, std::span(many).first(1), drawing);
  EXPECT_EQ(bounded.Count(), 10000u) << "one start is no span";
}

TEST(CurveSubdivision, FailingEvaluatorKeepsTheRecordsAppendedBeforeIt) {
  int calls = 0;
  auto failing = [&](double t) {
    if (++calls == 40) throw std::runtime_error("evaluator failed");
    return UnitCircle(t);
  };
  SegmentList3 list;
  EXPECT_THROW(SubdivideRange3(false, list, failing, 0, kTwoPi, kChordQueryTolerances), std::runtime_error);
  EXPECT_GT(list.Count(), 0u);
  EXPECT_LT(list.Count(), 128u);
  ExpectChain(list, UnitCircle);
  EXPECT_EQ(list.Front().t0, 0);
}

TEST(CurveSubdivision, TwoDimensionalFormMatchesTheSpaceForm) {
  auto circle2 = [](double t) { return GeoVector2{std::cos(t), std::sin(t)}; };
  SegmentList2 list2;
  SubdivideCurve2(list2, circle2, circle2(0), circle2(kPi), 0, kPi, kChordQueryTolerances);
  const SegmentList3 list3 = Subdivide(UnitCircle, 0, kPi);
  ASSERT_EQ(list2.Count(), list3.Count());
  for (std::uint32_t i = 0; i < list2.Count(); ++i) {
    EXPECT_EQ(list2[i].t0, list3[i].t0);
    EXPECT_EQ(list2[i].p1.x, list3[i].p1.x);
    EXPECT_EQ(list2[i].p1.y, list3[i].p1.y);
  }
  SegmentList2 reversed;
  SubdivideRange2(true, reversed, circle2, 0, kPi, kChordQueryTolerances);
  ASSERT_EQ(reversed.Count(), list2.Count());
  EXPECT_EQ(reversed.Front().t0, kPi);
}

}  // namespace
