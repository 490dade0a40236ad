#pragma once
// Chains of chords: the chord records a curve subdivision produces, the
// growable list that holds them in chain order, and the walk over the chain's
// vertices. The 3D and 2D forms are the same template.
//
// Shorthand: P0, P1 are a chord's end points, t0, t1 the curve parameters at
// them. P0 and P1 are always points the curve's evaluator returned at exactly
// t0 and t1; in a chain the P1, t1 of one record equal the P0, t0 of the next.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "kernel/geo_vector.h"

namespace ov {

template <class Point>
struct ChordRecord {
  Point p0;
  Point p1;
  double t0 = 0.0;
  double t1 = 0.0;
};
using ChordRecord3 = ChordRecord<GeoVector3>;
using ChordRecord2 = ChordRecord<GeoVector2>;

// The records of one chain, with a cursor for walks that hand them out one by
// one. Its growth rule is part of its contract (the faceter sizes its own
// arrays on it): a fresh list has a block of 64 records but a growth counter
// of 4, so the fifth Append resizes the block to 16; from then on the block and
// the counter agree and each resize multiplies both by 4.
template <class Record>
class SegmentListOf {
 public:
  static constexpr std::uint32_t kFirstBlock = 64;
  static constexpr std::uint32_t kFirstCounter = 4;

  // The first block is had at the first Append: many lists are made and
  // never filled, or reset and filled again in the room they had.
  SegmentListOf() = default;

  // Stores record at index Count(), growing the block first when the counter
  // says it is full. The first block is had as room for kFirstBlock records,
  // of which only the kFirstCounter its counter lets be written are made:
  // the rest would be cleared for nothing, as the fifth record resizes the
  // block to 16 (the growths up to kFirstBlock clear only what they add, in
  // the room already had).
  void Append(const Record& record) {
    if (records_.empty()) {
      records_.reserve(kFirstBlock);
      records_.resize(kFirstCounter);
    }
    if (count_ >= counter_) Grow();
    records_[count_++] = record;
  }

  // Back to the state after construction: the first block again, in the room
  // the list has unless that is more than a few first blocks.
  void Reset() {
    if (records_.capacity() > 4 * kFirstBlock) std::vector<Record>().swap(records_);
    else records_.clear();
    cursor_ = 0;
    count_ = 0;
    counter_ = kFirstCounter;
  }

  // Walks: Rewind, then Next until it answers null. Next moves the cursor even
  // past the end, as every further call answers null too.
  void Rewind() { cursor_ = 0; }
  const Record* Next() {
    const std::uint32_t index = cursor_++;
    return index < count_ ? &records_[index] : nullptr;
  }
  std::uint32_t Cursor() const { return cursor_; }

  std::uint32_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  const Record& operator[](std::uint32_t i) const { return records_[i]; }
  // A list with no record answers a default one, as its first block held.
  const Record& Front() const {
    static const Record none{};
    return records_.empty() ? none : records_[0];
  }
  const Record& Back() const { return records_[count_ - 1]; }
  std::span<const Record> Records() const { return {records_.data(), count_}; }

  // The growth state, for the callers that size their own arrays on it.
  std::uint32_t BlockSize() const {
    return counter_ == kFirstCounter ? kFirstBlock : static_cast<std::uint32_t>(records_.size());
  }
  std::uint32_t GrowthCounter() const { return counter_; }

 private:
  void Grow() {
    // A 32-bit counter cannot describe a larger block; a chain that long is
    // beyond any memory anyway.
    if (counter_ > UINT32_MAX / 4) throw std::length_error("chord list too long");
    // The block first: a growth that fails leaves the counter at the block
    // it has, so no later Append writes past it.
    records_.resize(std::size_t{counter_} * 4);
    counter_ *= 4;
  }

  // Its size is the block size, but for the first block (counter_ still
  // kFirstCounter): empty before the first record, kFirstCounter after.
  std::vector<Record> records_;
  std::uint32_t cursor_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t counter_ = kFirstCounter;
};
using SegmentList3 = SegmentListOf<ChordRecord3>;
using SegmentList2 = SegmentListOf<ChordRecord2>;

// One vertex of a chain: the P0, t0 of a record (or, at the end of an open
// chain, the last record's P1, t1), with its neighbouring records.
template <class Record>
struct ChainVertex {
  decltype(Record::p0) point;
  double param = 0.0;
  const Record* previous = nullptr;  // the record ending here; null at the start of an open chain
  const Record* next = nullptr;      // the record starting here; null at the end of an open chain
};
using ChainVertex3 = ChainVertex<ChordRecord3>;
using ChainVertex2 = ChainVertex<ChordRecord2>;

// Visits the vertices of a chain in order. A chain is closed when its first
// P0 equals its last P1 within the coordinate tolerance; then its first vertex
// has the last record as previous record and no end vertex follows the last
// record, since that vertex is the first one. The list must outlive the walk
// and stay unchanged during it.
template <class Record>
class SegmentIteratorOf {
 public:
  explicit SegmentIteratorOf(const SegmentListOf<Record>& list)
      : records_(list.Records()), closed_(!records_.empty() && SamePoint(records_.front().p0, records_.back().p1)) {}

  bool Closed() const { return closed_; }

  // Fills vertex with the next vertex; false when the walk is over.
  bool Next(ChainVertex<Record>& vertex) {
    const std::size_t n = records_.size();
    if (index_ < n) {
      const Record& r = records_[index_];
      const Record* previous = index_ > 0 ? &records_[index_ - 1] : (closed_ ? &records_[n - 1] : nullptr);
      vertex = {r.p0, r.t0, previous, &r};
      ++index_;
      return true;
    }
    if (index_ == n && n > 0 && !closed_) {
      const Record& last = records_[n - 1];
      vertex = {last.p1, last.t1, &last, nullptr};
      ++index_;
      return true;
    }
    return false;
  }

 private:
  static bool SamePoint(const GeoVector3& a, const GeoVector3& b) { return Equal3(a, b); }
  static bool SamePoint(const GeoVector2& a, const GeoVector2& b) { return Equal2(a, b); }

  std::span<const Record> records_;
  std::size_t index_ = 0;
  bool closed_;
};
using SegmentIterator3 = SegmentIteratorOf<ChordRecord3>;
using SegmentIterator2 = SegmentIteratorOf<ChordRecord2>;

}  // namespace ov
