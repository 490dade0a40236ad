// Projection, length and parameter-at-length on chains of chords, checked
// against chains whose records are known exactly: a straight segment, the unit
// circle (128 equal chords of 2 pi / 128) and a two-chord tent.
#include "kernel/chord_queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "kernel/curve_subdivision.h"
#include "kernel/geo_constants.h"

namespace {

using namespace ov;
using namespace ov;

GeoVector3 UnitCircle(double t) { return {std::cos(t), std::sin(t), 0}; }
GeoVector2 UnitCircle2(double t) { return {std::cos(t), std::sin(t)}; }
// From (0, 0, 0) to (1, 0, 0) over [0, 4].
GeoVector3 QuarterSpeed(double t) { return {t / 4, 0, 0}; }
// (0, 0) - (1, 1) over [0, 0.5], then (1, 1) - (2, 0).
GeoVector3 Tent(double t) { return {2 * t, 1 - std::abs(2 * t - 1), 0}; }

constexpr double kStep = kTwoPi / 128;          // parameter span of a circle chord
const double kChord = 2 * std::sin(kStep / 2);  // its length

// ---- Chord primitives -------------------------------------------------------------

TEST(ChordPrimitives, ClosestPointOnSegmentClampsAndSnapsToTheEnds) {
  const ChordRecord3 chord{{0, 0, 0}, {2, 0, 0}, 10, 20};
  struct Case {
    const char* name;
    GeoVector3 p;
    double x, fraction, distance;
  };
  const Case cases[] = {
      {"inside", {0.5, 3, 0}, 0.5, 0.25, 3},
      {"before the start", {-1, 0, 0}, 0, 0, 1},
      {"beyond the end", {5, 4, 0}, 2, 1, 5},
      {"within the tolerance of the start", {5e-7, 1, 0}, 0, 0, std::hypot(5e-7, 1)},
      {"within the tolerance of the end", {2 - 5e-7, 0, 1}, 2, 1, std::hypot(5e-7, 1)},
  };
  for (const Case& c : cases) {
    const ChordFoot3 foot = ClosestPointOnSegment3(chord, c.p);
    EXPECT_EQ(foot.point.x, c.x) << c.name;
    EXPECT_EQ(foot.fraction, c.fraction) << c.name;
    EXPECT_DOUBLE_EQ(foot.distance, c.distance) << c.name;
    EXPECT_DOUBLE_EQ(foot.param, 10 + 10 * c.fraction) << c.name;
  }
  const ChordRecord2 point{{1, 1}, {1, 1 + 1e-6}, 3, 4};
  const ChordFoot2 onPoint = ClosestPointOnSegment2(point, {4, 5});
  EXPECT_EQ(onPoint.fraction, 0) << "a chord shorter than the tolerance is its start";
  EXPECT_EQ(onPoint.distance, 5);
  EXPECT_EQ(onPoint.param, 3);
}

TEST(ChordPrimitives, SameSideTestNeedsEqualSigns) {
  const GeoVector2 vertex{0, 0};
  const ChordRecord2 previous{{-1, 1}, vertex, 0, 1};
  struct Case {
    GeoVector2 p, nextEnd;
    bool same;
  };
  const Case cases[] = {
      {{0, 5}, {1, 1}, true},    // both neighbours towards p
      {{0, -5}, {1, 1}, true},   // both away from p
      {{0, 5}, {1, -1}, false},  // one each way
      {{5, 0}, {0, 1}, false},   // previous away (-5), next on the plane (0)
      {{5, 5}, {1, -2}, false},  // previous on the plane, next away
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameSideTest2(c.p, previous, vertex, c.nextEnd), c.same) << c.p.x << "," << c.p.y;
  }
  const ChordRecord2 flat{{-1, 0}, vertex, 0, 1};
  EXPECT_TRUE(SameSideTest2({0, 1}, flat, vertex, {1, 0})) << "both on the plane";
  EXPECT_TRUE(SameSideTest3({0, 0, 3}, {{1, 0, 1}, {}, 0, 1}, {}, {0, 1, 1}));
}

