#pragma once
// Small CATIA files for the add-in's tests, made by the test-file writer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ov::addin_test {

// One model "PART" whose only solid has one face.
std::vector<std::uint8_t> OneFaceModel();

// One model "TETRA": the tetrahedron with corners at the origin and at 1 on
// each axis (millimetres), four plane patches each bounded by three lines;
// the model's line thicknesses are these.
inline constexpr std::array<float, 6> kTetrahedronThicknesses = {0.13f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f};
std::vector<std::uint8_t> TetrahedronModel();

// The tetrahedron with corners at the origin and at `edge` on each axis, and
// a colour table of 256 colour words from `first_colour` on, each the next.
std::vector<std::uint8_t> ColouredTetrahedronModel(double edge, std::uint16_t first_colour);

// Writes bytes to a file; answers its path.
std::string WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace ov::addin_test
