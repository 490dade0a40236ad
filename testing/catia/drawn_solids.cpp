/*
 * Checks a VRML drawing against the solids a model is known to hold. ExpectDrawnAsKnown reads the
 * drawn bodies and needs exactly one per known solid. Each body is paired with the solid whose box
 * lies closest to its own, and no solid may be paired twice. Each body is then held to that
 * solid's box, and for closed solids to its volume and to having no open edges. Sizes come from
 * the known boxes, and tolerances are shares of those sizes.
 */
#include "catia_testing/drawn_solids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "testing/vrml_mesh.h"

namespace ov::catia_testing {
namespace {

// A drawing's facets stay within this share of a face's size of its surface.
constexpr double kChordShare = 1e-3;

// The largest extent of the box along any axis. For a box from (0, 0, 0) to (0.06, 0.04, 0.025)
// this is 0.06.
double Size(const KnownSolid& known) {
  const auto& b = known.box;
  return std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
}

// The largest difference between a corner of the drawn box and the solid's.
double BoxDistance(const testing::VrmlMeshFacts& facts, const KnownSolid& known) {
  const double min[3] = {known.box.min.x, known.box.min.y, known.box.min.z};
  const double max[3] = {known.box.max.x, known.box.max.y, known.box.max.z};
  double distance = 0.0;
  for (std::size_t i = 0; i < 3; ++i)
    distance = std::max({distance, std::abs(facts.min[i] - min[i]), std::abs(facts.max[i] - max[i])});
  return distance;
}

// Picks the first solid with the smallest BoxDistance; ties keep the earlier index. The caller has
// already asserted that `solids` is not empty.
std::size_t Nearest(const testing::VrmlMeshFacts& facts, const std::vector<KnownSolid>& solids) {
  std::size_t nearest = 0;
  for (std::size_t k = 1; k < solids.size(); ++k)
    if (BoxDistance(facts, solids[k]) < BoxDistance(facts, solids[nearest])) nearest = k;
  return nearest;
}

}  // namespace

void ExpectDrawnAsKnown(const std::string& vrml, const std::vector<KnownSolid>& solids, double curvedBox) {
  // ASSERT and FAIL return from this void function, so nothing below runs on an empty list or a
  // drawing that cannot be read.
  ASSERT_FALSE(solids.empty()) << "no solid to compare the drawing with";
  std::vector<testing::VrmlBody> bodies;
  try {
    bodies = testing::ReadVrmlBodies(vrml);
  } catch (const std::runtime_error& e) {
    FAIL() << "the drawing cannot be read: " << e.what();
  }
  ASSERT_EQ(bodies.size(), solids.size()) << vrml.substr(0, 2000);
  double largest = 0.0;
  for (const KnownSolid& known : solids) largest = std::max(largest, Size(known));
  std::vector<bool> matched(solids.size(), false);
  for (std::size_t k = 0; k < bodies.size(); ++k) {
    SCOPED_TRACE("drawn body " + std::to_string(k));
    // The mesh tolerance scales with the largest known solid, so models in any unit are measured
    // alike.
    const auto facts = testing::MeshFactsOf(bodies[k], 1e-9 * largest);
    EXPECT_GT(facts.polygons, 0u);
    const std::size_t nearest = Nearest(facts, solids);
    // A second body near the same solid means the drawing split or duplicated a body.
    EXPECT_FALSE(matched[nearest]) << "two bodies drawn as solid " << nearest;
    matched[nearest] = true;
    const KnownSolid& known = solids[nearest];
    SCOPED_TRACE("drawn as placed solid " + std::to_string(nearest));
    if (known.closed) {
      EXPECT_EQ(facts.openEdges, 0u) << "of " << facts.edges << " edges";
      // Curved faces are faceted, so a 1% volume error is allowed for them; flat-faced solids must
      // match to a relative 1e-9.
      EXPECT_NEAR(facts.volume, known.volume, (known.curved ? 1e-2 : 1e-9) * known.volume);
    }
    // A bulging face reaches its box only within the chord error, so its box tolerance is never
    // below kChordShare. For example, curvedBox 0.01 on a curved solid of size 0.06 m allows 0.6
    // mm per corner coordinate.
    const double boxShare = known.bulges ? std::max(curvedBox, kChordShare) : known.curved ? curvedBox : 1e-9;
    EXPECT_LE(BoxDistance(facts, known), boxShare * Size(known))
        << "drawn from (" << facts.min[0] << ", " << facts.min[1] << ", " << facts.min[2] << ") to (" << facts.max[0]
        << ", " << facts.max[1] << ", " << facts.max[2] << "), the solid from (" << known.box.min.x << ", "
        << known.box.min.y << ", " << known.box.min.z << ") to (" << known.box.max.x << ", " << known.box.max.y << ", "
        << known.box.max.z << ")";
  }
}

}  // namespace ov::catia_testing
