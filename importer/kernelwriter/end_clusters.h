#pragma once
// The end points of a body's edges gathered into the points their vertices
// stand at. Ends of different edges lying within the vertex tolerance of each
// other are gathered, nearest first, as long as a gathering stays narrower
// than the tolerance and does not take both ends of an edge that must keep
// them apart: a face narrower than the tolerance (a thin chamfer) keeps its
// corners, and no end is moved farther than the tolerance, however many ends
// lie within it of one another.
#include <cstddef>
#include <vector>

#include "kernel/geo_vector.h"

namespace ov {

// Where each edge lies: its face's number and its loop's, the edges of one
// loop given one after another in the loop's order; a loop's number is its
// run's.
struct EdgeLoops {
  std::vector<std::size_t> face, loop;
  std::vector<std::vector<std::size_t>> runs;
  // Per run, whether its loop is a hole in its face (not the face's outer
  // loop); none given: no run is known to be one.
  std::vector<bool> holes;
};

class EndClusters {
 public:
  // ends[2k] and ends[2k + 1] are the start and end of edge k; apart[k] says
  // that edge k's ends are two corners (a short edge, not one closed on
  // itself), which share a vertex only where they are one point. inward[k],
  // where given and not zero, is the unit way from edge k into its face,
  // square to the edge: the ends of two edges that run side by side over
  // more than the tolerance with their faces on the same side of them (the
  // two large faces of a plate thinner than the tolerance, along its narrow
  // face) are not gathered unless they are one point, as the copies of one
  // edge, whose faces lie on either side of it, are. Where `loops` places
  // the edges, neither are two corners of one face that are apart along
  // its boundary: two of its edges running side by side with the face
  // between them (the long sides of a face narrower than the tolerance), or
  // two corners one way round the loop from each other over short edges
  // only (a narrow side cut into pieces), which would fold the loop; nor an
  // end with one across a face narrower than the tolerance from it; nor two
  // ends that stand at different corners of a face smaller than the
  // tolerance that sides longer than it come in at (a thin pin's disc),
  // which would pinch the disc and twist the pin's sides round it, nor two
  // ends of edges that run along the pin's side to different corners of
  // one disc, long ones or pieces of a seam cut shorter than the tolerance
  // square to the disc (cuts in seams across a pin, or a hole as narrow
  // through a plate thicker than the tolerance, from each other); and no gathering
  // turns an edge of a loop with long edges round. A hole in a
  // face wider than the tolerance (loops.holes) keeps its corners however
  // narrow it is, each gathering only the ends nearer it than the hole's
  // other corners and, where its corners lie on one circle, none that lies
  // off the circle's plane by more than half its way (the other face's rim
  // of a plate as thin); nor, where the hole through the plate's other face
  // has its corners on a parallel circle about the same axis (a plate
  // thinner than the tolerance, the hole of any width), any end nearer that
  // circle's plane than its own (that face's hole or the side's rim there,
  // however far along the rim). Else the ends round a face smaller than the
  // tolerance that no long side comes in at (the side of a hole as narrow
  // through a plate as thin) gather as they always did, its corners kept
  // apart by its short edges alone.
  // Where a loop's corners, four or more, lie on one circle narrower than
  // twice the tolerance (a thin pin's disc), an end of another face that
  // lies on that circle too is another place on the rim, not a copy of the
  // loop's corner beside it, and is not gathered with it.
  EndClusters(const std::vector<GeoVector3>& ends, const std::vector<bool>& apart, double tolerance,
              const std::vector<GeoVector3>& inward = {}, const EdgeLoops& loops = {});

  // The first end, in the order given, of the gathering that holds `end`.
  std::size_t FirstOf(std::size_t end) const { return first_[end]; }

 private:
  std::vector<std::size_t> first_;
};

// Two ends of one edge closer than this fraction of the tolerance are one
// point (a degenerate edge, as at a cone's apex).
inline constexpr double kOnePointFraction = 1e-6;
// Nor are ends ever told apart closer than this share of the farthest
// coordinate among them: the copies of one point that a part placed far
// from the origin (a kilometre part) gives through its placements differ
// by their round-off, which there passes the share of the tolerance.
inline constexpr double kRoundOffShare = 1e-11;

}  // namespace ov
