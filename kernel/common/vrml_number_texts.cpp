#include "kernel/vrml_number_texts.h"

#include <array>
#include <mutex>
#include <utility>

#include "kernel/vrml_text.h"

namespace ov {

// Written first, kept only once written: a number refused is never kept.
char* VrmlNumberTexts::WriteNew(char* at, double value) {
  static_assert(kVrmlNumberChars <= kKeptChars);
  char buffer[kVrmlNumberChars];
  const auto length = static_cast<std::size_t>(WriteVrmlNumber(buffer, value) - buffer);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  Entry& entry = entries_[Slot(bits)];
  entry.bits = bits;
  entry.length = static_cast<std::uint8_t>(length);
  std::memcpy(entry.text, buffer, length);
  std::memcpy(at, entry.text, kRoom);
  return at + length;
}

namespace {

// As many tables as writings run at once, mostly one.
constexpr std::size_t kKeptTables = 4;

struct TableShelf {
  std::mutex mutex;
  std::array<std::unique_ptr<VrmlNumberTexts>, kKeptTables> tables;
};

TableShelf& Shelf() {
  static TableShelf shelf;
  return shelf;
}

}  // namespace

LentVrmlNumberTexts::LentVrmlNumberTexts() {
  {
    TableShelf& shelf = Shelf();
    const std::lock_guard lock(shelf.mutex);
    for (auto& kept : shelf.tables)
      if (kept) {
        table_ = std::move(kept);
        return;
      }
  }
  table_ = std::make_unique<VrmlNumberTexts>();
}

LentVrmlNumberTexts::~LentVrmlNumberTexts() {
  TableShelf& shelf = Shelf();
  const std::lock_guard lock(shelf.mutex);
  for (auto& kept : shelf.tables)
    if (!kept) {
      kept = std::move(table_);
      return;
    }
}

}  // namespace ov
