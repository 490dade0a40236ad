#include "loop_joining.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "plane_ops.h"
#include "platform/com_error.h"
#include "vertex_store.h"

namespace ov::faceter {

namespace {

// What "far" measures: larger than any distance the joins and clean-ups test.
constexpr double kFar = 1e6;

// Distance of x from the edge that starts at p with unit direction e and
// length len; the part beyond the edge's end counts as far.
double DistanceAlongEdge(const GeoVector2& x, const GeoVector2& p, const GeoVector2& e, double len) {
  const GeoVector2 xp = Sub2(x, p);
  const double along = Dot2(xp, e);
  if (along < 0.0) return Length2(xp);
  if (along <= len) return std::abs(Cross2(e, xp));
  return kFar;
}

double DistanceFromEdge(const GeoVector2& x, const GeoVector2& p, const GeoVector2& q, double tolerance) {
  const GeoVector2 pq = Sub2(q, p);
  const double len = Length2(pq);
  if (!(len > 0.0 && len >= tolerance)) return kFar;
  return DistanceAlongEdge(x, p, {pq.x / len, pq.y / len}, len);
}

// Takes item out of its cycle after prev; a head taken out passes the head
// on to prev.
void Unlink(LoopList& list, USHORT loop, USHORT prev, USHORT item, CycleStepBound& bound) {
  list.Item(prev).next = NextOf(list, item);
  list.Item(item).next = kNone;
  if (list.Head(loop) == item) {
    list.SetHead(loop, prev);
    bound.Restart();  // the walk now ends at the new head, up to a round further on
  }
}

// The cycle becomes ci, (cj's vertex), loop j from cj's former successor
// round to cj, (ci's vertex), ci's former successor, ...: the two loops meet
// along the edge between ci's and cj's points, travelled once each way.
void JoinAt(LoopList& list, USHORT ci, USHORT cj) {
  if (list.ItemCount() + 2u > kMaxMeshRecords) throw ComError(E_FAIL);
  const USHORT copyI = list.InsertLoopItem(list.Item(ci).vertex, ci);
  const USHORT copyJ = list.InsertLoopItem(list.Item(cj).vertex, cj);
  list.Item(ci).next = copyJ;
  list.Item(cj).next = copyI;
}

// The points of one loop in a grid of square buckets, with the links the
// clean-up needs to take points out: each item's predecessor in the cycle and
// whether it is still in it. Buckets are sized so that an average one holds a
// few points, and never smaller than the distance asked about.
class NearbyPoints {
 public:
  NearbyPoints(LoopList& list, USHORT head, double reach)
      : list_(list), reach_(reach), previous_(list.ItemCount(), kNone), alive_(list.ItemCount(), false) {
    std::vector<USHORT> items;
    items.reserve(list.ItemCount());  // one block, not doubled up to the loop's points
    WalkCycle(list, head, [&](USHORT item) {
      items.push_back(item);
      box_.Extend(PointOf(list, item));
      return true;
    });
    for (std::size_t k = 0; k < items.size(); ++k) {
      previous_[items[k]] = items[(k + items.size() - 1) % items.size()];
      alive_[items[k]] = true;
    }
    const GeoVector2 size = Sub2(box_.Max(), box_.Min());
    const double extent = std::max(size.x, size.y);
    if (std::isfinite(extent) && std::isfinite(reach)) {
      cell_ = std::max({extent / std::sqrt(static_cast<double>(items.size())), reach, 1e-300});
      columns_ = CellIndex(box_.Max().x, box_.Min().x) + 1;
      rows_ = CellIndex(box_.Max().y, box_.Min().y) + 1;
    }
    // The buckets as runs of one block, each in the loop's order.
    firstOf_.assign(columns_ * rows_ + 1, 0);
    for (USHORT item : items) ++firstOf_[Bucket(PointOf(list, item)) + 1];
    std::partial_sum(firstOf_.begin(), firstOf_.end(), firstOf_.begin());
    std::vector<std::uint32_t> filled(firstOf_.begin(), firstOf_.end() - 1);
    bucketed_.resize(items.size());
    for (USHORT item : items) bucketed_[filled[Bucket(PointOf(list, item))]++] = item;
  }

  bool Alive(USHORT item) const { return alive_.at(item); }

  // visit(item) for every point still in the loop whose bucket meets the
  // box of a and b grown by the reach.
  template <class Visit>
  void ForEachNear(const GeoVector2& a, const GeoVector2& b, Visit&& visit) const {
    const std::size_t x0 = Clamped(std::min(a.x, b.x) - reach_, box_.Min().x, columns_);
    const std::size_t x1 = Clamped(std::max(a.x, b.x) + reach_, box_.Min().x, columns_);
    const std::size_t y0 = Clamped(std::min(a.y, b.y) - reach_, box_.Min().y, rows_);
    const std::size_t y1 = Clamped(std::max(a.y, b.y) + reach_, box_.Min().y, rows_);
    for (std::size_t y = y0; y <= y1; ++y)
      for (std::size_t x = x0; x <= x1; ++x)
        for (std::uint32_t n = firstOf_[y * columns_ + x]; n < firstOf_[y * columns_ + x + 1]; ++n)
          if (alive_[bucketed_[n]]) visit(bucketed_[n]);
  }

  void Unlink(USHORT item) {
    const USHORT before = previous_[item];
    const USHORT after = NextOf(list_, item);
    list_.Item(before).next = after;
    previous_[after] = before;
    list_.Item(item).next = kNone;
    alive_[item] = false;
  }

