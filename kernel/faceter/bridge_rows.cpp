#include "bridge_rows.h"

#include <algorithm>
#include <cmath>

namespace ov::faceter {

namespace {

constexpr std::size_t kMaxRows = 1u << 16;

}  // namespace

BridgeRows::BridgeRows(const LoopList& list, double band) : list_(list), band_(2.0 * band) {
  double high = 0.0;
  bool any = false;
  for (USHORT i = 0; i < list.ItemCount(); ++i) {
    const double y = PointOf(list, i).y;
    if (!std::isfinite(y)) continue;
    low_ = any ? std::min(low_, y) : y;
    high = any ? std::max(high, y) : y;
    any = true;
  }
  rowCount_ = std::clamp<std::size_t>(list.ItemCount() / 4u, 1, kMaxRows);
  if (high > low_) scale_ = static_cast<double>(rowCount_) / (high - low_);
  rowHead_.assign(rowCount_, kEndOfRow);
  listings_.reserve(2u * list.ItemCount());
  if (list.LoopCount() > 0) AddCycle(list.Head(0));
}

void BridgeRows::Add(USHORT item) {
  const USHORT next = NextOf(list_, item);
  if (next == kNone) return;
  const double a = PointOf(list_, item).y, b = PointOf(list_, next).y;
  // An edge with an end that is not a number is listed everywhere, so that
  // every search meets it as a full walk would.
  const bool unplaced = std::isnan(a) || std::isnan(b);
  const std::size_t first = unplaced ? 0 : Row(std::min(a, b) - band_);
  const std::size_t last = unplaced ? rowCount_ - 1 : Row(std::max(a, b) + band_);
  for (std::size_t r = first; r <= last; ++r) {
    listings_.emplace_back(item, rowHead_[r]);
    rowHead_[r] = static_cast<std::uint32_t>(listings_.size() - 1);
  }
}

void BridgeRows::AddCycle(USHORT head) {
  WalkCycle(list_, head, [&](USHORT item) {
    Add(item);
    return true;
  });
}

const std::vector<USHORT>& BridgeRows::ItemsNear(double y) {
  if (stamp_.size() < list_.ItemCount()) stamp_.resize(list_.ItemCount(), 0);
  ++query_;
  found_.clear();
  for (std::uint32_t k = rowHead_[Row(y)]; k != kEndOfRow; k = listings_[k].second) {
    const USHORT item = listings_[k].first;
    if (stamp_[item] == query_) continue;
    stamp_[item] = query_;
    found_.push_back(item);
  }
  return found_;
}

}  // namespace ov::faceter
