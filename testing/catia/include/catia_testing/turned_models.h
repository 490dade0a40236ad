#pragma once
// Turned parts as a modeller writes them: the side is ONE face on a 1 x 4
// patch grid that covers the whole turn, bounded by its two rims and by no
// seam. Each rim is one boundary arc (type 249) of four pieces, one per
// patch, over a 3D spline (247) of four arcs; the bottom rim runs with the
// patch index at v = 0 (the face's first boundary), the top rim against it at
// v = 1. Each end disc is a plane face bounded by one arc of four pieces that
// starts where the rims start. Lengths in millimetres, the axis along z
// through (30, -20) from z = 10 up.
//
//   turned_cylinder  radius 20, height 50, the grid with section 51 of kind 7
//   turned_frustum   radius 30 at the bottom, 15 at the top, height 40,
//                    section 51 of kind 9
//   turned_barrel    radius 20 at both rims bulging to 26 half way up,
//                    height 50, a polynomial grid without section 51
//   turned_cone      radius 20 at the bottom closing at its apex 40 up,
//                    section 51 of kind 9: the side is bounded by its bottom
//                    rim alone (the grid's top side is the apex), and there
//                    is no top disc
//
// Besides those (not listed by TurnedModelNames):
//   turned_open_side  the cylinder without section 51 whose grid stops 0.3
//                     rad short of a whole turn: its rims do not close, so
//                     the side bounds nothing and cannot be drawn (the discs
//                     are whole); an import must say so.
//   turned_cylinder_whole_turn_arcs  the cylinder whose rims and discs'
//                     circles are each one boundary arc over a 3D arc record
//                     (248) trimmed round the whole turn, its two ends one
//                     point; its side is bounded by one loop, the rims joined
//                     up and down its seam at the grid's ends
//   turned_cylinder_quarter_arcs     each of them four boundary arcs, one a
//                     patch, over 3D arc records of a quarter turn
//   ..._from_axis     each arc record from angle 0 of its plane, whose
//                     origin lies 4 radii off the circle's centre: a whole
//                     turn's end then rounds onto its start, the two
//                     trimming points one point in every bit (elsewhere its
//                     round-off falls just short of the start)
//   ..._mirrored      the same solid in a detail placed by a DITTO that
//                     mirrors it (x to -x, then 100 along x)
//
// The rims and the discs' circles are the quarter-circle cubics of
// polynomials.h: the shapes' volumes and boxes are those of true circles to
// within their 2.7e-4 of the radius.
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"
#include "catia_testing/sense_models.h"

namespace ov::catia_testing {

std::vector<std::string> TurnedModelNames();
// The name of the cylinder of 3D arc records above: arcs 1 (whole turns) or
// 4 (quarters), mirrored or not, from its planes' axes or not.
std::string TurnedArcsModelName(int arcs, bool mirrored, bool from_axis = false);
// Throws std::invalid_argument for a name not listed above.
AcceptanceModel MakeTurnedModel(const std::string& name);
// The cylinder, frustum or barrel above whose side and discs say their side
// as asked (sense_models.h): a side whose U x V faces the axis is written on
// its grid with u and v exchanged (1 x 4 patches, the turn along v), its
// rims then running along v.
AcceptanceModel MakeSensedTurnedModel(const std::string& shape, const std::string& name, FaceSense side,
                                      FaceSense discs);

}  // namespace ov::catia_testing
