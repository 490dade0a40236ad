#include "catia/catia_input.h"

#include <algorithm>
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
    if (next_ >= count_) {
      overran_ = true;
      return false;
    }
    file_.seekg(next_ * kBlock);
    ++next_;
    return static_cast<bool>(file_.read(reinterpret_cast<char*>(block.data()), kBlock));
  }
  // Skips a section of n bytes (whole blocks); false past the file's end.
  bool Skip(std::int32_t n) {
    if (n < 0) return false;
    next_ += (std::int64_t{n} + kBlock - 1) / kBlock;
    overran_ = next_ > count_;
    return !overran_;
  }
  bool AtEnd() const { return next_ == count_; }
  // The bytes the blocks walked so far need when a section, or the block
  // after one, runs past the file's end; 0 when none did.
  std::int64_t Needed() const { return overran_ ? std::max(next_, count_ + 1) * kBlock : 0; }

 private:
  std::ifstream& file_;
  std::int64_t count_;
  std::int64_t next_ = 0;
  bool overran_ = false;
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
bool WalkEntry(Blocks& blocks, int& models) {
  std::array<Block, 4> header;
  for (Block& block : header)
    if (!blocks.Read(block)) return false;
  models += IsModelHeader(header[1]) ? 1 : 0;
  if (!blocks.Skip(LengthOf(header[3]))) return false;
  Block block;
  while (blocks.Read(block)) {
    if (IsEndBlock(block)) return true;
    if (!blocks.Skip(LengthOf(block))) return false;
  }
  return false;
}

// needed: set, when the entries of a file that holds a model run past its
// end, to the bytes they need at least; models: the model entries met.
CatiaInput ClassifyBlocks(std::ifstream& file, std::int64_t size, std::int64_t* needed = nullptr,
                          int* models = nullptr) {
  Blocks blocks(file, size);
  int met = 0;
  CatiaInput input = CatiaInput::kModels;
  do {
    if (!WalkEntry(blocks, met)) {
      if (met > 0 && needed) *needed = blocks.Needed();
      if (met == 0) input = CatiaInput::kNotCatia;
      break;
    }
  } while (!blocks.AtEnd());
  if (met == 0 && input == CatiaInput::kModels) input = CatiaInput::kNoModel;
  if (models) *models = met;
  return input;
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

std::optional<CatiaCut> catia_input_cut(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  std::ifstream file(path, std::ios::binary);
  if (error || !file || size == 0) return std::nullopt;
  std::int64_t needed = 0;
  ClassifyBlocks(file, static_cast<std::int64_t>(size), &needed);
  if (needed == 0) return std::nullopt;
  return CatiaCut{size, static_cast<std::uintmax_t>(needed)};
}

int count_catia_models(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return 0;
  const std::uintmax_t size = fs::file_size(path, error);
  std::ifstream file(path, std::ios::binary);
  if (error || !file) return 0;
  int models = 0;
  ClassifyBlocks(file, static_cast<std::int64_t>(size), nullptr, &models);
  return models;
}

std::string catia_cut_words(const CatiaCut& cut, const std::string& path, const std::string& tools) {
  std::error_code error;
  const fs::path endpeek = fs::path(tools) / "endpeek";
  const bool here = !tools.empty() && fs::is_regular_file(endpeek, error);
  // Its last two blocks: where a whole file ends on its end block.
  const std::string command = (here ? endpeek.string() : std::string("endpeek")) + " 2 80 " + path;
  return "is incomplete: cut after " + std::to_string(cut.size) + " bytes of at least " +
         std::to_string(cut.expected) + " expected (" + command + " prints how it ends" +
         (here ? "" : "; endpeek is built from tools/endpeek") + ")";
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
