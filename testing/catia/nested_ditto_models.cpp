#include "catia_testing/nested_ditto_models.h"

#include <algorithm>
#include <array>

#include "catia_testing/boundary_arcs.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/laid_out_models.h"
#include "catia_testing/model_writer.h"

namespace ov::catia_testing {
namespace {

constexpr Vec3 kBoxSize{40, 30, 20};

// A DITTO named `name` of the detail headed by `owner`, placed in the ring of
// `ring` (a detail's own owner), or in the model's main ring for none.
Handle DittoIn(ModelWriter& w, const std::string& name, Handle owner, const KnownPlacement& p, Handle ring) {
  const Handle ditto = AddDitto(w, name, p.data());
  const Handle detail = w.at(ditto).inline_words[0].handle;
  w.at(detail).inline_words = {Literal(0), Ref(owner)};
  if (ring >= 0) {
    w.MoveToRing(ditto, ring);
    w.at(ditto).detail = 1;
  }
  return ditto;
}

// Every path through the levels, depth first: the product of its placements.
void Leaves(const std::vector<std::vector<KnownPlacement>>& levels, std::size_t level, const KnownPlacement& above,
            std::vector<KnownPlacement>& out) {
  if (level == levels.size()) {
    out.push_back(above);
    return;
  }
  for (const KnownPlacement& p : levels[level]) Leaves(levels, level + 1, Compose(above, p), out);
}

}  // namespace

KnownPlacement Compose(const KnownPlacement& a, const KnownPlacement& b) {
  KnownPlacement r{};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += a[static_cast<std::size_t>(3 * k + row)] * b[static_cast<std::size_t>(3 * col + k)];
      r[static_cast<std::size_t>(3 * col + row)] = sum;
    }
  const Vec3 o = Apply(a, {b[9], b[10], b[11]});
  r[9] = o.x;
  r[10] = o.y;
  r[11] = o.z;
  return r;
}

Vec3 Apply(const KnownPlacement& p, Vec3 q) {
  return {p[0] * q.x + p[3] * q.y + p[6] * q.z + p[9], p[1] * q.x + p[4] * q.y + p[7] * q.z + p[10],
          p[2] * q.x + p[5] * q.y + p[8] * q.z + p[11]};
}

double Handedness(const KnownPlacement& p) {
  // (X x Y) . Z of the images of the three axes.
  return (p[1] * p[5] - p[2] * p[4]) * p[6] + (p[2] * p[3] - p[0] * p[5]) * p[7] + (p[0] * p[4] - p[1] * p[3]) * p[8];
}

NestedDittoModel MakeNestedDittoModel(const std::string& name, const std::vector<std::vector<KnownPlacement>>& levels) {
  ModelWriter w;
  const Handle first = w.size();
  const std::vector<Handle> faces = AddBoxFaces(w, kBoxSize);
  const Handle solid = AddSolid(w, faces);
  const Handle box_owner = w.AddStructural(128);
  for (Handle h = first; h < w.size(); ++h) w.at(h).detail = 1;
  w.MoveToRing(solid, box_owner);

  // From the innermost level out: level k's DITTOs place the detail below it
  // and lie in the ring of the detail above it (the model's own for level 0).
  Handle placed = box_owner;
  for (std::size_t k = levels.size(); k-- > 0;) {
    const Handle ring = k == 0 ? -1 : w.AddStructural(128);
    const std::string detail = "DETAIL_" + std::to_string(k + 1);
    for (const KnownPlacement& p : levels[k]) DittoIn(w, detail, placed, p, ring);
    placed = ring;
  }

  NestedDittoModel nested;
  AcceptanceModel& model = nested.model;
  model.name = name;
  model.modelName = "NESTED";
  model.file = OneModelFile(w, model.modelName);
  const double u = model.unit;
  nested.faceNumbers = FaceNumbers(w, faces);
  const double a = kBoxSize.x * u, b = kBoxSize.y * u, c = kBoxSize.z * u;
  nested.faceMiddles = {{a / 2, b / 2, 0}, {a / 2, b / 2, c}, {a / 2, 0, c / 2},
                        {a / 2, b, c / 2}, {0, b / 2, c / 2}, {a, b / 2, c / 2}};

  KnownPlacement identity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::vector<KnownPlacement> leaves;
  Leaves(levels, 0, identity, leaves);
  for (KnownPlacement leaf : leaves) {
    for (int k = 9; k < 12; ++k) leaf[static_cast<std::size_t>(k)] *= u;
    KnownSolid s;
    s.box = {{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 q = Apply(leaf, {corner & 1 ? a : 0, corner & 2 ? b : 0, corner & 4 ? c : 0});
      s.box.min = {std::min(s.box.min.x, q.x), std::min(s.box.min.y, q.y), std::min(s.box.min.z, q.z)};
      s.box.max = {std::max(s.box.max.x, q.x), std::max(s.box.max.y, q.y), std::max(s.box.max.z, q.z)};
    }
    s.volume = a * b * c;
    s.faceNumbers = nested.faceNumbers;
    model.solids.push_back(s);
    nested.leaves.push_back(leaf);
  }
  return nested;
}

}  // namespace ov::catia_testing
