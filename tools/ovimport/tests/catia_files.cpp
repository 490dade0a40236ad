/*
 * Makes test CATIA files from acceptance models. Renamed stores a model under a new name, Joined
 * appends several files into one, BundledSamples pairs sample file names with renamed models, and
 * WriteFile puts bytes on disk.
 */
#include "catia_files.h"

#include <fstream>
#include <stdexcept>

#include "catia_testing/acceptance_models.h"
#include "catia_testing/container_writer.h"

namespace ov::import_test {

Bytes Renamed(const std::string& acceptanceModel, std::string_view name) {
  Bytes file = catia_testing::MakeAcceptanceModel(acceptanceModel).file;
  // A file of one entry opens with the block of its name, in EBCDIC filled
  // with EBCDIC blanks.
  const Bytes text = catia_testing::ToEbcdic(name);
  // Throws when the EBCDIC name needs more than one block or the file is shorter than one block.
  if (text.size() > catia_testing::kBlock || file.size() < catia_testing::kBlock)
    throw std::invalid_argument("cannot rename the model");
  // Blanks the whole first block with 0x40 before copying the name, so no byte of the old name
  // stays after a shorter one.
  std::fill(file.begin(), file.begin() + catia_testing::kBlock, std::uint8_t{0x40});
  std::copy(text.begin(), text.end(), file.begin());
  return file;
}

Bytes Joined(const std::vector<Bytes>& files) {
  Bytes joined;
  for (const Bytes& file : files) joined.insert(joined.end(), file.begin(), file.end());
  return joined;
}

std::vector<std::pair<std::string, Bytes>> BundledSamples() {
  return {{"curved.model", Renamed("curved_top", "CURVED TOP")}, {"copies.model", Renamed("ditto", "BOX COPIES")}};
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed write or flush throws instead of leaving a short file unnoticed.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace ov::import_test
