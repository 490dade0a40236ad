#pragma once
// CATIA models of exactly known shape that stress what depends on a part's
// size and on boundaries that shrink to a point: the same box and cylinder
// from a micrometre to ten kilometres, and a cone that closes at its apex.
// Written in millimetres with the layouts of acceptance_models.h (faces on
// planes and on patch grids, boundary arcs with their own 3D curves), and
// described by the same AcceptanceModel.
//
//   const AcceptanceModel model = MakeSizeModel("box", 1e-6);  // 1 um
//   const AcceptanceModel cone = MakeApexConeModel();
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"

namespace ov::catia_testing {

// "box": a box of size x 0.8 size x 0.6 size; "cylinder": a cylinder of
// diameter and height `size`, its side one face over four patches. `size` in
// metres; the solid's corner lies at (size, -size, 2 size).
AcceptanceModel MakeSizeModel(const std::string& shape, double size);
std::vector<std::string> SizeModelShapes();

// A full cone of radius 20 and height 30 (mm) standing on the plane z = 0 and
// closing at its apex (0, 0, 30): four quarter faces, each on a patch whose
// top side is the apex itself (its boundary arc there runs along v = 1 in
// (u, v) over a 3D curve that is one point), and the base disc.
AcceptanceModel MakeApexConeModel();

}  // namespace ov::catia_testing
