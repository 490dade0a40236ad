#pragma once
// The loaded model's data section, read whole from the file and let go of as
// the conversion passes it. The conversion reads the entities' blocks about
// in file order, so a stretch it has read and left two stretches behind is
// given back to the system. Should a later read come back to it, the stretch
// is read from the file again, checked against what it held, and kept from
// then on; a file that no longer holds those bytes (shortened or changed
// since the load) ends the read with ModelFileChanged, never with the
// changed bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <span>
#include <vector>

#include "catia/catia_file.h"
#include "platform/page_buffer.h"

namespace ov::catia::detail {

class DataSection {
 public:
  // Reads length bytes of file from offset, to be let go of in stretches of
  // `step` bytes (whole pages, at least one); false when the file holds
  // fewer. The file stays the caller's and is read again through it.
  bool Read(CatiaFile& file, std::int64_t offset, std::size_t length, std::size_t step);

  std::size_t size() const { return buffer_.size(); }
  // What is not let go of.
  std::size_t BytesHeld() const { return buffer_.size() - let_go_; }
  // The whole section, for the load only: read before anything is let go.
  std::span<const std::uint8_t> loaded_bytes() const { return buffer_.bytes(); }

  // Bytes [start, start + length), which must lie inside the section; they
  // stay readable through the next call as well. Lets go of what lies behind
  // while letting_go_of_read_data() is above 0; throws ModelFileChanged when
  // bytes let go of cannot be read again as they were.
  std::span<const std::uint8_t> Block(std::size_t start, std::size_t length);

 private:
  enum class Stretch : std::uint8_t { kUnread, kRead, kLetGo, kKept };
  void Touch(std::size_t stretch);
  void LetGoBelow(std::size_t stretch);
  std::span<std::uint8_t> StretchBytes(std::size_t stretch);

  CatiaFile* file_ = nullptr;
  std::int64_t file_offset_ = 0;
  std::size_t step_ = 0;
  PageBuffer buffer_;
  std::vector<Stretch> stretches_;
  std::vector<std::uint64_t> sums_;  // of each stretch let go, as it was
  // Stretches read and not let go yet, lowest first.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> read_;
  std::size_t previous_first_ = 0;  // the first stretch of the block before
  std::size_t let_go_ = 0;          // bytes
};

// Tells any change of bytes from what they held: each word goes through an
// invertible step, so no change of a single word goes unseen. A sum goes on
// from the one given.
inline constexpr std::uint64_t kSumStart = 0x9E3779B97F4A7C15u;
std::uint64_t SumOf(std::span<const std::uint8_t> bytes, std::uint64_t sum = kSumStart);

// How many LettingGoOfReadData live.
int& letting_go_of_read_data();

}  // namespace ov::catia::detail
