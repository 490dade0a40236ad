// Directory attributes, marks and inline words of single entities.
#include <cassert>
#include <cstdio>
#include <string>

#include "catia/error_codes.h"
#include "catia/interrogation.h"
#include "catia/model_load.h"
#include "entity_data.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

// Attribute bytes are record bytes 7-15 (16-21 are the data length and
// offset, read as numbers).
std::uint8_t RecordByte(int index, int byte) {
  // Record byte numbers map onto the attributes array from 7, so byte 12 is attributes[5]. The
  // range is checked only where assertions are enabled.
  assert(byte >= 7 && byte < 7 + static_cast<int>(sizeof catia_dir_entry::attributes));
  return entry_at(index).attributes[byte - 7];
}

// The position of inline_word_iter, shared by every entity.
int iter_position = 0;

}  // namespace

// Error codes are written only on failure. On success, *error keeps whatever the caller set.
int inline_first_word(int number, int* error) {
  const int index = find_entry(number);
  if (index < 0) {
    *error = kDataSectionMissing;
    return 0;
  }
  const auto words = inline_word_list(index);
  if (words.empty()) {
    *error = kRingStartMissing;
    return 0;
  }
  return words.front();
}

void mark_entity(int number) {
  const int index = find_entry(number);
  if (index >= 0) entry_at(index).mark = 1;
}

int is_unmarked(int number) {
  const int index = find_entry(number);
  return index >= 0 && entry_at(index).mark == 0 ? 1 : 0;
}

void clear_pair(int* first, int* second, int* error) {
  *first = 0;
  *second = 0;
  *error = 0;
}

void dump_bytes(const std::int8_t* bytes, int count) {
  std::string line = "[";
  for (int i = 0; i < count; ++i) {
    line += vx_format(" %3d", static_cast<int>(bytes[i]));
    if (i > 0 && i % 20 == 0) line += "]\n[";
  }
  line += "]\n";
  vx_write(stdout, line);
}

void curve_kind(const int*, const int* number, int* type, int* kind, int* error) {
  *error = 0;
  *type = 0;
  *kind = 0;
  const int index = detail::Find(number, error, 0);
  if (index < 0) return;
  const auto& entry = entry_at(index);
  *type = entry.type;
  // For type 3, the kind is the type of the entity named by its inline link. A link error gives 0,
  // and a negative type is clamped to 0.
  if (entry.type == 3) {
    int link_error = 0;
    const int holder = inline_link(index, &link_error);
    *kind = link_error ? 0 : entity_type(holder, error);
    if (*kind < 0) *kind = 0;
  } else if (entry.type == 98 || entry.type == 102) {
    *kind = entry.subtype;
  }
}

void entity_layer(const int*, const int* number, int* layer, int* error) {
  *error = 0;
  const int index = detail::Find(number, error, -5001);
  *layer = index < 0 ? 0 : RecordByte(index, 10);
}

void graphic_attributes(const int*, const int* number, int* show, int* second_flag, int* colour, int* zero,
                        int* thickness, int* line_type, int* error) {
  *error = 0;
  *show = *second_flag = *colour = *zero = *thickness = *line_type = 0;
  const int index = detail::Find(number, error, -5001);
  if (index < 0) return;
  // Both bits of each mask must be set. Thickness is half the weight plus one, so weight 5 gives
  // 3. With weight 5 and byte 15 of 0x30, the line type is 1*16 + 3 + 1 = 20.
  const int status = RecordByte(index, 12);
  const int weight = RecordByte(index, 14);
  *show = (status & 0x44) == 0x44 ? 1 : 0;
  *second_flag = (status & 0x22) == 0x22 ? 1 : 0;
  *colour = RecordByte(index, 13);
  *thickness = (weight >> 1) + 1;
  *line_type = (weight & 1) * 16 + (RecordByte(index, 15) >> 4) + 1;
}

void entity_detail_number(const int*, const int* number, int* detail, int* error) {
  *error = 0;
  const int index = detail::Find(number, error, -5001);
  *detail = index < 0 ? 0 : RecordByte(index, 7);
}

void entity_short_attribute(const int*, const int* number, int* value, int* error) {
  *error = 0;
  const int index = detail::Find(number, error, -6001);
  *value = index < 0 ? 0 : entry_at(index).short_attribute;
}

void inline_words(const int*, const int* number, int* words, int* count, int* error) {
  *error = 0;
  *count = 0;
  // A null buffer is error -9001. Otherwise the caller's buffer must hold every nonzero word,
  // since the copy stops only at the first zero word.
  if (!words) {
    *error = -9001;
    return;
  }
  const int index = detail::Find(number, error, 0);
  if (index < 0) return;
  for (int word : inline_word_list(index)) {
    if (word == 0) break;
    words[(*count)++] = word;
  }
}

void inline_word_total(const int*, const int* number, int* total, int* error) {
  *error = 0;
  // Four bytes a word, so an inline length of 10 gives 2.
  const int index = detail::Find(number, error, 0);
  *total = index < 0 ? 0 : entry_at(index).inline_length / 4;
}

void inline_word_iter(const int*, const int* number, const int* resume, int* word, int* last, int* error) {
  *error = 0;
  *word = 0;
  *last = 0;
  const int index = detail::Find(number, error, -1101);
  if (index < 0) return;
  const auto words = inline_word_list(index);
  if (words.empty()) {
    *error = -1105;
    return;
  }
  const int n = static_cast<int>(words.size());
  // A null or zero `resume` restarts at the first word. After the last word, further calls give
  // word 0 with `last` set. Because the position is shared, restarting on one entity resets it for
  // all.
  if (!resume || *resume == 0) iter_position = 0;
  if (iter_position < n) *word = words[static_cast<std::size_t>(iter_position++)];
  *last = iter_position >= n ? 1 : 0;
}

void model_resolution(const int*, double* value, int* error) {
  *value = 100000.0;
  *error = 0;
}

}  // namespace ov::catia
