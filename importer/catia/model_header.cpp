// Model information, colours, line thicknesses and the neutral file header.
#include "catia/model_header.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "catia/byte_cursor.h"
#include "catia/error_codes.h"
#include "catia/interrogation.h"
#include "catia/inventory.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/progress.h"
#include "catia/reader_cursors.h"
#include "entity_data.h"
#include "loaded_model.h"
#include "reader_state.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"
#include "toolkit/tables.h"
#include "toolkit/vx_format.h"

namespace ov::catia {

namespace {
// When true, read_model_header also prints the model name and the information line to standard
// output. The reader log gets them either way.
bool header_echo = true;
}  // namespace

void set_model_header_echo(bool echo) { header_echo = echo; }

namespace detail {

// The flag lives in the loaded model's lookups, so it goes with the model just as the cached
// thicknesses do.
bool& thickness_cache_valid() { return loaded().lookups.thickness_read; }

}  // namespace detail

namespace {

// Section kinds looked for among an entry's sections, and the entry type of the colour record.
constexpr int kInformationSection = 117;
constexpr int kThicknessSection = 16;
constexpr int kColourSection = 17;
constexpr int kTwoValuesSection = 2;
constexpr int kColourRecord = 202;

// The first section of `kind` of entry `index`; false when it has none.
bool find_section_of(int index, int kind, std::span<const std::uint8_t>* content, bool* readable) {
  std::vector<detail::Section> sections;
  *readable = detail::EntitySections(index, &sections);
  for (const auto& s : sections)
    if (s.kind == kind) {
      *content = s.content;
      return true;
    }
  return false;
}

// Follows the root's ring to the first record of type 202 (holding a section
// of `kind` when kind is not 0).
detail::RecordLookup seek_colour_record(int kind) {
  using Outcome = detail::RecordLookup::Outcome;
  // The walk takes at most entry_count()+1 steps. A next ring that never comes back to the root
  // therefore ends as kMissing instead of looping.
  const int root = find_entry(model_root());
  if (root < 0) return {Outcome::kBrokenLink, -1};
  int at = root;
  for (int step = 0; step <= entry_count(); ++step) {
    at = find_entry(entry_at(at).next);
    if (at < 0) return {Outcome::kBrokenLink, -1};
    if (at == root) break;
    // Colour records that lack the section sought are passed over, and the walk goes on.
    if (entry_at(at).type != kColourRecord) continue;
    std::span<const std::uint8_t> content;
    bool readable = false;
    if (kind == 0 || find_section_of(at, kind, &content, &readable)) return {Outcome::kFound, at};
  }
  return {Outcome::kMissing, -1};
}

// The colour record of the loaded model, sought once per model whether it is
// found or not: every entity header asks for line weights, and a model
// without the record would otherwise be walked whole for each of them.
// error: `broken` at a link outside the directory, -2002 back at the root;
// 8002 when kind is 0 and the record holds no thickness section.
int colour_record(int kind, int broken, std::span<const std::uint8_t>* content, int* error) {
  auto& lookups = detail::loaded().lookups;
  // Kind 0 has its own cached lookup, and every other kind shares colour_definitions. In this file
  // the only nonzero kind passed is kColourSection.
  detail::RecordLookup& lookup = kind == 0 ? lookups.colour_record : lookups.colour_definitions;
  if (lookup.outcome == detail::RecordLookup::Outcome::kNotSought) lookup = seek_colour_record(kind);
  switch (lookup.outcome) {
    case detail::RecordLookup::Outcome::kFound: break;
    // A kMissing outcome, meaning the root was reached again or the step bound ran out, ends in
    // kNoColourRecord.
    case detail::RecordLookup::Outcome::kBrokenLink: *error = broken; return -1;
    default: *error = kNoColourRecord; return -1;
  }
  bool readable = false;
  // For kind 0 the thickness section is sought, and its absence sets kDirectorySectionMissing. The
  // record index is still returned, so callers must check error as well as the result.
  const bool found = find_section_of(lookup.index, kind == 0 ? kThicknessSection : kind, content, &readable);
  if (kind == 0 && !found) *error = kDirectorySectionMissing;
  return lookup.index;
}

// to needs room for n+1 bytes. The bytes are copied as they are, spaces included.
void copy_text(const std::uint8_t* from, std::size_t n, char* to) {
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// Reads n bytes as decimal digits, with any other byte counting as 0: the bytes '1', ' ', '5' give
// 105.
int two_digits(const std::uint8_t* at, int n) {
  int value = 0;
  for (int i = 0; i < n; ++i) value = value * 10 + (at[i] >= '0' && at[i] <= '9' ? at[i] - '0' : 0);
  return value;
}

bool leap(int year) { return year % 4 == 0; }

// Copies text into the pool, cut to size-1 characters. Returns null when the pool gives no memory.
char* pool_text(const char* text, std::size_t size) {
  auto* copy = static_cast<char*>(st_alloc(size));
  if (copy) std::snprintf(copy, size, "%s", text);
  return copy;
}

// Slots start null, and a failed allocation leaves capacity 0, so free_list then walks no slots.
void new_list(string_list& list, int capacity) {
  list.entries = static_cast<char**>(st_calloc(static_cast<std::size_t>(capacity), sizeof(char*)));
  list.capacity = list.entries ? capacity : 0;
}

// Frees every slot up to capacity, whatever count says, and then empties the list.
void free_list(string_list& list) {
  for (int i = 0; list.entries && i < list.capacity; ++i) st_free(list.entries[i]);
  st_free(list.entries);
  list = {};
}

}  // namespace

// Years 0 to 80 fall in the 2000s and 81 to 99 in the 1900s, and the day is clamped into the year.
// For year 85, day 60: 1985 is not a leap year, 60-31 = 29 > 28 moves to March day 1, written " 1/
// 3/1985" with space padding.
std::string day_of_year_to_date(int two_digit_year, int day_of_year) {
  const int year = two_digit_year <= 80 ? 2000 + two_digit_year : 1900 + two_digit_year;
  const int lengths[12] = {31, leap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int day = std::clamp(day_of_year, 1, leap(year) ? 366 : 365);
  int month = 0;
  while (day > lengths[month]) day -= lengths[month++];
  return vx_format("%2d/%2d/%4d", day, month + 1, year);
}

// Outputs are emptied first, so any error leaves them empty. Buffers need 11, 11, 9, 25 and 25
// bytes. The information section is read at fixed places: text at 0-9, year digits at 10-11, day
// digits at 13-15, then 8, 24 and 24 bytes from 16, 24 and 48, ending at byte 72.
void model_information(const int*, char* text10, char* date, char* text8, char* text24a, char* text24b, int* error) {
  *error = 0;
  for (char* t : {text10, date, text8, text24a, text24b}) t[0] = '\0';
  const int root = find_entry(model_root());
  std::span<const std::uint8_t> content;
  bool readable = false;
  if (root < 0 || !find_section_of(root, kInformationSection, &content, &readable)) {
    // A block that is there but cannot be walked is unreadable; no block at
    // all holds no section.
    const bool damaged = root >= 0 && !readable && entity_data_block(root).has_value();
    *error = damaged ? kModelInformationUnreadable : kDirectorySectionMissing;
    return;
  }
  if (content.size() < 9 * 8) {
    *error = kModelDataTooShort;
    return;
  }
  const std::uint8_t* b = content.data();
  copy_text(b, 10, text10);
  const std::string when = day_of_year_to_date(two_digits(b + 10, 2), two_digits(b + 13, 3));
  // The date is cut to 10 characters, the length a date like " 1/ 3/1985" takes.
  std::snprintf(date, 11, "%s", when.c_str());
  copy_text(b + 16, 8, text8);
  copy_text(b + 24, 24, text24a);
  copy_text(b + 48, 24, text24b);
}

// flag is 0 only when the colour section's first 8 bytes are each 1. A shorter section counts as
// having colours.
void model_has_colours(const int*, int* flag, int* error) {
  *error = 0;
  *flag = 0;
  std::span<const std::uint8_t> content;
  if (colour_record(kColourSection, kWalkBrokenLink, &content, error) < 0) return;
  bool all_one = content.size() >= 8;
  for (std::size_t i = 0; all_one && i < 8; ++i) all_one = content[i] == 1;
  *flag = all_one ? 0 : 1;
}

void model_colour(const int*, const int* index, double* red, double* green, double* blue, int* error) {
  *error = 0;
  *red = *green = *blue = 0.0;
  std::span<const std::uint8_t> content;
  if (colour_record(kColourSection, kWalkBrokenLink, &content, error) < 0) return;
  int i = *index;
  // Numbers past 132 are shifted down by 133, so 140 is read like 7.
  if (i > 132) i -= 133;
  static constexpr int kFirst[6] = {0, 8, 12, 4, 2, 28};
  // Numbers 0-5 take their offset from kFirst, and 6-125 sit at 4*i+10, so 7 gives 38. Any other
  // number reads offset 0.
  const std::size_t offset =
      i >= 0 && i <= 5 ? kFirst[i] : (i >= 6 && i <= 125 ? static_cast<std::size_t>(4 * i + 10) : 0);
  ByteCursor cursor(content, offset);
  // The 16-bit word holds three nibbles, red, green and blue from low to high. Each 0-15 value is
  // scaled to 0-100, so 0x0F0 gives green 100 with red and blue 0.
  const int word = static_cast<std::uint16_t>(cursor.Int16());
  if (!cursor.ok()) {
    *error = kValueOutsideSection;
    return;
  }
  *red = (word & 0xF) * 100.0 / 15.0;
  *green = ((word >> 4) & 0xF) * 100.0 / 15.0;
  *blue = ((word >> 8) & 0xF) * 100.0 / 15.0;
}

void line_thickness(const int*, const int* index, double* value, int* error) {
  *error = 0;
  *value = 0.0;
  // Indices 1 to 6 pick one of the six values read from the thickness section.
  if (*index < 1 || *index > 6) {
    *error = kBadThicknessIndex;
    return;
  }
  // The six values are read once per model and then served from the cache. A failure leaves the
  // cache unset, and the next call reuses the cached record lookup instead of walking again.
  if (!detail::thickness_cache_valid()) {
    std::span<const std::uint8_t> content;
    if (colour_record(0, kThicknessBrokenLink, &content, error) < 0 || *error) return;
    ByteCursor cursor(content);
    std::array<double, 6> values{};
    for (double& v : values) v = cursor.Single();
    if (!cursor.ok()) {
      *error = kValueOutsideSection;
      return;
    }
    detail::loaded().lookups.thicknesses = values;
    detail::thickness_cache_valid() = true;
  }
  *value = detail::loaded().lookups.thicknesses[static_cast<std::size_t>(*index - 1)];
}

void model_two_values(const int*, double* a, double* b, int* error) {
  *error = 0;
  *a = *b = 0.0;
  std::span<const std::uint8_t> ignored;
  const int record = colour_record(0, kThicknessBrokenLink, &ignored, error);
  if (record < 0) return;
  *error = 0;
  std::span<const std::uint8_t> content;
  bool readable = false;
  if (!find_section_of(record, kTwoValuesSection, &content, &readable)) {
    *error = kDirectorySectionMissing;
    return;
  }
  // The two values start after 72 bytes, 48 plus six 4-byte values. A section too short for them
  // gives zeros and kValueOutsideSection.
  ByteCursor cursor(content, 48 + 6 * 4);
  *a = cursor.Single();
  *b = cursor.Single();
  if (!cursor.ok()) {
    *a = *b = 0.0;
    *error = kValueOutsideSection;
  }
}

model_header* new_model_header() { return static_cast<model_header*>(st_alloc(sizeof(model_header))); }

// Null is ignored. Each list and text is freed before the header itself.
void free_model_header(model_header* header) {
  if (!header) return;
  for (string_list* list : {&header->description, &header->author, &header->organisation, &header->keywords})
    free_list(*list);
  for (char* text : {header->name, header->further_text[0], header->further_text[1], header->time_stamp,
                     header->system_name, header->preprocessor})
    st_free(text);
  st_free(header);
}

// Fills header from the current model's name, information, resolution and unit, logs the
// information texts and rebuilds the colour table. It returns 0 in every case.
int read_model_header(model_header* header) {
  char name[80] = {};
  int error = 0;
  gimnam_lookup(&current_model_number, 0, name, &error);
  char text10[11], date[11], text8[9], text24a[25], text24b[25];
  model_information(nullptr, text10, date, text8, text24a, text24b, &error);
  double resolution = 0.0, unit = 1.0;
  model_resolution(nullptr, &resolution, &error);
  model_unit(nullptr, &unit, &error);
  // Lengths are read with a scale of 1, and the inventory's unit scale is set to 1. The unit only
  // picks the header's unit texts below.
  section_cursor().set_length_scale(1.0);
  if (inventory* inv = current_inventory()) inv->unit_scale = 1.0;

  new_list(header->description, 10);
  if (header->description.entries) header->description.entries[0] = pool_text("Conversion VEXA CATIA lecture ---", 72);
  header->description.count = 0;
  header->name = pool_text(name, sizeof name);
  new_list(header->author, 1);
  if (header->author.entries) header->author.entries[0] = pool_text(text10, sizeof text10);
  header->author.count = header->author.entries ? 1 : 0;
  header->further_text[0] = pool_text("", 1);
  header->further_text[1] = pool_text("", 1);
  header->flag = 0;
  // A unit within 1e-5 of 25.4 writes unit flag "1" and INCH. Any other unit, including the
  // default 1.0, writes "2" and MM.
  const bool inches = std::fabs(unit - 25.4) < 1e-5;
  std::snprintf(header->unit_flag, sizeof header->unit_flag, "%s", inches ? "1" : "2");
  std::snprintf(header->unit_name, sizeof header->unit_name, "%s", inches ? "INCH" : "MM");

  if (header_echo) {
    vx_fprintf(stdout, "\n%s\n", name);
    vx_fprintf(stdout, "%s %s %s %s %s\n", text10, date, text8, text24a, text24b);
  }
  // The five information texts go to the reader log whether or not header_echo is set.
  for (const char* text : {text10, date, text8, text24a, text24b}) write_reader_log_line(text);

  // The table belongs to the loaded model: one left by an earlier model goes.
  colour_table_free();
  int has_colours = 0;
  model_has_colours(nullptr, &has_colours, &error);
  // Each of the 128 entries holds the colour's 0-100 values times 20/3, so 100 becomes about
  // 666.7. With no colours, or a failed allocation, no table is built.
  if (has_colours && colour_table_new(128)) {
    for (int i = 0; i < 128; ++i) {
      double r = 0, g = 0, b = 0;
      model_colour(nullptr, &i, &r, &g, &b, &error);
      colour_table->entries[i] = {i, 0, r * 20.0 / 3.0, g * 20.0 / 3.0, b * 20.0 / 3.0};
    }
  }
  return 0;
}

// The version text shown in the entity list heading.
const char* reader_version() { return "2.6"; }
// Starts the pool that st_alloc and st_calloc draw from for the header's texts and lists.
int reader_pool_start() { return st_init(); }
void reader_pool_free() { st_free_all(); }

}  // namespace ov::catia