// ---- Length --------------------------------------------------------------------------

TEST(ChordLength, StraightSegment) {
  EXPECT_EQ(LengthBetweenByChords(QuarterSpeed, 0, 4, 0, 4), 1);
  EXPECT_EQ(ParamAtLengthByChords(QuarterSpeed, 0, 4, 0, 0.25), 1) << "a quarter of the range";
  EXPECT_EQ(LengthBetweenByChords(QuarterSpeed, 0, 4, 1, 3), 0.5);
}

TEST(ChordLength, CircleCases) {
  struct Case {
    const char* name;
    double ta, tb, length;
  };
  const Case cases[] = {
      {"a parameter to itself", 1, 1, 0},
      {"both at the range end", kTwoPi, kTwoPi, 0},
      {"both beyond the range end (clamped)", 9, 12, 0},
      {"the whole range", 0, kTwoPi, 128 * kChord},
      {"clamped to the whole range", -3, 100, 128 * kChord},
      {"inside one record", 0.25 * kStep, 0.75 * kStep, 0.5 * kChord},
      {"across records", 0.3 * kStep, 2.5 * kStep, 0.7 * kChord + kChord + 0.5 * kChord},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(LengthBetweenByChords(UnitCircle, 0, kTwoPi, c.ta, c.tb), c.length, 1e-12) << c.name;
  }
  EXPECT_LT(128 * kChord, kTwoPi) << "chords cut corners";
  EXPECT_GT(128 * kChord, kTwoPi - 1e-3);
}

TEST(ChordLength, ParamAtLengthCases) {
  struct Case {
    const char* name;
    double start, length, param;
  };
  const Case cases[] = {
      {"length 0 returns the start", 2.5 * kStep, 0, 2.5 * kStep},
      {"within the start's record", 0, 0.5 * kChord, 0.5 * kStep},
      {"across records", 0.5 * kStep, 2 * kChord, 2.5 * kStep},
      {"beyond the end", 1, 100, kTwoPi},
      {"from the range end", kTwoPi, 0, kTwoPi},
      {"start clamped to the range", -1, kChord, kStep},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ParamAtLengthByChords(UnitCircle, 0, kTwoPi, c.start, c.length), c.param, 1e-12) << c.name;
  }
}

TEST(ChordLength, TwoDimensionalFormsMatch) {
  EXPECT_EQ(LengthBetweenByChords(UnitCircle2, 0, kTwoPi, 0.3, 4),
            LengthBetweenByChords(UnitCircle, 0, kTwoPi, 0.3, 4));
  EXPECT_EQ(ParamAtLengthByChords(UnitCircle2, 0, kTwoPi, 0.3, 4),
            ParamAtLengthByChords(UnitCircle, 0, kTwoPi, 0.3, 4));
}

// ---- Projection ----------------------------------------------------------------------

constexpr double kUnset = -777;

std::vector<double> Project(CurvePoint3 curve, const CurveEnds3& ends, std::vector<GeoVector3> points) {
  std::vector<double> packed, params(points.size(), kUnset);
  for (const GeoVector3& p : points) packed.insert(packed.end(), {p.x, p.y, p.z});
  ProjectPointsByChords(curve, ends, packed, params);
  return params;
}

const CurveEnds3 kCircleEnds{{1, 0, 0}, {1, 0, 0}, 0, kTwoPi};

TEST(ChordProjection, PointOffAStraightPieceGetsTheInterpolatedParameter) {
  EXPECT_EQ(Project(QuarterSpeed, {{0, 0, 0}, {1, 0, 0}, 0, 4}, {{0.25, 3, 0}}), std::vector<double>{1});
}

TEST(ChordProjection, PointOnAChainVertexGetsTheVertexParameter) {
  SegmentList3 chain;
  SubdivideRange3(false, chain, UnitCircle, 0, kTwoPi, kChordQueryTolerances);
  const ChordRecord3& r = chain[5];
  EXPECT_EQ(Project(UnitCircle, kCircleEnds, {r.p0}), std::vector<double>{r.t0});
}

