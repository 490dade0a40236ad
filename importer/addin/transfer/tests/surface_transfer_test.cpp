// Kernel faces rebuilt in the host as trimmed surfaces: the surface of each
// kind, the choice between space curves and 2D curves per loop, the entries
// each coedge gives, and what is refused.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "catia/import_reports.h"
#include "kernel/kernel_ids.h"
#include "toolkit/messages.h"
#include "transfer/kernel_reading.h"
#include "transfer/loop_sense.h"
#include "transfer_fixture.h"

namespace ov::transfer_test {
namespace {

using SurfaceTransferTest = TransferTest;

constexpr GeoVector3 kOrigin{0, 0, 0}, kX{1, 0, 0}, kZ{0, 0, 1};
constexpr double kPi = std::numbers::pi;

// The "D" on the plane z = 0: the segment from (-1, 0) to (1, 0), then the
// upper half of the unit circle back, its 2D curve a polyline of five points.
std::vector<TestCoedge> HalfDisc() {
  TestCoedge arc;
  arc.curve3 = Circle3(kOrigin, kZ, kX, 1.0);
  arc.t0 = 0.0;
  arc.t1 = kPi;
  arc.start = {1, 0, 0};
  arc.end = {-1, 0, 0};
  arc.curve2 = Nurbs2(2, {{1, 0}, {0.7, 0.7}, {0, 1}, {-0.7, 0.7}, {-1, 0}}, {0, 0, 1, 2, 3, 4, 4});
  return {Segment({-1, 0, 0}, {1, 0, 0}, {-1, 0}, {1, 0}), arc};
}

TestFace PlaneFace(std::vector<std::vector<TestCoedge>> loops) {
  return TestFace{Plane(kOrigin, kZ, kX), std::move(loops), std::nullopt};
}

// The unit square on z = 0, its (u, v) the plane's (x, y).
std::vector<TestCoedge> Square() {
  return {Segment({0, 0, 0}, {1, 0, 0}, {0, 0}, {1, 0}), Segment({1, 0, 0}, {1, 1, 0}, {1, 0}, {1, 1}),
          Segment({1, 1, 0}, {0, 1, 0}, {1, 1}, {0, 1}), Segment({0, 1, 0}, {0, 0, 0}, {0, 1}, {0, 0})};
}

// The geometry server's B-splines are rational, all weights 1: each 2D pole
// reaches the host as (u, v, 1).
std::vector<double> Weighted(const std::vector<double>& uv) {
  std::vector<double> poles;
  for (std::size_t i = 0; i + 1 < uv.size(); i += 2) poles.insert(poles.end(), {uv[i], uv[i + 1], 1.0});
  return poles;
}

// The host stand-in's plane through the origin with normal z has (u, v) = (-y, x).
std::vector<double> HostPlaneUv(const std::vector<double>& xy) {
  std::vector<double> uv;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) uv.insert(uv.end(), {-xy[i + 1], xy[i]});
  return Weighted(uv);
}

TEST_F(SurfaceTransferTest, PlanarFaceOfLinesAndCirclesGoesAsSpaceCurves) {
  BySurfaces(BuildSolid({PlaneFace({HalfDisc()})}));
  ASSERT_EQ(Body().surfaces.size(), 1u);
  const host::Surface& plane = *Body().surfaces[0];
  EXPECT_EQ(plane.kind, host::SurfaceKind::Plane);
  EXPECT_EQ(plane.normal, (std::array<double, 3>{0, 0, 1}));
  ASSERT_EQ(plane.loops.size(), 1u);
  const host::TrimLoop& loop = plane.loops[0];
  EXPECT_EQ(loop.count, 2);
  EXPECT_EQ(loop.dimensions, (std::vector<LONG>{-3, 4}));
  EXPECT_EQ(loop.orders, (std::vector<LONG>{2, 3}));
  EXPECT_EQ(loop.periodic, (std::vector<LONG>{0, 0}));
  EXPECT_EQ(loop.knotCounts, (std::vector<LONG>{4, 8}));
  EXPECT_EQ(loop.poleCounts, (std::vector<LONG>{2, 5}));
  ExpectValues(loop.knots, {0, 0, 1, 1, 0, 0, 0, 1, 1, 2, 2, 2});
  ExpectValues(loop.poles, {-1, 0, 0, 1, 0, 0,                                                      // the segment
                            1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 2, -1, 1, 0, 2, -1, 0, 0, 4});  // the half circle
  EXPECT_EQ(Body().faces.size(), 1u);
  EXPECT_TRUE(Body().finished);
}

TEST_F(SurfaceTransferTest, TwoDimensionalCurvesGoThroughThePlanesParameterMap) {
  BySurfaces(BuildSolid({PlaneFace({HalfDisc()})}), true);
  const host::TrimLoop& loop = Loops(0).at(0);
  // The segment, then the polyline's four pieces.
  EXPECT_EQ(loop.count, 5);
  EXPECT_EQ(loop.dimensions, std::vector<LONG>(5, 3));
  EXPECT_EQ(loop.orders, std::vector<LONG>(5, 2));
  EXPECT_EQ(loop.poleCounts, std::vector<LONG>(5, 2));
  ExpectValues(loop.knots, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1});
  ExpectValues(loop.poles, HostPlaneUv({-1, 0, 1, 0,                            // the segment
                                        1, 0, 0.7, 0.7, 0.7, 0.7, 0, 1,         // the polyline
                                        0, 1, -0.7, 0.7, -0.7, 0.7, -1, 0}),
               1e-9);
}

