/*
 * Builds small CATIA model files in memory for the add-in's tests. Each function fills a
 * ModelWriter with surfaces, faces, a solid and optionally line thicknesses or a colour table,
 * then packs the writer's one named entry into container bytes. AddTetrahedron is shared by both
 * tetrahedron models. WriteBytes puts any such bytes on disk for the host or file server to open.
 */
#include "catia_samples.h"

#include <fstream>

#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/model_writer.h"

namespace ov::addin_test {

using namespace catia_testing;

std::vector<std::uint8_t> OneFaceModel() {
  ModelWriter w;
  const auto surface = AddSurface(w);
  AddSolid(w, {AddFace(w, surface, 1)});
  return WriteContainer({w.Entry("PART")});
}

namespace {

// Four triangles, each on a plane patch S(u, v) = P0 + u (P1 - P0) + v (P2 - P0)
// bounded by (0, 0), (1, 0), (0, 1), with its own 3D lines.
void AddTetrahedron(ModelWriter& w, double edge) {
  const Vec3 corner[4] = {{0, 0, 0}, {edge, 0, 0}, {0, edge, 0}, {0, 0, edge}};
  // The corner indices of each triangle are listed in the order its patch and loop use them.
  const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  // The triangle's parameter corners (0,0), (1,0), (0,1) are followed by (0,0) again, just as
  // at[3] repeats p0, so side i runs from point i to point i + 1.
  const double uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
  std::vector<Handle> made;
  for (const auto& f : faces) {
    const Vec3 p0 = corner[f[0]], p1 = corner[f[1]], p2 = corner[f[2]];
    SurfaceSpec surface;
    PatchSpec patch;
    patch.ndu = 2;
    patch.ndv = 2;
    // Each coordinate's four coefficients hold P0, P1 − P0, P2 − P0 and 0, so the patch is the
    // plane of the comment above.
    patch.c[0] = {p0.x, p1.x - p0.x, p2.x - p0.x, 0};
    patch.c[1] = {p0.y, p1.y - p0.y, p2.y - p0.y, 0};
    patch.c[2] = {p0.z, p1.z - p0.z, p2.z - p0.z, 0};
    surface.patches = {patch};
    const Handle support = AddPatchSurface(w, surface);
    const Vec3 at[4] = {p0, p1, p2, p0};
    std::vector<Handle> arcs;
    for (int i = 0; i < 3; ++i) {
      LineSpec line;
      line.origin = at[i];
      // The direction is the full side vector, so the line reaches the next corner at parameter 1.
      line.direction = {at[i + 1].x - at[i].x, at[i + 1].y - at[i].y, at[i + 1].z - at[i].z};
      SplineSpec pcurve;
      SplineArc arc;
      // The first row takes the v coordinate and the second the u coordinate, each as start plus
      // change. Side 0, from (0,0) to (1,0), gives c[0] = {0, 0} and c[1] = {0, 1}.
      arc.c[0] = {uv[i][1], uv[i + 1][1] - uv[i][1]};
      arc.c[1] = {uv[i][0], uv[i + 1][0] - uv[i][0]};
      pcurve.arcs = {arc};
      arcs.push_back(AddBoundaryArc(w, support, pcurve));
    }
    made.push_back(AddBoundedFace(w, arcs, {3}));
  }
  AddSolid(w, made);
}

}  // namespace

// Laid out as a modeller writes a model: the 0/35 record among the root's
// records, beside the record of the line thicknesses.
std::vector<std::uint8_t> TetrahedronModel() {
  ModelWriter w;
  // The 0/35 record is placed among the root's records, as the function's comment describes.
  w.SetRecord35Ring(Record35Ring::kAfterRoot);
  AddLineThicknesses(w, kTetrahedronThicknesses);
  AddTetrahedron(w, 1.0);
  return WriteContainer({w.Entry("TETRA")});
}

std::vector<std::uint8_t> ColouredTetrahedronModel(double edge, std::uint16_t first_colour) {
  ModelWriter w;
  std::vector<std::uint16_t> words;
  // Colour words are kept to 12 bits and wrap. Starting at 0xFF0, the words run to 0xFFF and then
  // continue from 0x000.
  for (int i = 0; i < 256; ++i) words.push_back(static_cast<std::uint16_t>((first_colour + i) & 0xFFF));
  AddColourTable(w, words);
  AddTetrahedron(w, edge);
  return WriteContainer({w.Entry("TETRA")});
}

std::string WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Binary mode writes the bytes unchanged. A failed write is not reported, and the path is
  // answered either way.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace ov::addin_test
