// Faces of a damaged file cost a drawing no more than their size: a vault
// whose top is one face over a grid of 100 x 2 patches, each long side one
// boundary arc of 100 pieces, with two doubles of one such arc changed (as a
// damaged file has them). The top's edges then wander far from its surface;
// its drawing on the shared boundary gave up its fans at the surface's
// degenerate rows only after seconds of work (minutes under the
// sanitizers), and is now given up past a bound set by the face's points.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>

#include "catia_testing/crossing_arc_models.h"
#include "import_programs.h"
#include "testing/vrml_mesh.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using catia_testing::SplineSpec;

struct Damage {
  int side, piece, coordinate, power;
  double value;
  bool pcurve;  // the arc's (u, v) curve, else its 3D curve
};

struct Case {
  const char* label;
  Damage first, second;
};

class OvimportHostileFacesTest : public ImportProgramTest {};

TEST_F(OvimportHostileFacesTest, ADamagedFaceIsDrawnInTimeBoundedByItsSize) {
  const Case cases[] = {
      {"a far arc piece beside a near one", {2, 33, 1, 0, -0.5, false}, {2, 65, 1, 0, -1e12, false}},
      {"a far arc piece and its (u, v) curve far along v", {0, 42, 1, 0, -1e12, false}, {0, 27, 1, 0, -1e12, true}},
  };
  // Generous for the sanitizers, on a busy machine: a damaged vault's import
  // takes about 6 s there, where it took minutes.
  constexpr auto kBound = std::chrono::seconds(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto model = catia_testing::MakeCrossingVault(100, 2, [&](int side, SplineSpec& pcurve, SplineSpec& space) {
      for (const Damage& d : {c.first, c.second}) {
        if (d.side != side) continue;
        auto& values = (d.pcurve ? pcurve : space).arcs.at(static_cast<std::size_t>(d.piece)).c[d.coordinate];
        if (values.size() <= static_cast<std::size_t>(d.power)) values.resize(static_cast<std::size_t>(d.power) + 1);
        values[static_cast<std::size_t>(d.power)] = d.value;
      }
    });
    const std::string file = Write("vault.model", model.file);
    const auto start = std::chrono::steady_clock::now();
    const auto run = Run("ovimport", {file, "--out", "out"});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, kBound) << std::chrono::duration_cast<std::chrono::seconds>(took).count() << " s";
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // The vault is drawn whole: the walls and the bottom the damage left as
    // they were span the block of 60 x 40 mm from the origin, 20 mm high at
    // least.
    const auto bodies = testing::ReadVrmlBodies(Read(work_ / "out" / "vault.wrl"));
    ASSERT_EQ(bodies.size(), 1u);
    const auto facts = testing::MeshFactsOf(bodies.front(), 1e-9);
    EXPECT_GT(facts.polygons, 10u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(facts.min[static_cast<std::size_t>(k)], 0.0, 1e-9) << k;
    EXPECT_GE(facts.max[0], 0.06 - 1e-9);
    EXPECT_GE(facts.max[1], 0.04 - 1e-9);
    EXPECT_GE(facts.max[2], 0.02 - 1e-9);
  }
}

}  // namespace
}  // namespace ov::import_test