TEST_F(SurfaceTransferTest, BSplineFaceSendsItsHeaderAndUnmapped2DCurves) {
  std::vector<GeoVector3> poles;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 5; ++i) poles.push_back({double(i), double(j), 0.1 * i * j});
  const std::vector<double> u_knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, v_knots = {0, 0, 0.5, 1, 1};
  TestFace face{NurbsSurface(4, 2, 5, 3, poles, u_knots, v_knots), {Square()}, std::nullopt};
  BySurfaces(BuildSolid({face}));

  const host::Surface& surface = *Body().surfaces.at(0);
  EXPECT_EQ(surface.kind, host::SurfaceKind::BSpline);
  // v order, u order, v and u pole counts first; the server's surfaces are rational.
  EXPECT_EQ(surface.header, (std::vector<LONG>{2, 4, 3, 5, 0, 0, 4, 0}));
  EXPECT_EQ(surface.uKnots, u_knots);
  EXPECT_EQ(surface.vKnots, v_knots);
  std::vector<double> values;
  for (const GeoVector3& p : poles) values.insert(values.end(), {p.x, p.y, p.z, 1.0});
  EXPECT_EQ(surface.poles, values);

  const host::TrimLoop& loop = surface.loops.at(0);
  EXPECT_EQ(loop.dimensions, std::vector<LONG>(4, 3));
  EXPECT_EQ(loop.poles, Weighted({0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0}));
  EXPECT_TRUE(host_->journal().LinesOf("HostSurface.ReverseEvaluate").empty());
}

TEST_F(SurfaceTransferTest, ReversedCoedgeTurnsItsSpaceCurve) {
  std::vector<TestCoedge> square = Square();
  // The top edge's curve runs from (0, 1) to (1, 1); the coedge runs against it.
  square[2] = Segment({0, 1, 0}, {1, 1, 0}, {1, 1}, {0, 1});
  square[2].reversed = true;
  BySurfaces(BuildSolid({PlaneFace({square})}));
  const host::TrimLoop& loop = Loops(0).at(0);
  ASSERT_EQ(loop.count, 4);
  EXPECT_EQ(loop.dimensions, (std::vector<LONG>{-3, 3, 3, 3}));
  ExpectValues(loop.poles, {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0});
}

