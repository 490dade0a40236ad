#include "grid_sampler.h"

#include <cmath>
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
  std::array<SlotMarks, 2> marks{};
  for (SlotMarks& m : marks) m[0] = m[kSlots] = true;

  GUID kind{};
  RaiseIfFailed(surface.GetTypeIID(&kind));
  // A plane is flat everywhere: one interval per direction says it all.
  if (!(kind == IID_DMPlaneData)) SampleIsoLines(surface, turningLimit, marks);

  PlaceLines(kGridU, marks[kGridU]);
  PlaceLines(kGridV, marks[kGridV]);
  ClearCellFlags();
  if (counts_[kGridU] == 1 && counts_[kGridV] == 1) ApplyUniformFallback(loopCount);
}

void GridSampler::ClearCellFlags() { flags_.fill(0); }

std::size_t GridSampler::CellIndex(int i, int j) {
  if (i < 1 || i > kSlots || j < 1 || j > kSlots) throw std::out_of_range("grid cell index");
  return static_cast<std::size_t>((i - 1) * kSlots + (j - 1));
}

double GridSampler::SlotValue(GridDirection d, int slot) const { return Low(d) + (High(d) - Low(d)) * slot / kSlots; }

// The iso lines at the low side, the middle and the high side of each
// direction: those of fixed u mark v slots, those of fixed v mark u slots.
void GridSampler::SampleIsoLines(DMSurfaceEval& surface, double turningLimit, std::array<SlotMarks, 2>& marks) const {
  SegmentList2 samples;
  for (GridDirection fixed : {kGridU, kGridV}) {
    const GridDirection varying = fixed == kGridU ? kGridV : kGridU;
    const double lo = Low(fixed);
    const double hi = High(fixed);
    for (double value : {lo, (lo + hi) / 2.0, hi}) {
      samples.Reset();
      SampleIsoCurves(samples, surface, Point(fixed, value, Low(varying)), Point(fixed, value, High(varying)),
                      interiorTolerance_, turningLimit);
      MarkSlots(samples, varying, marks[varying]);
    }
  }
}

void GridSampler::MarkSlots(const SegmentList2& samples, GridDirection varying, SlotMarks& marks) const {
  const double lo = Low(varying);
  const double range = High(varying) - lo;
  for (const auto& chord : samples.Records()) {
    const double slot = std::trunc((Coordinate(chord.p1, varying) - lo) / range * kSlots);
    // Chord ends lie on the line, so the slot is in range; a box of no extent
    // (or a NaN) would point outside the raster and marks nothing.
    if (slot >= 0.0 && slot <= kSlots) marks[static_cast<std::size_t>(slot)] = true;
  }
}

void GridSampler::PlaceLines(GridDirection d, const SlotMarks& marks) {
  auto& values = values_[d];
  values[0] = Low(d);
  int count = 0;
  for (int slot = 1; slot <= kSlots; ++slot)
    if (marks[static_cast<std::size_t>(slot)]) values[static_cast<std::size_t>(++count)] = SlotValue(d, slot);
  counts_[d] = static_cast<USHORT>(count);
}

// Faces with many loops still get a few cells, so that the cell triangulation
// does not have to take all their holes in one piece. The lines stay on the
// raster: with 10 intervals they are the slots 4, 9, 14 ... 43, 48.
void GridSampler::ApplyUniformFallback(USHORT loopCount) {
  const int m = UniformIntervals(loopCount);
  if (m == 1) return;
  for (GridDirection d : {kGridU, kGridV}) {
    for (int j = 1; j <= m; ++j) values_[d][static_cast<std::size_t>(j)] = SlotValue(d, kSlots * j / m);
    counts_[d] = static_cast<USHORT>(m);
  }
  ClearCellFlags();
}

void SampleIsoCurves(SegmentList2& samples, DMSurfaceEval& surface, const GeoVector2& uvA, const GeoVector2& uvB,
                     double interiorTolerance, double turningLimit) {
  SurfaceSubdivision how;
  how.surface = &surface;
  how.tolerances = {interiorTolerance, turningLimit, kLengthFloor};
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
