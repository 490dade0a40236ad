#pragma once
// Damaged CATIA files for robustness tests: every case is a whole file that a
// reader must turn away with an error code (or read as far as it is sound),
// without hanging and without reading outside what the file holds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catia_testing/model_writer.h"

namespace ov::catia_testing {

struct DamagedFile {
  std::string label;
  Bytes bytes;
};

// The file cut after every `stride`-th byte (0 included, the whole file not).
std::vector<DamagedFile> Truncations(const Bytes& file, std::size_t stride = 1);

// `cases` files, each with `per_case` bytes in [from, to) overwritten by
// seeded random values.
std::vector<DamagedFile> ByteDamage(const Bytes& file, std::size_t from, std::size_t to, int cases, int per_case,
                                    unsigned seed);

// Container damage: section lengths negative, huge, or beyond the file.
std::vector<DamagedFile> LengthDamage(const ContainerEntry& model);

// Record damage on a fresh model from `make` for each case, one record at a
// time: records shorter than 5 words (or of length 0 and negative), next
// links that close a cycle skipping the ring start, data offsets and lengths
// outside the data section, section heads of 0 words or running past their
// block, and inline words naming numbers not in the directory.
std::vector<DamagedFile> RecordDamage(const std::function<std::unique_ptr<ModelWriter>()>& make);

}  // namespace ov::catia_testing