// A negated loop keeps its 2D curves and reads them from their ends, as the
// solid's reorientation leaves them: the host gets each one turned, so the
// loop closes in the order sent.
TEST_F(SurfaceTransferTest, TwoDimensionalCurveReadFromItsEndReachesTheHostTurned) {
  std::vector<TestCoedge> square = Square();
  square[2] = Segment({1, 1, 0}, {0, 1, 0}, {0, 1}, {1, 1});
  square[2].curve2_backwards = true;
  BySurfaces(BuildSolid({PlaneFace({square})}), true);
  const host::TrimLoop& loop = Loops(0).at(0);
  ASSERT_EQ(loop.count, 4);
  ExpectValues(loop.poles, HostPlaneUv({0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0}), 1e-12);
  EXPECT_TRUE(host_->journal().Refusals().empty());
}

// Twice the signed area of a host loop of straight 2D curves (u, v, w each
// pole), from each curve's first pole.
double HostTurning(const host::TrimLoop& loop) {
  std::vector<std::array<double, 2>> corners;
  std::size_t at = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(loop.count); ++i) {
    corners.push_back({loop.poles[at], loop.poles[at + 1]});
    at += static_cast<std::size_t>(loop.poleCounts[i] * loop.dimensions[i]);
  }
  double area = 0.0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % corners.size()];
    area += a[0] * b[1] - a[1] * b[0];
  }
  return area;
}

// The square's loop run the other way, every coedge turned.
std::vector<TestCoedge> ClockwiseSquare() {
  return {Segment({0, 0, 0}, {0, 1, 0}, {0, 0}, {0, 1}), Segment({0, 1, 0}, {1, 1, 0}, {0, 1}, {1, 1}),
          Segment({1, 1, 0}, {1, 0, 0}, {1, 1}, {1, 0}), Segment({1, 0, 0}, {0, 0, 0}, {1, 0}, {0, 0})};
}

// A square hole in the middle of the square, run counter-clockwise.
std::vector<TestCoedge> Hole() {
  const double a = 0.25, b = 0.75;
  return {Segment({a, a, 0}, {b, a, 0}, {a, a}, {b, a}), Segment({b, a, 0}, {b, b, 0}, {b, a}, {b, b}),
          Segment({b, b, 0}, {a, b, 0}, {b, b}, {a, b}), Segment({a, b, 0}, {a, a, 0}, {a, b}, {a, a})};
}

// The host keeps a face on the left of its loops seen from the face's side:
// whichever way the kernel runs them, the outer loop reaches it
// counter-clockwise for a face along the plane's normal and clockwise for a
// reversed face, the hole the other way, each still closed.
TEST_F(SurfaceTransferTest, LoopsReachTheHostWithTheFaceOnTheirLeft) {
  struct Case {
    const char* what;
    std::vector<TestCoedge> (*outer)();
    bool reversed;
  };
  for (const Case c : {Case{"counter-clockwise", &Square, false}, Case{"clockwise", &ClockwiseSquare, false},
                       Case{"reversed face, counter-clockwise", &Square, true},
                       Case{"reversed face, clockwise", &ClockwiseSquare, true}}) {
    SCOPED_TRACE(c.what);
    TestFace face = PlaneFace({c.outer(), Hole()});
    face.reversed = c.reversed;
    const std::size_t first = Body().surfaces.size();
    BySurfaces(BuildSolid({face}), true);
    ASSERT_EQ(Body().surfaces.size(), first + 1);
    const std::vector<host::TrimLoop>& loops = Loops(first);
    ASSERT_EQ(loops.size(), 2u);
    const double sign = c.reversed ? -1.0 : 1.0;
    EXPECT_NEAR(HostTurning(loops[0]), 2.0 * sign, 1e-12);
    EXPECT_NEAR(HostTurning(loops[1]), -0.5 * sign, 1e-12);
  }
  EXPECT_TRUE(host_->journal().Refusals().empty());
}

