#pragma once
// CATIA solids with plane faces only, made by the test-file writer: each face
// on a plane patch S(u, v) = P0 + u (Pu - P0) + v (Pv - P0), bounded by
// straight loops given in (u, v), as the bundled tetrahedron is made.
#include <array>
#include <cstdint>
#include <vector>

#include "catia_testing/conversion_builders.h"

namespace ov::addin_test {

struct PlaneFace {
  catia_testing::Vec3 p0, pu, pv;
  std::vector<std::vector<std::array<double, 2>>> loops;  // corners in (u, v), the outer loop first
};

// One model of that name whose only solid has the faces (lengths in millimetres).
std::vector<std::uint8_t> PlanarSolidModel(const char* name, const std::vector<PlaneFace>& faces);

// The box from the origin to (x, y, z).
std::vector<PlaneFace> BoxFaces(double x, double y, double z);
// The same box with a square hole through it along z, from (a, a) to (b, b) in x and y.
std::vector<PlaneFace> BoxWithHoleFaces(double x, double y, double z, double a, double b);

}  // namespace ov::addin_test
