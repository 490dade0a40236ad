#include "directory_stretches.h"

#include <algorithm>
#include <cstring>

#include "data_section.h"
#include "directory_records.h"

namespace ov::catia::detail {

void DirectoryStretches::Expect(std::size_t most_entries, std::size_t entries) {
  shift_ = 10;
  while (shift_ < 30 && (std::size_t{1} << shift_) < entries) ++shift_;
  starts_.reserve(most_entries / Entries() + 1);
}

void DirectoryStretches::Start(CatiaFile& file, std::int64_t offset, const Stores& stores) {
  const std::size_t count = (stores.entries.size() + Entries() - 1) / Entries();
  if (starts_.size() != count) return;  // never let go of
  file_ = &file;
  offset_ = offset;
  inline_starts_.resize(count);
  first_numbers_.resize(count);
  last_numbers_.resize(count);
  for (std::size_t stretch = 0; stretch < count; ++stretch) {
    const std::size_t first = stretch * Entries();
    const std::size_t last = std::min(first + Entries(), stores.entries.size()) - 1;
    inline_starts_[stretch] = stores.entries[first].inline_offset;
    first_numbers_[stretch] = stores.entries[first].number;
    last_numbers_[stretch] = stores.entries[last].number;
  }
  states_.assign(count, State::kRead);
  sums_.assign(count, 0);
  edits_.resize(count);
}

DirectoryStretches::Span DirectoryStretches::SpanOf(std::size_t stretch, const Stores& stores) const {
  const bool last = stretch + 1 == states_.size();
  Span span{};
  span.first = stretch * Entries();
  span.end = std::min(span.first + Entries(), stores.entries.size());
  span.inline_first = inline_starts_[stretch];
  span.inline_end = last ? stores.inline_bytes.size() : inline_starts_[stretch + 1];
  span.record_first = starts_[stretch];
  span.record_end = last ? records_end_ : starts_[stretch + 1];
  return span;
}

std::uint64_t DirectoryStretches::SumOf(const Span& span, const Stores& stores) const {
  const auto* entries = reinterpret_cast<const std::uint8_t*>(stores.entries.data() + span.first);
  const std::uint64_t sum = detail::SumOf({entries, (span.end - span.first) * sizeof(catia_dir_entry)});
  return detail::SumOf({stores.inline_bytes.data() + span.inline_first, span.inline_end - span.inline_first}, sum);
}

void DirectoryStretches::LetGoBehind(const Stores& stores) {
  const std::size_t lowest = std::min(lowest_, previous_lowest_);
  previous_lowest_ = lowest_;
  lowest_ = std::numeric_limits<std::size_t>::max();
  // One whole stretch between what is let go of and what the last two
  // solids used; nothing when neither used any.
  if (lowest == std::numeric_limits<std::size_t>::max()) return;
  for (; passed_ + 1 < lowest; ++passed_)
    if (states_[passed_] == State::kRead) LetGo(passed_, stores);
}

// The walk of a stretch's records, which both letting it go of and reading
// it again take, so that the two never part. Each record's entry is read
// into the sink's slot for it (Slot), its inline bytes placed where the
// stretch's have got to; the sink then hears the record (Take) and answers
// whether to go on. True when the file gave the records, each one's inline
// bytes fit, the sink went on throughout, and the records filled the
// stretch's entries and inline bytes exactly.
template <class Sink>
bool DirectoryStretches::WalkRecords(const Span& span, Sink& sink) const {
  std::size_t at_entry = span.first, at_inline = span.inline_first;
  bool going = true;
  const bool read = ForEachRecord(
      *file_, offset_ + static_cast<std::int64_t>(span.record_first), span.record_end - span.record_first,
      [&](std::span<const std::uint8_t> record, std::size_t at) {
        if (!going || at_entry == span.end) {
          going = false;
          return;
        }
        catia_dir_entry& entry = sink.Slot(at_entry);
        std::memset(&entry, 0, sizeof entry);
        bool implicit = false;
        ReadRecord(record, (span.record_first + at) / 8, entry, &implicit);
        entry.inline_offset = static_cast<std::uint32_t>(at_inline);
        const auto length = static_cast<std::size_t>(entry.inline_length);
        if (length > span.inline_end - at_inline || !sink.Take(at_entry, record.subspan(kFixedPartBytes), at_inline)) {
          going = false;
          return;
        }
        at_inline += length;
        ++at_entry;
      });
  return read && going && at_entry == span.end && at_inline == span.inline_end;
}

// Reads each record into an entry of its own and keeps whole each entry the
// load edited (up to one more than `most`); stops at a record whose inline
// bytes are not those held.
class DirectoryStretches::EditFinder {
 public:
  EditFinder(const Stores& stores, std::size_t most) : stores_(stores), most_(most) {}
  catia_dir_entry& Slot(std::size_t) { return fresh_; }
  bool Take(std::size_t index, std::span<const std::uint8_t> inline_bytes, std::size_t at_inline) {
    if (std::memcmp(inline_bytes.data(), stores_.inline_bytes.data() + at_inline, inline_bytes.size()) != 0)
      return false;
    const catia_dir_entry& held = stores_.entries[index];
    if (std::memcmp(&fresh_, &held, sizeof held) != 0 && edits_.size() <= most_) {
      Edit& edit = edits_.emplace_back();
      edit.index = static_cast<std::uint32_t>(index);
      std::memcpy(&edit.entry, &held, sizeof held);
    }
    return true;
  }
  std::vector<Edit>& Edits() { return edits_; }

