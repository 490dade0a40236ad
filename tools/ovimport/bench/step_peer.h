#pragma once
// The peer of the comparison: Open CASCADE's STEP import of the same solids
// as the CATIA file holds (read, transfer, mesh, VRML write), and the STEP
// file of those solids, written by Open CASCADE itself.
#include <string>

namespace ov::ovimport_bench {

// `boxes` boxes of 40 x 30 x 20 then `cylinders` cylinders of radius 20 and
// height 50 (millimetres), each in a cell of its own 100 apart along x, as
// the CATIA row model places them.
void WriteStepRow(const std::string& path, int boxes, int cylinders);

// Reads the STEP file, transfers its roots, meshes the result with the
// given linear deflection (millimetres) and angular deflection (radians),
// and writes it as VRML 2.0. Answers the count of triangles made; throws on
// a failure.
long ImportStep(const std::string& stepFile, const std::string& vrmlFile, double deflection, double angle);

}  // namespace ov::ovimport_bench
