#pragma once
// The seeds a random-model suite runs: `count` chunks of `size` seeds from 1,
// or what OV_RANDOM_MODELS asks ("FIRST:COUNT", every seed in one chunk
// when `chunk` is 0), for longer runs through scripts/random_models.
#include <cstdint>
#include <cstdio>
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

// A seed whose model a road still gets wrong, for a fault not yet mended.
struct KnownOpenSeed {
  std::uint32_t seed;
  const char* fault;
};

// Why `seed` is left out of the e2e run on a road whose open seeds are
// `open`, or null when it is run. A sweep (OV_RANDOM_MODELS set, as
// scripts/random_models does) leaves out nothing, so it shows whether an
// open seed still fails.
inline const char* KnownOpenFault(const std::vector<KnownOpenSeed>& open, std::uint32_t seed) {
  if (const char* asked = std::getenv("OV_RANDOM_MODELS"); asked && *asked) return nullptr;
  for (const KnownOpenSeed& known : open)
    if (known.seed == seed) return known.fault;
  return nullptr;
}

// The seeds of a chunk a road checks: `seeds` less the open ones, each of
// those named on the output as it is left out.
inline std::vector<std::uint32_t> SeedsToCheck(const std::vector<std::uint32_t>& seeds,
                                               const std::vector<KnownOpenSeed>& open) {
  std::vector<std::uint32_t> checked;
  for (const std::uint32_t seed : seeds) {
    if (const char* fault = KnownOpenFault(open, seed))
      std::printf("random model %u left out: %s\n", seed, fault);
    else
      checked.push_back(seed);
  }
  return checked;
}

}  // namespace ov::addin_test
