#pragma once
// The grid sampler: the rectilinear grid laid over a face's parameter box.
// Six iso lines of the surface are subdivided like a boundary (the middle and
// both sides of the box, in each direction) and the grid lines go where their
// chords end, on a raster of slots per direction: dense where the surface
// bends, one interval where it is flat. The raster has 48 slots, or 96 in a
// direction where some chord is shorter than a 48th of the box: a line moves
// down to its slot, so coarser slots would widen such chords beyond the
// tolerance (a full circle at 1e-3 needs 70 intervals). 96 bounds the grid
// within the 16-bit indices; where that is too coarse, the deviation the grid
// reaches on the sampled iso lines is measured and reported.
//
// Shorthand: nu, nv are the interval counts; node (i, j), 0 <= i <= nu,
// 0 <= j <= nv, is (u-values[i], v-values[j]); cell (i, j), 1 <= i <= nu,
// 1 <= j <= nv, lies between nodes (i-1, j-1) and (i, j).
#include <array>
#include <vector>

#include "kernel/boundary_discretisation.h"
#include "kernel/dm_eval.h"
#include "kernel/geo_box.h"
#include "kernel/geo_vector.h"
#include "platform/wintypes.h"

namespace ov::faceter {

enum GridDirection : int { kGridU = 0, kGridV = 1 };

class GridSampler {
 public:
  static constexpr int kSlots = 48;      // slot k stands for low + k (high - low) / slots, k = 0 .. slots
  static constexpr int kFineSlots = 96;  // the raster of a direction with short chords

  // Samples the surface over box (its minimum corner is the low side) and
  // places the grid lines. loopCount picks the uniform grid a face gets when
  // sampling leaves one interval in both directions. A failing GetTypeIID or
  // surface evaluation is raised as ComError.
  GridSampler(DMSurfaceEval& surface, const GeoBox2& box, USHORT loopCount, double interiorTolerance,
              double turningLimit);

  // ---- The grid ----
  USHORT IntervalCount(GridDirection d) const { return counts_[d]; }
  USHORT Nu() const { return counts_[kGridU]; }
  USHORT Nv() const { return counts_[kGridV]; }
  // Grid line k of direction d, 0 <= k <= IntervalCount(d).
  double Value(GridDirection d, int k) const { return values_[d].at(static_cast<std::size_t>(k)); }
  GeoVector2 Low() const { return low_; }
  GeoVector2 High() const { return high_; }
  // The PREC_CORPS the grid was sampled with.
  double InteriorTolerance() const { return interiorTolerance_; }
  // The raster of direction d: kSlots or kFineSlots.
  int Slots(GridDirection d) const { return slots_[d]; }
  // The largest distance in space, at the middle of a grid interval, between
  // a sampled iso line and its chord between grid lines (0 on a plane).
  double DeviationReached() const { return deviationReached_; }

  // ---- Cell flags (cells crossed by the boundary) ----
  BYTE& CellFlag(int i, int j) { return flags_.at(CellIndex(i, j)); }
  BYTE CellFlag(int i, int j) const { return flags_.at(CellIndex(i, j)); }
  void ClearCellFlags();

 private:
  // The slots the chord ends of the iso lines along one direction mark, on
  // either raster (which one is known only once every end is), and the
  // shortest chord, as fractions of the box. Flags, not the ends themselves:
  // a face's sampling needs no list of them.
  struct Samples {
    std::array<bool, kSlots + 1> coarse{};
    std::array<bool, kFineSlots + 1> fine{};
    double shortest = 1.0;

    void Mark(double end);
  };

  std::size_t CellIndex(int i, int j) const;
  double Low(GridDirection d) const { return d == kGridU ? low_.x : low_.y; }
  double High(GridDirection d) const { return d == kGridU ? high_.x : high_.y; }
  double SlotValue(GridDirection d, int slot) const;
  void SampleIsoLines(DMSurfaceEval& surface, double turningLimit, std::array<Samples, 2>& samples) const;
  void PlaceLines(GridDirection d, const Samples& samples);
  void ApplyUniformFallback(USHORT loopCount);
  void MeasureDeviation(DMSurfaceEval& surface);

  std::array<USHORT, 2> counts_{1, 1};
  std::array<int, 2> slots_{kSlots, kSlots};
  std::array<std::vector<double>, 2> values_;
  std::vector<BYTE> flags_;
  GeoVector2 low_;
  GeoVector2 high_;
  double interiorTolerance_;
  double deviationReached_ = 0.0;
};

// Subdivides the iso line from uvA to uvB (a straight (u, v) segment) into
// samples: no curve, no periods, deviation interiorTolerance, length floor
// 1e-7, parameters 0 and 1. A failing evaluation is raised as ComError.
void SampleIsoCurves(SegmentList2& samples, DMSurfaceEval& surface, const GeoVector2& uvA, const GeoVector2& uvB,
                     double interiorTolerance, double turningLimit);

// Node (i, j).
GeoVector2 GridNodeUV(const GridSampler& sampler, int i, int j);
// The centre of cell (i + 1, j + 1): the midpoint of nodes (i, j) and (i + 1, j + 1).
GeoVector2 GridCellCentreUV(const GridSampler& sampler, int i, int j);

}  // namespace ov::faceter
