#pragma once
// The loaded model's directory entries and their inline bytes, let go of
// behind the conversion as its data section is. The conversion takes the
// solids about in directory order, and a solid's entries lie together: the
// entries are kept in stretches (directory_release_entries() of them: 16,384,
// 720,896 bytes, whole pages, unless set), and between two solids every
// stretch below the ones the last two solids used (a stretch apart) is given
// back to the system. A stretch asked for again is read from the file again
// and kept from then on.
//
// A stretch differs from its records where the load edited it (the ring
// join's links, data lengths read from the blocks, the conversion's marks):
// when it is let go of, its records are read again and each entry that
// differs is kept whole beside, to be put back over a re-read; a sum of the
// stretch as it was let go of (entries and inline bytes) tells a re-read
// that does not give it back, and the read ends with ModelFileChanged, never
// with bytes that are not the model's. A stretch whose records no longer
// give its inline bytes, or whose edits are many, is not let go of.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "catia/catia_file.h"
#include "catia/model_load.h"
#include "page_array.h"

namespace ov::catia::detail {

class DirectoryStretches {
 public:
  // Entries a stretch: a power of two, 1,024 or more, so that a stretch's
  // entries (44 bytes each) are whole pages and given back whole.
  std::size_t Entries() const { return std::size_t{1} << shift_; }

  struct Stores {
    PageArray<catia_dir_entry>& entries;
    PageArray<std::uint8_t>& inline_bytes;
  };

  // Before the directory is read: it gives at most this many entries, to be
  // let go of in stretches of about `entries`.
  void Expect(std::size_t most_entries, std::size_t entries);
  // While the directory is read: the record of entry `index` starts at `at`
  // (bytes into the section), and the entry's record ends at `end`.
  void NoteRecord(std::size_t index, std::size_t at, std::size_t end) {
    if ((index & (Entries() - 1)) == 0) starts_.push_back(static_cast<std::uint32_t>(at));
    records_end_ = end;
  }
  // After the load: the entries may be let go of from now on, re-read from
  // the section at offset of file.
  void Start(CatiaFile& file, std::int64_t offset, const Stores& stores);

  // Makes entry `index` (and its inline bytes) readable: re-reads its
  // stretch if it was let go of.
  void Touch(std::size_t index, const Stores& stores) {
    const std::size_t stretch = index >> shift_;
    if (stretch >= states_.size()) return;
    const State state = states_[stretch];
    if (state == State::kRead) {
      if (stretch < lowest_) lowest_ = stretch;
    } else if (state != State::kKept) {
      Reach(stretch, stores);
    }
  }

  // Between two solids: lets go of the stretches behind.
  void LetGoBehind(const Stores& stores);

  // For entries numbered in rising order: the stretch whose numbers' range
  // holds number, or -1.
  int StretchOf(int number) const;
  bool Started() const { return !states_.empty(); }
  std::size_t BytesLetGo() const { return let_go_; }

 private:
  enum class State : std::uint8_t { kUnread, kRead, kLetGo, kKept };
  struct Edit {
    std::uint32_t index;
    catia_dir_entry entry;
  };
  struct Span {
    std::size_t first, end;                // entries
    std::size_t inline_first, inline_end;  // inline bytes
    std::size_t record_first, record_end;  // bytes of the section
  };
  Span SpanOf(std::size_t stretch, const Stores& stores) const;
  template <class Sink>
  bool WalkRecords(const Span& span, Sink& sink) const;
  class EditFinder;   // the walk's sink for LetGo
  class EntryWriter;  // and for Reread
  void Reach(std::size_t stretch, const Stores& stores);
  void LetGo(std::size_t stretch, const Stores& stores);
  bool Reread(std::size_t stretch, const Stores& stores);
  std::uint64_t SumOf(const Span& span, const Stores& stores) const;

  int shift_ = 14;
  CatiaFile* file_ = nullptr;
  std::int64_t offset_ = 0;
  std::vector<std::uint32_t> starts_;         // of each stretch's first record
  std::vector<std::uint32_t> inline_starts_;  // of each stretch's inline bytes
  std::vector<std::int32_t> first_numbers_;   // of each stretch's first entry
  std::vector<std::int32_t> last_numbers_;    // and of its last
  std::size_t records_end_ = 0;
  std::vector<State> states_;
  std::vector<std::uint64_t> sums_;
  std::vector<std::vector<Edit>> edits_;  // of each stretch let go of
  std::size_t lowest_ = std::numeric_limits<std::size_t>::max();  // touched since the last LetGoBehind
  std::size_t previous_lowest_ = std::numeric_limits<std::size_t>::max();
  std::size_t passed_ = 0;  // stretches below are let go of or kept
  std::size_t let_go_ = 0;  // bytes
};

}  // namespace ov::catia::detail