// The largest distance from where a host loop's curve ends to where the next
// one starts (2D poles of dimension 3: u, v, w), the last against the first.
double LargestHostGap(const host::TrimLoop& loop) {
  std::vector<std::array<double, 4>> ends;  // first u, v, last u, v
  std::size_t at = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(loop.count); ++i) {
    const auto stride = static_cast<std::size_t>(loop.dimensions[i]);
    const std::size_t last = at + (static_cast<std::size_t>(loop.poleCounts[i]) - 1) * stride;
    ends.push_back({loop.poles[at] / loop.poles[at + 2], loop.poles[at + 1] / loop.poles[at + 2],
                    loop.poles[last] / loop.poles[last + 2], loop.poles[last + 1] / loop.poles[last + 2]});
    at += static_cast<std::size_t>(loop.poleCounts[i]) * stride;
  }
  double gap = 0.0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const auto& next = ends[(i + 1) % ends.size()];
    gap = std::max(gap, std::hypot(next[0] - ends[i][2], next[1] - ends[i][3]));
  }
  return gap;
}

// A coedge whose 2D curve is a polyline crossing several patches, as one
// boundary arc of several pieces becomes: a loop the transfer turns sends it
// last piece first, each piece turned, so that the loop still closes in the
// order sent, whichever way the polyline is stored.
TEST_F(SurfaceTransferTest, TurnedLoopSendsAPolylineLastPieceFirst) {
  for (const bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "polyline stored against the coedge" : "polyline stored along the coedge");
    std::vector<TestCoedge> loop = ClockwiseSquare();
    std::vector<GeoVector2> points = {{1, 1}, {1, 0.75}, {1, 0}};
    if (backwards) std::ranges::reverse(points);
    loop[2].curve2 = Nurbs2(2, points, {0, 0, 1, 2, 2});
    loop[2].curve2_backwards = backwards;
    const std::size_t first = Body().surfaces.size();
    BySurfaces(BuildSolid({PlaneFace({loop})}), true);
    const host::TrimLoop& sent = Loops(first).at(0);
    ASSERT_EQ(sent.count, 5);
    EXPECT_LE(LargestHostGap(sent), 1e-12);
    EXPECT_NEAR(HostTurning(sent), 2.0, 1e-12);
  }
  EXPECT_TRUE(host_->journal().Refusals().empty());
}

// The whole side of a unit cylinder of height 1, bounded by its two rims
// only: each loop one closed circle whose 2D curve runs once round the angle,
// so neither encloses an area in (u, v). The bottom rim runs +u or -u, the
// top one the other way.
TestFace CylinderSide(bool bottom_forwards, bool reversed) {
  auto rim = [](double z, bool forwards) {
    TestCoedge c;
    c.curve3 = Circle3({0, 0, z}, kZ, kX, 1.0);
    c.t1 = 2 * kPi;
    c.start = c.end = {1, 0, z};
    c.reversed = !forwards;
    c.curve2 = forwards ? Nurbs2(2, {{0, z}, {2 * kPi, z}}, {0, 0, 1, 1}) : Nurbs2(2, {{2 * kPi, z}, {0, z}}, {0, 0, 1, 1});
    return c;
  };
  TestFace face{Cylinder(kOrigin, kZ, kX, 1.0), {{rim(0, bottom_forwards)}, {rim(1, !bottom_forwards)}}, std::nullopt};
  face.reversed = reversed;
  return face;
}

