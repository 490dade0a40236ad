#include "catia/model_load.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "catia/byte_cursor.h"
#include "catia/conversion.h"
#include "catia/error_codes.h"
#include "catia/model_list.h"
#include "catia/reader_cursors.h"
#include "catia/value_decoding.h"
#include "directory_records.h"
#include "loaded_model.h"
#include "platform/byte_order.h"
#include "platform/page_buffer.h"
#include "reader_state.h"

namespace ov::catia {
namespace detail {

LoadedModel& loaded() {
  static LoadedModel model;
  return model;
}

void EntryIndex::Build(std::span<const catia_dir_entry> entries) {
  const auto ascending = [](const catia_dir_entry& a, const catia_dir_entry& b) { return a.number >= b.number; };
  Build(entries, std::adjacent_find(entries.begin(), entries.end(), ascending) == entries.end());
}

void EntryIndex::Build(std::span<const catia_dir_entry> entries, bool rising) {
  slots_.clear();
  if (rising) return;
  slots_.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i)
    slots_.push_back({entries[i].number, static_cast<std::int32_t>(i)});
  // A stable sort keeps a repeated number's entries in directory order.
  std::stable_sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.number < b.number; });
  std::size_t kept = 0;
  for (const Slot& slot : slots_) {
    if (kept > 0 && slots_[kept - 1].number == slot.number)
      slots_[kept - 1] = slot;
    else
      slots_[kept++] = slot;
  }
  slots_.resize(kept);
}

int EntryIndex::Find(std::span<const catia_dir_entry> entries, int number) const {
  if (slots_.empty()) {
    if (entries.empty() || number < entries.front().number || number > entries.back().number) return -1;
    // Numbers in order are nearly always spread evenly (a fixed step, or the
    // word positions of records of like length): the entry an even spread
    // puts the number at is tried before the search.
    const std::int64_t first = entries.front().number, span = std::int64_t{entries.back().number} - first;
    const auto guess = static_cast<std::size_t>(
        span > 0 ? (number - first) * static_cast<std::int64_t>(entries.size() - 1) / span : 0);
    if (entries[guess].number == number) return static_cast<int>(guess);
    const auto at = std::lower_bound(entries.begin(), entries.end(), number,
                                     [](const catia_dir_entry& entry, int wanted) { return entry.number < wanted; });
    return at != entries.end() && at->number == number ? static_cast<int>(at - entries.begin()) : -1;
  }
  const auto at = std::lower_bound(slots_.begin(), slots_.end(), number,
                                   [](const Slot& slot, int wanted) { return slot.number < wanted; });
  return at != slots_.end() && at->number == number ? at->index : -1;
}

std::span<std::uint8_t> DirectoryBuffer() {
  static PageBuffer buffer(kDirectoryStretch, kDirectoryStretch);
  return buffer.bytes();
}

}  // namespace detail

