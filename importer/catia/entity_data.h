#pragma once
// The sections of an entity's data block, walked within the block.
#include <cstdint>
#include <span>
#include <vector>

namespace ov::catia::detail {

struct Section {
  int number = 0;
  int kind = 0;
  std::span<const std::uint8_t> content;
};

// The sections of entry `index` up to the last one its block names; false when
// the block lies outside the data section or a section head is damaged.
bool EntitySections(int index, std::vector<Section>* sections);
// The contents of the sections other than kinds 1 and 111, in order.
bool DataContent(int index, std::vector<std::uint8_t>* content);

// The entry of `number`, or -1 with *error = code (code 0: the lookup's own).
int Find(const int* number, int* error, int code);

}  // namespace ov::catia::detail
