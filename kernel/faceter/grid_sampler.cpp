#include "grid_sampler.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

#include "platform/com_error.h"

namespace ov::faceter {

namespace {

double Coordinate(const GeoVector2& uv, GridDirection d) { return d == kGridU ? uv.x : uv.y; }

GeoVector2 Point(GridDirection d, double along, double across) {
  return d == kGridU ? GeoVector2{along, across} : GeoVector2{across, along};
}

// The interval count of the uniform grid of a face with loopCount loops; 1
// leaves the sampled grid as it is.
int UniformIntervals(USHORT loopCount) {
  if (loopCount < 4) return 1;
  if (loopCount <= 15) return 2;
  if (loopCount <= 63) return 4;
  return 10;
}

}  // namespace

GridSampler::GridSampler(DMSurfaceEval& surface, const GeoBox2& box, USHORT loopCount, double interiorTolerance,
                         double turningLimit)
    : low_(box.Min()), high_(box.Max()), interiorTolerance_(interiorTolerance) {
  std::array<Samples, 2> samples{};
  GUID kind{};
  RaiseIfFailed(surface.GetTypeIID(&kind));
  // A plane is flat everywhere: one interval per direction says it all.
  const bool flat = kind == IID_DMPlaneData;
  if (!flat) SampleIsoLines(surface, turningLimit, samples);

  PlaceLines(kGridU, samples[kGridU]);
  PlaceLines(kGridV, samples[kGridV]);
  if (counts_[kGridU] == 1 && counts_[kGridV] == 1) ApplyUniformFallback(loopCount);
  ClearCellFlags();
  if (!flat) MeasureDeviation(surface);
}

void GridSampler::ClearCellFlags() { flags_.assign(static_cast<std::size_t>(counts_[kGridU]) * counts_[kGridV], 0); }

std::size_t GridSampler::CellIndex(int i, int j) const {
  if (i < 1 || i > counts_[kGridU] || j < 1 || j > counts_[kGridV]) throw std::out_of_range("grid cell index");
  return static_cast<std::size_t>((i - 1) * counts_[kGridV] + (j - 1));
}

double GridSampler::SlotValue(GridDirection d, int slot) const {
  return Low(d) + (High(d) - Low(d)) * slot / slots_[d];
}

// The iso lines at the low side, the middle and the high side of each
// direction: those of fixed u give v samples, those of fixed v u samples.
void GridSampler::SampleIsoLines(DMSurfaceEval& surface, double turningLimit, std::array<Samples, 2>& out) const {
  SegmentList2 samples;
  for (GridDirection fixed : {kGridU, kGridV}) {
    const GridDirection varying = fixed == kGridU ? kGridV : kGridU;
    const double lo = Low(fixed);
    const double hi = High(fixed);
    const double from = Low(varying);
    const double range = High(varying) - from;
    for (double value : {lo, (lo + hi) / 2.0, hi}) {
      samples.Reset();
      SampleIsoCurves(samples, surface, Point(fixed, value, Low(varying)), Point(fixed, value, High(varying)),
                      interiorTolerance_, turningLimit);
      for (const auto& chord : samples.Records()) {
        const double a = (Coordinate(chord.p0, varying) - from) / range;
        const double b = (Coordinate(chord.p1, varying) - from) / range;
        out[varying].Mark(b);
        if (std::abs(b - a) < out[varying].shortest) out[varying].shortest = std::abs(b - a);
      }
    }
  }
}

// Each chord end marks its slot; a box of no extent (or a NaN) points
// outside the raster and marks nothing.
void GridSampler::Samples::Mark(double end) {
  const auto mark = [end](auto& marks) {
    const int slots = static_cast<int>(marks.size()) - 1;
    const double slot = std::trunc(end * slots);
    if (slot >= 0.0 && slot <= slots) marks[static_cast<std::size_t>(slot)] = true;
  };
  mark(coarse);
  mark(fine);
}

// The lines at the marked slots, the box's sides always among them.
void GridSampler::PlaceLines(GridDirection d, const Samples& samples) {
  const bool fine = samples.shortest < 1.0 / kSlots;
  const int slots = fine ? kFineSlots : kSlots;
  slots_[d] = slots;
  const std::span<const bool> marks =
      fine ? std::span<const bool>(samples.fine) : std::span<const bool>(samples.coarse);
  auto& values = values_[d];
  values.clear();
  values.reserve(1 + static_cast<std::size_t>(std::count(marks.begin() + 1, marks.end() - 1, true)) + 1);
  values.push_back(Low(d));
  for (int slot = 1; slot <= slots; ++slot)
    if (slot == slots || marks[static_cast<std::size_t>(slot)]) values.push_back(SlotValue(d, slot));
  counts_[d] = static_cast<USHORT>(values.size() - 1);
}

// Faces with many loops still get a few cells, so that the cell triangulation
// does not have to take all their holes in one piece. The lines stay on the
// raster: with 10 intervals they are the slots 4, 9, 14 ... 43, 48.
void GridSampler::ApplyUniformFallback(USHORT loopCount) {
  const int m = UniformIntervals(loopCount);
  if (m == 1) return;
  for (GridDirection d : {kGridU, kGridV}) {
    values_[d].resize(static_cast<std::size_t>(m) + 1);
    for (int j = 1; j <= m; ++j) values_[d][static_cast<std::size_t>(j)] = SlotValue(d, slots_[d] * j / m);
    counts_[d] = static_cast<USHORT>(m);
  }
}

// On each sampled iso line, each grid interval's chord against the surface
// point at the interval's middle. The points of two intervals (each one's
// end and middle) are asked in one call: the surface answers each point of
// a batch as it answers it alone, and four are few enough for it to take
// them as given.
void GridSampler::MeasureDeviation(DMSurfaceEval& surface) {
  constexpr int kIntervalsPerCall = 2;
  double worst = 0.0;
  for (GridDirection fixed : {kGridU, kGridV}) {
    const GridDirection varying = fixed == kGridU ? kGridV : kGridU;
    const double lo = Low(fixed);
    const double hi = High(fixed);
    for (double value : {lo, (lo + hi) / 2.0, hi}) {
      GeoVector3 previous = SurfacePointAt(surface, Point(fixed, value, Value(varying, 0)));
      for (int first = 1; first <= counts_[varying]; first += kIntervalsPerCall) {
        const int count = std::min(kIntervalsPerCall, counts_[varying] - first + 1);
        double uv[4 * kIntervalsPerCall], xyz[6 * kIntervalsPerCall];
        for (int n = 0; n < count; ++n) {
          const double a = Value(varying, first + n - 1), b = Value(varying, first + n);
          const GeoVector2 ends[2] = {Point(fixed, value, b), Point(fixed, value, (a + b) / 2.0)};
          for (int e = 0; e < 2; ++e) uv[4 * n + 2 * e] = ends[e].x, uv[4 * n + 2 * e + 1] = ends[e].y;
        }
        RaiseIfFailed(surface.ParamsToPoints(static_cast<ULONG>(2 * count), uv, xyz));
        for (int n = 0; n < count; ++n) {
          const double* const p = xyz + 6 * n;
          const GeoVector3 next{p[0], p[1], p[2]}, middle{p[3], p[4], p[5]};
          const GeoVector3 chordMiddle{(previous.x + next.x) / 2.0, (previous.y + next.y) / 2.0,
                                       (previous.z + next.z) / 2.0};
          const double deviation = Length3(Sub3(middle, chordMiddle));
          if (deviation > worst) worst = deviation;
          previous = next;
        }
      }
    }
  }
  deviationReached_ = worst;
}

void SampleIsoCurves(SegmentList2& samples, DMSurfaceEval& surface, const GeoVector2& uvA, const GeoVector2& uvB,
                     double interiorTolerance, double turningLimit) {
  SurfaceSubdivision how;
  how.surface = &surface;
  how.tolerances = {interiorTolerance, turningLimit, kLengthFloor};
  how.floorShareOfSize = kFloorShareOfSize;
  const SpanEnd a{uvA, SurfacePointAt(surface, uvA), 0.0};
  const SpanEnd b{uvB, SurfacePointAt(surface, uvB), 1.0};
  SubdivideCurveOnSurface(samples, how, a, b);
}

GeoVector2 GridNodeUV(const GridSampler& sampler, int i, int j) {
  return {sampler.Value(kGridU, i), sampler.Value(kGridV, j)};
}

GeoVector2 GridCellCentreUV(const GridSampler& sampler, int i, int j) {
  const GeoVector2 a = GridNodeUV(sampler, i, j);
  const GeoVector2 b = GridNodeUV(sampler, i + 1, j + 1);
  return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

}  // namespace ov::faceter
