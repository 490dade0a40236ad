/*
 * Implements the header's passes on bare start and end positions: it measures a loop's largest
 * junction gap as its tolerance, clamps that into the tolerance the passes use, picks a
 * half-edge's sense from its 2D curve, walks the loop so each half-edge starts where the previous
 * one ended, and checks closure. Each sense change goes through SetReversed, which also marks the
 * sense as chosen.
 */
#include "coedge_chaining.h"

#include <algorithm>
#include <cstddef>

namespace ov {
namespace {

constexpr double kLoopToleranceFloor = 1e-6;
// Gaps above this are not trusted as the loop's own tolerance.
constexpr double kLargestLoopTolerance = 0.001;

double Distance3(const GeoVector3& a, const GeoVector3& b) { return Length3(Sub3(a, b)); }

void SetReversed(ChainCoedge& coedge, bool reversed) {
  coedge.reversed = reversed;
  coedge.sense_set = true;
}

}  // namespace

GeoVector3 RunStart(const ChainCoedge& coedge) { return coedge.reversed ? coedge.end : coedge.start; }
GeoVector3 RunEnd(const ChainCoedge& coedge) { return coedge.reversed ? coedge.start : coedge.end; }

double ComputeLoopTolerance(std::span<const ChainCoedge> loop) {
  if (loop.empty()) return kLoopToleranceFloor;
  double largest = 0.0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const ChainCoedge& a = loop[i];
    const ChainCoedge& b = loop[(i + 1) % loop.size()];
    const double nearest = std::min({Distance3(a.start, b.start), Distance3(a.start, b.end),
                                     Distance3(a.end, b.start), Distance3(a.end, b.end)});
    largest = std::max(largest, nearest);
  }
  // The floor is added even above it: a largest gap of 0.0005 gives 0.000501, and a loop whose
  // ends all meet exactly gives 2e-6.
  return std::max(largest, kLoopToleranceFloor) + kLoopToleranceFloor;
}

double PassTolerance(double loop_tolerance, double floor) {
  // With a floor of 0.0001, a loop tolerance of 0.002 gives 0.0001, while 0.0005 stays 0.0005.
  const double chosen = loop_tolerance <= kLargestLoopTolerance ? loop_tolerance : floor;
  return std::max(chosen, floor);
}

int SenseFromPCurve(const GeoVector3& p0, const GeoVector3& p1, const GeoVector3& s, const GeoVector3& e) {
  // Only when both ends point the other way is the sense -1; a curve with just one end nearer the
  // opposite vertex keeps +1.
  const bool starts_at_end = Distance3(p0, e) < Distance3(p0, s);
  const bool ends_at_start = Distance3(p1, s) < Distance3(p1, e);
  return starts_at_end && ends_at_start ? -1 : 1;
}

bool ChainCoedgeSensesFromFirst(std::span<ChainCoedge> loop, double t) {
  if (loop.empty()) return true;
  GeoVector3 previous_end = RunEnd(loop.front());
  for (std::size_t i = 1; i < loop.size(); ++i) {
    ChainCoedge& coedge = loop[i];
    // The start is tried first, so an edge whose two ends both lie within t of P is taken as not
    // reversed.
    if (Distance3(coedge.start, previous_end) < t) {
      SetReversed(coedge, false);
      previous_end = coedge.end;
    } else if (Distance3(coedge.end, previous_end) < t) {
      SetReversed(coedge, true);
      previous_end = coedge.start;
    } else {
      return false;
    }
  }
  return true;
}

bool ChainCoedgeSenses(std::span<ChainCoedge> loop, double t) {
  if (ChainCoedgeSensesFromFirst(loop, t)) return true;
  // Only the first half-edge is turned; the second walk sets every following sense afresh.
  SetReversed(loop.front(), !loop.front().reversed);
  return ChainCoedgeSensesFromFirst(loop, t);
}

bool LoopClosesWithin(std::span<const ChainCoedge> loop, double t) {
  double largest = 0.0;
  for (std::size_t i = 0; i < loop.size(); ++i)
    largest = std::max(largest, Distance3(RunEnd(loop[i]), RunStart(loop[(i + 1) % loop.size()])));
  return largest < t;
}

void TurnLoop(std::span<ChainCoedge> loop) {
  for (ChainCoedge& coedge : loop) SetReversed(coedge, !coedge.reversed);
}

}  // namespace ov
