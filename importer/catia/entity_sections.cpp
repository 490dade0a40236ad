// Identifiers, data words and sections of entity data blocks.
#include <algorithm>
#include <cstring>

#include "catia/byte_cursor.h"
#include "catia/interrogation.h"
#include "catia/model_load.h"
#include "entity_data.h"
#include "toolkit/kept_room.h"

namespace ov::catia {
namespace detail {

// Resolves an entity number to a directory index. On failure the error is `code` when that is
// nonzero, else lookup_entity's own error, or -1002 when no number was passed. Every caller here
// passes a nonzero code, so a failed lookup always reports that code; the index comes back
// negative and each caller stops at once.
int Find(const int* number, int* error, int code) {
  int lookup_error = 0;
  const int index = number ? lookup_entity(*number, &lookup_error) : -1;
  if (index < 0) *error = code ? code : (number ? lookup_error : -1002);
  return index;
}

// The sections' list, its room kept from entity to entity.
kept_room<std::vector<Section>>& SectionRoom() {
  // One vector serves all the section readers in this file. Each borrows it for the length of a
  // call, and EntitySections clears it before filling, so no sections carry over from the previous
  // entity.
  static kept_room<std::vector<Section>> room;
  return room;
}

// Splits an entity data block into sections. The int16 at byte 10 is the number of the last
// section, and sections start at byte 16. Each section is an int16 number, an int16 kind and a
// 24-bit word count that includes one word not kept in the content, so the content is (count - 1)
// * 8 bytes. On false the list may still hold the sections read so far, and every caller discards
// it.
bool EntitySections(int index, std::vector<Section>* sections) {
  sections->clear();
  const auto block = entity_data_block(index);
  if (!block) return false;
  ByteCursor head(*block, 10);
  const int last = head.Int16();
  ByteCursor cursor(*block, 16);
  while (cursor.remaining() > 0) {
    Section section;
    section.number = cursor.Int16();
    section.kind = cursor.Int16();
    const std::int32_t words = cursor.Number24();
    // A count below 1 would make the content size negative, so it ends the parse just as a short
    // read does.
    if (!cursor.ok() || words < 1) return false;
    // A word count of 3 takes 16 content bytes, so every content size is a whole number of 8-byte
    // words.
    section.content = cursor.Bytes(static_cast<std::size_t>(words - 1) * 8);
    if (!cursor.ok()) return false;
    sections->push_back(section);
    // Parsing also stops when the block runs out; bytes after the section numbered `last` are
    // ignored.
    if (section.number == last) break;
  }
  return true;
}

// Concatenates, in block order, the contents of every section whose kind is neither 1 (the
// identifier, see IdentifierOf) nor 111. The first pass sums the sizes so the output is reserved
// once before the second pass copies.
bool DataContent(int index, std::vector<std::uint8_t>* content) {
  content->clear();
  kept_room<std::vector<Section>>::borrowed borrowed(SectionRoom());
  std::vector<Section>& sections = *borrowed;
  if (!EntitySections(index, &sections)) return false;
  std::size_t size = 0;
  for (const auto& section : sections)
    if (section.kind != 1 && section.kind != 111) size += section.content.size();
  content->reserve(size);
  for (const auto& section : sections)
    if (section.kind != 1 && section.kind != 111) content->insert(content->end(), section.content.begin(), section.content.end());
  return true;
}

}  // namespace detail

namespace {

// Errors of the section readers: the data could not be found or parsed, no section has the asked
// kind, or a section's size differs from the caller's word count.
constexpr int kDataFailed = -6001;
constexpr int kSectionAbsent = -6002;
constexpr int kSectionOtherLength = -6004;

// Returns a pointer into `sections`, so it stays valid only while that borrowed vector is left
// unchanged; only the first section of a kind is ever found.
const detail::Section* FirstOfKind(const std::vector<detail::Section>& sections, int kind) {
  const auto found = std::find_if(sections.begin(), sections.end(), [kind](const auto& s) { return s.kind == kind; });
  return found == sections.end() ? nullptr : &*found;
}

// The identifier of entry `index`: the first section's content when it is of
// kind 1, up to its first zero byte and kIdentifierMax characters.
bool IdentifierOf(int index, std::string* text) {
  text->clear();
  kept_room<std::vector<detail::Section>>::borrowed borrowed(detail::SectionRoom());
  std::vector<detail::Section>& sections = *borrowed;
  if (!detail::EntitySections(index, &sections)) return false;
  // When the first section is not of kind 1 the identifier is empty, but the call still succeeds.
  if (!sections.empty() && sections.front().kind == 1) {
    ByteCursor cursor(sections.front().content);
    *text = cursor.Text(std::min<std::size_t>(cursor.size(), kIdentifierMax));
  }
  return true;
}

}  // namespace

// Writes the identifier and its length, which leaves out the terminator. `text` must hold length +
// 1 bytes, at most kIdentifierMax + 1. Lookup failures and parse failures both give -3001.
void entity_identifier(const int*, const int* number, int* length, char* text, int* error) {
  *error = 0;
  *length = 0;
  if (text) text[0] = '\0';
  std::string identifier;
  const int index = detail::Find(number, error, -3001);
  if (index < 0) return;
  if (!IdentifierOf(index, &identifier)) {
    *error = -3001;
    return;
  }
  *length = static_cast<int>(identifier.size());
  // The copy takes identifier.size() + 1 bytes so the zero from c_str ends the text.
  if (text) std::memcpy(text, identifier.c_str(), identifier.size() + 1);
}

// Unpacks the first 32 data bytes into 256 bits, most significant bit first: bits[i] is bit 7 - i
// % 8 of byte i / 8. A first byte of 0xA0 sets bits 0 and 2 and clears bits 1 and 3 to 7. Length
// and text are then filled as entity_identifier fills them.
void entity_identification(const int* model, const int* number, int bits[256], int* length, char* text, int* error) {
  *error = 0;
  std::fill(bits, bits + 256, 0);
  *length = 0;
  if (text) text[0] = '\0';
  std::vector<std::uint8_t> content;
  const int index = detail::Find(number, error, -5001);
  if (index < 0) return;
  if (!detail::DataContent(index, &content)) {
    *error = -5001;
    return;
  }
  // 256 bits need 32 bytes; a shorter data content gives -5009 with every bit left 0.
  if (content.size() < 32) {
    *error = -5009;
    return;
  }
  for (int i = 0; i < 256; ++i) bits[i] = (content[static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1;
  // An identifier failure is dropped: error stays 0, and entity_identifier has already left length
  // 0 and text empty.
  int ignored = 0;
  entity_identifier(model, number, length, text, &ignored);
}

// Gives the size of the concatenation DataContent would build, in 8-byte words. Each section
// content is a whole number of words, so the division loses nothing.
void entity_data_words(const int*, const int* number, int* words, int* error) {
  *error = 0;
  *words = 0;
  // The data content's size, counted without gathering it.
  kept_room<std::vector<detail::Section>>::borrowed borrowed(detail::SectionRoom());
  std::vector<detail::Section>& sections = *borrowed;
  const int index = detail::Find(number, error, kDataFailed);
  if (index < 0) return;
  if (!detail::EntitySections(index, &sections)) {
    *error = kDataFailed;
    return;
  }
  std::size_t size = 0;
  for (const auto& section : sections)
    if (section.kind != 1 && section.kind != 111) size += section.content.size();
  *words = static_cast<int>(size / 8);
}

// Copies the sections DataContent gathers straight into `buffer`, at most *words * 8 bytes, with a
// negative count taken as 0. A smaller count truncates the copy and still leaves error 0;
// entity_data_words gives the count that copies everything.
void read_entity_sections(const int*, const int* number, const int* words, std::uint8_t* buffer, int* error) {
  *error = 0;
  kept_room<std::vector<detail::Section>>::borrowed borrowed(detail::SectionRoom());
  std::vector<detail::Section>& sections = *borrowed;
  const int index = detail::Find(number, error, kDataFailed);
  if (index < 0) return;
  if (!buffer || !words || !detail::EntitySections(index, &sections)) {
    *error = kDataFailed;
    return;
  }
  const std::size_t room = static_cast<std::size_t>(std::max(*words, 0)) * 8;
  std::size_t copied = 0;
  for (const auto& section : sections) {
    if (copied >= room) break;
    if (section.kind == 1 || section.kind == 111) continue;
    // The last section copied may be cut short so that exactly the remaining room is filled.
    const std::size_t n = std::min(section.content.size(), room - copied);
    std::memcpy(buffer + copied, section.content.data(), n);
    copied += n;
  }
}

// Gives the size of the first section of `kind` in words, which is its stored word count minus the
// one word not kept in the content.
void section_words(const int*, const int* number, int kind, int* words, int* error) {
  *error = 0;
  *words = 0;
  kept_room<std::vector<detail::Section>>::borrowed borrowed(detail::SectionRoom());
  std::vector<detail::Section>& sections = *borrowed;
  const int index = detail::Find(number, error, kDataFailed);
  if (index < 0) return;
  if (!detail::EntitySections(index, &sections)) {
    *error = kDataFailed;
    return;
  }
  const detail::Section* section = FirstOfKind(sections, kind);
  if (!section) {
    *error = kSectionAbsent;
    return;
  }
  *words = static_cast<int>(section->content.size() / 8);
}

void read_section(const int*, const int* number, const int* expected_words, std::uint8_t* buffer, int kind,
                  int* error) {
  *error = 0;
  kept_room<std::vector<detail::Section>>::borrowed borrowed(detail::SectionRoom());
  std::vector<detail::Section>& sections = *borrowed;
  const int index = detail::Find(number, error, kDataFailed);
  if (index < 0) return;
  if (!detail::EntitySections(index, &sections)) {
    *error = kDataFailed;
    return;
  }
  const detail::Section* section = FirstOfKind(sections, kind);
  if (!section) {
    *error = kSectionAbsent;
    return;
  }
  // The caller's word count must match the section exactly, as section_words reports it; a null or
  // different count gives kSectionOtherLength. With a null buffer the call only checks the length.
  if (!expected_words || section->content.size() != static_cast<std::size_t>(std::max(*expected_words, 0)) * 8) {
    *error = kSectionOtherLength;
    return;
  }
  if (buffer) std::memcpy(buffer, section->content.data(), section->content.size());
}

// Reads the same int16 at byte 10 that EntitySections stops at, without parsing any section.
void last_section_number(const int*, const int* number, int* last, int* error) {
  *error = 0;
  *last = 0;
  const int index = detail::Find(number, error, kDataFailed);
  if (index < 0) return;
  const auto block = entity_data_block(index);
  if (!block) {
    *error = kDataFailed;
    return;
  }
  *last = ByteCursor(*block, 10).Int16();
}

// Copies the raw block with its header bytes; `buffer` must hold the block's full byte size.
void read_entity_data(const int*, const int* number, std::uint8_t* buffer, int* error) {
  *error = 0;
  const int index = detail::Find(number, error, kDataFailed);
  if (index < 0) return;
  const auto block = entity_data_block(index);
  if (!block || !buffer) {
    *error = kDataFailed;
    return;
  }
  std::memcpy(buffer, block->data(), block->size());
}

// Gives the raw block size in 8-byte words, rounded down. Unlike entity_data_words it counts the
// header and sections of kinds 1 and 111 too.
void entity_data_length(const int*, const int* number, int* words, int* error) {
  *error = 0;
  *words = 0;
  const int index = detail::Find(number, error, kDataFailed);
  if (index < 0) return;
  const auto block = entity_data_block(index);
  if (!block) {
    *error = kDataFailed;
    return;
  }
  *words = static_cast<int>(block->size() / 8);
}

}  // namespace ov::catia
