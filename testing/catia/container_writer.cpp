/*
 * Writes test container files and predicts where a reader should find each model's data and
 * directory. WriteContainer lays out each entry as whole blocks: a name block, a type block, a
 * block holding the float word at byte 48, and a length block followed by the first section. Next
 * come either the data and directory, each behind its own length block, or one length block per
 * other section. Extra empty blocks follow, then an end block with 0xFF at a chosen byte.
 * ExpectedOffsets walks the same layout from sizes alone, so it must change whenever
 * WriteContainer does.
 */
#include "catia_testing/container_writer.h"

#include "platform/byte_order.h"

namespace ov::catia_testing {
namespace {

Bytes Block() { return Bytes(kBlock, 0); }

Bytes TextBlock(const Bytes& text, std::size_t at = 0) {
  // Text blocks are filled with 0x40, the EBCDIC space, and any text past the block end is
  // dropped.
  Bytes block(kBlock, 0x40);
  for (std::size_t i = 0; i < text.size() && at + i < kBlock; ++i) block[at + i] = text[i];
  return block;
}

void Append(Bytes& file, const Bytes& bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); }

void AppendLength(Bytes& file, std::int32_t length) {
  Bytes block = Block();
  // The length is stored big-endian in the first four bytes of its own zeroed block.
  StoreBE<std::int32_t>(block, 0, length);
  Append(file, block);
}

// Padding is based on the whole file size, which stays a multiple of kBlock because every other
// append is a whole block.
void AppendFilled(Bytes& file, const Bytes& section) {
  Append(file, section);
  while (file.size() % kBlock) file.push_back(0);
}

std::int32_t Size(const Bytes& bytes) { return static_cast<std::int32_t>(bytes.size()); }

}  // namespace

Bytes WriteContainer(const std::vector<ContainerEntry>& entries) {
  Bytes file;
  for (const auto& entry : entries) {
    Append(file, TextBlock(ToEbcdic(entry.name)));
    Append(file, TextBlock(ToEbcdic(entry.is_model ? "CATIA   " : "OTHER   ")));
    const Bytes word = entry.float_word_in_ascii ? Bytes(entry.float_word.begin(), entry.float_word.end())
                                                 : ToEbcdic(entry.float_word);
    Append(file, TextBlock(word, 48));
    // Length overrides let a test declare a length that differs from the bytes written; the
    // section itself still goes out at its true size.
    AppendLength(file, entry.length0.value_or(Size(entry.section0)));
    AppendFilled(file, entry.section0);
    if (entry.is_model) {
      AppendLength(file, entry.data_length.value_or(Size(entry.data)));
      AppendFilled(file, entry.data);
      AppendLength(file, entry.directory_length.value_or(Size(entry.directory)));
      AppendFilled(file, entry.directory);
    } else {
      for (const auto& section : entry.sections) {
        AppendLength(file, Size(section));
        AppendFilled(file, section);
      }
    }
    for (int i = 0; i < entry.extra_blocks; ++i) Append(file, Block());
    Bytes end = Block();
    end[static_cast<std::size_t>(entry.end_marker_byte)] = 0xFF;
    Append(file, end);
  }
  return file;
}

std::vector<ModelOffsets> ExpectedOffsets(const std::vector<ContainerEntry>& entries) {
  std::vector<ModelOffsets> offsets;
  // filled rounds a size up to whole blocks, and an empty section takes no blocks.
  const auto filled = [](const Bytes& b) { return static_cast<std::int32_t>((b.size() + kBlock - 1) / kBlock * kBlock); };
  std::int32_t at = 0;
  for (const auto& entry : entries) {
    // This covers the name, type, word and length blocks plus the first section; for a one-byte
    // section0, the first entry's data starts at 6 * kBlock, just past its own length block.
    at += 4 * static_cast<std::int32_t>(kBlock) + filled(entry.section0);
    if (entry.is_model) {
      ModelOffsets model{};
      model.data_offset = at + static_cast<std::int32_t>(kBlock);
      // Lengths here are the true sizes, never the overrides.
      model.data_length = Size(entry.data);
      at = model.data_offset + filled(entry.data);
      model.directory_offset = at + static_cast<std::int32_t>(kBlock);
      model.directory_length = Size(entry.directory);
      at = model.directory_offset + filled(entry.directory);
      offsets.push_back(model);
    } else {
      for (const auto& section : entry.sections) at += static_cast<std::int32_t>(kBlock) + filled(section);
    }
    // This accounts for the extra blocks and the end block.
    at += (entry.extra_blocks + 1) * static_cast<std::int32_t>(kBlock);
  }
  return offsets;
}

}  // namespace ov::catia_testing
