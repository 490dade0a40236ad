// Random models of known shape (catia_testing/random_models.h) opened in the
// host stand-in through the add-in on its default road: every trimming loop
// closes in the order it was sent, each face carries its CATIA number, a
// box's poles span exactly the box, the body knits closed into the model's
// box, and a DITTO's placement reaches the assembly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "catia_samples.h"
#include "catia_testing/random_models.h"
#include "host/cad_host.h"
#include "host_checks.h"
#include "host_import_fixture.h"
#include "random_models_seeds.h"
#include "testing/ui_script.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::KnownSolid;
using catia_testing::RandomModel;

constexpr int kChunks = 10, kChunkSize = 20;

// Of the placement's turn: the images of x, y and z as columns.
double Determinant(const std::vector<double>& p) {
  return p[0] * (p[4] * p[8] - p[5] * p[7]) - p[3] * (p[1] * p[8] - p[2] * p[7]) + p[6] * (p[1] * p[5] - p[2] * p[4]);
}

class RandomModelsHostTest : public HostImportTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { StartHost(true, false); }

  void Import(const RandomModel& random) {
    host_->session().saved.clear();
    const auto& model = random.model;
    const std::string file = WriteBytes((dir_ / (model.name + ".model")).string(), model.file);
    write_option(kScaleFactor, random.scaleFactor);
    ov::testing::UiScript ui;
    const host::RunResult opened = host_->OpenFile(file);
    ASSERT_TRUE(opened.ok) << opened.message;
    ASSERT_EQ(opened.value, 1) << ui.TranscriptText();
  }

  std::vector<std::shared_ptr<host::Document>> Saved(host::DocumentKind kind) const {
    std::vector<std::shared_ptr<host::Document>> found;
    for (const auto& document : host_->session().saved)
      if (document->kind == kind) found.push_back(document);
    return found;
  }

  void ExpectHostHolds(const RandomModel& random) {
    const auto& model = random.model;
    const KnownSolid& known = model.solids.front();
    const bool ditto = !model.placements.empty();
    const double size = std::max({known.box.max.x - known.box.min.x, known.box.max.y - known.box.min.y,
                                  known.box.max.z - known.box.min.z});
    const auto parts = Saved(host::DocumentKind::Part);
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_TRUE(parts[0]->body);
    const host::Body& body = *parts[0]->body;
    EXPECT_EQ(body.faces.size(), known.faceNumbers.size());
    ExpectLoopsClose(body, size);
    ExpectCatiaIds(body, known);
    if (!known.curved && !ditto) ExpectPoleBox(body, known);
    ExpectKnitsAsTheModel(body, known, size, !ditto);
    if (!ditto) return;
    const auto assemblies = Saved(host::DocumentKind::Assembly);
    ASSERT_FALSE(assemblies.empty()) << "a placed DITTO needs an assembly to place it";
    const auto& components = assemblies.back()->components;
    ASSERT_EQ(components.size(), 1u);
    std::vector<double> got(components[0]->transform.begin(), components[0]->transform.begin() + 12);
    const std::vector<double> want(model.placements[0].begin(), model.placements[0].end());
    // A mirroring placement reaches the host as a turn of the detail written
    // through the reflection that negates y: together they are the placement.
    if (Determinant(want) < 0)
      for (std::size_t k = 3; k < 6; ++k) got[k] = -got[k];
    EXPECT_LE(Distance(got, want), 1e-9 * std::max(1.0, size)) << ::testing::PrintToString(got);
  }
};

TEST_P(RandomModelsHostTest, HostHoldsEachModel) {
  const auto seeds = RandomModelSeeds(GetParam(), kChunkSize);
  if (seeds.empty()) GTEST_SKIP() << "OV_RANDOM_MODELS runs every seed in the first chunk";
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  for (const std::uint32_t seed : seeds) {
    const RandomModel random = catia_testing::MakeRandomModel(seed);
    SCOPED_TRACE(random.description);
    ASSERT_NO_FATAL_FAILURE(Import(random));
    ASSERT_NO_FATAL_FAILURE(ExpectHostHolds(random));
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomModelsHostTest, ::testing::Range(0, kChunks));

}  // namespace
}  // namespace ov::addin_test
