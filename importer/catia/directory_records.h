#pragma once
// The directory section's records as the load reads them, shared by the load
// and the re-read of entries let go of behind the conversion: both must make
// the same entry of the same record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "catia/catia_file.h"
#include "catia/model_load.h"
#include "platform/byte_order.h"

namespace ov::catia::detail {

inline constexpr int kFixedPartWords = 5;
inline constexpr std::size_t kFixedPartBytes = 40;

inline std::int32_t Number24At(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int32_t>(LoadBE<std::uint32_t>(bytes, at) & 0xFFFFFFu);
}

// One directory record into a zeroed entry; the record (at least its fixed
// part) is all there.
inline void ReadRecord(std::span<const std::uint8_t> record, std::size_t word_position, catia_dir_entry& entry,
                       bool* implicit) {
  entry.type = record[4];
  entry.subtype = record[5];
  std::memcpy(entry.attributes, record.data() + 7, sizeof entry.attributes);
  entry.data_length = Number24At(record, 16);
  entry.data_offset = Number24At(record, 20);
  entry.previous = Number24At(record, 24);
  entry.next = Number24At(record, 28);
  entry.short_attribute = LoadBE<std::int16_t>(record, 32);
  entry.number = Number24At(record, 36);
  *implicit = entry.number == 0;
  if (*implicit) entry.number = static_cast<std::int32_t>(1 + word_position);
  entry.inline_length = static_cast<std::int32_t>(record.size() - kFixedPartBytes);
}

// A record's inline bytes, 8 at a time (a record is whole 8-byte words):
// most records hold one to four words, where a call to copy them cost more
// than the copy.
inline void CopyInline(std::span<const std::uint8_t> bytes, std::uint8_t* into) {
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) std::memcpy(into + at, bytes.data() + at, 8);
  if (at < bytes.size()) std::memcpy(into + at, bytes.data() + at, bytes.size() - at);
}

// The directory is read from the file a stretch at a time into one buffer,
// kept from load to load: a large model's directory (tens of megabytes) was
// read whole into fresh memory, zeroed first, and then copied again record
// by record. A stretch holds the longest record there is (32,767 words); the
// buffer is one large page (a process's first load took a fault for each
// of its small pages).
inline constexpr std::size_t kDirectoryStretch = std::size_t{1} << 20;
std::span<std::uint8_t> DirectoryBuffer();

// Calls take(record, at) for each directory record of the length bytes of
// file from offset, in order, up to a length below 2 words or a record that
// would run past the section; records below the fixed part are passed over.
// False when the file holds fewer bytes than the section.
template <class Take>
bool ForEachRecord(CatiaFile& file, std::int64_t offset, std::size_t length, Take&& take) {
  const std::span<std::uint8_t> buffer = DirectoryBuffer();
  std::size_t start = 0;  // of the buffer, in the section
  std::size_t held = 0;   // bytes in the buffer
  std::size_t at = 0;     // the next record, in the section
  // Makes [at, at + n) of the section lie in the buffer.
  const auto hold = [&](std::size_t n) {
    if (at + n <= start + held) return true;
    const std::size_t kept = start + held - at;
    std::memmove(buffer.data(), buffer.data() + (at - start), kept);
    start = at;
    const std::size_t wanted = std::min(buffer.size() - kept, length - (start + kept));
    held = kept + file.ReadInto(offset + static_cast<std::int64_t>(start + kept), {buffer.data() + kept, wanted});
    return at + n <= start + held;
  };
  while (length - at >= 2) {
    if (!hold(2)) return false;
    const auto words = LoadBE<std::int16_t>(buffer, at - start);
    if (words < 2 || static_cast<std::size_t>(words) * 8 > length - at) break;
    const std::size_t size = static_cast<std::size_t>(words) * 8;
    if (!hold(size)) return false;
    if (words >= kFixedPartWords) take(std::span<const std::uint8_t>(buffer.data() + (at - start), size), at);
    at += size;
  }
  return true;
}

}  // namespace ov::catia::detail
