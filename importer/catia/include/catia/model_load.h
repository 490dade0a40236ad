#pragma once
// One loaded model: its entity directory, indexed by entity number, with the
// entity rings of its structural records joined into one ring.
//
// Directory record (big-endian; a word is 8 bytes; a number is the low three
// bytes of a 4-byte field):
//   0  int16 length in words (the record is length x 8 bytes)
//   4  type, 5 subtype, 7-21 attribute bytes (16-21 overlap the next fields)
//   16 data length (words), 20 data offset (words, from 1), 24 previous,
//   28 next, 32 int16 short attribute, 36 number (0: implicit, 1 plus the
//   record's word position), 40 inline data when the length is above 5 words.
// Records shorter than 5 words hold no complete fixed part: the load skips
// them (their words still count for implicit numbers).
//
// Structural records: 0/35 names the ring start S in its inline bytes 4-7;
// type-0 records link their structural ring through the same bytes; 0/32 is
// the model root; the first 0/161 or 0/33 record leads to the detail ring.
// The load takes the 0/35 record out of the entity ring, which then begins at
// the last 0/128 record R of the structural ring (the `chain_start`), and
// strings the entity rings of the other 0/0 and 0/128 records behind it.
//
// Every walk is bounded by the number of entries: a ring that does not come
// back to its start in that many steps fails the load with kRingNeverCloses.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <span>
#include <vector>

#include "catia/inline_words.h"

namespace ov::catia {

// One directory record as read, packed to 44 bytes: a loaded model holds one
// for each record to the end of its conversion, and a large model's directory
// counts hundreds of thousands (630,000 for 10,000 boxes). Type and subtype
// are the record's single bytes; of the attribute bytes 7-21 those that are
// not the data length and offset (16-21, kept as numbers) are kept.
struct catia_dir_entry {
  std::int32_t number;
  std::int32_t next;
  std::int32_t previous;
  std::int32_t data_length;
  std::int32_t data_offset;
  std::int32_t inline_length;
  std::uint32_t inline_offset;  // of its inline bytes in the model's store of them
  std::int16_t short_attribute;
  std::uint8_t type;
  std::uint8_t subtype;
  std::uint8_t mark;
  std::uint8_t attributes[9];  // record bytes 7-15
};

// Loads model N of the last scan. error: 0; 8001 data section empty or cut
// short; 8002 directory section empty or cut short; 8003 ring start or a
// structural record missing; 8004 float format unknown; 8010 a ring that
// never closes; 8011 the file changed since the scan opened it (checked
// after each section is read); -2 no model N. Result -1 (error 0) when the
// model has no detail ring, else 0.
int gimrea_load(const int* model, const char* path, int, int, int, int* error);

// Index of the entry numbered `number`; -1 with error -1001 (negative or above
// the highest number) or -1002 (not present). error is left alone on success.
int lookup_entity(int number, int* error);
// Type of the entity, or -1 with the lookup error.
int entity_type(int number, int* error);
// The number in inline bytes 4-7 of entry `index`; 0 with error 8003 when the
// entry has none.
int inline_link(int index, int* error);

// Between two solids of the conversion, while a LettingGoOfReadData lives:
// the directory's entries behind it are let go of, to be read again from
// the file when asked for (entry_at and its kin may then throw
// ModelFileChanged). No entry or inline bytes read before stay readable.
void let_go_of_passed_entries();

// Closes the CATIA file and forgets the loaded model.
void close_model();
// close_model, and the model list goes too.
void free_model();

// The loaded model, for the interrogation routines.
bool model_loaded();
int entry_count();
catia_dir_entry& entry_at(int index);
// Index of the entity or -1 (no error reported).
int find_entry(int number);
int highest_number();
int loaded_float_format();
int chain_start();
int model_root();
int detail_start();
// True when walking next links from entry `index` comes back to it (a link to
// a number outside the directory counting as a link to the chain start).
bool on_closed_ring(int index);

// The inline bytes of entry `index` (record bytes 40 on); empty when it has none.
std::span<const std::uint8_t> inline_bytes(int index);
// The inline words of an entry (24-bit numbers), all of them, read in place.
InlineWords inline_word_list(int index);
// What the loaded model holds in memory, in bytes: its data section (but
// what was let go of), its entries, their inline bytes and the index by number.
std::size_t model_bytes_held();

// The data section is let go of behind the conversion in stretches of this
// many bytes (whole pages): 1 MB unless set; a load takes the value it finds.
std::size_t& data_release_step();

// The directory's entries are let go of behind the conversion in stretches
// of this many (rounded up to a power of two, 1,024 or more): 16,384 unless
// set; a load takes the value it finds.
std::size_t& directory_release_entries();

// While one lives, the loaded model's data section is let go of behind its
// reader (entity_data_block), and its directory behind the conversion
// (let_go_of_passed_entries), which may then throw ModelFileChanged: the
// conversion keeps one and stops on that exception. Without one (the
// exported interrogation routines, which must not throw) the section stays
// whole to the end of the model.
class LettingGoOfReadData {
 public:
  LettingGoOfReadData();
  ~LettingGoOfReadData();
  LettingGoOfReadData(const LettingGoOfReadData&) = delete;
  LettingGoOfReadData& operator=(const LettingGoOfReadData&) = delete;
};

// A block let go of could not be read from the file again as it was loaded:
// the file was shortened or changed since.
class ModelFileChanged : public std::runtime_error {
 public:
  ModelFileChanged();
};

// The data block of the entry (of its data holder, inline bytes 4-7, for
// lines and curves, types 2 and 3); nullopt when the block does not lie
// inside the data section or is shorter than its 16-byte head. The block
// stays readable through the next call as well, not longer: while a
// LettingGoOfReadData lives the section is let go of behind the reader, and
// read again from the file when a later call comes back to it
// (ModelFileChanged when the file no longer holds it).
std::optional<std::span<const std::uint8_t>> entity_data_block(int index);

}  // namespace ov::catia