namespace {

using detail::CopyInline;
using detail::ForEachRecord;
using detail::kFixedPartBytes;
using detail::Number24At;
using detail::ReadRecord;

struct SpecialRecords {
  int index35 = -1;
  int ring_start = 0;
  int detail_header = -1;  // first 0/161 or 0/33
  bool any_implicit = false;
};

// A loaded model holds an entry for each record to the end of its
// conversion: 630,000 of them for 10,000 boxes, 28 MB at this size.
static_assert(sizeof(catia_dir_entry) == 44);

// Reads the directory records into the model, in order, in one pass: the
// stores are made for the most records and inline bytes the section can
// hold (every record taken is 40 bytes or more), written as the records are
// read, and cut to what they hold at the end (the inline bytes' after the
// ring walk, which takes their room as scratch); the index's order and the
// structural records are noted on the way. False when the file holds fewer
// bytes than the section.
bool ReadDirectory(CatiaFile& file, std::int64_t offset, std::size_t length, detail::LoadedModel& model,
                   SpecialRecords& special) {
  model.entries = detail::PageArray<catia_dir_entry>(length / kFixedPartBytes);
  model.inline_bytes = detail::PageArray<std::uint8_t>(length);
  model.stretches.Expect(length / kFixedPartBytes, directory_release_entries());
  bool rising = true;
  std::int64_t last_number = std::numeric_limits<std::int64_t>::min();
  const bool whole = ForEachRecord(file, offset, length, [&](std::span<const std::uint8_t> record, std::size_t at) {
    const int index = static_cast<int>(model.entries.size());
    catia_dir_entry& entry = *model.entries.Append();
    bool implicit = false;
    ReadRecord(record, at / 8, entry, &implicit);
    model.stretches.NoteRecord(static_cast<std::size_t>(index), at, at + record.size());
    special.any_implicit |= implicit;
    const auto inline_length = static_cast<std::size_t>(entry.inline_length);
    entry.inline_offset = static_cast<std::uint32_t>(model.inline_bytes.size());
    if (inline_length > 0) CopyInline(record.subspan(kFixedPartBytes), model.inline_bytes.Append(inline_length));
    rising = rising && last_number < entry.number;
    last_number = entry.number;
    model.highest = std::max(model.highest, static_cast<int>(entry.number));
    if (entry.type != 0) return;
    if (entry.subtype == 35 && inline_length > 0) {
      special.index35 = index;
      // The ring start is the record's second inline word (none: 0).
      special.ring_start = inline_length >= 8 ? Number24At(record, kFixedPartBytes + 4) : 0;
    } else if (entry.subtype == 32) {
      model.model_root = entry.number;
    } else if ((entry.subtype == 161 || entry.subtype == 33) && special.detail_header < 0) {
      special.detail_header = index;
    }
  });
  if (!whole) return false;
  model.entries.Trim();
  model.index.Build(model.entries, rising);
  return true;
}

// Directories of implicit numbers leave the data length to the data block.
void ReadDataLengthsFromBlocks(detail::LoadedModel& model) {
  for (auto& entry : model.entries) {
    ByteCursor cursor(model.data_section.loaded_bytes());
    const std::int64_t at = (std::int64_t{entry.data_offset} - 1) * 8 + 4;
    entry.data_length = 0;
    if (entry.data_offset >= 1 && cursor.Seek(static_cast<std::size_t>(at))) {
      const std::int32_t words = cursor.Number24();
      if (cursor.ok()) entry.data_length = words;
    }
  }
}

int LoadSections(int model_number, detail::LoadedModel& model) {
  int data_length = 0, data_offset = 0, directory_length = 0, directory_offset = 0;
  model_data_section(model_number, &data_length, &data_offset);
  model_directory_section(model_number, &directory_length, &directory_offset);
  if (data_length <= 0) return kDataSectionMissing;
  if (directory_length <= 0) return kDirectorySectionMissing;
  // The sections' places come from the scan, which read the file as it was
  // opened: each read is checked against that version, so that a file
  // written over meanwhile is never loaded as a mix of the two (nor a file
  // cut meanwhile taken for a short section).
  auto& file = detail::catia_file();
  const bool data_read =
      model.data_section.Read(file, data_offset, static_cast<std::size_t>(data_length), data_release_step());
  if (!file.Unchanged()) return kFileChanged;
  if (!data_read) return kDataSectionMissing;
  if (file.Size() < std::int64_t{directory_offset} + directory_length) return kDirectorySectionMissing;
  SpecialRecords special;
  const bool directory_read =
      ReadDirectory(file, directory_offset, static_cast<std::size_t>(directory_length), model, special);
  if (!file.Unchanged()) return kFileChanged;
  if (!directory_read) return kDirectorySectionMissing;
  if (special.any_implicit) ReadDataLengthsFromBlocks(model);
  if (special.index35 < 0) return kRingStartMissing;
  if (const int error = detail::JoinRings(model, special.ring_start, special.index35)) return error;
  if (special.detail_header >= 0) model.detail_start = model.entries[static_cast<std::size_t>(special.detail_header)].next;
  // Cut after the ring walk, which takes its room past the bytes as scratch.
  model.inline_bytes.Trim();
  model.stretches.Start(file, directory_offset, model.stores());
  return 0;
}

// What was read of a model goes with it: the cursor over its directory bytes,
// the entity data taken from it and the line thicknesses cached from it.
void ForgetModel() {
  detail::loaded() = detail::LoadedModel{};
  set_directory_cursor({});
  free_entity_data();
  detail::thickness_cache_valid() = false;
}

}  // namespace

