#pragma once
// The seeds a random-model suite runs: `count` chunks of `size` seeds from 1,
// or what OV_RANDOM_MODELS asks ("FIRST:COUNT", every seed in one chunk
// when `chunk` is 0), for longer runs through scripts/random_models.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace ov::addin_test {

inline std::vector<std::uint32_t> RandomModelSeeds(int chunk, int size) {
  std::uint32_t first = static_cast<std::uint32_t>(chunk * size + 1), count = static_cast<std::uint32_t>(size);
  if (const char* asked = std::getenv("OV_RANDOM_MODELS"); asked && *asked) {
    if (chunk != 0) return {};
    const std::string text = asked;
    const auto colon = text.find(':');
    first = static_cast<std::uint32_t>(std::stoul(text.substr(0, colon)));
    count = colon == std::string::npos ? 1u : static_cast<std::uint32_t>(std::stoul(text.substr(colon + 1)));
  }
  std::vector<std::uint32_t> seeds;
  for (std::uint32_t k = 0; k < count; ++k) seeds.push_back(first + k);
  return seeds;
}

}  // namespace ov::addin_test
