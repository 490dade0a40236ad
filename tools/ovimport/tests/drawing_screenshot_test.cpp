// The drawings of the bundled samples as a newcomer first sees them: each
// opened in view3dscene, in a real window under Xvfb, shows its model shaded
// and whole inside the window. Runs where xvfb-run and view3dscene are
// installed (scripts/bootstrap installs both).
#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "import_programs.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;

using Rgb = std::array<std::uint8_t, 3>;

// A screenshot, top row first.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  const Rgb& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::uint32_t Little(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int k = bytes - 1; k >= 0; --k) value = value << 8 | b[at + static_cast<std::size_t>(k)];
  return value;
}

// An uncompressed 24-bit BMP: rows bottom up (a positive height), each
// padded to 4 bytes, pixels blue, green, red.
Shot ReadBmp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Shot shot;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Little(b, 28, 2) != 24 || Little(b, 30, 4) != 0) return shot;
  const std::size_t offset = Little(b, 10, 4);
  const int width = static_cast<int>(Little(b, 18, 4));
  const int height = static_cast<int>(Little(b, 22, 4));
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  if (width <= 0 || height <= 0 || offset + row * static_cast<std::size_t>(height) > b.size()) return shot;
  shot.width = width;
  shot.height = height;
  for (int y = 0; y < height; ++y) {
    const std::size_t start = offset + row * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::size_t p = start + 3 * static_cast<std::size_t>(x);
      shot.pixels.push_back({b[p + 2], b[p + 1], b[p]});
    }
  }
  return shot;
}

// The model's pixels are those that are not the background, the colour of
// the window's corners.
void ExpectFramedModel(const Shot& shot, const std::string& sample) {
  SCOPED_TRACE(sample);
  ASSERT_GT(shot.width, 0) << "no screenshot";
  const Rgb background = shot.At(0, 0);
  EXPECT_EQ(shot.At(shot.width - 1, 0), background);
  EXPECT_EQ(shot.At(0, shot.height - 1), background);
  EXPECT_EQ(shot.At(shot.width - 1, shot.height - 1), background);
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  std::size_t drawn = 0;
  std::set<Rgb> colours;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) == background) continue;
      ++drawn;
      colours.insert(shot.At(x, y));
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  const std::size_t all = shot.pixels.size();
  // Shown, and large enough to see: a hundredth of the window at least (the
  // placed copies stand far apart, so each is small in the frame).
  EXPECT_GT(drawn * 100, all) << drawn << " of " << all << " pixels drawn";
  // Shaded: its faces turned differently to the light differ.
  EXPECT_GE(colours.size(), 2u);
  // Whole: it touches no side of the window.
  EXPECT_GT(left, 0);
  EXPECT_GT(top, 0);
  EXPECT_LT(right, shot.width - 1);
  EXPECT_LT(bottom, shot.height - 1);
}

TEST_F(ImportProgramTest, BundledSamplesDrawingsOpenFramedOnTheirModelInAViewer) {
  const std::string xvfb = testing::FindTool("xvfb-run");
  const std::string viewer = testing::FindTool("view3dscene");
  if (xvfb.empty() || viewer.empty()) GTEST_SKIP() << "xvfb-run or view3dscene is not installed";
  std::string script;
  std::vector<std::string> samples;
  for (const auto& entry : fs::directory_iterator(OV_SAMPLES_DIR)) {
    if (entry.path().extension() != ".model") continue;
    const std::string name = entry.path().stem().string();
    const auto run = Run("ovimport", {entry.path().string(), "--out", name});
    ASSERT_EQ(run.exitCode, 0) << name << run.output << run.errors;
    samples.push_back(name);
    // One X server for all; a viewer that hangs is stopped.
    script += "timeout 120 '" + viewer + "' '" + name + "/" + name + ".wrl' --screenshot 0 '" + name +
              ".bmp' --geometry 320x240 || exit 1; ";
  }
  ASSERT_GE(samples.size(), 3u);
  const auto shots = testing::RunTool(xvfb, {"-a", "-s", "-screen 0 640x480x24", "sh", "-c", script}, work_.string());
  ASSERT_EQ(shots.exitCode, 0) << shots.output << shots.errors;
  for (const std::string& name : samples) ExpectFramedModel(ReadBmp(work_ / (name + ".bmp")), name);
}

}  // namespace
}  // namespace ov::import_test