TEST(ChordProjection, JointOfAClosedChainIsJudgedAgainstTheLastRecord) {
  // (2, 0) faces the joint vertex: its foot on both neighbouring chords is a
  // chord end, so only the vertex competes, as the start of the chain. An
  // open-chain walk would end with the same point as an end vertex, which
  // would win the tie with the range end.
  EXPECT_EQ(Project(UnitCircle, kCircleEnds, {{2, 0, 0}}), std::vector<double>{0});
}

TEST(ChordProjection, LaterCandidateWinsATie) {
  // (1, -5) is as far from the start (0, 0) as from the end (2, 0).
  EXPECT_EQ(Project(Tent, {{9, 9, 9}, {9, 9, 9}, 0, 1}, {{1, -5, 0}}), std::vector<double>{1});
}

TEST(ChordProjection, PointBeyondTheLimitKeepsItsParameter) {
  EXPECT_EQ(Project(UnitCircle, kCircleEnds, {{20000, 0, 0}, {0, 2, 0}}), (std::vector<double>{kUnset, kPi / 2}));
}

TEST(ChordProjection, EndPointsAreAnsweredWithoutEvaluating) {
  int calls = 0;
  auto counted = [&](double t) {
    ++calls;
    return UnitCircle(t);
  };
  // The class's end points need not lie on the curve (a B-spline gives its
  // end poles); a point at both ends takes the start.
  const CurveEnds3 ends{{5, 5, 5}, {7, 7, 7}, -1, 3};
  EXPECT_EQ(Project(counted, ends, {{5, 5, 5 + 5e-7}, {7, 7, 7}}), (std::vector<double>{-1, 3}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Project(counted, {{5, 5, 5}, {5, 5, 5}, -1, 3}, {{5, 5, 5}}), std::vector<double>{-1});
}

TEST(ChordProjection, OneSubdivisionServesEveryPointOfACall) {
  int calls = 0;
  auto counted = [&](double t) {
    ++calls;
    return UnitCircle(t);
  };
  const std::vector<GeoVector3> points{{0, 2, 0}, {-1, 0.1, 0}, {0.3, -0.9, 0}};
  const std::vector<double> together = Project(counted, kCircleEnds, points);
  const int callsForAll = calls;
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(Project(counted, kCircleEnds, {points[i]}), std::vector<double>{together[i]}) << i;
  }
  EXPECT_EQ(calls, 4 * callsForAll) << "each call subdivides once";
  EXPECT_NEAR(together[0], kPi / 2, 1e-12);
}

TEST(ChordProjection, FailingEvaluatorLeavesEarlierParametersWritten) {
  auto failing = [](double t) -> GeoVector3 {
    if (t > 1) throw std::runtime_error("evaluator failed");
    return UnitCircle(t);
  };
  std::vector<double> packed{1, 0, 0, 0, 2, 0}, params{kUnset, kUnset};
  EXPECT_THROW(ProjectPointsByChords(failing, kCircleEnds, packed, params), std::runtime_error);
  EXPECT_EQ(params, (std::vector<double>{0, kUnset}));
}

TEST(ChordProjection, TwoDimensionalFormMatches) {
  std::vector<double> packed{0.2, 1.5, -3, -0.1}, params(2, kUnset);
  ProjectPointsByChords(UnitCircle2, {{1, 0}, {1, 0}, 0, kTwoPi}, packed, params);
  EXPECT_EQ(params, Project(UnitCircle, kCircleEnds, {{0.2, 1.5, 0}, {-3, -0.1, 0}}));
}

// ---- Long curves and curves in pieces ---------------------------------------------

// The Archimedean spiral r = 0.01 + 0.001 t about the z axis, t in radians.
constexpr double kSpiralA = 0.01;
constexpr double kSpiralB = 0.001;
GeoVector3 Spiral(double t) {
  const double r = kSpiralA + kSpiralB * t;
  return {r * std::cos(t), r * std::sin(t), 0};
}

