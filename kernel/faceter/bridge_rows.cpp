#include "bridge_rows.h"

#include <algorithm>
#include <cmath>

namespace ov::faceter {

namespace {

constexpr std::size_t kMaxRows = 1u << 16;
constexpr std::size_t kMaxColumns = 16;
// The rounding allowed for in an edge's x range, relative to its coordinates.
constexpr double kWidthSlack = 1e-9;

// The range of the finite values handed in; {0, 0} when there is none.
struct Range {
  double low = 0.0, high = 0.0;
  bool any = false;
  void Take(double v) {
    if (!std::isfinite(v)) return;
    low = any ? std::min(low, v) : v;
    high = any ? std::max(high, v) : v;
    any = true;
  }
};

// Cells per unit over a range cut into count.
double ScaleOver(const Range& range, std::size_t count) {
  return range.high > range.low ? static_cast<double>(count) / (range.high - range.low) : 0.0;
}

}  // namespace

// About four items a row, and as many columns as the square root of the rows
// up to kMaxColumns (at most four cells an item): a hole's search meets the
// holes to its left a column at a time.
BridgeRows::BridgeRows(const LoopList& list, double band) : list_(list), band_(2.0 * band) {
  Range xs, ys;
  for (USHORT i = 0; i < list.ItemCount(); ++i) {
    const GeoVector2& p = PointOf(list, i);
    xs.Take(p.x);
    ys.Take(p.y);
  }
  rowCount_ = std::clamp<std::size_t>(list.ItemCount() / 4u, 1, kMaxRows);
  columnCount_ = std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(static_cast<double>(rowCount_))), 1,
                                         kMaxColumns);
  lowX_ = xs.low, lowY_ = ys.low;
  scaleX_ = ScaleOver(xs, columnCount_);
  scaleY_ = ScaleOver(ys, rowCount_);
  cellHead_.assign(rowCount_ * columnCount_, kEndOfCell);
  listings_.reserve(4u * list.ItemCount());
  if (list.LoopCount() > 0) AddCycle(list.Head(0));
}

void BridgeRows::Add(USHORT item) {
  const USHORT next = NextOf(list_, item);
  if (next == kNone) return;
  const GeoVector2& a = PointOf(list_, item);
  const GeoVector2& b = PointOf(list_, next);
  // An edge with an end that is not a number is listed everywhere, so that
  // every search meets it as a full walk would; one with an end that is not
  // finite in every column.
  const bool unplaced = std::isnan(a.y) || std::isnan(b.y);
  const std::size_t firstRow = unplaced ? 0 : Row(std::min(a.y, b.y) - band_);
  const std::size_t lastRow = unplaced ? rowCount_ - 1 : Row(std::max(a.y, b.y) + band_);
  const double width = std::abs(a.x - b.x);
  const double slack = kWidthSlack * (std::abs(a.x) + std::abs(b.x));
  const double left = std::min(a.x, b.x) - width - slack, right = std::max(a.x, b.x) + width + slack;
  const bool everyColumn = !std::isfinite(left) || !std::isfinite(right);
  const std::size_t firstColumn = everyColumn ? 0 : Column(left);
  const std::size_t lastColumn = everyColumn ? columnCount_ - 1 : Column(right);
  for (std::size_t r = firstRow; r <= lastRow; ++r)
    for (std::size_t c = firstColumn; c <= lastColumn; ++c) {
      std::uint32_t& head = cellHead_[r * columnCount_ + c];
      listings_.emplace_back(item, head);
      head = static_cast<std::uint32_t>(listings_.size() - 1);
    }
}

void BridgeRows::AddCycle(USHORT head) {
  WalkCycle(list_, head, [&](USHORT item) {
    Add(item);
    return true;
  });
}

void BridgeRows::StartSearch() {
  if (stamp_.size() < list_.ItemCount()) stamp_.resize(list_.ItemCount(), 0);
  ++search_;
}

const std::vector<USHORT>& BridgeRows::NewItemsIn(std::size_t row, std::size_t column) {
  found_.clear();
  for (std::uint32_t k = cellHead_[row * columnCount_ + column]; k != kEndOfCell; k = listings_[k].second) {
    const USHORT item = listings_[k].first;
    if (stamp_[item] == search_) continue;
    stamp_[item] = search_;
    found_.push_back(item);
  }
  return found_;
}

}  // namespace ov::faceter
