#pragma once
// The invariants every triangle mesh of the faceter server must keep, checked
// on the mesh as clients read it back: from a faceter after Triangulate, or
// from a tessellator after Execute.
//
//   const ov::testing::PlaneMesh mesh = ov::testing::ReadMesh(*faceter);
//   ov::testing::MeshChecks checks;
//   checks.area = 0.75;
//   checks.loops = {outer, hole};  // every side used once lies on these chords
//   checks.euler = 0;              // V - E + F = 1 - holes
//   ov::testing::CheckMesh(mesh, checks);
//
// Shorthand: a side is the segment between two vertices of a triangle; it is
// paired when two triangles use it (in opposite directions) and open when one
// does. Every failure names the triangle or side and what was expected.
#include <array>
#include <optional>
#include <vector>

#include "kernel/faceter_interfaces.h"
#include "kernel/geo_vector.h"

namespace ov::testing {

// A mesh in its plane parameter space: (u, v) of the faceter, (x, y) of the
// tessellator. Triangles in stored order, counter-clockwise in the plane;
// mate k is the triangle across the side from vertex k to vertex k + 1
// (0xFFFF: none).
struct PlaneMesh {
  struct Triangle {
    std::array<USHORT, 3> vertices{};
    std::array<USHORT, 3> mates{0xFFFF, 0xFFFF, 0xFFFF};
  };
  std::vector<GeoVector2> points;
  std::vector<Triangle> triangles;
};

// Read through the public interfaces (the faceter hands its vertices out in
// reverse order; they are turned back here).
PlaneMesh ReadMesh(IOVFaceter& faceter);
PlaneMesh ReadMesh(IOVDispTesselator& tesselator);

using Chain = std::vector<GeoVector2>;  // a closed loop of points

struct MeshChecks {
  // Off for meshes of nonsense input, which must only name what exists.
  bool counterClockwise = true;
  bool sidesPairedOnce = true;  // no side used twice the same way or by three triangles
  // The sum of the triangles' areas, within areaTolerance.
  std::optional<double> area;
  double areaTolerance = 1e-9;
  // When not empty: every open side lies on a chord of these loops (its ends
  // within chordTolerance of the chord) and the open sides cover the chords
  // (their lengths add up to the chords').
  std::vector<Chain> loops;
  double chordTolerance = 1e-9;
  // V - E + F over the vertices used, distinct sides and triangles.
  std::optional<long> euler;
  bool everyVertexUsed = false;
  // Every paired side is mated both ways (a mesh made with the mates option).
  bool pairedSidesMated = false;
};

struct MeshFacts {
  bool indicesValid = true;
  double area = 0.0;
  long verticesUsed = 0;
  long sides = 0;
  long openSides = 0;
  double openLength = 0.0;
};

// Adds a test failure for each broken invariant. Indices out of range stop
// the check there (nothing else can be read safely).
MeshFacts CheckMesh(const PlaneMesh& mesh, const MeshChecks& checks = {});

// Only what even a mesh of nonsense input must be: indices in range.
inline MeshChecks IndicesOnly() {
  MeshChecks checks;
  checks.counterClockwise = false;
  checks.sidesPairedOnce = false;
  return checks;
}

}  // namespace ov::testing
