#pragma once
// Models whose faces lie on patch grids with boundary arcs that cross
// patches: each side of such a face is one boundary arc (type 249) of several
// pieces, one per patch it runs along, each piece in its patch's local
// parameters with its own patch indices (pu, pv), stored in the order the
// boundary runs. Going round a face counter-clockwise, two sides run with the
// patch index and two against it.
//
//   crossing_sheet_1x2  a free face over a 1 x 2 grid (sides of 1 and 2 pieces)
//   crossing_vault_2x2  a solid whose curved top is one face over a 2 x 2 grid
//   crossing_vault_3x2  the same over a 3 x 2 grid (sides of 3 and 2 pieces)
//
// Each arc's 3D curve is a spline of as many arcs as it has pieces, each the
// surface along its piece. The vault's walls are planes whose top sides are
// the top's boundary curves; the top is its solid's first face.
#include <functional>
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"

namespace ov::catia_testing {

std::vector<std::string> CrossingArcModelNames();

// A free face over an nu x nv grid, as crossing_sheet_1x2 is, named
// crossing_sheet_NUxNV. change, when given, may alter each side's (u, v)
// curve and its 3D spline (one arc a piece) before they are written; the
// sides are numbered 0-3 counter-clockwise from the one along u at v = 0.
// Its shape is then the change's to know.
using SideChange = std::function<void(int side, SplineSpec& pcurve, SplineSpec& space)>;
AcceptanceModel MakeCrossingSheet(int nu, int nv, const SideChange& change = {});
// The same for the vault's top (crossing_vault_NUxNV); its walls stay as
// they are.
AcceptanceModel MakeCrossingVault(int nu, int nv, const SideChange& change = {});
// Throws std::invalid_argument for a name not listed above.
AcceptanceModel MakeCrossingArcModel(const std::string& name);

}  // namespace ov::catia_testing
