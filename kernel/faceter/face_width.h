#pragma once
// How wide a face is across its narrow way, from its boundary points: a
// face's loops are laid so that no chord stands off its edge by more than a
// share of this, or a chord of one long side of a face narrower than its
// chords bulge (the side of a hole through a thin plate) would come nearer
// the other long side than its own, and the faces beside it could not be
// told apart where the drawing closes its seams.
#include <vector>

#include "kernel/dm_eval.h"
#include "shared_boundary.h"

namespace ov::faceter {

// A chord of a face's loop stands off its edge by this share of the face's
// narrow width at most...
inline constexpr double kNarrowWidthShare = 0.25;
// ...but is never asked to keep within less than this share of the deviation
// the edge's own size allows: a face a million times longer than wide would
// otherwise lay its long edges with more points than a face can hold.
inline constexpr double kLeastDeviationShare = 1e-3;

// The shorter of the two lines of the surface, one each way, across the
// middle of the loops' (u, v) box, each measured along a few spans; HUGE_VAL
// when the loops hold no point or the lengths are not numbers.
double NarrowWidthOf(DMSurfaceEval& surface, const std::vector<BoundaryLoop>& loops);

}  // namespace ov::faceter