// Read from the kernel, such rims enclose no area in (u, v), whichever way
// they run: their sense comes from the way they travel and the face's side
// of them. On a side facing out the bottom rim (the face above it) must run
// +u and the top one -u, facing in the other way; a rim the kernel runs
// otherwise goes turned.
TEST_F(SurfaceTransferTest, RimsOfAWholeCylinderSideAreTurnedByTheFacesSense) {
  for (const bool reversed : {false, true})
    for (const bool bottom_forwards : {true, false}) {
      SCOPED_TRACE(std::string(reversed ? "facing in" : "facing out") + (bottom_forwards ? ", bottom +u" : ", bottom -u"));
      const ComPtr<DMSolidContainer> container = BuildSolid({CylinderSide(bottom_forwards, reversed)});
      ComPtr<DMSolidTopology> solid = FirstSolid(*container.get());
      ASSERT_TRUE(solid);
      const auto faces = SolidFaces(*solid.get());
      ASSERT_EQ(faces.size(), 1u);
      BYTE face_reversed = 0;
      ASSERT_EQ(faces[0]->IsReversed(&face_reversed), S_OK);
      EXPECT_EQ(face_reversed != 0, reversed);
      std::vector<std::vector<GeoVector2>> points;
      for (const auto& loop : FaceLoops(*faces[0].get())) {
        points.push_back(LoopPoints(*loop.get()));
        ASSERT_GT(points.back().size(), 2u);
        EXPECT_NEAR(PolygonTurning(points.back()), 0.0, 1e-9);
      }
      ASSERT_EQ(points.size(), 2u);
      const bool bottom_turned = bottom_forwards == reversed;
      EXPECT_EQ(LoopsToTurn(points, face_reversed != 0), (std::vector<bool>{bottom_turned, bottom_turned}));
    }
}

TEST_F(SurfaceTransferTest, TinyEdgeIsLeftOutOfSpaceCurves) {
  std::vector<TestCoedge> loop = Square();
  loop[1] = Segment({1, 1e-7, 0}, {1, 1, 0}, {1, 1e-7}, {1, 1});
  loop.insert(loop.begin() + 1, Segment({1, 0, 0}, {1, 1e-7, 0}, {1, 0}, {1, 1e-7}));
  BySurfaces(BuildSolid({PlaneFace({loop})}));
  EXPECT_EQ(Loops(0).at(0).dimensions, (std::vector<LONG>{-3, 3, 3, 3}));
}

// Loops that cannot go as space curves go as 2D curves even with the option off.
struct FallbackCase {
  const char* name;
  std::vector<TestCoedge> (*loop)();
  LONG count;
};

std::vector<TestCoedge> WithEllipse() {
  TestCoedge quarter;
  quarter.curve3 = Ellipse3(kOrigin, kZ, {2, 0, 0}, 0.5);
  quarter.t0 = 0.0;
  quarter.t1 = kPi / 2;
  quarter.start = {2, 0, 0};
  quarter.end = {0, 1, 0};
  quarter.curve2 = Nurbs2(2, {{2, 0}, {1.4, 0.7}, {0, 1}}, {0, 0, 1, 2, 2});
  return {quarter, Segment({0, 1, 0}, {0, 0, 0}, {0, 1}, {0, 0}), Segment({0, 0, 0}, {2, 0, 0}, {0, 0}, {2, 0})};
}

// The edges leave a gap in space; the 2D curves close, as a host needs them to.
std::vector<TestCoedge> WithGap() {
  std::vector<TestCoedge> loop = Square();
  loop[3] = Segment({0, 1, 0}, {0, 0.001, 0}, {0, 1}, {0, 0});
  return loop;
}

class SpaceCurveFallbackTest : public TransferTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(SpaceCurveFallbackTest, LoopGoesAs2DCurves) {
  BySurfaces(BuildSolid({PlaneFace({GetParam().loop()})}));
  const host::TrimLoop& loop = Loops(0).at(0);
  EXPECT_EQ(loop.count, GetParam().count);
  EXPECT_EQ(loop.dimensions, std::vector<LONG>(static_cast<std::size_t>(GetParam().count), 3));
}

INSTANTIATE_TEST_SUITE_P(Loops, SpaceCurveFallbackTest,
                         ::testing::Values(FallbackCase{"EllipseEdge", &WithEllipse, 4},
                                           FallbackCase{"GapAboveTolerance", &WithGap, 4}),
                         [](const ::testing::TestParamInfo<FallbackCase>& c) { return c.param.name; });

