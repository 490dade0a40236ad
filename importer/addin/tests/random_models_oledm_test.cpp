// Random models of known shape (catia_testing/random_models.h) through the
// CATIA file server as a client uses it: loaded, saved as a document, read
// back, and its VRML 2.0 drawing measured against the model: closed, the
// model's volume enclosed with its normals out, in the model's box.
#include <gtest/gtest.h>

#include <fstream>

#include "catia_testing/drawn_solids.h"
#include "catia_testing/random_models.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "ole_dm_fixture.h"
#include "platform/com.h"
#include "platform/owned_values.h"
#include "random_models_seeds.h"
#include "toolkit/addin_options.h"

namespace ov::addin_test {
namespace {

using catia_testing::RandomModel;

constexpr int kChunks = 6, kChunkSize = 10;
// A turned cylinder's drawn box reaches its true box only where a facet
// vertex lies on the extreme line: the chord error, relative to its size.
constexpr double kTurnedCurvedBox = 2e-3;

class RandomModelsOleDMTest : public OleDMTest, public ::testing::WithParamInterface<int> {
 protected:
  // The served solids saved as one document, read back and drawn.
  std::string SavedDrawing(const RandomModel& random) {
    const std::string saved = Path(random.model.name + ".ovp");
    EXPECT_EQ(server_->SaveAsOVP(BstrText(saved).get()), S_OK);
    ComPtr<IOVPart> part;
    EXPECT_EQ(CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IidOf<IOVPart>(), part.PutVoid()), S_OK);
    if (!part || part->LoadFrom(BstrText(saved).get()) != S_OK) return {};
    BstrText text;
    EXPECT_EQ(As<IOVVrml>(part.get())->ExportVRML(2.0f, text.Put()), S_OK);
    return BstrUtf8(text.get());
  }
};

TEST_P(RandomModelsOleDMTest, DrawingIsEachModel) {
  const auto seeds = RandomModelSeeds(GetParam(), kChunkSize);
  if (seeds.empty()) GTEST_SKIP() << "OV_RANDOM_MODELS runs every seed in the first chunk";
  for (const std::uint32_t seed : seeds) {
    const RandomModel random = catia_testing::MakeRandomModel(seed);
    SCOPED_TRACE(random.description);
    server_ = ComObject<CATIAOleDM>::Create();  // a server per file, as a client makes one
    write_option(kScaleFactor, random.scaleFactor);
    const std::string file = Path(random.model.name + ".model");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(random.model.file.data()), static_cast<std::streamsize>(random.model.file.size()));
    ASSERT_EQ(server_->Load(Wide(file).c_str(), 0), S_OK) << ::testing::PrintToString(ui_->Transcript());
    catia_testing::ExpectDrawnAsKnown(SavedDrawing(random), random.model.solids, kTurnedCurvedBox);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomModelsOleDMTest, ::testing::Range(0, kChunks));

}  // namespace
}  // namespace ov::addin_test
