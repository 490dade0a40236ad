#pragma once
// Models of exactly known shape drawn at random from a seed, in the layouts
// real files use and our hand-made models rarely do: boxes whose faces lie on
// planes or on flat patch grids cut at random, cylinders whose side is a grid
// of quarter patches in random rows, every side carried by boundary arcs
// split at random crossings (one arc per piece or several pieces to an arc,
// running with the patch index or against it, a loop starting at any corner),
// so that the two faces of an edge carry it split differently; the solid
// placed by a DITTO at a random turn, a mirror or not; millimetres or inches,
// and a scale factor for the import.
//
//   const RandomModel r = MakeRandomModel(seed);
//   set ScaleFactor to r.scaleFactor, import r.model.file,
//   compare with r.model.solids (metres, scaled) and r.model.placements.
#include <cstdint>
#include <string>

#include "catia_testing/acceptance_models.h"

namespace ov::catia_testing {

struct RandomModel {
  AcceptanceModel model;     // solids and placements in metres, the scale factor applied
  double scaleFactor = 1.0;  // the import's ScaleFactor option
  std::string description;   // what the seed drew, for messages
};

// The same seed gives the same model on every machine.
RandomModel MakeRandomModel(std::uint32_t seed);

}  // namespace ov::catia_testing
