#pragma once
// Files of CATIA models of exactly known shape drawn at random from a seed.
// Every model is drawn from independent axes, each chosen afresh per face,
// per solid or per placement, so that every combination can come up:
//
//   supports      plane                           a face on a plane frame
//                 grid:NxM                        a patch grid of N x M patches (1..4 each) holding one
//                                                 polynomial map, so that patch (i, j) extends into
//                                                 its neighbours
//                 degree:D                        the grid's map of degree D (1..7) along u or v
//                 section51:7, :9, :8             a turned side carrying its cylinder (7) or cone (9),
//                                                 or a kind the reader refuses (8, the grid kept)
//                 barrel                          a turned side bulging between its rims, no section 51
//   face sense    sense:normal-in                 the surface's normal into the material
//                 sense:loop-reversed             the outer loop turning clockwise about the normal
//                 sense:both                      both at once (the face still bounds the solid)
//                 sense:mixed                     faces of one solid that disagree
//   boundaries    arc:against                     an arc's pieces stored against the loop's run
//                 arc:partial-s, arc:partial-e    an arc starting (s) or ending (e) inside a stored piece
//                 arc:skipped-leading             stored pieces before the arc's first one
//                 arc:several-pieces              pieces grouped several to an arc
//                 crossing:patch-line             a piece running across a patch line
//                 crossing:patch-corner           a hole centred on a patch corner
//                 hole                            a round hole through a box (inner loops, a side)
//                 trim:in-one-patch               a hole whose loops lie inside one patch
//                 side:periodic                   a turned side as one face bounded by two circles
//                 side:seam                       a turned side as one face with a seam run twice
//                 side:quarters                   a turned side as four faces
//   sizes         thin:face                       a box one of whose sides is down to 1e-4 of the part
//                 thin:hole                       a hole down to 1e-4 of the part
//                 size:micro, size:kilo           parts under 1 mm (down to 10 um), over 1 m (to 10 km)
//   numbers       float:ieee, float:ibm           the two float formats the reader reads
//                 unit:inch                       a model in inches
//                 scale                           a ScaleFactor other than 1
//   models        solids:several                  more than one solid in a model
//                 free-face                       a face of no solid
//                 models:several                  more than one model in the file
//                 detail:twice                    a detail placed twice, mirrored or not
//                 detail:mirrored                 a placement that mirrors
//                 nested:2, nested:3              DITTOs of details holding DITTOs, 2 or 3 levels
//                 nested:mirrored-assembly        a mirror placing a detail that holds DITTOs
//                 nested:mirror-inside            a mirror below a mirror
//                 ditto:lone                      a model of one DITTO and nothing else
//
// RandomAxisSeeds pins a seed that draws each axis (a few seeds cover them
// all); the tests import those seeds on every road and check that each still
// draws the axes pinned to it.
//
// What each model must come out as is known without the importer: the
// generator drew it. Every solid (and free face) is described in its own
// frame (the detail's, or the model's for one placed in the model), with
// its faces' CATIA numbers, boundary points and an outward reference; every
// copy of it the file places (a leaf) with its placement composed down the
// DITTO levels, mirror or not.
//
//   const RandomModel r = MakeRandomModel(seed);
//   set ScaleFactor to r.scaleFactor; import r.file choosing every model;
//   compare with r.PlacedSolids() (drawing) or r.leaves (host).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"

namespace ov::catia_testing {

struct RandomFace {
  int number = 0;                // its CATIA number
  std::vector<Vec3> boundary;    // points along every loop, metres, in the solid's frame
  bool curved = false;           // some boundary piece is not straight
  // A point the face's outward normal points away from (sign +1), or
  // towards (sign -1: a hole's axis): n . (p - reference) has that sign at
  // every point p of the face.
  Vec3 reference;
  int sign = 1;
};

struct RandomSolid {
  KnownSolid known;              // box and volume in its own frame, metres
  std::vector<RandomFace> faces; // in the order written
  // What bounds its box: corner points, and circles (centre, axis, radius).
  std::vector<Vec3> extremePoints;
  struct Circle {
    Vec3 centre, axis;
    double radius = 0.0;
  };
  std::vector<Circle> extremeCircles;
  int model = 0;                 // which model of the file holds it, from 0
  std::string label;
};

struct RandomLeaf {
  std::size_t solid = 0;         // into RandomModel::solids
  KnownPlacement placement{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // composed, metres
  bool mirrored = false;         // the composed placement mirrors
  int depth = 0;                 // DITTO levels above it (0: placed in the model)
};

struct RandomModel {
  Bytes file;
  int models = 1;                // models in the file; import them all
  double scaleFactor = 1.0;      // the import's ScaleFactor option
  std::vector<RandomSolid> solids;
  std::vector<RandomLeaf> leaves;
  std::set<std::string> axes;    // the axes this seed drew (the names above)
  std::string description;       // what the seed drew, for messages

  // Each leaf where the file places it: box, volume, face numbers.
  std::vector<KnownSolid> PlacedSolids() const;
  KnownSolid Placed(const RandomLeaf& leaf) const;
};

// The same seed gives the same model on every machine.
RandomModel MakeRandomModel(std::uint32_t seed);

// What a sweep leaves out to find which layouts a failing seed needs:
// OV_RANDOM_MODELS_WITHOUT, a comma-separated list of sense, arc:against,
// arc:partial, arc:skipped-leading, crossing, hole, thin, side:periodic and
// nested:mirrored-assembly (empty: nothing left out). A seed drawn without
// some of them is another model; the tests pin seeds drawn with them all.
std::string RandomModelsWithout();

// A seed that draws each axis (the names above), for tests to pin.
struct RandomAxisSeed {
  const char* axis;
  std::uint32_t seed;
};
const std::vector<RandomAxisSeed>& RandomAxisSeeds();
// The seeds that table names, each once.
std::vector<std::uint32_t> RandomPinnedSeeds();

Vec3 PlacedPoint(const KnownPlacement& p, Vec3 v);
Vec3 PlacedDirection(const KnownPlacement& p, Vec3 v);

}  // namespace ov::catia_testing
