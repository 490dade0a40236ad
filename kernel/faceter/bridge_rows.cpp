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
  const std::size_t rows = std::clamp<std::size_t>(list.ItemCount() / 4u, 1, kMaxRows);
  height_ = std::max((high - low_) / static_cast<double>(rows), 1e-300);
  rows_.resize(rows);
  if (list.LoopCount() > 0) AddCycle(list.Head(0));
}

// Clamped to the rows; NaN counts as row 0.
std::size_t BridgeRows::Row(double y) const {
  const double row = std::floor((y - low_) / height_);
  return row > 0.0 ? std::min(static_cast<std::size_t>(std::min(row, 1e9)), rows_.size() - 1) : 0;
}

void BridgeRows::Add(USHORT item) {
  const USHORT next = NextOf(list_, item);
  if (next == kNone) return;
  const double a = PointOf(list_, item).y, b = PointOf(list_, next).y;
  // An edge with an end that is not a number is listed everywhere, so that
  // every search meets it as a full walk would.
  const bool unplaced = std::isnan(a) || std::isnan(b);
  const std::size_t first = unplaced ? 0 : Row(std::min(a, b) - band_);
  const std::size_t last = unplaced ? rows_.size() - 1 : Row(std::max(a, b) + band_);
  for (std::size_t r = first; r <= last; ++r) rows_[r].push_back(item);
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
  for (USHORT item : rows_[Row(y)]) {
    if (stamp_[item] == query_) continue;
    stamp_[item] = query_;
    found_.push_back(item);
  }
  return found_;
}

}  // namespace ov::faceter
