#pragma once
// CATIA models whose shape is known exactly, with what an import of each must
// deliver: the box, volume and face numbers of every solid in metres, the
// polynomial of every B-spline face, the placements of DITTO instances.
// Written as the layouts allow real files to be written: faces on planes
// (type 4) and on patch-grid surfaces (type 5, with the analytic section 51
// where the surface is a cylinder or cone), boundary arcs with patch indices
// and their own 3D lines and splines, solids over bodies, skins, details
// reached through DITTOs.
//
//   for (const std::string& name : AcceptanceModelNames()) {
//     const AcceptanceModel model = MakeAcceptanceModel(name);
//     Import(model.file);  ... compare with model.solids ...
//   }
#include <array>
#include <string>
#include <vector>

#include "catia_testing/conversion_builders.h"
#include "catia_testing/encoding.h"

namespace ov::catia_testing {

struct Box3 {
  Vec3 min, max;
};

// One body of the import, in the order the import makes them.
struct KnownSolid {
  Box3 box;                      // metres, placed
  double volume = 0.0;           // cubic metres; a sheet has none
  bool closed = true;            // a solid, not a sheet
  int genus = 0;                 // through holes
  bool curved = false;           // some face approximates a curved surface
  std::vector<int> faceNumbers;  // CATIA numbers of its faces, in the order written
  // Boundary sides that are one point (a cone's apex): nothing runs along
  // them, so sewing mates no coedge of theirs.
  int pointSides = 0;
  // A face reaches the box inside its boundary (a barrel's bulge), where a
  // drawing's facets pass within their chord error of it, not through it.
  bool bulges = false;
};

// A bicubic polynomial P(s, t) over s, t in [0, 1], spread over an nu x nv
// grid of patches: patch (i, j) covers s in [i/nu, (i+1)/nu], t in
// [j/nv, (j+1)/nv]. Coefficients of s^p t^q at [p][q], per coordinate, in
// metres.
struct KnownPolynomial {
  int nu = 1, nv = 1;
  std::array<std::array<std::array<double, 4>, 4>, 3> a{};
  Vec3 At(double s, double t) const;
  // The Bezier net of patch (i, j): 4 x 4 points, u (along s) fastest.
  std::vector<Vec3> PatchNet(int i, int j) const;
};

// A DITTO instance's placement as the file gives it: the images of the
// detail's three axes, then its origin in metres.
using KnownPlacement = std::array<double, 12>;

struct AcceptanceModel {
  std::string name;     // as given to MakeAcceptanceModel
  std::string modelName;  // the model's stored name
  Bytes file;
  double unit = 0.001;  // metres per model length unit
  std::vector<KnownSolid> solids;
  std::vector<KnownPolynomial> surfaces;   // the B-spline faces' shapes, in face order
  std::vector<KnownPlacement> placements;  // DITTO instances, in file order
};

// box_mm, box_inch, bspline_1x1, bspline_1x2, bspline_2x1, bspline_2x2,
// bspline_1x3, cylinder, cylinder_quarters, cone, cone_quarters, box_hole,
// curved_top, skin, ditto, several, free_surface, then the models of
// crossing_arc_models.h and lone_ditto_models.h, and box_10um, box_10km,
// cylinder_10um, cylinder_10km and apex_cone of size_and_apex_models.h, and the
// models of turned_models.h.
std::vector<std::string> AcceptanceModelNames();
// Besides those, models a whole import cannot make whole, with what it must
// still deliver: box_beside_bad_surface (a box, and a free surface whose data
// is short, which is left out); box_with_wires (a box, a point, two lines and
// a no-show line: the box alone is carried); box_beside_high_degree_side (a
// box, and a second box whose top face has a side whose 2D curve is of
// degree 31, above the kernels' 29: that face is left out).
AcceptanceModel MakeAcceptanceModel(const std::string& name);

// A row of `boxes` boxes of 40 x 30 x 20 followed by `cylinders` cylinders
// of radius 20 and height 50 (millimetres), each standing in a cell of its
// own 100 apart along x, from the origin on; solids in that order.
AcceptanceModel MakeSolidRowModel(int boxes, int cylinders);

}  // namespace ov::catia_testing