  USHORT AlivePredecessor(USHORT item) const {
    while (!alive_[item]) item = previous_[item];
    return item;
  }

 private:
  // Bucket numbers are clamped to the grid, so the index is never larger than
  // the box's extent over the cell size; NaN counts as 0.
  std::size_t CellIndex(double value, double origin) const {
    const double index = std::floor((value - origin) / cell_);
    return index > 0.0 ? static_cast<std::size_t>(std::min(index, 65535.0)) : 0;
  }
  std::size_t Clamped(double value, double origin, std::size_t count) const {
    return std::min(CellIndex(value, origin), count - 1);
  }
  std::size_t Bucket(const GeoVector2& point) const {
    return Clamped(point.y, box_.Min().y, rows_) * columns_ + Clamped(point.x, box_.Min().x, columns_);
  }

  LoopList& list_;
  double reach_;
  GeoBox2 box_;
  double cell_ = std::numeric_limits<double>::infinity();  // one bucket unless the box is finite
  std::size_t columns_ = 1, rows_ = 1;
  std::vector<USHORT> previous_;
  std::vector<bool> alive_;
  // Bucket k's points: bucketed_[firstOf_[k], firstOf_[k + 1]).
  std::vector<std::uint32_t> firstOf_;
  std::vector<USHORT> bucketed_;
};

}  // namespace

void JoinCloseLoops(LoopList& list, double join, double tolerance) {
  for (USHORT i = 0; i + 1 < list.LoopCount(); ++i) {
    for (USHORT j = i + 1; j < list.LoopCount();) {
      USHORT ci = kNone, cj = kNone;
      const double d = LoopDistance(list, i, j, ci, cj, tolerance);
      // ci stays kNone when nothing came nearer than "far"; a join distance
      // beyond that must not join at items that were never found.
      if (!(d < join) || ci == kNone) {
        ++j;
        continue;
      }
      JoinAt(list, ci, cj);
      list.RemoveLoop(j);  // the same j now names the next loop
    }
  }
  for (USHORT l = 0; l < list.LoopCount(); ++l) {
    MergeClosePoints(list, l, join);
    RemovePointsNearEdges(list, l, join);
  }
  list.DropShortLoops();
}

double LoopDistance(const LoopList& list, USHORT i, USHORT j, USHORT& closeI, USHORT& closeJ, double tolerance) {
  double best = kFar;
  const USHORT headJ = list.Head(j);
  const GeoVector2 h = PointOf(list, headJ);
  WalkCycle(list, list.Head(i), [&](USHORT a) {
    const auto keep = [&](double found, USHORT itemOfJ) {
      if (found < best) {
        best = found;
        closeI = a;
        closeJ = itemOfJ;
      }
    };
    const GeoVector2 pa = PointOf(list, a);
    keep(DistanceFromEdge(h, pa, PointOf(list, NextOf(list, a)), tolerance), headJ);
    WalkCycle(list, headJ, [&](USHORT c) {
      keep(DistanceFromEdge(pa, PointOf(list, c), PointOf(list, NextOf(list, c)), tolerance), c);
      return true;
    });
    return true;
  });
  return best;
}

void MergeClosePoints(LoopList& list, USHORT loop, double join) {
  USHORT a = list.Head(loop);
  GeoVector2 pa = PointOf(list, a);
  CycleStepBound bound(list);
  for (;;) {
    USHORT d = NextOf(list, a);
    while (d != a && Distance2(PointOf(list, d), pa) < join) {
      Unlink(list, loop, a, d, bound);
      d = NextOf(list, a);
    }
    pa = PointOf(list, d);
    a = d;
    if (a == list.Head(loop)) return;
    bound.Step();
  }
}

// Which points an edge takes out depends only on the edge and on which
// points are still in the loop, never on the order they are met in: a point
// lies within join of the edge or it does not. So instead of walking the
// whole loop for every edge, each edge asks a bucket grid of the loop's points
// for those near its box grown by join (the only ones within join of it).
// A head taken out passes the head on to its nearest predecessor that stays,
// as the walk round the loop would.
void RemovePointsNearEdges(LoopList& list, USHORT loop, double join) {
  NearbyPoints points(list, list.Head(loop), join);
  USHORT c = list.Head(loop);
  GeoVector2 p = PointOf(list, c);
  CycleStepBound bound(list);
  std::vector<USHORT> near;
  for (;;) {
    const USHORT h = NextOf(list, c);
    const GeoVector2 q = PointOf(list, h);
    const GeoVector2 pq = Sub2(q, p);
    const double len = Length2(pq);
    // Shorter edges have no direction to measure along; MergeClosePoints has
    // already taken out what lay that close to their start.
    if (len >= join && len > 0.0) {
      const GeoVector2 e{pq.x / len, pq.y / len};
      near.clear();
      points.ForEachNear(p, q, [&](USHORT f) {
        if (f != c && f != h && DistanceAlongEdge(PointOf(list, f), p, e, len) < join) near.push_back(f);
      });
      for (USHORT f : near) points.Unlink(f);
      if (!points.Alive(list.Head(loop))) {
        list.SetHead(loop, points.AlivePredecessor(list.Head(loop)));
        bound.Restart();  // the walk now ends at the new head, up to a round further on
      }
    }
    p = q;
    c = h;
    if (c == list.Head(loop)) return;
    bound.Step();
  }
}

}  // namespace ov::faceter