TEST_F(SurfaceTransferTest, LongPolylineGrowsTheTables) {
  std::vector<GeoVector2> points;
  for (int i = 0; i <= 1500; ++i) points.push_back({std::cos(kPi * i / 1500), std::sin(kPi * i / 1500)});
  std::vector<double> knots = {0, 0};
  for (int i = 1; i < 1500; ++i) knots.push_back(i);
  knots.insert(knots.end(), {1500, 1500});
  std::vector<TestCoedge> loop = HalfDisc();
  loop[1].curve2 = Nurbs2(2, points, knots);
  BySurfaces(BuildSolid({PlaneFace({loop})}), true);
  const host::TrimLoop& trims = Loops(0).at(0);
  EXPECT_EQ(trims.count, 1501);
  EXPECT_EQ(trims.knots.size(), 4u * 1501);
  EXPECT_EQ(trims.poles.size(), 6u * 1501);
}

TEST_F(SurfaceTransferTest, CylinderIsARevolutionWhoseMapKeepsAngleAndHeight) {
  TestCoedge bottom, top;
  bottom.curve3 = Circle3(kOrigin, kZ, kX, 1.0);
  bottom.t1 = kPi / 2;
  bottom.start = {1, 0, 0};
  bottom.end = {0, 1, 0};
  bottom.curve2 = Nurbs2(2, {{0, 0}, {kPi / 2, 0}}, {0, 0, 1, 1});
  top.curve3 = Circle3({0, 0, 1}, kZ, kX, 1.0);
  top.t1 = kPi / 2;
  top.start = {1, 0, 1};
  top.end = {0, 1, 1};
  top.reversed = true;
  top.curve2 = Nurbs2(2, {{kPi / 2, 1}, {0, 1}}, {0, 0, 1, 1});
  TestFace face{Cylinder(kOrigin, kZ, kX, 1.0),
                {{bottom, Segment({0, 1, 0}, {0, 1, 1}, {kPi / 2, 0}, {kPi / 2, 1}), top,
                  Segment({1, 0, 1}, {1, 0, 0}, {0, 1}, {0, 0})}},
                std::nullopt};
  BySurfaces(BuildSolid({face}), true);

  const host::Surface& surface = *Body().surfaces.at(0);
  EXPECT_EQ(surface.kind, host::SurfaceKind::Revolution);
  ASSERT_TRUE(surface.profile);
  ExpectValues({surface.profile->point.begin(), surface.profile->point.end()}, {1, 0, 0});
  ExpectValues({surface.profile->direction.begin(), surface.profile->direction.end()}, {0, 0, 1});
  EXPECT_EQ(surface.range, (std::vector<double>{-100, 100}));
  const host::TrimLoop& loop = surface.loops.at(0);
  ExpectValues(loop.poles, Weighted({0, 0, kPi / 2, 0, kPi / 2, 0, kPi / 2, 1, kPi / 2, 1, 0, 1, 0, 1, 0, 0}), 1e-9);
}

TEST_F(SurfaceTransferTest, ConeIsTheRevolutionOfItsGenerator) {
  BySurfaces(BuildSolid({TestFace{Cone(kOrigin, kZ, kX, 1.0, kPi / 4), {}, std::nullopt}}));
  const host::Surface& surface = *Body().surfaces.at(0);
  EXPECT_EQ(surface.kind, host::SurfaceKind::Revolution);
  ASSERT_TRUE(surface.profile);
  ExpectValues({surface.profile->point.begin(), surface.profile->point.end()}, {1, 0, 0});
  ExpectValues({surface.profile->direction.begin(), surface.profile->direction.end()},
               {std::sqrt(0.5), 0, std::sqrt(0.5)});
  // Back to the apex, a radius's length along the 45-degree generator.
  ASSERT_EQ(surface.range.size(), 2u);
  EXPECT_NEAR(surface.range[0], -std::sqrt(2.0), 1e-12);
  EXPECT_EQ(surface.range[1], 100);
  EXPECT_EQ(host_->journal().LinesOf("HostSurface.ReverseEvaluate").size(), 3u);
}

