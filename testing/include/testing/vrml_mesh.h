#pragma once
// The triangle meshes a VRML 2.0 text draws, read back for checks on their
// shape: whether each is closed, the volume it encloses and its box.
//
// The reader knows what this system writes: Group and Transform nodes
// (translation, rotation) over Shape nodes whose IndexedFaceSet lists its
// points in a Coordinate node, its polygons in coordIndex, and a normal per
// point in a Normal node (by normalIndex when it has one). Every child of
// the outermost Group that is a Transform is one body; the Shapes directly
// under it are one body together.
//
//   const auto bodies = ov::testing::ReadVrmlBodies(text);
//   const auto facts = ov::testing::MeshFactsOf(bodies[0], 1e-9);
//   EXPECT_EQ(facts.openEdges, 0u);
//   EXPECT_NEAR(facts.volume, 2.4e-5, 1e-14);
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace ov::testing {

using VrmlPoint = std::array<double, 3>;

// One body's polygons, their points already placed by the enclosing transforms.
struct VrmlBody {
  std::vector<std::vector<VrmlPoint>> polygons;
  // Per polygon, the normal written for each corner (turned as its points
  // are); none for a polygon of a face set without normals.
  std::vector<std::vector<VrmlPoint>> normals;
};

// Throws std::runtime_error for text it cannot read.
std::vector<VrmlBody> ReadVrmlBodies(const std::string& text);

struct VrmlMeshFacts {
  std::size_t polygons = 0;
  std::size_t edges = 0;      // distinct edges between welded points
  std::size_t openEdges = 0;  // used once, or twice the same way, or more than twice
  double volume = 0.0;        // signed: positive when the polygons wind outward
  std::array<double, 3> min{}, max{};
};

// Points closer than weld (in each coordinate) are one point.
VrmlMeshFacts MeshFactsOf(const VrmlBody& body, double weld);

}  // namespace ov::testing
