#pragma once
// CATIA models of exactly known shape that stress what depends on a part's
// size and on boundaries that shrink to a point: the same box and cylinder
// from a micrometre to ten kilometres, a cone that closes at its apex and a
// sphere closing at its poles, and features thinner than a drawing's gap.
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

// Thin features, lengths in millimetres. A pin: a cylinder of the given
// radius and length along z from the origin, its side one face over four
// patches closed by a seam (or four quarter faces), and two discs.
AcceptanceModel MakePinModel(double radius, double length, bool quarters = false);
// A 40 x 30 x 20 box from the origin whose edge between the top (z = 20) and
// the front (y = 0) is cut by a 45-degree chamfer `width` across: a face
// narrower than any gap a drawing closes.
AcceptanceModel MakeChamferBoxModel(double width);

// A sphere of radius 25 (mm) about the origin, of eight faces, a quarter of
// a hemisphere each, on patches whose side at the pole is that one point.
AcceptanceModel MakePolesSphereModel();

}  // namespace ov::catia_testing
