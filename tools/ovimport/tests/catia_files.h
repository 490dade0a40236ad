#pragma once
// CATIA files for ovimport, cadhost and the bundled samples, made from the
// acceptance models of the test-file writer: renamed, and joined into files
// of several models.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catia_testing/encoding.h"

namespace ov::import_test {

using catia_testing::Bytes;

// A file of one model with the model stored under another name.
Bytes Renamed(const std::string& acceptanceModel, std::string_view name);

// One file holding the models of every file, in that order.
Bytes Joined(const std::vector<Bytes>& files);

// The files bundled beside importer/addin/samples/tetra.model: a part with a
// B-spline face and an assembly of two placed copies of one box (DITTOs).
std::vector<std::pair<std::string, Bytes>> BundledSamples();

void WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace ov::import_test
