#pragma once
// CATIA solids whose faces say their side in every way the format allows. A
// face record carries no side of its own: the material lies where its
// support's normal (U x V) and its outer loop's turning put it, the loop
// running counter-clockwise about the normal that points out. So a face's
// surface may face into the material, and its loop may then turn clockwise,
// or either alone, face by face:
//
//   FaceSense{.uvInward = true}                   the side is inward
//   FaceSense{.clockwise = true}                  the side is inward
//   FaceSense{.uvInward = true, .clockwise = true} the side is outward
//
// The shapes are those of acceptance_models.h, written in millimetres with
// the same layouts: a 40 x 30 x 20 box at the origin and a cylinder of radius
// 20 and height 50 on the origin whose side is four quarter faces (and a
// frustum of the same layout).
#include <array>
#include <string>

#include "catia_testing/acceptance_models.h"

namespace ov::catia_testing {

struct FaceSense {
  bool uvInward = false;   // the support's U x V points into the material
  bool clockwise = false;  // every loop runs the other way round its face
  // Whether the side the face says is the material's outside.
  bool SaysOutward() const { return uvInward == clockwise; }
};

// The box's faces in the order written: bottom (-z), top (+z), front (-y),
// back (+y), left (-x), right (+x).
enum BoxSide { kBottom, kTop, kFront, kBack, kLeft, kRight };
using BoxSenses = std::array<FaceSense, 6>;
AcceptanceModel MakeSensedBoxModel(const std::string& name, const BoxSenses& senses);

// The cylinder's four side quarters (written first) take `side`, its two
// discs (bottom, top) `discs`; each quarter's surface carries the analytic
// section of its cylinder.
AcceptanceModel MakeSensedCylinderModel(const std::string& name, FaceSense side, FaceSense discs);
// The same turned part as a frustum of radius 30 at the bottom and 15 at the
// top, 40 high, each quarter's surface carrying the analytic section of its
// cone. Seen from a disc's rim, the side runs off at a slant.
AcceptanceModel MakeSensedFrustumModel(const std::string& name, FaceSense side, FaceSense discs);

}  // namespace ov::catia_testing
