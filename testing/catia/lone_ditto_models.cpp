/*
 * Builds models whose file places one DITTO of a detail holding a 40 x 30 x 20 box. It also works
 * out, without the importer, the placed box, volume and face numbers that the import must give.
 * Placement makes the DITTO's twelve values from an axis, an angle and a move. LoneDitto writes
 * the file and maps the box's eight corners through those values.
 */
#include "catia_testing/lone_ditto_models.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "catia_testing/boundary_arcs.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/laid_out_models.h"

namespace ov::catia_testing {
namespace {

// The turn of `degrees` about the unit axis n as the images of x, y and z,
// then the move: a DITTO's twelve values.
KnownPlacement Placement(Vec3 n, double degrees, Vec3 move) {
  const double t = degrees * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
  const double axis[3] = {n.x, n.y, n.z};
  KnownPlacement p{};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      // Rotation c I + (1 - c) n n^T + s [n]x, stored column by column at 3 col + row. For
      // example, 90 degrees about z gives column 0 (the image of x) as (0, 1, 0).
      double value = (1 - c) * axis[row] * axis[col] + (row == col ? c : 0.0);
      // The cross-product part: [n]x e_col, at its row.
      const int other = 3 - row - col;
      // Entry (row, col) of [n]x is minus n[other] when col follows row cyclically, and plus
      // n[other] otherwise: (0, 1) is -n.z.
      if (row != col) value += s * ((row + 1) % 3 == col ? -1.0 : 1.0) * axis[other];
      p[static_cast<std::size_t>(3 * col + row)] = value;
    }
  p[9] = move.x;
  p[10] = move.y;
  p[11] = move.z;
  return p;
}

Vec3 Apply(const KnownPlacement& p, Vec3 q) {
  return {p[0] * q.x + p[3] * q.y + p[6] * q.z + p[9], p[1] * q.x + p[4] * q.y + p[7] * q.z + p[10],
          p[2] * q.x + p[5] * q.y + p[8] * q.z + p[11]};
}

AcceptanceModel LoneDitto(const std::string& name, const KnownPlacement& placement) {
  ModelWriter w;
  const Vec3 size{40, 30, 20};
  const Handle first = w.size();
  const auto faces = AddBoxFaces(w, size);
  const Handle solid = AddSolid(w, faces);
  const Handle owner = w.AddStructural(128);
  // Every record added for the box and its owner belongs to detail 1, not to the model.
  for (Handle h = first; h < w.size(); ++h) w.at(h).detail = 1;
  // Moving the solid into the owner's ring makes the detail, not the model, hold it.
  w.MoveToRing(solid, owner);
  AddDittoOf(w, owner, placement.data());

  AcceptanceModel model;
  model.name = name;
  model.modelName = "ACCEPT";
  model.file = OneModelFile(w, model.modelName);
  const double u = model.unit;
  KnownSolid s;
  // The box starts inverted so that the first corner sets both of its ends.
  s.box = {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 1, 2 and 4 of corner choose the far side in x, y and z. Corner 5 is (40, 0, 20).
    const Vec3 q = Apply(placement, {corner & 1 ? size.x : 0, corner & 2 ? size.y : 0, corner & 4 ? size.z : 0});
    s.box.min = {std::min(s.box.min.x, q.x * u), std::min(s.box.min.y, q.y * u), std::min(s.box.min.z, q.z * u)};
    s.box.max = {std::max(s.box.max.x, q.x * u), std::max(s.box.max.y, q.y * u), std::max(s.box.max.z, q.z * u)};
  }
  // A turn keeps the volume, so it is the box's own volume in metres.
  s.volume = size.x * size.y * size.z * u * u * u;
  for (const Handle f : faces) s.faceNumbers.push_back(w.NumberOf(f));
  model.solids = {s};
  KnownPlacement metres = placement;
  // Only the move carries a length; the nine turn values have no unit.
  for (int k = 9; k < 12; ++k) metres[static_cast<std::size_t>(k)] *= u;
  model.placements = {metres};
  return model;
}

}  // namespace

std::vector<std::string> LoneDittoModelNames() { return {"lone_ditto", "lone_ditto_identity"}; }

AcceptanceModel MakeLoneDittoModel(const std::string& name) {
  // The axis (1/3, 2/3, 2/3) has length 1 (1/9 + 4/9 + 4/9), as Placement requires.
  if (name == "lone_ditto") return LoneDitto(name, Placement({1.0 / 3, 2.0 / 3, 2.0 / 3}, 40, {300, 50, -20}));
  if (name == "lone_ditto_identity") return LoneDitto(name, Placement({0, 0, 1}, 0, {0, 0, 0}));
  throw std::invalid_argument("no lone DITTO model " + name);
}

}  // namespace ov::catia_testing