// A frustum built on its wide end: the kernel cone's base circle is the
// frustum's wide rim (radius 2 at z = 0), narrowing to radius 1 at z = 1, so
// the face lies behind the base circle, against the way the cone widens. The
// host's profile must reach every generator point of the face.
TEST_F(SurfaceTransferTest, NarrowingFrustumLiesWithinItsHostSurfacesRange) {
  auto cone = CreateKernelObject<IOVGeoCone3>(CLSID_OVGeoCone3);
  GeoVector3 base = kOrigin, axis = kZ, x = kX;
  ASSERT_EQ(cone->SetConeData2(&base.x, &axis.x, &x.x, 2.0, kPi / 4, 0), S_OK);
  BySurfaces(BuildSolid({TestFace{ComPtr<IUnknown>(cone.get()), {}, std::nullopt}}));
  const host::Surface& surface = *Body().surfaces.at(0);
  ASSERT_TRUE(surface.profile);
  ASSERT_EQ(surface.range.size(), 2u);
  const GeoVector3 start{surface.profile->point[0], surface.profile->point[1], surface.profile->point[2]};
  const GeoVector3 along{surface.profile->direction[0], surface.profile->direction[1], surface.profile->direction[2]};
  ExpectValues({start.x, start.y, start.z}, {2, 0, 0});
  for (double z : {0.0, 0.25, 0.5, 1.0}) {
    const GeoVector3 rim{2.0 - z, 0.0, z};  // the face's generator at angle 0
    const double t = Dot3(Sub3(rim, start), along) / Dot3(along, along);
    ExpectValues({start.x + t * along.x, start.y + t * along.y, start.z + t * along.z}, {rim.x, rim.y, rim.z}, 1e-12);
    EXPECT_GE(t, surface.range[0]) << z;
    EXPECT_LE(t, surface.range[1]) << z;
  }
  // The profile stops at the apex (radius 0 at z = 2), not on the far nappe.
  EXPECT_NEAR(surface.range[0] * std::sqrt(0.5), -2.0, 1e-12);
}

TEST_F(SurfaceTransferTest, LoopAndEdgeTestsReadTheKernel) {
  std::vector<TestCoedge> loop = WithEllipse();
  loop[2] = Segment({0, 0, 0}, {2, 0.001, 0}, {0, 0}, {2, 0.001});
  ComPtr<DMSolidContainer> solid = BuildSolid({PlaneFace({loop})});
  ComPtr<DMFaceTopology> face = SolidFaces(*FirstSolid(*solid.get()).get()).at(0);
  ComPtr<DMLoopTopology> kernel_loop = FaceLoops(*face.get()).at(0);
  EXPECT_NEAR(LoopLargestGap(kernel_loop.get()), 0.001, 1e-12);
  const auto edges = LoopEdges(*kernel_loop.get());
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_FALSE(IsTransferableCurve(edges[0].get()));  // the ellipse
  EXPECT_TRUE(IsTransferableCurve(edges[1].get()));
  EXPECT_FALSE(IsTinyEdge(edges[1].get(), 0.5));
  EXPECT_TRUE(IsTinyEdge(edges[1].get(), 1.5));
}

TEST_F(SurfaceTransferTest, ContainerWithoutSolidEndsAtOnce) {
  BySurfaces(NoSolid());
  EXPECT_TRUE(Body().surfaces.empty());
  EXPECT_FALSE(Body().finished);
  EXPECT_TRUE(host_->journal().LinesOf("HostBody.FinishBody").empty());
}

TEST_F(SurfaceTransferTest, MissingDocumentOrContainerRaisesPointerError) {
  ComPtr<DMSolidContainer> solid = BuildSolid({PlaneFace({Square()})});
  EXPECT_EQ(Raised([&] { TransferBodyBySurfaces(host_->Application(), nullptr, solid.get(), 1e-4, false); }),
            E_POINTER);
  EXPECT_EQ(Raised([&] { TransferBodyBySurfaces(host_->Application(), part_.get(), nullptr, 1e-4, false); }),
            E_POINTER);
}

