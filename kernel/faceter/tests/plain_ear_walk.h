#pragma once
// Ear cutting of one loop two ways, for holding the fast cutting to the plain
// walk it stands for: each pass of the walk tests the corners in turn from the
// cycle's head, each against every item of the cycle, cuts the first ear and
// restarts at its last corner, taking out the spikes it leaves by walking the
// whole cycle. The two must cut the same ears in the same order and leave the
// same cycle.
#include <array>
#include <optional>
#include <vector>

#include "mesh_records.h"

namespace ov::faceter::testing {

// The merge tolerance of both cuttings, the tessellator's.
inline constexpr double kEarWalkMerge = 1e-7;

struct EarCutting {
  std::vector<std::array<USHORT, 3>> ears;  // vertex numbers, in the order cut
  std::vector<USHORT> left;                 // the vertices of the cycle left, from its head
};

// The loops' points go through a fresh store, as the tessellator adds them:
// the first loop is the outer one, any further loop a hole. Holes are joined
// to the outer cycle first (JoinHoles) in both cuttings, and a hole that
// finds no bridge raises ComError from both.
using Loops = std::vector<std::vector<GeoVector2>>;
EarCutting CutByTriangulation(const Loops& loops);
EarCutting CutByPlainWalk(const Loops& loops);
inline EarCutting CutByTriangulation(const std::vector<GeoVector2>& loop) { return CutByTriangulation(Loops{loop}); }
inline EarCutting CutByPlainWalk(const std::vector<GeoVector2>& loop) { return CutByPlainWalk(Loops{loop}); }

// Both cuttings of the same loops, each nothing when a hole found no bridge.
struct BothCuttings {
  std::optional<EarCutting> triangulation, walk;
};
BothCuttings CutBothWays(const Loops& loops);

}  // namespace ov::faceter::testing