// Its arc length from 0 to t in closed form: the integral of sqrt(r^2 + b^2) dt.
double SpiralLength(double t) {
  const auto primitive = [](double r) {
    const double h = std::sqrt(r * r + kSpiralB * kSpiralB);
    return (r * h + kSpiralB * kSpiralB * std::log(r + h)) / (2 * kSpiralB);
  };
  return primitive(kSpiralA + kSpiralB * t) - primitive(kSpiralA);
}

// A spiral of many turns needs far more chords than a drawing's budget for a
// curve of its model; the queries owe it its length at their own tolerances.
TEST(ChordLength, LongSpiralsKeepTheirLengthBeyondTheDrawingsBudget) {
  for (double turns : {200.37, 400.37}) {
    const double end = kTwoPi * turns;
    SegmentList3 chain;
    SubdivideRange3(false, chain, Spiral, 0, end, kChordQueryTolerances);
    EXPECT_GT(chain.Count(), kFewestChords + kChordsPerExtent) << turns << " turns";
    const double exact = SpiralLength(end);
    const double length = LengthBetweenByChords(Spiral, 0, end, 0, end);
    EXPECT_LT(length, exact) << "chords cut corners";
    EXPECT_GT(length, exact * (1 - 1e-3)) << turns << " turns";
    // Halfway along the chain is halfway along the spiral.
    const double half = ParamAtLengthByChords(Spiral, 0, end, 0, exact / 2);
    EXPECT_NEAR(SpiralLength(half), exact / 2, exact * 1e-3) << turns << " turns";
  }
}

// Sixteen turns: the points at every whole number of turns lie on the
// positive x axis, so each of the four starting chords, and its midpoint,
// lies on the axis as well. Started from its pieces (here 32 half turns) the
// chain follows every turn.
TEST(ChordLength, PiecesKeepATurnFromHidingBetweenTheFirstPoints) {
  const double end = kTwoPi * 16;
  SegmentList3 single;
  SubdivideRange3(false, single, Spiral, 0, end, kChordQueryTolerances);
  EXPECT_EQ(single.Count(), 1u) << "one starting span is taken as straight";
  std::vector<double> halfTurns;
  for (int i = 0; i <= 32; ++i) halfTurns.push_back(end * i / 32);
  const double exact = SpiralLength(end);
  const double length = LengthBetweenByChords(Spiral, 0, end, 0, end, kChordQueryTolerances, halfTurns);
  // The inner turns, of radii near 0.01, are followed only to the cosine
  // limit's 11 degrees a chord.
  EXPECT_GT(length, exact * (1 - 3e-3));
  EXPECT_LT(length, exact);
  EXPECT_LT(LengthBetweenByChords(Spiral, 0, end, 0, end), 0.1 * exact) << "without its pieces";
  // A point on the tenth turn projects onto that turn, not onto the axis.
  const double t = kTwoPi * 9.3;
  const GeoVector3 p = Spiral(t);
  std::vector<double> packed{p.x, p.y, p.z}, params{kUnset};
  ProjectPointsByChords(Spiral, {Spiral(0), Spiral(end), 0, end}, packed, params, kChordQueryTolerances, halfTurns);
  EXPECT_NEAR(params[0], t, 0.05);
}

TEST(ChordLength, BreaksOutOfOrderOrOutsideTheRangeArePassedOver) {
  const std::vector<double> breaks{-1, 0, 0, 1, 1, 0.5, 3, 2, 2, 9, std::numeric_limits<double>::quiet_NaN()};
  const double pieces = LengthBetweenByChords(UnitCircle, 0, kTwoPi, 0, kTwoPi, kChordQueryTolerances, breaks);
  EXPECT_LT(pieces, kTwoPi);
  EXPECT_GT(pieces, kTwoPi - 1e-3);
  EXPECT_NEAR(ParamAtLengthByChords(UnitCircle, 0, kTwoPi, 0, kPi, kChordQueryTolerances, breaks), kPi, 1e-3);
}

}  // namespace
