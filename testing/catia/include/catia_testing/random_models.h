#pragma once
// Files of CATIA models of exactly known shape drawn at random from a seed.
// Every model is drawn from independent axes, each chosen afresh per face,
// per solid or per placement, so that every combination can come up. Each
// axis, the seed pinned for it (RandomAxisSeeds; a few seeds cover all), and
// what it draws:
//
//   supports
//     plane                     586   a face on a plane frame
//     grid:NxM                        a patch grid of N x M patches (1..4 each) holding one polynomial
//                                     map, so that each patch extends into its neighbours: 1x1 1055,
//                                     1x2 2260, 1x3 586, 1x4 650, 2x1 586, 2x2 586, 2x3 2260, 2x4 2260,
//                                     3x1 2260, 3x2 1055, 3x3 2260, 3x4 586, 4x1 1420, 4x2 650, 4x3 1055,
//                                     4x4 586
//     degree:D                        the map of degree D along u or v: 1, 2, 5, 6 586; 3, 4 650; 7 1420
//     section51:7, :8, :9       1225  a turned side carrying its cylinder (7) or cone (9), or a kind the
//                                     reader refuses (8: the grid is kept)
//     barrel                    1420  a turned side bulging between its rims, with no section 51
//   face sense, per face
//     sense:normal-in           586   the surface's normal into the material
//     sense:loop-reversed       586   the loops turning clockwise about the normal
//     sense:both                2260  both at once (the face still bounds the solid)
//     sense:mixed               586   faces of one solid that disagree
//   boundaries
//     arc:against               1420  an arc's pieces stored against the loop's run
//     arc:partial-s             2260  an arc starting inside its first stored piece (s)
//     arc:partial-e             586   an arc ending inside its last stored piece (e)
//     arc:skipped-leading       1420  stored pieces before the arc's first one
//     arc:several-pieces        1420  pieces grouped several to an arc
//     crossing:patch-line       2260  a piece running across patch lines
//     crossing:patch-corner     2260  a hole centred on a patch corner
//     hole                      586   a round hole through a box: inner loops and a side facing its axis
//     trim:in-one-patch         586   a hole whose loops lie inside one patch
//     side:periodic             650   a turned side as one face bounded by two circles, no seam
//     side:seam                 1420  a turned side as one face whose loop runs up and down a seam
//     side:quarters             1055  a turned side as four faces
//   sizes
//     thin:face                 586   a box one of whose sides, or a pin whose radius, is down to 1e-4
//                                     of the part
//     thin:hole                 586   a hole down to 1e-4 of the part
//     size:micro, size:kilo     1055, 1225  parts under 1 mm (down to 10 um), over 1 m (up to 10 km)
//   numbers
//     float:ieee, float:ibm     1420, 650   the two float formats the reader reads
//     unit:inch                 650   a model in inches
//     scale                     586   a ScaleFactor other than 1
//   models
//     solids:several            650   more than one solid (or free face) in a model
//     free-face                 650   a face of no solid
//     models:several            1055  more than one model in the file
//     detail:twice              1225  a detail placed twice, mirrored or not
//     detail:mirrored           1420  a placement that mirrors
//     nested:2, nested:3        1225, 1420  DITTOs of details that hold DITTOs, 2 or 3 levels
//     nested:mirrored-assembly  1420  a mirror placing a detail that holds DITTOs or several solids
//     nested:mirror-inside      1420  a mirror below a mirror
//     ditto:lone                1420  a model of one DITTO and nothing else
//
// From seed 4001 on (kFirstExtendedSeed; the seeds below keep the models
// their sweeps and regression cases were made with) a second engine of the
// seed's also draws, each allowed per file and then drawn per arc, piece,
// face or solid (seed 5717 draws them all):
//   3D curves of boundary arcs
//     curve:none                      no 3D curve: the 2D curve alone bounds the face
//     curve:bspline, :rational        a B-spline curve record (46), with equal weights other than 1 or
//                                     not (a face's boundary takes no such curve: as none)
//     curve:arc                       a 3D arc on a plane of its own (a hole's or a disc's rim in
//                                     whole quarters, in millimetre models, where the faces' cubics
//                                     keep within 10 um of the circle)
//     line:range, line:reversed       a line record over another parameter range, or stored from
//                                     its end (t1 > t2)
//   pieces and patches
//     param:warped                    a piece run at another pace (degree 2 or 3) in its 2D and 3D
//                                     curves alike, keeping to degree 15
//     patch:padded                    patches holding higher powers with zero coefficients
//   solids
//     faces:shuffled                  a solid listing its faces in another order
//     section51:hole                  a hole's side carrying its cylinder
// From seed 6001 on (kFirstDegreeSeed; the seeds below, and the seeds from
// there that do not draw it, keep their models) a third engine of the seed's
// draws, in about one file in 32, one axis more (seed 6016 draws it):
//   pcurve:above-29                 a face of the file's first box, one straight piece of whose outer
//                                   loop has a 2D curve of degree 30 or 31 (run at an uneven pace of
//                                   that degree; its 3D curve as it was): above the kernel's 29, so
//                                   the import leaves the face out, named in a line of its messages,
//                                   and writes the rest, the box open (RandomModel::leftOut)
// Not drawn: rational faces (a face's support is a plane or a polynomial
// grid), and partial turns of section 51 (the turned sides are whole).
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
  // One of its 2D curves is above the kernel's degree (29): the import
  // leaves it out, the rest of its solid written (drawn only while the
  // model is made: a RandomSolid lists the faces the import keeps).
  bool leftOut = false;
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
  // A barrel's side, r(s) = r1 (1 + 4 bulge s (1 - s)) at base + s h axis:
  // tilted, its box reaches past its rims and its widest circle.
  struct Barrel {
    Vec3 base, axis;
    double h = 0.0, r1 = 0.0, bulge = 0.0;
  };
  std::vector<Barrel> extremeBarrels;
  int model = 0;                 // which model of the file holds it, from 0
  std::string label;
  // The CATIA numbers of its faces the import leaves out (RandomFace::leftOut;
  // gone from `faces`): it comes out open.
  std::vector<int> leftOut;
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
  // The CATIA numbers of the faces the import leaves out, each with a line
  // in its messages (every solid's RandomSolid::leftOut).
  std::vector<int> leftOut;
  std::string description;       // what the seed drew, for messages

  // Each leaf where the file places it: box, volume, face numbers.
  std::vector<KnownSolid> PlacedSolids() const;
  KnownSolid Placed(const RandomLeaf& leaf) const;
};

// The same seed gives the same model on every machine.
RandomModel MakeRandomModel(std::uint32_t seed);

// What a sweep leaves out to find which layouts a failing seed needs:
// OV_RANDOM_MODELS_WITHOUT, a comma-separated list of sense, arc:against,
// arc:partial, arc:skipped-leading, crossing, hole, thin, side:periodic,
// nested:mirrored-assembly, detail:mirrored and degree (grids of degree 1
// only), and of the axes from seed 4001 on curve (or one kind of it:
// curve:none, curve:bspline, curve:arc), line, warped, padded, shuffled and
// section51:hole, and from seed 6001 on pcurve (empty: nothing left out). A seed drawn without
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
