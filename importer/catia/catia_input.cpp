#include "catia/catia_input.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "catia/ebcdic.h"

namespace ov::catia {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kBlock = 80;
using Block = std::array<std::uint8_t, kBlock>;

class Blocks {
 public:
  Blocks(std::ifstream& file, std::int64_t size) : file_(file), count_(size / kBlock) {}

  bool Read(Block& block) {
    if (next_ >= count_) return false;
    file_.seekg(next_ * kBlock);
    ++next_;
    return static_cast<bool>(file_.read(reinterpret_cast<char*>(block.data()), kBlock));
  }
  // Skips a section of n bytes (whole blocks); false past the file's end.
  bool Skip(std::int32_t n) {
    if (n < 0) return false;
    next_ += (std::int64_t{n} + kBlock - 1) / kBlock;
    return next_ <= count_;
  }
  bool AtEnd() const { return next_ == count_; }

 private:
  std::ifstream& file_;
  std::int64_t count_;
  std::int64_t next_ = 0;
};

std::int32_t LengthOf(const Block& block) {
  return static_cast<std::int32_t>((std::uint32_t{block[0]} << 24) | (std::uint32_t{block[1]} << 16) |
                                   (std::uint32_t{block[2]} << 8) | block[3]);
}

bool IsEndBlock(const Block& block) {
  return block[0] == 0xFF || block[1] == 0xFF || block[2] == 0xFF || block[3] == 0xFF;
}

bool IsModelHeader(const Block& block) {
  char text[kBlock];
  std::memcpy(text, block.data(), kBlock);
  ebcdic_to_ascii(text, kBlock);
  return std::strncmp(text, "CATIA   ", 8) == 0;
}

// One entry from its header up to its end block; false when the blocks do not
// hold one. A model's sections are skipped as the others are.
bool WalkEntry(Blocks& blocks, bool& model) {
  std::array<Block, 4> header;
  for (Block& block : header)
    if (!blocks.Read(block)) return false;
  model = model || IsModelHeader(header[1]);
  if (!blocks.Skip(LengthOf(header[3]))) return false;
  Block block;
  while (blocks.Read(block)) {
    if (IsEndBlock(block)) return true;
    if (!blocks.Skip(LengthOf(block))) return false;
  }
  return false;
}

CatiaInput ClassifyBlocks(std::ifstream& file, std::int64_t size) {
  Blocks blocks(file, size);
  bool model = false;
  do {
    if (!WalkEntry(blocks, model)) return model ? CatiaInput::kModels : CatiaInput::kNotCatia;
  } while (!blocks.AtEnd());
  return model ? CatiaInput::kModels : CatiaInput::kNoModel;
}

}  // namespace

CatiaInput classify_catia_input(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found || path.empty()) return CatiaInput::kNotFound;
  if (error) return CatiaInput::kNotReadable;
  if (fs::is_directory(status)) return CatiaInput::kDirectory;
  std::ifstream file(path, std::ios::binary);
  if (!file) return CatiaInput::kNotReadable;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return CatiaInput::kNotReadable;
  if (size == 0) return CatiaInput::kEmpty;
  // A model is read from whole blocks; a trailing part of one is not read.
  return ClassifyBlocks(file, static_cast<std::int64_t>(size));
}

std::string catia_input_problem(CatiaInput input) {
  switch (input) {
    case CatiaInput::kModels: return {};
    case CatiaInput::kNotFound: return "is not found";
    case CatiaInput::kNotReadable: return "cannot be read (no permission, or a read error)";
    case CatiaInput::kDirectory: return "is a directory, not a file";
    case CatiaInput::kEmpty: return "is empty";
    case CatiaInput::kNotCatia: return "is not a CATIA version 4 file";
    case CatiaInput::kNoModel: return "is a CATIA file that holds no model";
  }
  return {};
}

}  // namespace ov::catia
