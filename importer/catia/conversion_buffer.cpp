// The conversion buffer: the data of one entity at a time, read through the
// section cursor.
#include <algorithm>
#include <vector>

#include "catia/conversion.h"
#include "catia/interrogation.h"
#include "catia/inventory.h"
#include "catia/model_load.h"
#include "conversion_support.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

// A single buffer is reused by every load. The section cursor points into it, so each load or free
// replaces what the cursor reads.
std::vector<std::uint8_t>& buffer() {
  static std::vector<std::uint8_t> bytes;
  return bytes;
}

void set_cursor() {
  section_cursor().Set(buffer(), loaded_float_format());
  const inventory* inv = current_inventory();
  // Lengths read through the cursor are scaled by the inventory's unit scale. A missing inventory,
  // or a scale of 0 or less, falls back to 1.
  section_cursor().set_length_scale(inv && inv->unit_scale > 0.0 ? inv->unit_scale : 1.0);
}

}  // namespace

int load_entity_data(int number) {
  int words = 0, error = 0;
  entity_data_words(nullptr, &number, &words, &error);
  if (error) return error;
  if (words <= 0) return -1;
  // Words are 8 bytes each: for example, 12 words give 96 zeroed bytes. The function returns the
  // lookup's or the read's error, -1 for an entity without data, and 0 once the cursor is ready.
  buffer().assign(static_cast<std::size_t>(words) * 8, 0);
  read_entity_sections(nullptr, &number, &words, buffer().data(), &error);
  if (error) {
    free_entity_data();
    return error;
  }
  set_cursor();
  return 0;
}

int load_entity_section(int number, int kind) {
  int words = 0, error = 0;
  section_words(nullptr, &number, kind, &words, &error);
  if (error) return error;
  if (words <= 0) return -1;
  buffer().assign(static_cast<std::size_t>(words) * 8, 0);
  // On a failed read, the buffer is freed so the cursor never reads half-filled data.
  read_section(nullptr, &number, &words, buffer().data(), kind, &error);
  if (error) {
    free_entity_data();
    return error;
  }
  set_cursor();
  return 0;
}

void free_entity_data() {
  // A small buffer keeps its room for the next entity (the conversion loads
  // them one after another); a large one is given back.
  constexpr std::size_t kKeptBytes = 64 * 1024;
  buffer().clear();
  if (buffer().capacity() > kKeptBytes) buffer().shrink_to_fit();
  section_cursor().Set({}, loaded_float_format());
}

// A nonzero flag means source is already an entity number. Otherwise source is an inventory index,
// and an index out of range gives -1.
int source_entity(int source, int flag) {
  if (flag) return source;
  const inventory* inv = current_inventory();
  if (!inv || source < 0 || static_cast<unsigned>(source) >= inv->count) return -1;
  return inv->items[source].entity_number;
}

namespace detail {

cartesian_point* new_point(double x, double y, double z) {
  cartesian_point* p = new_cartesian_point();
  p->dimension = 3;
  p->x = x;
  p->y = y;
  p->z = z;
  return p;
}

direction* new_direction(double x, double y, double z) {
  direction* d = ov::new_direction();
  d->x = x;
  d->y = y;
  d->z = z;
  return d;
}

void report_bad_data(int number) { write_reader_log_line(vx_format("Entity #%d: inconsistent data", number).c_str()); }

// This is 0 when the cursor stands at or past the end of the buffer.
std::size_t buffer_remaining() {
  const std::size_t at = section_cursor().Position();
  return at < buffer().size() ? buffer().size() - at : 0;
}

// This checks a count read from the data before anything is built from it. A negative count is
// refused, and so is one whose bytes exceed what remains. For example, 10 items of 24 bytes need
// 240 remaining bytes.
bool buffer_holds(long long count, std::size_t item_bytes) {
  if (count < 0) return false;
  return static_cast<unsigned long long>(count) * item_bytes <= buffer_remaining();
}

xyz read_lengths3() {
  xyz v;
  v.x = section_cursor().LengthDouble();
  v.y = section_cursor().LengthDouble();
  v.z = section_cursor().LengthDouble();
  return v;
}

}  // namespace detail
}  // namespace ov::catia
