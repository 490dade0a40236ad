#include "ear_cycle.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "plane_ops.h"

namespace ov::faceter {

namespace {

constexpr std::size_t kMaxBuckets = 4096;  // along either side
// Ears cut late are large and cross many buckets, and the thin ears along
// bridges reach across several: a few items a bucket keeps the buckets an
// ear crosses few without testing many more points (holed squares, combs).
constexpr double kItemsPerBucket = 4.0;
constexpr std::uint32_t kNoLink = UINT32_MAX;
// An ear is searched for through the pyramid when its box crosses more
// buckets than this and the ear covers less than half of kThinEar of its box
// (d is twice its area): a long thin ear whose box is full of points that
// lie outside it, as along the base of a comb. Elsewhere the pyramid's walk
// costs more than the buckets it saves, as the buckets an ear crosses mostly
// hold points near it or in it.
constexpr std::size_t kPyramidBuckets = 128;
constexpr double kThinEar = 0.002;
// Unless the buckets holding items in its box are more than this: the empty
// ones are passed over a word at a time, so a few full ones at the ends of a
// long box (a fan of ears round one far corner) are cheaper looked into.
constexpr std::size_t kPyramidOccupied = 16;
// Columns below which a box's buckets are looked into one by one.
constexpr std::size_t kShortRow = 64;

// A bucket count along one side: at least 1, at most kMaxBuckets; NaN is 1.
std::size_t BucketCount(double wanted) {
  if (!(wanted >= 1.0)) return 1;
  return wanted >= static_cast<double>(kMaxBuckets) ? kMaxBuckets : static_cast<std::size_t>(wanted);
}

}  // namespace

EarCycle::EarCycle(LoopList& list, double turn) : list_(list), turn_(turn) { Rebuild(); }

void EarCycle::Rebuild() {
  const LoopList& list = list_;
  const std::size_t count = list.ItemCount();
  previous_.assign(count, kNone);
  point_.assign(count, {});
  alive_.assign(count, 0);
  position_.assign(count, kNoPosition);
  blocker_.assign(count, kNone);
  blockedHead_.assign(count, kNoLink);
  blockedLinks_.clear();
  itemAt_.clear();
  itemAt_.reserve(count);
  // One walk round: order, links back, points and the box of the finite ones.
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  USHORT before = kNone;
  WalkCycle(list, list.Head(0), [&](USHORT item) {
    position_[item] = itemAt_.size();
    itemAt_.push_back(item);
    const GeoVector2& p = PointOf(list, item);
    point_[item] = p;
    previous_[item] = before;
    alive_[item] = 1;
    before = item;
    if (std::isfinite(p.x) && std::isfinite(p.y)) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return true;
  });
  const std::size_t n = itemAt_.size();
  if (n) previous_[itemAt_[0]] = before;
  box_.MakeEmpty();
  if (x0 <= x1) box_ = GeoBox2::FromPoints({x0, y0}, {x1, y1});

  live_ = n;
  BuildGrid();

  const std::size_t words = (n + 63) / 64;
  toTest_.assign(words, ~std::uint64_t{0});
  if (n % 64) toTest_.back() = (std::uint64_t{1} << (n % 64)) - 1;
  summary_.assign((words + 63) / 64, ~std::uint64_t{0});
  if (words % 64) summary_.back() = (std::uint64_t{1} << (words % 64)) - 1;
}

// Over the items of itemAt_, all on the cycle, in box_.
void EarCycle::BuildGrid() {
  // About kItemsPerBucket items a bucket, the cells as near square as the
  // box allows.
  columns_ = rows_ = 1;
  scale_ = {0.0, 0.0};
  if (!box_.IsEmpty()) {
    const GeoVector2 size = Sub2(box_.Max(), box_.Min());
    const auto items = static_cast<double>(live_) / kItemsPerBucket;
    if (size.x > 0.0 && size.y > 0.0) {
      columns_ = BucketCount(std::sqrt(items * size.x / size.y));
      rows_ = BucketCount(std::sqrt(items * size.y / size.x));
    } else if (size.x > 0.0) {
      columns_ = BucketCount(items);
    } else if (size.y > 0.0) {
      rows_ = BucketCount(items);
    }
    if (size.x > 0.0) scale_.x = static_cast<double>(columns_) / size.x;
    if (size.y > 0.0) scale_.y = static_cast<double>(rows_) / size.y;
  }
  const std::size_t buckets = columns_ * rows_;
  pyramid_.Clear();
  start_.assign(buckets + 1, 0);
  bucket_.resize(list_.ItemCount());
  slot_.resize(list_.ItemCount());
  for (const USHORT item : itemAt_) {
    const GeoVector2& p = point_[item];
    bucket_[item] = static_cast<std::uint32_t>(Row(p.y) * columns_ + Column(p.x));
    ++start_[bucket_[item] + 1];
  }
  occupied_.Reset(columns_, rows_);
  for (std::size_t b = 0; b < buckets; ++b)
    if (start_[b + 1] != 0) occupied_.Set(b);
  for (std::size_t b = 1; b <= buckets; ++b) start_[b] += start_[b - 1];
  end_.assign(start_.begin(), start_.end() - 1);
  entries_.resize(live_);
  for (const USHORT item : itemAt_) {
    const std::uint32_t slot = end_[bucket_[item]]++;
    slot_[item] = slot;
    entries_[slot] = {point_[item], item, VertexOf(list_, item)};
  }
}

void EarCycle::MarkToTest(USHORT item) {
  if (!alive_[item]) return;
  const std::size_t p = position_[item];
  toTest_[p >> 6] |= std::uint64_t{1} << (p & 63);
  summary_[p >> 12] |= std::uint64_t{1} << ((p >> 6) & 63);
}

void EarCycle::Link(USHORT before, USHORT after) {
  list_.Item(before).next = after;
  previous_[after] = before;
  MarkToTest(before);
  MarkToTest(after);
}

void EarCycle::Leave(USHORT item) {
  list_.Item(item).next = kNone;
  if (!alive_[item]) return;
  alive_[item] = 0;
  // Out of its bucket: the bucket's last entry takes its slot.
  const std::uint32_t slot = slot_[item];
  const std::uint32_t bucket = bucket_[item];
  const std::uint32_t last = --end_[bucket];
  if (last == start_[bucket]) occupied_.Clear(bucket);
  entries_[slot] = entries_[last];
  slot_[entries_[slot].item] = slot;
  --live_;
  if (pyramid_.Built()) pyramid_.Leave(bucket_[item]);
  const std::size_t p = position_[item];
  std::uint64_t& word = toTest_[p >> 6];
  word &= ~(std::uint64_t{1} << (p & 63));
  if (!word) summary_[p >> 12] &= ~(std::uint64_t{1} << ((p >> 6) & 63));
  for (std::uint32_t link = blockedHead_[item]; link != kNoLink; link = blockedLinks_[link].second) {
    const USHORT corner = blockedLinks_[link].first;
    if (blocker_[corner] == item) MarkToTest(corner);
  }
  blockedHead_[item] = kNoLink;
}

std::size_t EarCycle::NextToTest(std::size_t from) const {
  const auto firstFrom = [&](std::size_t p) -> std::size_t {
    std::size_t w = p >> 6;
    if (w >= toTest_.size()) return kNoPosition;
    if (const std::uint64_t bits = toTest_[w] & (~std::uint64_t{0} << (p & 63)))
      return (w << 6) | static_cast<std::size_t>(std::countr_zero(bits));
    ++w;
    std::size_t s = w >> 6;
    if (s >= summary_.size()) return kNoPosition;
    std::uint64_t words = summary_[s] & (~std::uint64_t{0} << (w & 63));
    while (!words) {
      if (++s >= summary_.size()) return kNoPosition;
      words = summary_[s];
    }
    w = (s << 6) | static_cast<std::size_t>(std::countr_zero(words));
    return (w << 6) | static_cast<std::size_t>(std::countr_zero(toTest_[w]));
  };
  const std::size_t found = firstFrom(from);
  return found != kNoPosition ? found : firstFrom(0);
}

USHORT EarCycle::FirstEarFrom(USHORT start) {
  for (std::size_t p = NextToTest(position_[start]); p != kNoPosition; p = NextToTest(p))
    if (IsEar(itemAt_[p])) return itemAt_[p];
  return kNone;
}

// A corner found not to be an ear is not tested again until it may have
// become one (see Link and Leave).
bool EarCycle::IsEar(USHORT b) {
  const std::size_t p = position_[b];
  std::uint64_t& word = toTest_[p >> 6];
  word &= ~(std::uint64_t{1} << (p & 63));
  if (!word) summary_[p >> 12] &= ~(std::uint64_t{1} << ((p >> 6) & 63));

  const USHORT a = previous_[b];
  const USHORT c = list_.Item(b).next;
  blocker_[b] = kNone;
  const GeoVector2& pa = point_[a];
  const GeoVector2& pb = point_[b];
  const GeoVector2& pc = point_[c];
  if (!(Cross2(Sub2(pb, pa), Sub2(pc, pb)) > turn_ * turn_)) return false;
  const USHORT blocker = PointInEar(a, b, c);
  if (blocker == kNone) return true;
  if (blocker != b) {
    blocker_[b] = blocker;
    blockedLinks_.emplace_back(b, blockedHead_[blocker]);
    blockedHead_[blocker] = static_cast<std::uint32_t>(blockedLinks_.size() - 1);
  }
  return false;
}

// Answers b itself for an ear that does not turn left (within rounding of
// the convexity test): a corner that stays no ear while its neighbours stay.
USHORT EarCycle::PointInEar(USHORT a, USHORT b, USHORT c) {
  EarTest ear(point_[a], point_[b], point_[c], VertexOf(list_, a), VertexOf(list_, b), VertexOf(list_, c));
  if (!(ear.d > 0.0)) return b;
  const std::size_t c0 = Column(ear.lo.x), c1 = Column(ear.hi.x);
  const std::size_t r0 = Row(ear.lo.y), r1 = Row(ear.hi.y);
  if ((c1 - c0 + 1) * (r1 - r0 + 1) > kPyramidBuckets &&
      ear.d < kThinEar * (ear.hi.x - ear.lo.x) * (ear.hi.y - ear.lo.y) &&
      occupied_.MoreThan(c0, c1, r0, r1, kPyramidOccupied))
    return PointInEarByPyramid(ear, c0, c1, r0, r1);
  // A box of a few columns is walked bucket by bucket; along a wider one
  // the empty buckets are passed over a word at a time.
  if (c1 - c0 < kShortRow) {
    for (std::size_t r = r0; r <= r1; ++r)
      for (std::size_t k = r * columns_ + c0, last = r * columns_ + c1; k <= last; ++k)
        for (std::uint32_t i = start_[k], end = end_[k]; i < end; ++i) {
          const Entry& e = entries_[i];
          if (ear.Holds(e.point, e.vertex)) return e.item;
        }
    return kNone;
  }
  USHORT found = kNone;
  occupied_.Each(c0, c1, r0, r1, [&](std::size_t k) { return (found = PointInBucket(ear, k)) != kNone; });
  return found;
}

USHORT EarCycle::PointInEarByPyramid(EarTest& ear, std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1) {
  if (!pyramid_.Built()) {
    const auto box = [&](std::size_t k) {
      std::pair<GeoVector2, GeoVector2> corners{{HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}};
      for (std::uint32_t i = start_[k]; i < end_[k]; ++i) {
        const GeoVector2& p = entries_[i].point;
        corners.first = {std::min(corners.first.x, p.x), std::min(corners.first.y, p.y)};
        corners.second = {std::max(corners.second.x, p.x), std::max(corners.second.y, p.y)};
      }
      return corners;
    };
    pyramid_.Build(columns_, rows_, box, [&](std::size_t k) { return end_[k] - start_[k]; });
  }
  ear.SetLimits();
  const std::pair<std::size_t, std::size_t> corners[] = {{Column(ear.pa.x), Row(ear.pa.y)},
                                                          {Column(ear.pb.x), Row(ear.pb.y)},
                                                          {Column(ear.pc.x), Row(ear.pc.y)}};
  return pyramid_.Find(ear, c0, c1, r0, r1, [&](std::size_t k) { return PointInBucket(ear, k); }, corners);
}

}  // namespace ov::faceter
