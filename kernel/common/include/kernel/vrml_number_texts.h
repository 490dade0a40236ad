#pragma once
// The texts of numbers a drawing writes, kept by the numbers' bits: a
// drawing writes the same coordinates again and again (a ring's height, a
// disc's normal, the points a sharp edge splits), and the shortest text that
// reads back costs some 400 instructions a number where a look-up costs a
// tenth of it. The same bits always make the same text (VrmlNumber's), so
// what is written does not depend on what was written before.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ov {

class VrmlNumberTexts {
 public:
  // What a number's text may take at the place it is written: the copy from
  // the table writes this many bytes, though the text is shorter.
  static constexpr std::size_t kRoom = 32;

  // Writes value's shortest text at `at`, which has kRoom bytes of room, and
  // returns the text's end. A number that is not finite fails with
  // E_INVALIDARG (it is never kept).
  char* Write(char* at, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const Entry& entry = entries_[Slot(bits)];
    if (entry.bits != bits || entry.length == 0) return WriteNew(at, value);
    std::memcpy(at, entry.text, kRoom);
    return at + entry.length;
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr std::size_t kKeptChars = kRoom - 1;  // every shortest double's text (24 at most)
  struct Entry {
    std::uint64_t bits = 0;
    char text[kKeptChars] = {};
    std::uint8_t length = 0;  // 0: empty (no number has an empty text); copied with the text, never read there
  };
  static_assert(sizeof(Entry) == sizeof(std::uint64_t) + kRoom);

  static std::size_t Slot(std::uint64_t bits) { return (bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits); }
  char* WriteNew(char* at, double value);

  Entry entries_[std::size_t{1} << kSlotBits];
};

// A table of number texts lent to one writing. The library keeps a few for
// the writings to come (KeptShelf).
class LentVrmlNumberTexts {
 public:
  LentVrmlNumberTexts();
  ~LentVrmlNumberTexts();
  LentVrmlNumberTexts(const LentVrmlNumberTexts&) = delete;
  LentVrmlNumberTexts& operator=(const LentVrmlNumberTexts&) = delete;

  VrmlNumberTexts& operator*() const { return *table_; }

 private:
  std::unique_ptr<VrmlNumberTexts> table_;
};

}  // namespace ov
