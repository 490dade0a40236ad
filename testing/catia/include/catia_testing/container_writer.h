#pragma once
// Writes the 80-byte-block container of a CATIA version 4 file: models and
// other entries, each with its four EBCDIC header blocks, length-prefixed
// sections filled to whole blocks, and an end block.
//
// Choices where the format leaves one open (the reader must accept them all):
// - header blocks are filled with EBCDIC blanks (0x40) after their text; the
//   float-format word sits at bytes 48-51 of header block 2;
// - length blocks and section fill are zero bytes; a length block holds its
//   length in bytes 0-3 and zeros after;
// - the end block holds 0xFF in byte `end_marker_byte` (0 unless a test asks
//   for 1-3) and zeros elsewhere;
// - a model writes nothing between its directory section and its end block
//   unless `extra_blocks` asks for blocks that the reader must skip.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catia_testing/encoding.h"

namespace ov::catia_testing {

inline constexpr std::size_t kBlock = 80;

struct ContainerEntry {
  std::string name = "MODEL";
  bool is_model = true;           // header block 1 "CATIA   " in EBCDIC, else "OTHER   "
  std::string float_word = "ASCI";
  bool float_word_in_ascii = false;  // store the word without EBCDIC conversion
  Bytes section0;
  Bytes data;       // model: the data section
  Bytes directory;  // model: the directory section
  std::vector<Bytes> sections;  // other entries: their sections
  int extra_blocks = 0;
  int end_marker_byte = 0;
  // Lengths stored instead of the true ones (the bytes written stay the same).
  std::optional<std::int32_t> length0, data_length, directory_length;
};

Bytes WriteContainer(const std::vector<ContainerEntry>& entries);

// The file offsets the reader should find for each model entry, in order.
struct ModelOffsets {
  std::int32_t data_offset, data_length, directory_offset, directory_length;
};
std::vector<ModelOffsets> ExpectedOffsets(const std::vector<ContainerEntry>& entries);

}  // namespace ov::catia_testing
