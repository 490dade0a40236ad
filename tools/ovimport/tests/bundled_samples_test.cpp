// The CATIA samples bundled with the main job are what the test-file writer
// makes (write_bundled_samples rewrites them), and they import into the
// documents the main job shows.
#include <gmock/gmock.h>

#include "import_programs.h"

namespace ov::import_test {
namespace {

TEST_F(ImportProgramTest, BundledSamplesAreWhatTheWriterMakes) {
  for (const auto& [name, bytes] : BundledSamples()) {
    const std::string bundled = Read(std::filesystem::path(OV_SAMPLES_DIR) / name);
    EXPECT_EQ(bundled, std::string(bytes.begin(), bytes.end())) << name << ": run write_bundled_samples "
                                                                << OV_SAMPLES_DIR;
  }
}

}  // namespace
}  // namespace ov::import_test
