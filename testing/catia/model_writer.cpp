/*
 * Holds a model's records in memory and writes them as one container entry's directory and data. A
 * record is addressed by its Handle, its index in records_. A ring is a list of handles whose
 * first member is its head, and ring_of_head_ maps a head to its list. Write links every ring into
 * a cycle, numbers every record and then emits each record's data block and its directory words.
 * NumberOf works only after Write has run.
 */
#include "catia_testing/model_writer.h"

#include "platform/byte_order.h"

namespace ov::catia_testing {
namespace {

constexpr std::size_t kFixedBytes = 40;

// Only the low 24 bits are kept, in a 4-byte big-endian field, so -1 is stored as 0x00FFFFFF.
void Store24(Bytes& bytes, std::size_t at, std::int32_t value) { StoreBE<std::int32_t>(bytes, at, value & 0xFFFFFF); }

}  // namespace

const char* Record35RingName(Record35Ring ring) {
  switch (ring) {
    case Record35Ring::kAlone: return "0/35 alone";
    case Record35Ring::kAfterRoot: return "0/35 after the root";
    case Record35Ring::kRootRingEnd: return "0/35 at the end of the root's ring";
  }
  return "?";
}

ModelWriter::ModelWriter(FloatFormat format, bool implicit_numbers) : format_(format), implicit_(implicit_numbers) {
  root_ = Add(0, 32, -1);
  rings_.push_back({root_});
  ring_of_head_[static_cast<std::size_t>(root_)] = 0;
  // Record 35 is added in no ring. Link puts it in place by ring35_.
  record35_ = Add(0, 35, -1);
  AddStructural(128);
  at(record35_).inline_words = {Literal(0), Ref(main_ring())};
  detail_header_ = Add(0, 161, -1);
  rings_.push_back({detail_header_});
  ring_of_head_[static_cast<std::size_t>(detail_header_)] = static_cast<int>(rings_.size() - 1);
  // The unit record must exist before SetUnit writes its section.
  unit_record_ = AddDetail(1);
  SetUnit(1.0);
}

Handle ModelWriter::Add(std::uint8_t type, std::uint8_t subtype, Handle ring) {
  const Handle h = static_cast<Handle>(records_.size());
  Record record;
  record.type = type;
  record.subtype = subtype;
  records_.push_back(record);
  ring_of_head_.push_back(-1);
  if (ring >= 0) rings_[static_cast<std::size_t>(ring_of_head_[static_cast<std::size_t>(ring)])].push_back(h);
  return h;
}

void ModelWriter::MoveToRing(Handle h, Handle ring) {
  for (auto& members : rings_) {
    // A ring's head stays where it is.
    if (!members.empty() && members.front() == h) return;
    std::erase(members, h);
  }
  // Appending at the end links h just before the head, closing the cycle.
  rings_[static_cast<std::size_t>(ring_of_head_[static_cast<std::size_t>(ring)])].push_back(h);
}

Handle ModelWriter::AddStructural(std::uint8_t subtype) {
  const Handle h = Add(0, subtype, -1);
  rings_.push_back({h});
  ring_of_head_[static_cast<std::size_t>(h)] = static_cast<int>(rings_.size() - 1);
  structural_.push_back(h);
  // Each structural record refers to the next one, and the last refers to the first. With three of
  // them the references run 0 to 1, 1 to 2 and 2 to 0.
  for (std::size_t i = 0; i < structural_.size(); ++i)
    at(structural_[i]).inline_words = {Literal(0), Ref(structural_[(i + 1) % structural_.size()])};
  return h;
}

Handle ModelWriter::AddDetail(std::uint8_t detail_number) {
  const Handle h = Add(30, 0, detail_header_);
  at(h).detail = detail_number;
  return h;
}

void ModelWriter::SetUnit(double unit) {
  Content content;
  // Twenty singles in section kind 3. All are zero except the ninth (1) and the twelfth, 100000 /
  // unit, which is about 3937.01 for unit 25.4.
  for (int i = 0; i < 20; ++i) {
    float value = 0.0f;
    if (i == 8) value = 1.0f;
    if (i == 11) value = static_cast<float>(100000.0 / unit);
    content.Single(value);
  }
  at(unit_record_).sections = {{3, content.bytes()}};
}

void ModelWriter::DropDetailRing() {
  at(detail_header_).subtype = 162;  // no longer a detail header
}

std::size_t ModelWriter::RecordWords(const Record& record) const {
  // Forty fixed bytes (five 8-byte words), plus 4-byte inline words rounded up to whole words.
  // Three inline words give 5 + (12 + 7) / 8 = 7.
  return 5 + (record.inline_words.size() * 4 + 7) / 8;
}

void ModelWriter::Link() {
  auto& root_ring = rings_[static_cast<std::size_t>(ring_of_head_[static_cast<std::size_t>(root_)])];
  std::erase(root_ring, record35_);
  // kAfterRoot puts it second in the root's ring and kRootRingEnd puts it last. kAlone leaves it
  // out, so the loop below links it to itself.
  if (ring35_ == Record35Ring::kAfterRoot) root_ring.insert(root_ring.begin() + 1, record35_);
  if (ring35_ == Record35Ring::kRootRingEnd) root_ring.push_back(record35_);
  // Clearing the links first marks every record that no ring reaches.
  for (auto& record : records_) record.previous = record.next = -1;
  for (const auto& ring : rings_) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      at(ring[i]).next = ring[(i + 1) % ring.size()];
      at(ring[i]).previous = ring[(i + ring.size() - 1) % ring.size()];
    }
  }
  for (Handle h = 0; h < size(); ++h) {
    if (at(h).next < 0) at(h).next = at(h).previous = h;
  }
}

