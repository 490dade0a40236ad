#include "catia/model_list.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "catia/ebcdic.h"
#include "catia/error_codes.h"
#include "catia/value_decoding.h"
#include "loaded_model.h"
#include "platform/guid.h"
#include "reader_state.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace detail {

CatiaFile& catia_file() {
  static CatiaFile file;
  return file;
}

}  // namespace detail

namespace {

// The list is the reader's own memory, not the toolkit pool's: a pool dropped
// by its other users must not leave the list dangling.
struct ModelList {
  std::vector<std::unique_ptr<catia_model_entry>> entries;
  bool scanned = false;
};

ModelList& models() {
  static ModelList list;
  return list;
}

const catia_model_entry* FindModel(int number) {
  for (const auto& entry : models().entries)
    if (entry->model_number == number) return entry.get();
  return nullptr;
}

std::int32_t LengthOf(const Block& block) { return be_int32(std::span<const std::uint8_t, 4>(block.data(), 4)); }

bool IsEndBlock(const Block& block) {
  return block[0] == 0xFF || block[1] == 0xFF || block[2] == 0xFF || block[3] == 0xFF;
}

// The position after the block just read, when file offsets can hold it.
bool PositionAsOffset(std::int32_t* offset) {
  const std::int64_t at = detail::catia_file().Position();
  if (at < 0 || at > std::numeric_limits<std::int32_t>::max()) return false;
  *offset = static_cast<std::int32_t>(at);
  return true;
}

// The word is EBCDIC: its bytes must convert to "ASCI" or "DATA". The same
// letters stored in ASCII pass through the conversion unchanged, so they are
// told apart by the bytes themselves and give format 0.
int ReadFloatFormat(const Block& header2) {
  static constexpr std::uint8_t kAsci[] = {0xC1, 0xE2, 0xC3, 0xC9};
  static constexpr std::uint8_t kData[] = {0xC4, 0xC1, 0xE3, 0xC1};
  if (std::memcmp(header2.data() + 48, kAsci, 4) == 0) return kFloatIeee;
  if (std::memcmp(header2.data() + 48, kData, 4) == 0) return kFloatIbm;
  return 0;
}

bool IsModelHeader(const Block& header1) {
  char text[kBlockSize];
  std::memcpy(text, header1.data(), kBlockSize);
  ebcdic_to_ascii(text, kBlockSize);
  return std::strncmp(text, "CATIA   ", 8) == 0;
}

// Lists a model and finds its two sections. False when the scan must stop: the
// file ended, or a length was negative.
bool RecordModelEntry(const Block& header0, std::int32_t length0, int float_format) {
  auto entry = std::make_unique<catia_model_entry>();
  std::memcpy(entry->name, header0.data(), kBlockSize);
  ebcdic_name_to_ascii(entry->name, kBlockSize);
  entry->model_number = static_cast<std::int32_t>(models().entries.size()) + 1;
  entry->float_format = float_format;
  catia_model_entry* model = entry.get();
  if (!models().entries.empty()) models().entries.back()->next = model;
  models().entries.push_back(std::move(entry));

  auto& file = detail::catia_file();
  Block block;
  std::int32_t offset = 0;
  if (!skip_section(length0) || !file.ReadBlock(block) || !PositionAsOffset(&offset)) return false;
  model->data_length = LengthOf(block);
  model->data_offset = offset;
  if (!skip_section(model->data_length) || !file.ReadBlock(block) || !PositionAsOffset(&offset)) return false;
  model->directory_length = LengthOf(block);
  model->directory_offset = offset;
  return skip_section(model->directory_length);
}

// Reads on to the end block of an entry; false at the end of the file.
bool SkipToEndBlock() {
  Block block;
  while (detail::catia_file().ReadBlock(block))
    if (IsEndBlock(block)) return true;
  return false;
}

// The sections of an entry that is not a model, up to its end block.
bool SkipOtherEntry(std::int32_t length0) {
  if (!skip_section(length0)) return false;
  Block block;
  while (detail::catia_file().ReadBlock(block)) {
    if (IsEndBlock(block)) return true;
    if (!skip_section(LengthOf(block))) return false;
  }
  return false;
}

void ScanOpenFile() {
  auto& file = detail::catia_file();
  file.Rewind();
  std::array<Block, 4> header;
  for (;;) {
    for (auto& block : header)
      if (!file.ReadBlock(block)) return;
    const std::int32_t length0 = LengthOf(header[3]);
    const bool entry_ended = IsModelHeader(header[1])
                                 ? RecordModelEntry(header[0], length0, ReadFloatFormat(header[2])) && SkipToEndBlock()
                                 : SkipOtherEntry(length0);
    if (!entry_ended) return;
  }
}

void ScanFile(const std::string& path, const char* shown_path, int* count, int* error) {
  *error = 0;
  *count = 0;
  free_model_list();
  detail::loaded().lookups = {};
  if (!detail::catia_file().Open(path)) {
    vx_fprintf(stdout, "ouverture de [%s] impossible \n", shown_path);
    *error = kScanCannotOpen;
    return;
  }
  models().scanned = true;
  ScanOpenFile();
  *count = model_count();
  if (*count == 0) *error = kScanNoModel;
}

}  // namespace

void gimnum_scan(const char* path, int* count, int* error) {
  ScanFile(path ? path : "", path ? path : "", count, error);
}

void wgimnum_scan(const WCHAR* path, int* count, int* error) {
  const std::string utf8 = path ? Utf16ToUtf8(path) : std::string();
  ScanFile(utf8, utf8.c_str(), count, error);
}

void gimnam_lookup(const int* model, int, char* name, int* error) {
  if (name) name[0] = '\0';
  // A scan that found no model leaves no list either.
  if (!models().scanned || models().entries.empty()) {
    *error = -1;
    return;
  }
  const catia_model_entry* entry = model ? FindModel(*model) : nullptr;
  if (!entry) {
    *error = -2;
    return;
  }
  *error = 0;
  if (name) std::memcpy(name, entry->name, sizeof entry->name);
}

int model_float_format(int model) {
  const catia_model_entry* entry = FindModel(model);
  return entry ? entry->float_format : 0;
}

void model_data_section(int model, int* length, int* offset) {
  const catia_model_entry* entry = FindModel(model);
  *length = entry ? entry->data_length : 0;
  *offset = entry ? entry->data_offset : 0;
}

void model_directory_section(int model, int* length, int* offset) {
  const catia_model_entry* entry = FindModel(model);
  *length = entry ? entry->directory_length : 0;
  *offset = entry ? entry->directory_offset : 0;
}

const catia_model_entry* model_list() {
  return models().entries.empty() ? nullptr : models().entries.front().get();
}

int model_count() { return static_cast<int>(models().entries.size()); }
bool model_list_held() { return models().scanned; }

std::FILE* wide_fopen(const WCHAR* name, const WCHAR* mode) {
  if (!name || !mode) return nullptr;
  return std::fopen(Utf16ToUtf8(name).c_str(), Utf16ToUtf8(mode).c_str());
}

bool skip_section(int n) {
  if (n < 0) return false;
  const int rest = n % kBlockSize;
  const std::int64_t step = rest > 0 ? std::int64_t{n} - rest + kBlockSize : n;
  auto& file = detail::catia_file();
  const std::int64_t at = file.Position();
  if (at < 0 || at + step > std::numeric_limits<std::int32_t>::max()) return false;
  return file.Skip(step);
}

void free_model_list() {
  models().entries.clear();
  models().scanned = false;
}

}  // namespace ov::catia