int gimrea_load(const int* model, const char*, int, int, int, int* error) {
  *error = 0;
  ForgetModel();
  const int number = model ? *model : 0;
  bool listed = false;
  for (const catia_model_entry* entry = model_list(); entry; entry = entry->next) listed |= entry->model_number == number;
  if (!listed) {
    *error = kScanNoModel;
    return 0;
  }
  auto& state = detail::loaded();
  state.float_format = model_float_format(number);
  if (state.float_format != kFloatIeee && state.float_format != kFloatIbm) {
    *error = kUnknownFloatFormat;
    return 0;
  }
  if (const int failure = LoadSections(number, state)) {
    *error = failure;
    ForgetModel();
    return 0;
  }
  state.loaded = true;
  return state.detail_start < 0 ? -1 : 0;
}

int lookup_entity(int number, int* error) {
  auto& model = detail::loaded();
  if (number < 0 || number > model.highest) {
    *error = kNumberAboveHighest;
    return -1;
  }
  const int found = model.Find(number);
  if (found < 0) *error = kNumberNotPresent;
  return found;
}

int entity_type(int number, int* error) {
  const int index = lookup_entity(number, error);
  return index < 0 ? -1 : detail::loaded().At(static_cast<std::size_t>(index)).type;
}

int inline_link(int index, int* error) {
  const auto bytes = inline_bytes(index);
  if (bytes.size() < 8) {
    *error = kRingStartMissing;
    return 0;
  }
  return be_number24(bytes.subspan<4, 4>());
}

std::span<const std::uint8_t> inline_bytes(int index) {
  auto& model = detail::loaded();
  const auto& entry = model.At(static_cast<std::size_t>(index));
  if (entry.inline_length <= 0) return {};
  return {model.inline_bytes.data() + entry.inline_offset, static_cast<std::size_t>(entry.inline_length)};
}

std::size_t model_bytes_held() {
  const auto& model = detail::loaded();
  return model.data_section.BytesHeld() + model.entries.BytesHeld() + model.inline_bytes.BytesHeld() +
         model.index.BytesHeld() + model.on_cycle.capacity() / 8 - model.stretches.BytesLetGo();
}

void close_model() {
  detail::catia_file().Close();
  ForgetModel();
}

void free_model() {
  close_model();
  free_model_list();
}

std::size_t& data_release_step() {
  static std::size_t bytes = std::size_t{1} << 20;
  return bytes;
}

std::size_t& directory_release_entries() {
  static std::size_t entries = std::size_t{1} << 14;
  return entries;
}

LettingGoOfReadData::LettingGoOfReadData() { ++detail::letting_go_of_read_data(); }
LettingGoOfReadData::~LettingGoOfReadData() { --detail::letting_go_of_read_data(); }

ModelFileChanged::ModelFileChanged() : std::runtime_error(kFileChangedText) {}

bool model_loaded() { return detail::loaded().loaded; }
int entry_count() { return static_cast<int>(detail::loaded().entries.size()); }
catia_dir_entry& entry_at(int index) { return detail::loaded().At(static_cast<std::size_t>(index)); }

void let_go_of_passed_entries() {
  auto& model = detail::loaded();
  if (detail::letting_go_of_read_data() > 0 && model.stretches.Started()) model.stretches.LetGoBehind(model.stores());
}

int find_entry(int number) { return detail::loaded().Find(number); }

int highest_number() { return detail::loaded().highest; }
int loaded_float_format() { return detail::loaded().float_format; }
int chain_start() { return detail::loaded().chain_start; }
int model_root() { return detail::loaded().model_root; }
int detail_start() { return detail::loaded().detail_start; }

bool on_closed_ring(int index) {
  const auto& flags = detail::loaded().on_cycle;
  return index >= 0 && static_cast<std::size_t>(index) < flags.size() && flags[static_cast<std::size_t>(index)];
}

InlineWords inline_word_list(int index) { return InlineWords(inline_bytes(index)); }

std::optional<std::span<const std::uint8_t>> entity_data_block(int index) {
  int holder = index;
  const auto& entry = entry_at(index);
  if (entry.type == 2 || entry.type == 3) {
    int error = 0;
    const int number = inline_link(index, &error);
    holder = error ? -1 : find_entry(number);
    if (holder < 0) return std::nullopt;
  }
  const auto& owner = entry_at(holder);
  auto& section = detail::loaded().data_section;
  const std::int64_t start = (std::int64_t{owner.data_offset} - 1) * 8;
  const std::int64_t length = std::int64_t{owner.data_length} * 8;
  if (owner.data_offset < 1 || length < 16 || start + length > static_cast<std::int64_t>(section.size()))
    return std::nullopt;
  return section.Block(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

}  // namespace ov::catia