int ModelWriter::NumberOf(Handle h) const { return numbers_.at(static_cast<std::size_t>(h)); }

void ModelWriter::Write(Bytes* data, Bytes* directory) {
  Link();
  numbers_.assign(records_.size(), 0);
  std::size_t word = 0;
  for (Handle h = 0; h < size(); ++h) {
    // Every number is set before any record is written, because links and inline words may refer
    // forward. Implicit numbers are 1 plus the record's first word: records of 5 words get 1, 6,
    // 11. Otherwise the numbers run 10, 13, 16 and so on.
    numbers_[static_cast<std::size_t>(h)] = implicit_ ? static_cast<int>(1 + word) : 10 + 3 * h;
    word += RecordWords(at(h));
  }
  data->clear();
  directory->clear();
  for (Handle h = 0; h < size(); ++h) {
    const Record& record = at(h);
    std::int32_t data_offset = 0, data_length = 0;
    if (!record.sections.empty()) {
      // The 16-byte block head is filled once all sections are in: the number at 0, the length in
      // words at 4 and the count of sections at 10.
      Bytes block(16, 0);
      for (std::size_t s = 0; s < record.sections.size(); ++s) {
        Bytes content = record.sections[s].content;
        while (content.size() % 8) content.push_back(0);
        Bytes head(8, 0);
        StoreBE<std::int16_t>(head, 0, static_cast<std::int16_t>(s + 1));
        StoreBE<std::int16_t>(head, 2, static_cast<std::int16_t>(record.sections[s].kind));
        // By default the count is the content's words plus one for this 8-byte head. stored_words
        // lets a record store another count.
        Store24(head, 4, record.sections[s].stored_words.value_or(static_cast<std::int32_t>(1 + content.size() / 8)));
        block.insert(block.end(), head.begin(), head.end());
        block.insert(block.end(), content.begin(), content.end());
      }
      data_length = static_cast<std::int32_t>(block.size() / 8);
      // Offsets count 8-byte words from 1, so the first block sits at 1.
      data_offset = static_cast<std::int32_t>(1 + data->size() / 8);
      Store24(block, 0, NumberOf(h));
      Store24(block, 4, data_length);
      StoreBE<std::int16_t>(block, 10, static_cast<std::int16_t>(record.sections.size()));
      data->insert(data->end(), block.begin(), block.end());
    }
    Bytes bytes(RecordWords(record) * 8, 0);
    StoreBE<std::int16_t>(bytes, 0, record.stored_words.value_or(static_cast<std::int16_t>(bytes.size() / 8)));
    bytes[4] = record.type;
    bytes[5] = record.subtype;
    bytes[7] = record.detail;
    bytes[10] = record.layer;
    bytes[12] = record.status;
    bytes[13] = record.colour;
    bytes[14] = record.thickness;
    bytes[15] = record.line;
    Store24(bytes, 16, record.stored_data_length.value_or(implicit_ ? 0 : data_length));
    Store24(bytes, 20, record.stored_data_offset.value_or(data_offset));
    Store24(bytes, 24, NumberOf(record.previous));
    Store24(bytes, 28, record.stored_next.value_or(NumberOf(record.next)));
    StoreBE<std::int16_t>(bytes, 32, record.short_attribute);
    Store24(bytes, 36, record.stored_number.value_or(implicit_ ? 0 : NumberOf(h)));
    for (std::size_t i = 0; i < record.inline_words.size(); ++i) {
      const Word& w = record.inline_words[i];
      // A word that refers to a record stores that record's number; any other word stores its
      // literal.
      Store24(bytes, kFixedBytes + 4 * i, w.handle >= 0 ? NumberOf(w.handle) : w.literal);
    }
    directory->insert(directory->end(), bytes.begin(), bytes.end());
  }
}

ContainerEntry ModelWriter::Entry(const std::string& name) {
  ContainerEntry entry;
  entry.name = name;
  // IBM floats are marked "DATA" and the other format "ASCI".
  entry.float_word = format_ == FloatFormat::kIbm ? "DATA" : "ASCI";
  Write(&entry.data, &entry.directory);
  return entry;
}

}  // namespace ov::catia_testing
