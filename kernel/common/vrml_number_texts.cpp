#include "kernel/vrml_number_texts.h"

#include <utility>

#include "kernel/kept_shelf.h"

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
KeptShelf<std::unique_ptr<VrmlNumberTexts>, 4>& Shelf() {
  static KeptShelf<std::unique_ptr<VrmlNumberTexts>, 4> shelf;
  return shelf;
}

}  // namespace

LentVrmlNumberTexts::LentVrmlNumberTexts() : table_(Shelf().Take()) {
  if (!table_) table_ = std::make_unique<VrmlNumberTexts>();
}

LentVrmlNumberTexts::~LentVrmlNumberTexts() { Shelf().Give(std::move(table_)); }

}  // namespace ov
