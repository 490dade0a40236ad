#pragma once
// Builds the data and directory sections of one CATIA model from entity
// records, and the model skeleton a loader needs.
//
// Records refer to each other by handle (their index in the model); numbers
// are given at Write time:
// - explicit numbering stores 10 + 3 x handle, so numbers are neither
//   consecutive nor equal to positions;
// - implicit numbering stores 0 in every record: the number is 1 plus the
//   record's word position in the directory. Such directories also store 0 as
//   data length, leaving it to the data block's bytes 4-7.
//
// Choices where the layouts leave one open:
// - records are written in handle order; a record is 5 words plus its inline
//   data rounded up to whole words; bytes 2-3, 6 and 34-35 are zero;
// - data blocks follow one another in handle order from word 1; a block's
//   head holds the entity number in bytes 0-3, its length in words in bytes
//   4-7 and the last section number in bytes 10-11; sections are numbered 1, 2,
//   ... in order, and the last one closes the block;
// - every ring is circular through previous and next links; the 0/35 record
//   is alone in its own ring unless SetRecord35Ring places it among the
//   root's records, the root 0/32 heads the ring of model-level records
//   (colour tables, sets), each structural record (0/128, 0/0) heads a ring
//   of entities, and the detail header 0/161 heads the ring of detail records
//   (type 30), the first of which holds the unit;
// - the structural ring links 0/128 and 0/0 records through inline bytes 4-7,
//   in creation order; the 0/35 record names the first of them.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catia_testing/container_writer.h"
#include "catia_testing/encoding.h"

namespace ov::catia_testing {

using Handle = int;

// Where the 0/35 record lies; a reader must accept each of them.
enum class Record35Ring {
  kAlone,        // a ring of its own (the default)
  kAfterRoot,    // the root's ring, right after the root
  kRootRingEnd,  // the root's ring, after every other record of it
};
inline constexpr Record35Ring kEveryRecord35Ring[] = {Record35Ring::kAlone, Record35Ring::kAfterRoot,
                                                      Record35Ring::kRootRingEnd};
const char* Record35RingName(Record35Ring ring);

// An inline word: a record's number, or a literal value (0 ends lists).
struct Word {
  Handle handle = -1;
  std::int32_t literal = 0;
};
inline Word Ref(Handle h) { return Word{h, 0}; }
inline Word Literal(std::int32_t value) { return Word{-1, value}; }

struct SectionData {
  SectionData() = default;
  SectionData(int section_kind, Bytes section_content) : kind(section_kind), content(std::move(section_content)) {}
  int kind = 3;
  Bytes content;  // padded to whole words when written
  std::optional<std::int32_t> stored_words;  // damage: replaces the head's length
};

struct Record {
  std::uint8_t type = 0, subtype = 0;
  std::uint8_t detail = 0, layer = 0, status = 0x44, colour = 0, thickness = 0, line = 0;
  std::int16_t short_attribute = 0;
  std::vector<Word> inline_words;
  std::vector<SectionData> sections;  // none: no data block
  Handle previous = -1, next = -1;    // set from the rings
  // Damage for the corrupter: replaces the stored field when set.
  std::optional<std::int16_t> stored_words;
  std::optional<std::int32_t> stored_number, stored_data_offset, stored_data_length, stored_next;
};

class ModelWriter {
 public:
  explicit ModelWriter(FloatFormat format = FloatFormat::kIeee, bool implicit_numbers = false);

  FloatFormat format() const { return format_; }
  Content NewContent() const { return Content(format_); }

  // Skeleton records.
  Handle root() const { return root_; }
  Handle record35() const { return record35_; }
  Handle main_ring() const { return structural_.front(); }
  Handle detail_header() const { return detail_header_; }
  Handle unit_record() const { return unit_record_; }
  const std::vector<Handle>& structural() const { return structural_; }

  // A new structural record (0/128 or 0/0) with a ring of its own, linked
  // into the structural ring after the last one.
  Handle AddStructural(std::uint8_t subtype);
  // A record appended to the ring headed by `ring` (a structural record, the
  // root or the detail header); -1 puts it in no ring (its links name itself).
  Handle Add(std::uint8_t type, std::uint8_t subtype, Handle ring);
  Handle Add(std::uint8_t type, std::uint8_t subtype = 0) { return Add(type, subtype, main_ring()); }
  // Takes a record out of the ring it is in and appends it to the ring headed
  // by `ring` (as Add does); for builders that add to the main ring.
  void MoveToRing(Handle h, Handle ring);
  Record& at(Handle h) { return records_[static_cast<std::size_t>(h)]; }
  const Record& at(Handle h) const { return records_[static_cast<std::size_t>(h)]; }
  int size() const { return static_cast<int>(records_.size()); }

  // A further detail record (type 30) in the detail ring.
  Handle AddDetail(std::uint8_t detail_number);
  // The unit record's content: 10 words of IEEE singles, s8 = 1 and
// s11 = 100000 / unit (25.4 for inches), the others 0.
  void SetUnit(double unit);
  // Removes the detail header (a model without detail ring).
  void DropDetailRing();
  // Places the 0/35 record (at Write, so records added later to the root's
  // ring stay before it for kRootRingEnd). Files written with the default
  // are the same bytes as before this choice existed.
  void SetRecord35Ring(Record35Ring ring) { ring35_ = ring; }
  Record35Ring record35_ring() const { return ring35_; }

  // Ring order as written (handles).
  const std::vector<std::vector<Handle>>& rings() const { return rings_; }

  // The number stored for (or implied by) each record once written.
  int NumberOf(Handle h) const;

  // The two sections; numbers become valid.
  void Write(Bytes* data, Bytes* directory);
  ContainerEntry Entry(const std::string& name);

 private:
  std::size_t RecordWords(const Record& record) const;
  void Link();

  FloatFormat format_;
  bool implicit_;
  std::vector<Record> records_;
  std::vector<std::vector<Handle>> rings_;
  std::vector<int> ring_of_head_;  // ring index by head handle, -1 otherwise
  std::vector<Handle> structural_;
  Handle root_ = -1, record35_ = -1, detail_header_ = -1, unit_record_ = -1;
  Record35Ring ring35_ = Record35Ring::kAlone;
  std::vector<int> numbers_;
};

}  // namespace ov::catia_testing
