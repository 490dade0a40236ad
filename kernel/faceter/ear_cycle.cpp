#include "ear_cycle.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "plane_ops.h"

namespace ov::faceter {

namespace {

constexpr std::size_t kMaxBuckets = 4096;  // along either side
constexpr std::uint32_t kNoLink = UINT32_MAX;
// The box searched round an ear is widened by this much of its size: the
// ear test's widened bounds take in points a hair outside the triangle.
constexpr double kBoxMargin = 1e-9;

// Clamped to the grid; NaN counts as 0. A point outside the finite box
// (infinite) is never inside an ear of finite points.
std::size_t Index(double value, double origin, double cell, std::size_t last) {
  const double index = std::floor((value - origin) / cell);
  return index > 0.0 ? std::min(static_cast<std::size_t>(std::min(index, 1e9)), last) : 0;
}

// A bucket count along one side: at least 1, at most kMaxBuckets; NaN is 1.
std::size_t BucketCount(double wanted) {
  if (!(wanted >= 1.0)) return 1;
  return wanted >= static_cast<double>(kMaxBuckets) ? kMaxBuckets : static_cast<std::size_t>(wanted);
}

}  // namespace

bool InEar(const GeoVector2& e1, const GeoVector2& e2, double d, const GeoVector2& p) {
  const double s = Cross2(e1, p) / d;
  if (s < -kOnSide) return false;
  const double w = Cross2(p, e2) / d;
  return w >= -kOnSide && s + w <= 1.0 + kOnSide;
}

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
  box_.MakeEmpty();
  WalkCycle(list, list.Head(0), [&](USHORT item) {
    position_[item] = itemAt_.size();
    itemAt_.push_back(item);
    const GeoVector2& p = PointOf(list, item);
    point_[item] = p;
    if (std::isfinite(p.x) && std::isfinite(p.y)) box_.Extend(p);
    return true;
  });
  const std::size_t n = itemAt_.size();
  for (std::size_t k = 0; k < n; ++k) {
    previous_[itemAt_[k]] = itemAt_[(k + n - 1) % n];
    alive_[itemAt_[k]] = 1;
  }

  // About one item a bucket, the cells as near square as the box allows.
  columns_ = rows_ = 1;
  cell_ = {1.0, 1.0};
  if (!box_.IsEmpty()) {
    const GeoVector2 size = Sub2(box_.Max(), box_.Min());
    const auto items = static_cast<double>(n);
    if (size.x > 0.0 && size.y > 0.0) {
      columns_ = BucketCount(std::sqrt(items * size.x / size.y));
      rows_ = BucketCount(std::sqrt(items * size.y / size.x));
    } else if (size.x > 0.0) {
      columns_ = BucketCount(items);
    } else if (size.y > 0.0) {
      rows_ = BucketCount(items);
    }
    cell_ = {std::max(size.x / static_cast<double>(columns_), 1e-300),
             std::max(size.y / static_cast<double>(rows_), 1e-300)};
  }
  start_.assign(columns_ * rows_ + 1, 0);
  std::vector<std::size_t> bucketOf(n);
  for (std::size_t k = 0; k < n; ++k) {
    const GeoVector2& p = point_[itemAt_[k]];
    bucketOf[k] = Row(p.y) * columns_ + Column(p.x);
    ++start_[bucketOf[k] + 1];
  }
  for (std::size_t b = 1; b < start_.size(); ++b) start_[b] += start_[b - 1];
  entries_.resize(n);
  std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
  for (std::size_t k = 0; k < n; ++k) {
    const USHORT item = itemAt_[k];
    entries_[fill[bucketOf[k]]++] = {point_[item], item, VertexOf(list, item)};
  }

  const std::size_t words = (n + 63) / 64;
  toTest_.assign(words, ~std::uint64_t{0});
  if (n % 64) toTest_.back() = (std::uint64_t{1} << (n % 64)) - 1;
  summary_.assign((words + 63) / 64, ~std::uint64_t{0});
  if (words % 64) summary_.back() = (std::uint64_t{1} << (words % 64)) - 1;
}

std::size_t EarCycle::Column(double x) const { return Index(x, box_.Min().x, cell_.x, columns_ - 1); }
std::size_t EarCycle::Row(double y) const { return Index(y, box_.Min().y, cell_.y, rows_ - 1); }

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
  alive_[item] = 0;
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
USHORT EarCycle::PointInEar(USHORT a, USHORT b, USHORT c) const {
  const USHORT va = VertexOf(list_, a), vb = VertexOf(list_, b), vc = VertexOf(list_, c);
  const GeoVector2& pa = point_[a];
  const GeoVector2& pb = point_[b];
  const GeoVector2& pc = point_[c];
  const GeoVector2 e1 = Sub2(pb, pa);
  const GeoVector2 e2 = Sub2(pc, pa);
  const double d = Cross2(e1, e2);
  if (!(d > 0.0)) return b;
  const double x0 = std::min({pa.x, pb.x, pc.x}), x1 = std::max({pa.x, pb.x, pc.x});
  const double y0 = std::min({pa.y, pb.y, pc.y}), y1 = std::max({pa.y, pb.y, pc.y});
  const double margin = kBoxMargin * std::max(x1 - x0, y1 - y0);
  const std::size_t c0 = Column(x0 - margin), c1 = Column(x1 + margin);
  const std::size_t r0 = Row(y0 - margin), r1 = Row(y1 + margin);
  for (std::size_t r = r0; r <= r1; ++r) {
    const std::size_t end = start_[r * columns_ + c1 + 1];
    for (std::size_t k = start_[r * columns_ + c0]; k < end; ++k) {
      const Entry& e = entries_[k];
      if (!alive_[e.item] || e.vertex == va || e.vertex == vb || e.vertex == vc) continue;
      if (InEar(e1, e2, d, Sub2(e.point, pa))) return e.item;
    }
  }
  return kNone;
}

}  // namespace ov::faceter
