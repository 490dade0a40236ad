#pragma once
// DITTOs inside details placed by DITTOs: a chain of details, each placing
// the next one by its DITTOs, the last holding a 40 x 30 x 20 box at the
// origin (millimetres). Every placement may turn its detail inside out (a
// mirror), so a leaf box lands where the product of the placements along its
// path puts it, with that product's handedness.
//
//   // The model places OUTER twice; OUTER places the box twice.
//   const NestedDittoModel m = MakeNestedDittoModel("nested", {{a, b}, {c, d}});
//   m.leaves  // a c, a d, b c, b d: each leaf's placement from the box to the model
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"

namespace ov::catia_testing {

struct NestedDittoModel {
  AcceptanceModel model;  // one solid per leaf, in the order of `leaves`
  // Each leaf's whole placement (the product along its path, origin in
  // metres), depth first in file order.
  std::vector<KnownPlacement> leaves;
  // The box's faces in the order written (bottom, top, front, back, left,
  // right): their CATIA numbers and their middles in the detail, in metres.
  std::vector<int> faceNumbers;
  std::vector<Vec3> faceMiddles;
};

// levels[k] holds the placements (origin in millimetres) of the DITTOs of
// level k: level 0 is the model's own, level k the detail placed by level
// k - 1; the details are named DETAIL_1, DETAIL_2, ... from the outermost.
NestedDittoModel MakeNestedDittoModel(const std::string& name, const std::vector<std::vector<KnownPlacement>>& levels);

// The product a b of two placements (b applied first), origins in the same unit.
KnownPlacement Compose(const KnownPlacement& a, const KnownPlacement& b);
// The point moved by the placement.
Vec3 Apply(const KnownPlacement& p, Vec3 q);
// The determinant of the placement's turn: below 0 for a mirror.
double Handedness(const KnownPlacement& p);

}  // namespace ov::catia_testing
