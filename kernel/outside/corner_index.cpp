/*
 * Deduplicates (point, normal) corners with an open-addressed table of int32 indices into the
 * caller's point list, probed linearly from a hash of the coordinates' bit patterns. Add grows the
 * table before inserting so it stays at most half full, then probes until it meets the same bits
 * or a free slot, which takes the next list index. Grow rehashes every stored index from the lists
 * themselves, so the same lists, with normals or without alike, must reach every Add until Clear.
 */
#include "corner_index.h"

#include <bit>

namespace ov::outside {

namespace {

constexpr std::int32_t kEmpty = -1;
constexpr std::size_t kFirstSlots = 64;

// The bits of each coordinate folded in and mixed to the end (the finishing
// steps of splitmix64): neighbouring points on a grid differ only in low
// mantissa bits, which must reach the table's index bits.
std::uint64_t Fold(std::uint64_t hash, const Point3& p) {
  for (double v : p) hash = (hash ^ std::bit_cast<std::uint64_t>(v)) * 0x9E3779B97F4A7C15ull;
  return hash;
}

std::uint64_t Finish(std::uint64_t hash) {
  hash ^= hash >> 30;
  hash *= 0xBF58476D1CE4E5B9ull;
  hash ^= hash >> 27;
  hash *= 0x94D049BB133111EBull;
  return hash ^ (hash >> 31);
}

std::uint64_t HashOf(const Point3& point, const Point3* normal) {
  const std::uint64_t hash = Fold(0, point);
  return Finish(normal ? Fold(hash, *normal) : hash);
}

bool SameBits(const Point3& a, const Point3& b) {
  for (std::size_t k = 0; k < 3; ++k)
    if (std::bit_cast<std::uint64_t>(a[k]) != std::bit_cast<std::uint64_t>(b[k])) return false;
  return true;
}

}  // namespace

int CornerIndex::Add(std::vector<Point3>& points, std::vector<Point3>* normals, const Point3& point,
                     const Point3& normal) {
  // Grows before the insert: the first Add makes 64 slots, and the 33rd corner gives 2 * 33 = 66 >
  // 64 and doubles to 128, so a free slot always ends the probe.
  if (2 * (used_ + 1) > slots_.size()) Grow(points, normals);
  const std::size_t mask = slots_.size() - 1;
  const Point3* withNormal = normals ? &normal : nullptr;
  // Sizes stay powers of two, so the mask keeps the low hash bits and wraps the probe round.
  for (std::size_t slot = HashOf(point, withNormal) & mask;; slot = (slot + 1) & mask) {
    const std::int32_t at = slots_[slot];
    if (at == kEmpty) {
      slots_[slot] = static_cast<std::int32_t>(points.size());
      ++used_;
      points.push_back(point);
      if (normals) normals->push_back(normal);
      return slots_[slot];
    }
    const auto i = static_cast<std::size_t>(at);
    // A match needs every coordinate's bits equal, and the normal's too when normals are kept.
    if (SameBits(points[i], point) && (!normals || SameBits((*normals)[i], normal))) return at;
  }
}

void CornerIndex::Grow(const std::vector<Point3>& points, const std::vector<Point3>* normals) {
  std::vector<std::int32_t> grown(slots_.empty() ? kFirstSlots : 2 * slots_.size(), kEmpty);
  const std::size_t mask = grown.size() - 1;
  for (const std::int32_t at : slots_) {
    if (at == kEmpty) continue;
    const auto i = static_cast<std::size_t>(at);
    std::size_t slot = HashOf(points[i], normals ? &(*normals)[i] : nullptr) & mask;
    while (grown[slot] != kEmpty) slot = (slot + 1) & mask;
    grown[slot] = at;
  }
  slots_ = std::move(grown);
}

void CornerIndex::Clear() {
  // Gives the table back; the next Add starts again at 64 slots.
  slots_ = {};
  used_ = 0;
}

}  // namespace ov::outside