 private:
  const Stores& stores_;
  std::size_t most_;
  catia_dir_entry fresh_;
  std::vector<Edit> edits_;
};

// Reads each record into the stretch's own entry and inline bytes.
class DirectoryStretches::EntryWriter {
 public:
  explicit EntryWriter(const Stores& stores) : stores_(stores) {}
  catia_dir_entry& Slot(std::size_t index) { return stores_.entries[index]; }
  bool Take(std::size_t, std::span<const std::uint8_t> inline_bytes, std::size_t at_inline) {
    if (!inline_bytes.empty()) CopyInline(inline_bytes, stores_.inline_bytes.data() + at_inline);
    return true;
  }

 private:
  const Stores& stores_;
};

// The stretch's records are read again to find the entries the load edited;
// a record that no longer gives what the load made of it keeps the stretch.
void DirectoryStretches::LetGo(std::size_t stretch, const Stores& stores) {
  const Span span = SpanOf(stretch, stores);
  // More edits than this and the stretch is kept: its edits, kept whole
  // beside, would hold about what the stretch gives back.
  const std::size_t most_edits = Entries() / 8;
  EditFinder finder(stores, most_edits);
  if (!WalkRecords(span, finder) || finder.Edits().size() > most_edits) {
    states_[stretch] = State::kKept;
    return;
  }
  sums_[stretch] = SumOf(span, stores);
  edits_[stretch] = std::move(finder.Edits());
  let_go_ += stores.entries.Release(span.first, span.end - span.first);
  let_go_ += stores.inline_bytes.Release(span.inline_first, span.inline_end - span.inline_first);
  states_[stretch] = State::kLetGo;
}

// Writes only inside the stretch's entries and inline bytes, whatever the
// file now holds.
bool DirectoryStretches::Reread(std::size_t stretch, const Stores& stores) {
  const Span span = SpanOf(stretch, stores);
  EntryWriter writer(stores);
  if (!WalkRecords(span, writer)) return false;
  for (const Edit& edit : edits_[stretch]) std::memcpy(&stores.entries[edit.index], &edit.entry, sizeof edit.entry);
  return SumOf(span, stores) == sums_[stretch];
}

// A stretch let go of and asked for again is read back and kept: a
// conversion that comes back to an entry (a model-wide record) comes back
// often, and reads the file again at most once a stretch.
void DirectoryStretches::Reach(std::size_t stretch, const Stores& stores) {
  const Span span = SpanOf(stretch, stores);
  if (!Reread(stretch, stores)) {
    stores.entries.Release(span.first, span.end - span.first);
    stores.inline_bytes.Release(span.inline_first, span.inline_end - span.inline_first);
    throw ModelFileChanged();
  }
  states_[stretch] = State::kKept;
  edits_[stretch] = {};
  const std::size_t page = PageBuffer::PageSize();
  const auto inside = [page](std::size_t first, std::size_t end) {
    const std::size_t from = (first + page - 1) / page * page, to = end / page * page;
    return to > from ? to - from : 0;
  };
  let_go_ -= inside(span.first * sizeof(catia_dir_entry), span.end * sizeof(catia_dir_entry));
  let_go_ -= inside(span.inline_first, span.inline_end);
}

int DirectoryStretches::StretchOf(int number) const {
  const auto above = std::upper_bound(first_numbers_.begin(), first_numbers_.end(), number);
  if (above == first_numbers_.begin()) return -1;
  const auto stretch = static_cast<std::size_t>(above - first_numbers_.begin()) - 1;
  return number > last_numbers_[stretch] ? -1 : static_cast<int>(stretch);
}

}  // namespace ov::catia::detail
