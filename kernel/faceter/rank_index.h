#pragma once
// The vertex store's ordered index of its ring: (rank, vertex) pairs in
// ascending rank, those of one rank in the order they were put, each before
// or after the others of its rank as asked. A skip list in two arrays (the
// pairs with their level, and every pair's links), numbered rather than
// pointed: a std::multimap took a node a vertex, and nodes in a pool of the
// store's would not move with it (a store is moved whole into another's
// place once its vertices are compacted). Cleared, it keeps its arrays.
//
// Positions are pair numbers; kEnd (the head's number) is past the last.
// The levels are drawn from a fixed sequence: they decide how fast a pair
// is found, never which.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "scratch_vector.h"

namespace ov::faceter {

class RankIndex {
 public:
  using Position = std::uint32_t;
  static constexpr Position kEnd = 0;

  void Clear() {
    if (nodes_.empty()) return;
    nodes_.resize(1);
    links_.resize(kMaxLevel);
    std::fill(links_.begin(), links_.end(), kEnd);
    top_ = 1;
  }
  // Room for pairs more in all, made once.
  void Reserve(std::size_t pairs) {
    nodes_.reserve(pairs + 1);
    links_.reserve(kMaxLevel + pairs * 4 / 3 + 8);
  }
  std::size_t Size() const { return nodes_.empty() ? 0 : nodes_.size() - 1; }

  // After every pair of a rank not above rank (as std::multimap::emplace).
  void InsertLast(double rank, std::uint16_t vertex) { Insert<true>(rank, vertex); }
  // Before every pair of a rank not below rank (as emplace_hint at lower_bound).
  void InsertFirst(double rank, std::uint16_t vertex) { Insert<false>(rank, vertex); }

  Position First() const { return nodes_.empty() ? kEnd : links_[0]; }
  Position Next(Position at) const { return links_[nodes_[at].link]; }
  // The first pair of a rank not below rank.
  Position LowerBound(double rank) const { return nodes_.empty() ? kEnd : Next(Before<false>(rank, nullptr)); }
  // The last pair of a rank below rank; kEnd where there is none.
  Position LastBelow(double rank) const { return nodes_.empty() ? kEnd : Before<false>(rank, nullptr); }
  double Rank(Position at) const { return nodes_[at].rank; }
  std::uint16_t Vertex(Position at) const { return nodes_[at].vertex; }

 private:
  // Four levels' worth of pairs a link more: 65,536 pairs (a store's most)
  // are found in about eight levels.
  static constexpr std::uint32_t kMaxLevel = 12;

  struct Node {
    double rank;
    std::uint32_t link;  // its first link's number; the rest follow
    std::uint16_t vertex;
  };

  // The last pair before rank (kOrEqual: of a rank not above it) at each
  // level, into update where asked; the one at the lowest level returned.
  template <bool kOrEqual>
  Position Before(double rank, Position* update) const {
    Position x = kEnd;
    for (std::uint32_t level = top_; level-- > 0;) {
      for (Position n; (n = links_[nodes_[x].link + level]) != kEnd;) {
        if (kOrEqual ? !(nodes_[n].rank <= rank) : !(nodes_[n].rank < rank)) break;
        x = n;
      }
      if (update) update[level] = x;
    }
    return x;
  }

  template <bool kAfterEquals>
  void Insert(double rank, std::uint16_t vertex) {
    if (nodes_.empty()) {
      nodes_.push_back({0.0, 0, 0});
      links_.assign(kMaxLevel, kEnd);
      top_ = 1;
    }
    std::array<Position, kMaxLevel> update{};
    Before<kAfterEquals>(rank, update.data());
    const std::uint32_t level = DrawLevel();
    for (; top_ < level; ++top_) update[top_] = kEnd;
    const auto added = static_cast<Position>(nodes_.size());
    const auto link = static_cast<std::uint32_t>(links_.size());
    nodes_.push_back({rank, link, vertex});
    for (std::uint32_t l = 0; l < level; ++l) {
      const std::uint32_t from = nodes_[update[l]].link + l;
      links_.push_back(links_[from]);
      links_[from] = added;
    }
  }

  // 1, and one more with a chance of a quarter each time.
  std::uint32_t DrawLevel() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    std::uint32_t bits = state_, level = 1;
    while ((bits & 3) == 0 && level < kMaxLevel) ++level, bits >>= 2;
    return level;
  }

  ScratchVector<Node> nodes_;             // [0] is the head
  ScratchVector<std::uint32_t> links_;    // the head's kMaxLevel first
  std::uint32_t top_ = 1;                 // the levels in use
  std::uint32_t state_ = 0x9E3779B9u;     // the levels' sequence
};

}  // namespace ov::faceter
