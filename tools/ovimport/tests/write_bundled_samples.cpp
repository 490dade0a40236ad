// write_bundled_samples DIR: writes the bundled CATIA samples (beside
// tetra.model) into DIR, as they were made for importer/addin/samples.
#include <cstdio>
#include <exception>

#include "catia_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_bundled_samples DIR\n");
    return 1;
  }
  try {
    for (const auto& [name, bytes] : ov::import_test::BundledSamples()) {
      const std::string path = std::string(argv[1]) + "/" + name;
      ov::import_test::WriteFile(path, bytes);
      std::printf("wrote %s\n", path.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_bundled_samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
