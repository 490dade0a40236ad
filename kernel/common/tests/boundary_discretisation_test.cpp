#include "kernel/boundary_discretisation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "kernel/curve_eval_points.h"
#include "kernel/geo_box.h"
#include "kernel/host_surface_interfaces.h"
#include "platform/com_error.h"
#include "testing/surface_fakes.h"
#include "testing/vtable_slot.h"

namespace ov {
namespace {

using namespace ov::faceter::testing;

constexpr double kTwoPi = 2 * kPi;

SurfaceSubdivision On(DMSurfaceEval& surface, DMCurve2Eval* curve, SubdivisionTolerances tolerances) {
  SurfaceSubdivision how;
  how.surface = &surface;
  how.curve = curve;
  how.tolerances = tolerances;
  return how;
}

// Every record starts where the one before it ends.
void ExpectContinuous(const SegmentList2& polyline, double gap) {
  for (std::uint32_t i = 1; i < polyline.Count(); ++i)
    EXPECT_LE(Distance2(polyline[i].p0, polyline[i - 1].p1), gap) << "between records " << i - 1 << " and " << i;
}

TEST(HostSurfaceInterfacesTest, CalledMethodsSitAtTheHostSlotsAndTheRecordHasTheHostLayout) {
  EXPECT_EQ(ov::testing::VtableSlot(&HostSurfaceSource::GetParameterization), 20);
  EXPECT_EQ(ov::testing::VtableSlot(&HostSurfaceParameterization::GetParamRanges), 43);
  EXPECT_EQ(offsetof(HostParamRanges, vHigh), 24u);
  EXPECT_EQ(offsetof(HostParamRanges, uKind), 32u);
  EXPECT_EQ(offsetof(HostParamRanges, vKind), 40u);
}

// A loop of lines and a quarter arc on a plane: one chord per line, arc
// chords with their ends on the circle and their middles within the border
// tolerance of it, one continuous closed chain.
class LinesAndArcLoopTest : public ::testing::TestWithParam<double> {};

TEST_P(LinesAndArcLoopTest, ChordsStayWithinTheBorderTolerance) {
  const double tolerance = GetParam();
  auto plane = MakePlane();
  auto loop = ComObject<FakeLoop>::Create();
  const GeoVector2 centre{1, 1};
  loop->coedges = {MakeSegment({0, 0}, {1, 0}), MakeArc(centre, 1.0, -kPi / 2, 0.0), MakeSegment({2, 1}, {0, 1}),
                   MakeSegment({0, 1}, {0, 0})};

  SegmentList2 polyline;
  DiscretizeLoop(polyline, *loop.get(), *plane.get(), tolerance, kTurningLimit, kLengthFloor);

  ASSERT_GE(polyline.Count(), 5u);
  const std::uint32_t arcChords = polyline.Count() - 3;
  EXPECT_GT(arcChords, 1u);
  ExpectContinuous(polyline, 1e-12);
  EXPECT_LE(Distance2(polyline.Front().p0, polyline.Back().p1), 1e-12);
  for (std::uint32_t i = 1; i <= arcChords; ++i) {
    const ChordRecord2& chord = polyline[i];
    EXPECT_NEAR(Distance2(chord.p0, centre), 1.0, 1e-12);
    EXPECT_NEAR(Distance2(chord.p1, centre), 1.0, 1e-12);
    EXPECT_LE(1.0 - Distance2(Lerp2(chord.p0, chord.p1, 0.5), centre), tolerance) << "arc chord " << i;
  }
  for (const ChordRecord2& chord : polyline.Records()) {
    EXPECT_EQ(chord.t0, 0.0);
    EXPECT_EQ(chord.t1, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(BorderTolerances, LinesAndArcLoopTest, ::testing::Values(1e-2, 1e-3, 1e-5));

// The unit circle at 1e-3 as one coedge: a chord of angle a deviates by
// 1 - cos(a / 2), so 64 equal chords (1.2e-3) are too coarse and 128
// (3.0e-4) are the first halving that meets the tolerance.
TEST(DiscretizeLoopTest, TheUnitCircleAtAThousandthIs128EqualChords) {
  auto plane = MakePlane();
  auto loop = ComObject<FakeLoop>::Create();
  loop->coedges = {MakeArc({0, 0}, 1.0, 0.0, 2 * kPi)};
  SegmentList2 polyline;
  DiscretizeLoop(polyline, *loop.get(), *plane.get(), 1e-3, kTurningLimit, kLengthFloor);
  ASSERT_EQ(polyline.Count(), 128u);
  const double length = 2.0 * std::sin(kPi / 128);
  for (const ChordRecord2& chord : polyline.Records()) {
    EXPECT_NEAR(Distance2(chord.p0, chord.p1), length, 1e-12);
    EXPECT_LE(1.0 - Length2(Lerp2(chord.p0, chord.p1, 0.5)), 1e-3);
  }
}

// Twice the area the closed chain encloses.
double TwiceArea(const SegmentList2& polyline) {
  double sum = 0.0;
  for (const ChordRecord2& chord : polyline.Records()) sum += chord.p0.x * chord.p1.y - chord.p0.y * chord.p1.x;
  return sum;
}

// A pin's rim, smaller than the length floor: held to its share of the
// loop's size the floor lets the turning limit split it round the circle as
// at any size (16 chords, their area 97.4% of the disc's); the floor as given keeps
// it two chords, enclosing nothing. A loop of a thousand floors and more
// keeps the floor as given.
TEST(DiscretizeLoopTest, TheFloorFollowsALoopSmallerThanItWhenAsked) {
  struct Case {
    double radius;
    double floorShare;
    std::uint32_t fewestChords, mostChords;
    double area;  // of the disc's, 0 for none
  };
  const Case cases[] = {
      {5e-8, kFloorShareOfSize, 16, 64, 1.0},
      {5e-8, 0.0, 2, 2, 0.0},
      {1.0, kFloorShareOfSize, 16, 64, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.radius << " share " << c.floorShare);
    auto plane = MakePlane();
    auto loop = ComObject<FakeLoop>::Create();
    loop->coedges = {MakeArc({0, 0}, c.radius, 0.0, 2 * kPi)};
    SegmentList2 polyline;
    DiscretizeLoop(polyline, *loop.get(), *plane.get(), 1.0, kTurningLimit, kLengthFloor, c.floorShare);
    EXPECT_GE(polyline.Count(), c.fewestChords);
    EXPECT_LE(polyline.Count(), c.mostChords);
    ExpectContinuous(polyline, 1e-12 * c.radius);
    EXPECT_NEAR(TwiceArea(polyline) / (2 * kPi * c.radius * c.radius), c.area, 0.03);
  }
}

// A V-shaped (u, v) curve from (0, 0) through (1, 1) to (2, 0), scaled.
GeoVector2 VCurve(double t, double scale) {
  const GeoVector2 a{0, 0}, m{scale, scale}, b{2 * scale, 0};
  return t <= 0.5 ? Lerp2(a, m, 2 * t) : Lerp2(m, b, 2 * t - 1);
}

TEST(SubdivideCurveOnSurfaceTest, SplitsByTurningAndDeviationButNeverBelowTheLengthFloor) {
  struct Case {
    const char* name;
    double scale;  // of the V; 0 for a straight segment
    SubdivisionTolerances tolerances;
    std::uint32_t chords;
  };
  const Case cases[] = {
      {"straight segment, cosine -1 and no deviation", 0.0, {0.0, kTurningLimit, kLengthFloor}, 1},
      {"the turn at the V's tip splits it", 1.0, {1e9, kTurningLimit, kLengthFloor}, 2},
      {"without a turning limit a loose tolerance keeps it", 1.0, {1e9, 1.0, kLengthFloor}, 1},
      {"without a turning limit the deviation splits it", 1.0, {0.5, 1.0, kLengthFloor}, 2},
      {"halves below the length floor are never split", 1e-8, {0.0, kTurningLimit, kLengthFloor}, 1},
  };
  auto plane = MakePlane();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double scale = c.scale;
    auto curve = scale == 0.0 ? MakeSegment({0, 0}, {2, 0})
                              : ComObject<FakeCurve2>::Create([scale](double t) { return VCurve(t, scale); }, 0, 1);
    SegmentList2 polyline;
    DiscretizeCoedge(polyline, *curve.get(), On(*plane.get(), nullptr, c.tolerances));
    EXPECT_EQ(polyline.Count(), c.chords);
  }
}

TEST(DiscretizeCoedgeTest, ReversedCoedgeRunsFromItsFirstToItsLastParameter) {
  auto plane = MakePlane();
  const GeoVector2 centre{3, -1};
  auto forward = MakeArc(centre, 2.0, 0.3, 2.0);
  auto reversed = MakeArc(centre, 2.0, 2.0, 0.3);
  const SurfaceSubdivision how = On(*plane.get(), nullptr, {1e-3, kTurningLimit, kLengthFloor});
  SegmentList2 a, b;
  DiscretizeCoedge(a, *forward.get(), how);
  DiscretizeCoedge(b, *reversed.get(), how);

  const std::vector<GeoVector2> pa = ChainPoints(a);
  const std::vector<GeoVector2> pb = ChainPoints(b);
  ASSERT_EQ(pa.size(), pb.size());
  ASSERT_GT(pa.size(), 2u);
  for (std::size_t i = 0; i < pa.size(); ++i) {
    const GeoVector2& p = pa[pa.size() - 1 - i];
    EXPECT_NEAR(pb[i].x, p.x, 1e-12) << "point " << i;
    EXPECT_NEAR(pb[i].y, p.y, 1e-12) << "point " << i;
  }
  EXPECT_NEAR(pb.front().x, centre.x + 2 * std::cos(2.0), 1e-12);
}

// A short arc across the seam whose (u, v) curve jumps back by one period:
// its straight (u, v) chord runs the long way round, so only the seam
// correction, which a u period alone enables, keeps it as one chord.
TEST(DiscretizeLoopTest, SeamCorrectionAppliesOnlyWhenTheUPeriodIsSet) {
  struct Case {
    const char* name;
    bool angleInU;
    bool oneChord;
  };
  const Case cases[] = {{"periodic in u", true, true}, {"periodic only in v", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool inU = c.angleInU;
    const SurfacePeriods periods = inU ? SurfacePeriods{{kTwoPi, 0}, {}} : SurfacePeriods{{}, {kTwoPi, 0}};
    auto surface =
        ComObject<FakeSurface>::Create(inU ? CylinderPoint : CylinderAlongVPoint, IID_DMCylinderData, periods);
    auto loop = ComObject<FakeLoop>::Create();
    loop->coedges = {ComObject<FakeCurve2>::Create(
        [inU](double t) {
          const double angle = std::fmod(kTwoPi - 0.1 + 0.2 * t, kTwoPi);
          return inU ? GeoVector2{angle, 0} : GeoVector2{0, angle};
        },
        0.0, 1.0)};
    SegmentList2 polyline;
    DiscretizeLoop(polyline, *loop.get(), *surface.get(), 0.01, kTurningLimit, kLengthFloor);
    if (c.oneChord)
      EXPECT_EQ(polyline.Count(), 1u);
    else
      EXPECT_GT(polyline.Count(), 10u);
  }
}

// The loop's chords as the subdivision makes them from points asked one at a
// time: each coedge's ends and the loop's extent from single calls, then the
// span subdivision from those ends and the seam unwrapping.
SegmentList2 LoopAskedPointByPoint(FakeLoop& loop, DMSurfaceEval& surface, double tolerance) {
  SurfaceSubdivision how;
  how.surface = &surface;
  how.periods = ReadSurfacePeriods(surface);
  how.periodic = how.periods.u.period != 0.0;
  how.tolerances = {tolerance, kTurningLimit, kLengthFloor};
  std::vector<std::pair<SpanEnd, SpanEnd>> ends;
  GeoBox3 box;
  for (const auto& coedge : loop.coedges) {
    const auto [t0, t1] = ParamRangeOf(*coedge.get());
    const Curve2EvalPoints at(*coedge.get());
    SpanEnd a{at(t0), {}, t0}, b{at(t1), {}, t1};
    a.point = SurfacePointAt(surface, a.uv);
    b.point = SurfacePointAt(surface, b.uv);
    box.Extend(a.point);
    box.Extend(b.point);
    ends.emplace_back(a, b);
  }
  how.tolerances.extent = Length3(Sub3(box.Max(), box.Min()));
  SegmentList2 polyline;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    SurfaceSubdivision onCurve = how;
    onCurve.curve = loop.coedges[i].get();
    SubdivideCurveOnSurface(polyline, onCurve, ends[i].first, ends[i].second);
  }
  UnwrapPeriodicLoop(polyline, surface, kLengthFloor);
  return polyline;
}

bool SameBits(const GeoVector2& a, const GeoVector2& b) {
  return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
         std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y);
}

// The loop's points are asked for a curve and a surface at a time, and the
// chords are those of points asked one by one, to the bit: straight and
// curved coedges, on a plane and across a cylinder's seam, at tolerances that
// keep the starting spans whole and ones that split them.
TEST(DiscretizeLoopTest, BatchedPointsGiveTheChordsOfPointsAskedOneByOne) {
  struct Case {
    const char* name;
    bool cylinder;
    std::function<std::vector<ComPtr<ComObject<FakeCurve2>>>()> coedges;
  };
  const Case cases[] = {
      {"lines and an arc on a plane", false,
       [] {
         return std::vector<ComPtr<ComObject<FakeCurve2>>>{MakeSegment({0, 0}, {1, 0}),
                                                           MakeArc({1, 1}, 1.0, -kPi / 2, 0.0),
                                                           MakeSegment({2, 1}, {0, 1}), MakeSegment({0, 1}, {0, 0})};
       }},
      {"a full circle on a plane", false,
       [] { return std::vector<ComPtr<ComObject<FakeCurve2>>>{MakeArc({0.3, -0.2}, 0.7, 0.0, 2 * kPi)}; }},
      {"a band across the cylinder's seam", true,
       [] {
         return std::vector<ComPtr<ComObject<FakeCurve2>>>{
             MakeSegment({5.8, 0}, {kTwoPi, 0}), MakeSegment({0, 0}, {0.5, 0}), MakeSegment({0.5, 0}, {0.5, 1}),
             MakeSegment({0.5, 1}, {0, 1}),      MakeSegment({kTwoPi, 1}, {5.8, 1}),
             MakeSegment({5.8, 1}, {5.8, 0}, true)};
       }},
  };
  for (const Case& c : cases) {
    for (const double tolerance : {1e-1, 1e-3, 1e-6}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(tolerance));
      auto surface = c.cylinder ? MakeCylinder() : MakePlane();
      auto loop = ComObject<FakeLoop>::Create();
      loop->coedges = c.coedges();
      const SegmentList2 expected = LoopAskedPointByPoint(*loop.get(), *surface.get(), tolerance);
      SegmentList2 polyline;
      DiscretizeLoop(polyline, *loop.get(), *surface.get(), tolerance, kTurningLimit, kLengthFloor);
      ASSERT_GE(expected.Count(), loop->coedges.size());
      ASSERT_EQ(polyline.Count(), expected.Count());
      for (std::uint32_t i = 0; i < expected.Count(); ++i) {
        EXPECT_TRUE(SameBits(polyline[i].p0, expected[i].p0)) << "record " << i;
        EXPECT_TRUE(SameBits(polyline[i].p1, expected[i].p1)) << "record " << i;
      }
    }
  }
}

// A loop of straight coedges whose starting spans stay whole asks its surface
// once for every point it needs: a NURBS surface asked point by point keeps
// an evaluator after its second call, which every face of an imported model
// would then hold.
TEST(DiscretizeLoopTest, AStraightLoopAsksItsSurfaceOnce) {
  auto plane = MakePlane();
  auto loop = ComObject<FakeLoop>::Create();
  loop->coedges = {MakeSegment({0, 0}, {2, 0}), MakeSegment({2, 0}, {2, 1}), MakeSegment({2, 1}, {0, 1}),
                   MakeSegment({0, 1}, {0, 0})};
  SegmentList2 polyline;
  DiscretizeLoop(polyline, *loop.get(), *plane.get(), 1e-3, kTurningLimit, kLengthFloor);
  ASSERT_EQ(polyline.Count(), 4u);
  EXPECT_TRUE(SameBits(polyline[1].p0, {2, 0}));
  EXPECT_TRUE(SameBits(polyline[3].p1, {0, 0}));
  EXPECT_EQ(plane->pointCalls, 1);
}

// A band around the cylinder's seam: from u = 5.8 up to the seam at 2 pi,
// on from 0 to 0.5, up to v = 1, back to 0, on from 2 pi down to 5.8, and
// down to v = 0. Its middle three coedges are shifted by one period.
TEST(DiscretizeLoopTest, LoopAcrossTheSeamBecomesOneContinuousChain) {
  auto cylinder = MakeCylinder();
  auto loop = ComObject<FakeLoop>::Create();
  loop->coedges = {MakeSegment({5.8, 0}, {kTwoPi, 0}), MakeSegment({0, 0}, {0.5, 0}),
                   MakeSegment({0.5, 0}, {0.5, 1}),    MakeSegment({0.5, 1}, {0, 1}),
                   MakeSegment({kTwoPi, 1}, {5.8, 1}), MakeSegment({5.8, 1}, {5.8, 0})};
  SegmentList2 polyline;
  DiscretizeLoop(polyline, *loop.get(), *cylinder.get(), 1e-3, kTurningLimit, kLengthFloor);

  ExpectContinuous(polyline, 1e-9);
  EXPECT_LE(Distance2(polyline.Front().p0, polyline.Back().p1), 1e-9);
  EXPECT_DOUBLE_EQ(polyline.Front().p0.x, 5.8);
  double uMax = 0.0;
  for (const ChordRecord2& r : polyline.Records()) uMax = std::max({uMax, r.p0.x, r.p1.x});
  EXPECT_NEAR(uMax, kTwoPi + 0.5, 1e-12);
}

TEST(UnwrapPeriodicLoopTest, ClosesJumpsOfOnePeriodOnly) {
  using Records = std::vector<ChordRecord2>;
  struct Case {
    const char* name;
    SurfacePeriods periods;
    Records in;
    Records out;
    int periodicityCalls;
  };
  const SurfacePeriods uPeriodic{{kTwoPi, 0}, {}};
  const Records closedSquare{{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 4e-5}}};
  const Records acrossUp{{{6, 0}, {kTwoPi, 0}}, {{0, 0}, {0.2, 0}}, {{0.2, 0}, {0.2, 1}}};
  const Records acrossDown{{{0.2, 0}, {0, 0}}, {{kTwoPi, 0}, {6, 0}}, {{6, 0}, {6, 1}}};
  const Records nearlyAPeriod{{{6, 0}, {kTwoPi, 0}}, {{1e-6, 0}, {0.2, 0}}};
  const Records acrossV{{{0, 6}, {0, kTwoPi}}, {{0, 0}, {0, 0.2}}};
  const Case cases[] = {
      {"a loop closing within 5e-5 is left alone", uPeriodic, closedSquare, closedSquare, 0},
      {"a jump back by a period shifts what follows up",
       uPeriodic,
       acrossUp,
       {acrossUp[0], {{kTwoPi, 0}, {kTwoPi + 0.2, 0}}, {{kTwoPi + 0.2, 0}, {kTwoPi + 0.2, 1}}},
       1},
      {"a jump ahead by a period shifts what follows down",
       uPeriodic,
       acrossDown,
       {acrossDown[0], {{0, 0}, {6 - kTwoPi, 0}}, {{6 - kTwoPi, 0}, {6 - kTwoPi, 1}}},
       1},
      {"a jump 1e-6 off the period is left", uPeriodic, nearlyAPeriod, nearlyAPeriod, 1},
      {"a v period closes v jumps",
       SurfacePeriods{{}, {kTwoPi, 0}},
       acrossV,
       {acrossV[0], {{0, kTwoPi}, {0, kTwoPi + 0.2}}},
       1},
      {"no period, no change", SurfacePeriods{}, acrossUp, acrossUp, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto surface = ComObject<FakeSurface>::Create(CylinderPoint, IID_DMCylinderData, c.periods);
    SegmentList2 polyline;
    for (const ChordRecord2& r : c.in) polyline.Append(r);
    UnwrapPeriodicLoop(polyline, *surface.get(), kLengthFloor);
    ASSERT_EQ(polyline.Count(), c.out.size());
    for (std::uint32_t i = 0; i < polyline.Count(); ++i) {
      EXPECT_NEAR(polyline[i].p0.x, c.out[i].p0.x, 1e-12) << "record " << i;
      EXPECT_NEAR(polyline[i].p0.y, c.out[i].p0.y, 1e-12) << "record " << i;
      EXPECT_NEAR(polyline[i].p1.x, c.out[i].p1.x, 1e-12) << "record " << i;
      EXPECT_NEAR(polyline[i].p1.y, c.out[i].p1.y, 1e-12) << "record " << i;
    }
    EXPECT_EQ(surface->periodicityCalls, c.periodicityCalls);
  }
}

TEST(ReadSurfacePeriodsTest, SurfaceThatDoesNotKnowItsPeriodsAsksTheHost) {
  struct Case {
    LONG uKind, vKind;
    double uPeriod, vPeriod;
  };
  const Case cases[] = {
      {13701, 13736, 3.0, 4.0},
      {13736, 0, 3.0, 0.0},
      {13702, 13701, 0.0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kinds " << c.uKind << ", " << c.vKind);
    auto surface = MakeCylinder();
    surface->periodicityResult = E_NOTIMPL;
    surface->host = ComObject<FakeHost>::Create();
    surface->host->ranges = {1.0, 4.0, -2.0, 2.0, c.uKind, c.vKind};
    const SurfacePeriods periods = ReadSurfacePeriods(*surface.get());
    EXPECT_EQ(periods.u.period, c.uPeriod);
    EXPECT_EQ(periods.u.start, c.uPeriod == 0.0 ? 0.0 : 1.0);
    EXPECT_EQ(periods.v.period, c.vPeriod);
    EXPECT_EQ(periods.v.start, c.vPeriod == 0.0 ? 0.0 : -2.0);
  }
}

TEST(DiscretizeLoopTest, FailingSurfaceCurveOrHostCallsPassTheirResultThrough) {
  constexpr HRESULT kHostFailure = static_cast<HRESULT>(0x80041234);
  struct Case {
    const char* name;
    std::function<void(FakeSurface&, FakeCurve2&)> breakIt;
    HRESULT expected;
  };
  const Case cases[] = {
      {"periodicity", [](FakeSurface& s, FakeCurve2&) { s.periodicityResult = E_FAIL; }, E_FAIL},
      {"no host behind E_NOTIMPL", [](FakeSurface& s, FakeCurve2&) { s.periodicityResult = E_NOTIMPL; }, E_NOINTERFACE},
      {"host parameterisation",
       [&](FakeSurface& s, FakeCurve2&) {
         s.periodicityResult = E_NOTIMPL;
         s.host = ComObject<FakeHost>::Create();
         s.host->parameterizationResult = kHostFailure;
       },
       kHostFailure},
      {"host answering success without a parameterisation",
       [&](FakeSurface& s, FakeCurve2&) {
         s.periodicityResult = E_NOTIMPL;
         s.host = ComObject<FakeHost>::Create();
         s.host->handsOutNothing = true;
       },
       E_POINTER},
      {"host ranges",
       [&](FakeSurface& s, FakeCurve2&) {
         s.periodicityResult = E_NOTIMPL;
         s.host = ComObject<FakeHost>::Create();
         s.host->rangesResult = kHostFailure;
       },
       kHostFailure},
      {"curve range", [](FakeSurface&, FakeCurve2& c) { c.rangeResult = E_INVALIDARG; }, E_INVALIDARG},
      {"curve points", [](FakeSurface&, FakeCurve2& c) { c.pointsResult = E_OUTOFMEMORY; }, E_OUTOFMEMORY},
      {"surface points", [](FakeSurface& s, FakeCurve2&) { s.pointsResult = E_UNEXPECTED; }, E_UNEXPECTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto surface = MakeCylinder();
    auto loop = ComObject<FakeLoop>::Create();
    loop->coedges = {MakeSegment({0, 0}, {1, 0})};
    c.breakIt(*surface.get(), *loop->coedges[0].get());
    SegmentList2 polyline;
    try {
      DiscretizeLoop(polyline, *loop.get(), *surface.get(), 1e-3, kTurningLimit, kLengthFloor);
      ADD_FAILURE() << "no failure raised";
    } catch (const ComError& e) {
      EXPECT_EQ(e.hr(), c.expected);
    }
  }
}

TEST(DiscretizeLoopTest, LoopWithoutCoedgesToEnumerateLeavesThePolylineAsItWas) {
  auto surface = MakeCylinder();
  auto loop = ComObject<FakeLoop>::Create();
  loop->coedges = {MakeSegment({0, 0}, {1, 0})};
  loop->enumResult = E_FAIL;
  SegmentList2 polyline;
  polyline.Append({{7, 7}, {8, 8}, 1.0, 2.0});
  DiscretizeLoop(polyline, *loop.get(), *surface.get(), 1e-3, kTurningLimit, kLengthFloor);
  ASSERT_EQ(polyline.Count(), 1u);
  EXPECT_EQ(polyline.Front().p1.x, 8.0);
  EXPECT_EQ(surface->periodicityCalls, 0);
}

// Tolerance 0 would ask for chords down to the length floor: a circle of
// radius 1e6 would need some 1e13 of them. The floor relative to its size
// keeps the count bounded and the same at every size.
TEST(SubdivideCurveOnSurfaceTest, ZeroToleranceOnAFullCircleEndsWithTheSameBoundedChordsAtAnySize) {
  auto plane = MakePlane();
  std::vector<std::uint32_t> counts;
  for (double radius : {1.0, 1e6}) {
    SCOPED_TRACE(radius);
    auto circle = MakeArc({0, 0}, radius, 0.0, kTwoPi);
    SegmentList2 polyline;
    DiscretizeCoedge(polyline, *circle.get(), On(*plane.get(), nullptr, {0.0, kTurningLimit, kLengthFloor}));
    ExpectContinuous(polyline, 0.0);
    counts.push_back(polyline.Count());
  }
  EXPECT_EQ(counts[0], counts[1]);
  EXPECT_GE(counts[0], 1024u);
  EXPECT_LE(counts[0], kFewestChords + kChordsPerExtent);
}

// The curve steps from u = 0 to u = 2 halfway. Spans towards the step keep
// their far end across it and are split again and again, until the midpoint
// parameter meets an end in floating point; from there the same span would be
// split for ever, since the straight (u, v) chord across the step stays off
// the cylinder. The depth limit ends it: one chord per halving, one across.
TEST(SubdivideCurveOnSurfaceTest, CurveWithAStepEndsAtTheDepthLimit) {
  auto cylinder = MakeCylinder();
  auto step = ComObject<FakeCurve2>::Create([](double t) { return GeoVector2{t < 0.5 ? 0.0 : 2.0, t}; }, 0.0, 1.0);
  SegmentList2 polyline;
  DiscretizeCoedge(polyline, *step.get(), On(*cylinder.get(), nullptr, {1e-3, kTurningLimit, kLengthFloor}));
  EXPECT_LE(polyline.Count(), kMaxSpanDepth + 1u);
  ExpectContinuous(polyline, 0.0);
}

// A curve that swings at every scale: u and v are noise drawn from the bits
// of t, so nearly every midpoint lies off its chord and every span would be
// split down to the depth limit, some 2^32 chords. Its chord budget ends it,
// counting only this span's chords, and the chain still runs whole from the
// first end to the last.
TEST(SubdivideCurveOnSurfaceTest, CurveSwingingAtEveryScaleEndsAtItsChordBudget) {
  const auto noise = [](double t) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(t);  // mixed as splitmix64 does
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ull;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBull;
    bits ^= bits >> 31;
    return GeoVector2{static_cast<double>(bits % 1024) / 1024.0, static_cast<double>((bits >> 10) % 1024) / 1024.0};
  };
  auto plane = MakePlane();
  auto curve = ComObject<FakeCurve2>::Create(noise, 0.0, 1.0);
  SegmentList2 polyline;
  const std::uint32_t budget = kFewestChords + kChordsPerExtent;
  const std::uint32_t before = budget / 2;
  for (std::uint32_t i = 0; i < before; ++i) polyline.Append({noise(0.0), noise(0.0), 0.0, 0.0});
  // As the face's drawing asks: with an extent (here none known, 0, so the
  // curve's own size stands in), which budgets the chords.
  DiscretizeCoedge(polyline, *curve.get(), On(*plane.get(), nullptr, {1e-3, kTurningLimit, kLengthFloor, 0.0}));
  const std::uint32_t chords = polyline.Count() - before;
  EXPECT_LE(chords, budget);
  EXPECT_GE(chords, budget / 2);
  const GeoVector2 end = polyline[polyline.Count() - 1].p1;
  EXPECT_EQ(Distance2(end, noise(1.0)), 0.0);
  ExpectContinuous(polyline, 0.0);
}

}  // namespace
}  // namespace ov
