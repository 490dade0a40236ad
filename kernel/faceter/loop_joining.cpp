#include "loop_joining.h"

#include <cmath>
#include <cstddef>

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
  list.Item(item).next = 0;
  if (list.Head(loop) == item) {
    list.SetHead(loop, prev);
    bound.Restart();  // the walk now ends at the new head, up to a round further on
  }
}

// The cycle becomes ci, (cj's vertex), loop j from cj's former successor
// round to cj, (ci's vertex), ci's former successor, ...: the two loops meet
// along the edge between ci's and cj's points, travelled once each way.
void JoinAt(LoopList& list, USHORT ci, USHORT cj) {
  if (list.ItemCount() + 2u > list.ItemCapacity()) throw ComError(E_FAIL);
  const USHORT copyI = list.InsertLoopItem(list.Item(ci).vertex, ci);
  const USHORT copyJ = list.InsertLoopItem(list.Item(cj).vertex, cj);
  list.Item(ci).next = copyJ;
  list.Item(cj).next = copyI;
}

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

void RemovePointsNearEdges(LoopList& list, USHORT loop, double join) {
  USHORT c = list.Head(loop);
  GeoVector2 p = PointOf(list, c);
  CycleStepBound bound(list);
  for (;;) {
    const USHORT h = NextOf(list, c);
    const GeoVector2 q = PointOf(list, h);
    const GeoVector2 pq = Sub2(q, p);
    const double len = Length2(pq);
    // Shorter edges have no direction to measure along; MergeClosePoints has
    // already taken out what lay that close to their start.
    if (len >= join && len > 0.0) {
      const GeoVector2 e{pq.x / len, pq.y / len};
      USHORT prev = h;
      USHORT f = NextOf(list, h);
      CycleStepBound inner(list);
      while (f != c && f != h) {
        inner.Step();
        if (DistanceAlongEdge(PointOf(list, f), p, e, len) < join) {
          Unlink(list, loop, prev, f, bound);
        } else {
          prev = f;
        }
        f = NextOf(list, prev);
      }
    }
    p = q;
    c = h;
    if (c == list.Head(loop)) return;
    bound.Step();
  }
}

}  // namespace ov::faceter
