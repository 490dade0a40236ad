#pragma once
// The loaded model's state, shared by the load and the ring join.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "catia/model_load.h"
#include "data_section.h"
#include "directory_stretches.h"
#include "page_array.h"

namespace ov::catia::detail {

// A model-level record sought along the root's ring: not sought yet, found
// (its entry index), missing (the walk came back to the root, or never did),
// or cut off by a link outside the directory.
struct RecordLookup {
  enum class Outcome { kNotSought, kFound, kMissing, kBrokenLink };
  Outcome outcome = Outcome::kNotSought;
  int index = -1;
};

// What the model-level lookups found, found or not, so that none of them
// walks the model more than once. It goes with the model (every load and
// release) and with every scan.
struct ModelLookups {
  RecordLookup colour_record;       // the first 202 record
  RecordLookup colour_definitions;  // the first 202 record holding colours
  bool thickness_read = false;      // thicknesses holds the record's table
  std::array<double, 6> thicknesses{};
};

// Entry indices by entity number. A directory numbered in order, each
// number once (as implicit numbers always are), is searched as it stands;
// any other keeps one (number, index) pair an entry, sorted by number: 8
// bytes an entry where a hash map took five times that. Of entries sharing a
// number the last in the directory is found.
class EntryIndex {
 public:
  void Build(std::span<const catia_dir_entry> entries);
  // The same, told whether the numbers rise strictly from entry to entry
  // (as the reader of the entries saw).
  void Build(std::span<const catia_dir_entry> entries, bool rising);
  // The index in entries (those Build was given) of number, or -1.
  int Find(std::span<const catia_dir_entry> entries, int number) const;
  std::size_t BytesHeld() const { return slots_.capacity() * sizeof(Slot); }
  // Whether each number is on one entry only (the entries are in order).
  bool Unique() const { return slots_.empty(); }

 private:
  struct Slot {
    std::int32_t number;
    std::int32_t index;
  };
  std::vector<Slot> slots_;  // empty when the entries are in order
};

// Every container is sized once from the directory it is read from.
struct LoadedModel {
  bool loaded = false;
  PageArray<catia_dir_entry> entries;
  PageArray<std::uint8_t> inline_bytes;  // every entry's, in directory order
  EntryIndex index;                         // entity number -> entry index

  DirectoryStretches stretches;             // let go of behind the conversion

  DirectoryStretches::Stores stores() { return {entries, inline_bytes}; }
  // Entry i, read again from the file if it was let go of.
  catia_dir_entry& At(std::size_t i) {
    stretches.Touch(i, stores());
    return entries[i];
  }
  // The index of the entry numbered number, or -1. Numbers in rising order
  // are sought in the one stretch their range holds, not over the whole
  // store (most of it let go of, late in the conversion).
  int Find(int number) {
    if (!index.Unique() || !stretches.Started()) return index.Find(entries, number);
    const int stretch = stretches.StretchOf(number);
    if (stretch < 0) return -1;
    const std::size_t first = static_cast<std::size_t>(stretch) * stretches.Entries();
    stretches.Touch(first, stores());
    const std::size_t n = std::min(stretches.Entries(), entries.size() - first);
    const int found = index.Find(std::span<const catia_dir_entry>(entries.data() + first, n), number);
    return found < 0 ? -1 : static_cast<int>(first) + found;
  }
  // The same, tried first at index near: a walk along a ring mostly goes on
  // to the entry after the one it is at, which is then found without a search.
  int FindNear(int number, std::size_t near) {
    if (near < entries.size() && At(near).number == number && index.Unique()) return static_cast<int>(near);
    return Find(number);
  }
  int highest = 0;
  int float_format = 0;
  DataSection data_section;
  int chain_start = 0;
  int model_root = 0;
  int detail_start = -1;
  std::vector<bool> on_cycle;
  ModelLookups lookups;
};

LoadedModel& loaded();

// Joins the rings (see model_load.h) and marks the entries on closed rings
// (FindClosedRings); 0 or the load error.
int JoinRings(LoadedModel& model, int ring_start, int index35);
// Marks the entries on closed rings of the next links (on_cycle); a link to
// no entry leads to the chain start.
void FindClosedRings(LoadedModel& model);

}  // namespace ov::catia::detail
