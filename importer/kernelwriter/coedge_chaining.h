#pragma once
// The passes over a finished loop that look only at where its edges start and
// end: the loop's junction tolerance, a half-edge's sense from its 2D curve,
// the walk that makes the half-edges follow each other end to start, and the
// closure check. Plain data: the kernel writer gathers the positions once per
// loop through the D&M interfaces and passes the senses back.
//
// Shorthand: S and E are the positions of an edge's start and end vertex; a
// half-edge runs from S to E with sense +1 (not reversed) and from E to S with
// sense -1. P is where the previous half-edge of a walk ends; t a tolerance.
#include <span>

#include "kernel/geo_vector.h"

namespace ov {

struct ChainCoedge {
  GeoVector3 start;  // S
  GeoVector3 end;    // E
  bool reversed = false;
  // Set when a pass chose this half-edge's sense; the kernel half-edge then
  // gets it (reversed: -1, else +1).
  bool sense_set = false;
};

// Where the half-edge begins and ends as it runs: S and E, swapped when reversed.
GeoVector3 RunStart(const ChainCoedge& coedge);
GeoVector3 RunEnd(const ChainCoedge& coedge);

// 1e-6 for an empty loop. Otherwise, over each pair of neighbouring
// half-edges (the last one's neighbour is the first), the smallest of the four
// distances between an end of the first one's edge and an end of the
// second's; the largest of those, at least 1e-6, plus 1e-6.
double ComputeLoopTolerance(std::span<const ChainCoedge> loop);

// The tolerance the loop passes work with: the loop tolerance when it is at
// most 0.001, else the floor; never below the floor.
double PassTolerance(double loop_tolerance, double floor);

// -1 when the 2D curve starts nearer E than S and ends nearer S than E
// (P0 and P1 its ends placed on the surface), else +1.
int SenseFromPCurve(const GeoVector3& p0, const GeoVector3& p1, const GeoVector3& s, const GeoVector3& e);

// Keeps the first half-edge's sense and gives each following one the sense
// that starts it where the previous one ended (within t). When a junction
// does not meet, the first half-edge is turned and the walk runs once more;
// the senses set before a second failure stay. True when a walk completed.
bool ChainCoedgeSenses(std::span<ChainCoedge> loop, double t);
// The walk alone, from the first half-edge as it is.
bool ChainCoedgeSensesFromFirst(std::span<ChainCoedge> loop, double t);

// True when every half-edge ends within t of where the next one starts, the
// last one's next being the first (distances strictly below t).
bool LoopClosesWithin(std::span<const ChainCoedge> loop, double t);

// Turns every half-edge (and marks its sense set).
void TurnLoop(std::span<ChainCoedge> loop);

}  // namespace ov