TEST_F(SurfaceTransferTest, CoedgeWithoutBSpline2DCurveIsRefused) {
  std::vector<TestCoedge> loop = Square();
  loop[0].curve2 = Line2({0, 0}, {1, 0});
  ComPtr<DMSolidContainer> solid = BuildSolid({PlaneFace({loop})});
  EXPECT_EQ(Raised([&] { BySurfaces(solid, true); }), E_INVALIDARG);
}

// A face one of whose loops the host refuses (E_INVALIDARG: one it cannot
// trim by) is left out of the host's body, and the faces after it are made
// and the body finished (the import ended on the refusal before). Returns
// the messages the transfer wrote.
std::string TransferRefusingTheFirstLoop(host::CadHost& host, const std::function<void()>& transfer) {
  std::FILE* messages = std::tmpfile();
  if (!messages) return "no messages";
  set_message_stream(messages);
  host.journal().Refuse("HostSurface.AddTrimmingLoop", E_INVALIDARG, 0, 1);
  transfer();
  set_message_stream(nullptr);
  std::rewind(messages);
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), messages));
  std::fclose(messages);
  EXPECT_EQ(host.journal().LinesOf("HostSurface.AddTrimmingLoop").size(), 2u);
  EXPECT_EQ(host.journal().LinesOf("HostBody.CreateFace").size(), 1u);
  EXPECT_EQ(host.journal().LinesOf("HostBody.FinishBody").size(), 1u);
  return text;
}

// Such a face is named in the messages and counted in the model's outcome;
// one the model writer named already as bounding nothing on its surface
// (and counted) is not named or counted again. Any other failure of the
// call still travels out.
TEST_F(SurfaceTransferTest, AFaceWhoseLoopTheHostRefusesIsLeftOutAndCountedOnce) {
  const auto transfer = [&] { BySurfaces(BuildSolid({PlaneFace({HalfDisc()}), PlaneFace({Square()})})); };
  catia::clear_writer_left_out();
  const std::string named = TransferRefusingTheFirstLoop(*host_, transfer);
  EXPECT_EQ(catia::writer_left_out(), 1);
  EXPECT_NE(named.find(catia::kLeftOutMark), std::string::npos) << named;
  catia::clear_writer_left_out();
  host_->journal().Refuse("HostSurface.AddTrimmingLoop", E_FAIL, 0, 1);
  EXPECT_EQ(Raised([&] { BySurfaces(BuildSolid({PlaneFace({Square()})})); }), E_FAIL);
}

TEST_F(SurfaceTransferTest, AFaceTheWriterLeftOutOfTheDrawingIsNotCountedAgain) {
  const auto transfer = [&] { BySurfaces(BuildSolid({PlaneFace({HalfDisc()}), PlaneFace({Square()})})); };
  catia::clear_writer_left_out();
  catia::note_undrawn_face(-1);  // the faces here carry no CATIA number
  const std::string text = TransferRefusingTheFirstLoop(*host_, transfer);
  EXPECT_EQ(catia::writer_left_out(), 0);
  EXPECT_EQ(text.find(catia::kLeftOutMark), std::string::npos) << text;
  catia::clear_writer_left_out();
}

TEST_F(SurfaceTransferTest, HostRefusalTravelsOut) {
  host_->journal().Refuse("HostBody.CreatePlanarSurface", E_FAIL);
  ComPtr<DMSolidContainer> solid = BuildSolid({PlaneFace({Square()})});
  try {
    BySurfaces(solid);
    ADD_FAILURE() << "nothing raised";
  } catch (const KernelCallError& e) {
    EXPECT_EQ(e.hr(), E_FAIL);
    EXPECT_EQ(e.iid(), IidOf<HostBody>());
  }
}

}  // namespace
}  // namespace ov::transfer_test
