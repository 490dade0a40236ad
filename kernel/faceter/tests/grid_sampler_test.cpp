#include "grid_sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/com_error.h"
#include "testing/surface_fakes.h"

namespace ov::faceter {
namespace {

using namespace ov::faceter::testing;

GeoBox2 Box(double u0, double v0, double u1, double v1) { return GeoBox2::FromPoints({u0, v0}, {u1, v1}); }

std::vector<double> Lines(const GridSampler& sampler, GridDirection d) {
  std::vector<double> values;
  for (int k = 0; k <= sampler.IntervalCount(d); ++k) values.push_back(sampler.Value(d, k));
  return values;
}

// Each grid line of direction d lies on a slot of the raster.
void ExpectOnRaster(const GridSampler& sampler, GridDirection d, double low, double high) {
  for (double value : Lines(sampler, d)) {
    const double slot = (value - low) / (high - low) * sampler.Slots(d);
    EXPECT_NEAR(slot, std::round(slot), 1e-9) << value;
  }
}

TEST(GridSamplerTest, PlaneGetsNoIsoSamplesAndOneCell) {
  auto plane = MakePlane();
  const GridSampler sampler(*plane.get(), Box(0, 0, 2, 3), 1, 0.0, kTurningLimit);
  EXPECT_EQ(plane->pointCalls, 0);
  EXPECT_EQ(Lines(sampler, kGridU), (std::vector<double>{0, 2}));
  EXPECT_EQ(Lines(sampler, kGridV), (std::vector<double>{0, 3}));
}

TEST(GridSamplerTest, OneCellGridsFallBackToUniformGridsByLoopCount) {
  struct Case {
    USHORT loops;
    std::vector<double> lines;  // on the box [0, 48], so values are slot numbers
  };
  const std::vector<double> ten{0, 4, 9, 14, 19, 24, 28, 33, 38, 43, 48};
  const Case cases[] = {
      {1, {0, 48}},
      {3, {0, 48}},
      {4, {0, 24, 48}},
      {15, {0, 24, 48}},
      {16, {0, 12, 24, 36, 48}},
      {63, {0, 12, 24, 36, 48}},
      {64, ten},
      {500, ten},
  };
  auto plane = MakePlane();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    const GridSampler sampler(*plane.get(), Box(0, 0, 48, 48), c.loops, 0.01, kTurningLimit);
    EXPECT_EQ(Lines(sampler, kGridU), c.lines);
    EXPECT_EQ(Lines(sampler, kGridV), c.lines);
    for (int i = 1; i <= sampler.Nu(); ++i)
      for (int j = 1; j <= sampler.Nv(); ++j) EXPECT_EQ(sampler.CellFlag(i, j), 0);
  }
}

// The rulings (fixed u) are straight and mark nothing; the circles (fixed v)
// mark u slots. Many loops do not bring the uniform grid back.
TEST(GridSamplerTest, CylinderIsSampledAcrossItsRulingsOnly) {
  auto cylinder = MakeCylinder();
  const GridSampler sampler(*cylinder.get(), Box(0, 0, kPi, 1), 100, 1e-3, kTurningLimit);
  EXPECT_EQ(sampler.Nv(), 1);
  EXPECT_GT(sampler.Nu(), 4);
  EXPECT_NE(sampler.Nu(), 10);
  ExpectOnRaster(sampler, kGridU, 0, kPi);
}

// Flat for u below 0.5, a parabola above: the lines crowd where it bends.
TEST(GridSamplerTest, CurvedSurfaceIsSampledDenserWhereItBends) {
  auto bent = ComObject<FakeSurface>::Create(
      [](const GeoVector2& uv) {
        const double s = std::max(uv.x - 0.5, 0.0);
        return GeoVector3{uv.x, uv.y, 4 * s * s};
      },
      IID_DMBSplineSurfaceData);
  const GridSampler sampler(*bent.get(), Box(0, 0, 1, 1), 1, 1e-3, kTurningLimit);
  std::vector<double> flatPart, bentPart;
  for (double u : Lines(sampler, kGridU)) (u <= 0.5 ? flatPart : bentPart).push_back(u);
  EXPECT_EQ(flatPart, (std::vector<double>{0, 0.5}));
  EXPECT_GE(bentPart.size(), 8u);
  EXPECT_EQ(sampler.Nv(), 1);
}

// Tolerance 0 on a surface curved both ways marks every slot of the fine
// raster: it bounds the grid at 96 intervals each way, and the deviation it
// reaches is what it reports.
TEST(GridSamplerTest, ZeroToleranceOnATorusReachesTheGridLimit) {
  auto torus = ComObject<FakeSurface>::Create(TorusPoint, IID_DMTorusData);
  const GridSampler sampler(*torus.get(), Box(0, 0, 2 * kPi, 2 * kPi), 1, 0.0, kTurningLimit);
  EXPECT_EQ(sampler.Nu(), GridSampler::kFineSlots);
  EXPECT_EQ(sampler.Nv(), GridSampler::kFineSlots);
  ExpectOnRaster(sampler, kGridU, 0, 2 * kPi);
  ExpectOnRaster(sampler, kGridV, 0, 2 * kPi);
  // The outer circle of radius 3 in 96 chords.
  EXPECT_NEAR(sampler.DeviationReached(), 3.0 * (1.0 - std::cos(kPi / 96)), 1e-9);
}

// A full circle at 1e-3 needs 70 intervals: 48 slots would leave 2.1e-3.
// The grid meets the tolerance, and reports what it reached.
TEST(GridSamplerTest, AFullCylinderMeetsATightTolerance) {
  auto cylinder = MakeCylinder();
  const GridSampler sampler(*cylinder.get(), Box(0, 0, 2 * kPi, 1), 1, 1e-3, kTurningLimit);
  EXPECT_EQ(sampler.Slots(kGridU), GridSampler::kFineSlots);
  EXPECT_EQ(sampler.Slots(kGridV), GridSampler::kSlots);
  double widest = 0.0;
  for (int k = 0; k < sampler.Nu(); ++k)
    widest = std::max(widest, sampler.Value(kGridU, k + 1) - sampler.Value(kGridU, k));
  EXPECT_LE(1.0 - std::cos(widest / 2), 1e-3) << "the widest interval's chord";
  EXPECT_LE(sampler.DeviationReached(), 1e-3);
  EXPECT_NEAR(sampler.DeviationReached(), 1.0 - std::cos(widest / 2), 1e-12);
}

// A box without extent in v puts every iso sample's v slot at 0 / 0: it must
// mark nothing rather than a slot outside the raster.
TEST(GridSamplerTest, BoxWithoutExtentMarksNothingOutsideTheRaster) {
  auto cylinder = MakeCylinder();
  const GridSampler sampler(*cylinder.get(), Box(0, 0.5, kPi, 0.5), 1, 1e-3, kTurningLimit);
  EXPECT_EQ(sampler.Nv(), 1);
  EXPECT_GT(sampler.Nu(), 1);
}

TEST(GridSamplerTest, NodesAndCellCentresComeFromTheGridLines) {
  auto plane = MakePlane();
  const GridSampler sampler(*plane.get(), Box(0, 0, 48, 48), 64, 0.01, kTurningLimit);
  const GeoVector2 node = GridNodeUV(sampler, 2, 3);
  EXPECT_EQ(node.x, 9.0);
  EXPECT_EQ(node.y, 14.0);
  const GeoVector2 centre = GridCellCentreUV(sampler, 2, 3);
  EXPECT_EQ(centre.x, 11.5);
  EXPECT_EQ(centre.y, 16.5);
}

TEST(GridSamplerTest, CellFlagsAreKeptPerCellOfTheRaster) {
  auto plane = MakePlane();
  GridSampler sampler(*plane.get(), Box(0, 0, 48, 48), 64, 0.01, kTurningLimit);
  sampler.CellFlag(10, 1) = 1;
  EXPECT_EQ(sampler.CellFlag(1, 10), 0);
  sampler.ClearCellFlags();
  EXPECT_EQ(sampler.CellFlag(10, 1), 0);
  EXPECT_THROW(sampler.CellFlag(0, 1), std::out_of_range);
  EXPECT_THROW(sampler.CellFlag(1, 49), std::out_of_range);
}

TEST(GridSamplerTest, FailingSurfaceCallsPassTheirResultThrough) {
  struct Case {
    const char* name;
    std::function<void(FakeSurface&)> breakIt;
    HRESULT expected;
  };
  const Case cases[] = {
      {"kind", [](FakeSurface& s) { s.kindResult = E_NOTIMPL; }, E_NOTIMPL},
      {"points", [](FakeSurface& s) { s.pointsResult = E_OUTOFMEMORY; }, E_OUTOFMEMORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cylinder = MakeCylinder();
    c.breakIt(*cylinder.get());
    try {
      const GridSampler sampler(*cylinder.get(), Box(0, 0, kPi, 1), 1, 1e-3, kTurningLimit);
      ADD_FAILURE() << "no failure raised";
    } catch (const ComError& e) {
      EXPECT_EQ(e.hr(), c.expected);
    }
  }
}

}  // namespace
}  // namespace ov::faceter
