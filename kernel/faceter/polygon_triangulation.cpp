#include "polygon_triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "bridge_rows.h"
#include "ear_cycle.h"
#include "ear_test.h"
#include "plane_ops.h"
#include "platform/com_error.h"

namespace ov::faceter {

namespace {

USHORT CycleLength(const LoopList& list, USHORT head) {
  USHORT length = 0;
  WalkCycle(list, head, [&](USHORT) {
    ++length;
    return true;
  });
  return length;
}

// The first item of the cycle with the smallest u.
USHORT LeftmostItem(const LoopList& list, USHORT head) {
  USHORT best = head;
  double bestU = PointOf(list, head).x;
  WalkCycle(list, head, [&](USHORT item) {
    const double u = PointOf(list, item).x;
    if (u < bestU) {
      best = item;
      bestU = u;
    }
    return true;
  });
  return best;
}

struct HoleRecord {
  USHORT loop;  // the hole's loop number, kept current as holes leave the list
  USHORT item;  // the item of its leftmost vertex
  double u;
};

// Holes in ascending u of their leftmost vertex: each bridge then reaches an
// outer cycle that already holds every hole lying to its left. Among equal
// u the hole of the larger loop number comes first.
// (Points are finite here: both callers refuse any other.)
std::vector<HoleRecord> HolesLeftToRight(const LoopList& list) {
  std::vector<HoleRecord> holes;
  holes.reserve(list.LoopCount() - 1u);
  for (USHORT j = 1; j < list.LoopCount(); ++j) {
    const USHORT item = LeftmostItem(list, list.Head(j));
    holes.push_back({j, item, PointOf(list, item).x});
  }
  std::sort(holes.begin(), holes.end(),
            [](const HoleRecord& a, const HoleRecord& b) { return a.u < b.u || (a.u == b.u && a.loop > b.loop); });
  return holes;
}

// Joins hole item m to outer item e with a bridge travelled once each way:
// ..., e, m2, (m's former successor ... m), e2, (e's former successor), ...
void SpliceBridge(LoopList& list, USHORT e, USHORT m) {
  const USHORT e2 = list.InsertLoopItem(VertexOf(list, e), e);
  const USHORT m2 = list.InsertLoopItem(VertexOf(list, m), m);
  list.Item(e).next = m2;
  list.Item(m).next = e2;
}

USHORT PredecessorOf(const LoopList& list, USHORT item) {
  USHORT pred = item;
  WalkCycle(list, item, [&](USHORT i) {
    pred = i;
    return NextOf(list, i) != item;
  });
  return pred;
}

// b turns straight back along the way it came (a, b, c collinear within the
// turn tolerance, c heading back towards a): a fold of no width.
bool IsFold(const LoopList& list, USHORT a, USHORT b, USHORT c, double t) {
  const GeoVector2 in = Sub2(PointOf(list, b), PointOf(list, a));
  const GeoVector2 out = Sub2(PointOf(list, c), PointOf(list, b));
  return !(std::abs(Cross2(in, out)) > t * t) && Dot2(in, out) < 0.0;
}

void DropItemAfter(LoopList& list, USHORT a) {
  const USHORT b = NextOf(list, a);
  if (list.Head(0) == b) list.SetHead(0, a);
  list.Item(a).next = NextOf(list, b);
  list.Item(b).next = kNone;
}

// Takes the folds at item a and after it out of the cycle; taking one out
// may leave a fold at the item before, which goes as well.
void DropFoldsAround(LoopList& list, USHORT a, double t) {
  CycleStepBound bound(list);
  for (;;) {
    bound.Step();
    const USHORT b = NextOf(list, a);
    const USHORT c = NextOf(list, b);
    if (b == a || c == a) return;
    if (IsFold(list, a, b, c, t)) {
      DropItemAfter(list, a);
      continue;
    }
    const USHORT before = PredecessorOf(list, a);
    if (before == b || !IsFold(list, before, a, b, t)) return;
    DropItemAfter(list, before);
    a = before;
  }
}

// A hole whose leftmost point lies on the outer cycle (item e names it too)
// needs no bridge: the cycles are joined there, and the joined cycle passes
// that point twice, once on each side. Copies of the point side by side, as
// a bridge of no length would make them, give corners with a side of no
// length, which are never ears, and the cutting would stall. Where the
// hole's side runs along the outer edge, the join leaves a fold of no width
// at the point; it is taken out, so that only the sides that bound the
// polygon stay.
void SplicePinch(LoopList& list, USHORT e, USHORT m) {
  const USHORT beforeE = PredecessorOf(list, e);
  const USHORT beforeM = PredecessorOf(list, m);
  const USHORT afterE = NextOf(list, e);
  list.Item(e).next = NextOf(list, m);
  list.Item(m).next = afterE;
  const double t = list.Store().MergeTolerance();
  DropFoldsAround(list, beforeE, t);
  if (NextOf(list, beforeM) != kNone) DropFoldsAround(list, beforeM, t);
}

bool SamePoint(const LoopList& list, USHORT a, USHORT b) {
  const GeoVector2& p = PointOf(list, a);
  const GeoVector2& q = PointOf(list, b);
  return VertexOf(list, a) == VertexOf(list, b) || (p.x == q.x && p.y == q.y);
}

// Whether m lies in the wedge of the cycle's inside at item a (between the
// directions to its successor and its predecessor, counter-clockwise), its
// sides included: of the items of one vertex, the one a bridge from m may
// join without crossing the cycle there.
bool InsideAtCorner(const GeoVector2& before, const GeoVector2& a, const GeoVector2& after, const GeoVector2& m) {
  const GeoVector2 toNext = Sub2(after, a), toPrevious = Sub2(before, a), toM = Sub2(m, a);
  if (Cross2(Sub2(a, before), toNext) > 0.0) return Cross2(toNext, toM) >= 0.0 && Cross2(toM, toPrevious) >= 0.0;
  return !(Cross2(toPrevious, toM) > 0.0 && Cross2(toM, toNext) > 0.0);
}

// r lies in the closed triangle (a, b, c), whichever way it turns.
bool InClosedTriangle(const GeoVector2& a, const GeoVector2& b, const GeoVector2& c, const GeoVector2& r) {
  const double d1 = Cross2(Sub2(b, a), Sub2(r, a));
  const double d2 = Cross2(Sub2(c, b), Sub2(r, b));
  const double d3 = Cross2(Sub2(a, c), Sub2(r, c));
  return !((d1 < 0.0 || d2 < 0.0 || d3 < 0.0) && (d1 > 0.0 || d2 > 0.0 || d3 > 0.0));
}

// The vertex a bridge from the hole item m can reach without a new point,
// given the crossed edge s-t and the crossing q on it (the classic choice of
// a visible vertex): the edge's end farther along the line (its start when
// both lie level), unless some vertex of the cycle lies in the triangle of m,
// q and that end; then the one of them whose direction from m is nearest
// the line's, and nearest m among equals, taken at the item whose inside m
// lies in.
USHORT VisibleVertexItem(const LoopList& list, USHORT m, USHORT s, const GeoVector2& q) {
  const GeoVector2 pm = PointOf(list, m);
  const USHORT t = NextOf(list, s);
  const USHORT end = PointOf(list, t).x < PointOf(list, s).x ? t : s;
  const GeoVector2 pe = PointOf(list, end);
  const auto slope = [&](const GeoVector2& r) { return std::abs(r.y - pm.y) / (pm.x - r.x); };
  USHORT best = end;
  double bestSlope = slope(pe);
  double bestU = pe.x;
  USHORT previous = PredecessorOf(list, list.Head(0));
  WalkCycle(list, list.Head(0), [&](USHORT r) {
    const USHORT before = previous;
    previous = r;
    const GeoVector2& pr = PointOf(list, r);
    if (r == end || !(pr.x < pm.x) || !InClosedTriangle(pm, q, pe, pr)) return true;
    const double k = slope(pr);
    if (!(k < bestSlope || (k == bestSlope && pr.x > bestU))) return true;
    if (!InsideAtCorner(PointOf(list, before), pr, PointOf(list, NextOf(list, r)), pm)) return true;
    best = r, bestSlope = k, bestU = pr.x;
    return true;
  });
  return best;
}

// The rounding allowed for in the bounds of an edge's crossing, relative to
// the sizes of the coordinates.
constexpr double kReachSlack = 1e-9;

// The outer edge whose crossing with the horizontal line through the hole
// item's point lies nearest to its left (the first such edge in walk order
// from the cycle's head among equals), and that crossing; kNone when none
// lies within 1000.0. With rows, only the edges listed near the line are
// tested, and equals are told apart by a walk.
USHORT NearestCrossedEdge(const LoopList& list, USHORT holeItem, double tolerance, BridgeRows* rows,
                          GeoVector2& best) {
  const GeoVector2 p = PointOf(list, holeItem);
  best = {p.x - 1000.0, p.y};
  USHORT bestEdge = kNone;
  const auto crossing = [&](USHORT s) -> std::optional<GeoVector2> {
    const USHORT t = NextOf(list, s);
    if (!(PointOf(list, s).x <= p.x || PointOf(list, t).x <= p.x)) return std::nullopt;
    const std::optional<GeoVector2> r = HorizontalCrossing(list, s, t, holeItem, tolerance);
    return r && r->x <= p.x ? r : std::nullopt;
  };
  if (!rows) {
    WalkCycle(list, list.Head(0), [&](USHORT s) {
      const std::optional<GeoVector2> r = crossing(s);
      if (r && r->x > best.x) best = *r, bestEdge = s;
      return true;
    });
    return bestEdge;
  }
  bool tied = false;
  const auto consider = [&](USHORT s) {
    const USHORT t = NextOf(list, s);
    if (t == kNone) return;  // no longer on the cycle
    // An edge's crossing lies less than its width beyond its ends (beyond
    // only for one starting within the band of the line without crossing
    // it): an edge that far left of the best crossing cannot reach it. The
    // most recent listings come first, so the best is found early.
    const GeoVector2& a = PointOf(list, s);
    const GeoVector2& b = PointOf(list, t);
    const double reach = std::max(a.x, b.x) + std::abs(a.x - b.x);
    if (bestEdge != kNone && reach + kReachSlack * (std::abs(reach) + std::abs(best.x)) < best.x) return;
    const std::optional<GeoVector2> r = crossing(s);
    if (!r || !(r->x > p.x - 1000.0)) return;
    if (bestEdge == kNone || r->x > best.x) {
      best = *r, bestEdge = s;
      tied = false;
    } else if (r->x == best.x) {
      tied = true;
    }
  };
  // Every edge crossing at x or beyond is listed in x's column or one to its
  // right: once the best lies in a column looked at, no column to its left
  // can hold a nearer crossing or an equal one.
  rows->StartSearch();
  const std::size_t row = rows->Row(p.y);
  for (std::size_t column = rows->Column(p.x) + 1; column-- > 0;) {
    for (const USHORT s : rows->NewItemsIn(row, column)) consider(s);
    if (bestEdge != kNone && column <= rows->Column(best.x)) break;
  }
  // The rows list every edge of the cycle that crosses the line, so the
  // first of the cycle's edges crossing where the best does is the one.
  if (tied) {
    WalkCycle(list, list.Head(0), [&](USHORT s) {
      const std::optional<GeoVector2> r = crossing(s);
      if (!r || r->x != best.x) return true;
      bestEdge = s;
      return false;
    });
  }
  return bestEdge;
}

USHORT BridgeHole(LoopList& list, USHORT holeItem, double tolerance, BridgeEnd bridgeEnd, BridgeRows* rows) {
  const GeoVector2 p = PointOf(list, holeItem);
  GeoVector2 best;
  const USHORT bestEdge = NearestCrossedEdge(list, holeItem, tolerance, rows, best);
  if (bestEdge == kNone) throw ComError(E_FAIL);

  // A crossing on the point itself is the hole's own vertex, whether or not
  // the store's ring would find it.
  const bool onPoint = best.x == p.x && best.y == p.y;
  if (bridgeEnd == BridgeEnd::kExistingVertex && !onPoint) {
    const double merge = list.Store().MergeTolerance();
    const USHORT successor = NextOf(list, bestEdge);
    if (Distance2(PointOf(list, bestEdge), best) < merge) return bestEdge;
    if (Distance2(PointOf(list, successor), best) < merge) return successor;
    return VisibleVertexItem(list, holeItem, bestEdge, best);
  }
  const USHORT q = onPoint ? VertexOf(list, holeItem) : list.Store().AddOrFindVertex(best, kTagInserted);
  if (VertexOf(list, bestEdge) == q) return bestEdge;
  const USHORT successor = NextOf(list, bestEdge);
  if (VertexOf(list, successor) == q) return successor;
  const USHORT inserted = list.InsertLoopItem(q, bestEdge);
  if (rows) {
    rows->Add(bestEdge);
    rows->Add(inserted);
  }
  return inserted;
}

// The bridged holes leave the list's loops together at the end (or when a
// bridge fails): the loops left are the same as if each had left in turn.
void BridgeHoles(LoopList& list, double tolerance, BridgeEnd bridgeEnd) {
  const std::vector<HoleRecord> holes = HolesLeftToRight(list);
  std::vector<bool> bridged(list.LoopCount(), false);
  const auto removeBridged = [&] {
    for (std::size_t j = bridged.size(); j-- > 1;)
      if (bridged[j]) list.RemoveLoop(static_cast<USHORT>(j));
  };
  std::optional<BridgeRows> rows(std::in_place, list, tolerance);
  try {
    for (const HoleRecord& hole : holes) {
      const USHORT e = BridgeHole(list, hole.item, tolerance, bridgeEnd, &*rows);
      const USHORT m = hole.item;
      if (SamePoint(list, e, m)) {
        SplicePinch(list, e, m);
        rows.emplace(list, tolerance);  // folds may have gone from anywhere near
      } else {
        // ..., e, m2, (the hole from m's former successor round to m), e2, ...
        SpliceBridge(list, e, m);
        const USHORT m2 = NextOf(list, e);
        rows->Add(e);
        rows->Add(m2);
        CycleStepBound bound(list);
        for (USHORT item = NextOf(list, m2);; item = NextOf(list, item)) {
          bound.Step();
          rows->Add(item);
          if (item == m) break;
        }
        rows->Add(NextOf(list, m));
      }
      bridged[hole.loop] = true;
    }
  } catch (...) {
    removeBridged();
    throw;
  }
  removeBridged();
}

// Three consecutive items of a cycle: the corner at b.
struct Corner {
  USHORT a, b, c;
};

// The first corner of loop 0's cycle, walking once round from its head, for
// which found(corner) holds; none when no corner does.
template <class Found>
std::optional<Corner> FirstCorner(const LoopList& list, Found&& found) {
  const USHORT head = list.Head(0);
  Corner k{head, NextOf(list, head), NextOf(list, NextOf(list, head))};
  CycleStepBound bound(list);
  do {
    bound.Step();
    if (found(k)) return k;
    k = {k.b, k.c, NextOf(list, k.c)};
  } while (k.a != head);
  return std::nullopt;
}

// live counts the items on loop 0's cycle; the list's slots are never
// reclaimed, so its item count would overstate it. Each pass starts again
// from the head the last removal left.
void RemoveSpikes(LoopList& list, USHORT& live) {
  while (live > 2) {
    const std::optional<Corner> spike =
        FirstCorner(list, [&](const Corner& k) { return VertexOf(list, k.a) == VertexOf(list, k.c); });
    if (!spike) return;
    const USHORT after = NextOf(list, spike->c);
    list.Item(spike->a).next = after;
    list.Item(spike->b).next = kNone;
    list.Item(spike->c).next = kNone;
    live -= 2;
    list.SetHead(0, after);
  }
}

// Below this many items a removal looks for spikes round the whole cycle, as
// the corners near it may be the same corners seen twice.
constexpr USHORT kLocalSpikeSearch = 6;

// After the link into item a changed (an ear or a spike cut before it), the
// only corners that can be spikes are those through that link: (before a, a,
// after a) and (a, after a, the next). The cycle had no other spike, so
// these are what a walk from the new head would find, and in this order
// (the walk meets them last, the first of them before the second).
void RemoveSpikesAround(LoopList& list, EarCycle& cycle, USHORT a, USHORT& live) {
  while (live > 2) {
    if (live < kLocalSpikeSearch) {
      const USHORT was = live;
      RemoveSpikes(list, live);
      if (live != was) cycle.Rebuild();  // else the cycle is as the ear cut left it
      return;
    }
    const USHORT before = cycle.Previous(a);
    const USHORT after = NextOf(list, a);
    USHORT keep;  // the corner's first item, which stays
    if (VertexOf(list, before) == VertexOf(list, after))
      keep = before;
    else if (VertexOf(list, a) == VertexOf(list, NextOf(list, after)))
      keep = a;
    else
      return;
    const USHORT spike = NextOf(list, keep);
    const USHORT back = NextOf(list, spike);
    const USHORT rest = NextOf(list, back);
    cycle.Leave(spike);
    cycle.Leave(back);
    cycle.Link(keep, rest);
    live -= 2;
    list.SetHead(0, rest);
    a = keep;
  }
}

// One pass walks the cycle from its head and cuts the first ear met; the
// next pass starts at the ear's last corner. A pass that meets no ear ends
// the work.
void CutEars(LoopList& list, MeshHolder& mesh, USHORT replaced, USHORT& live) {
  if (live <= 2) return;
  EarCycle cycle(list, list.Store().MergeTolerance());
  while (live > 2) {
    const USHORT b = cycle.FirstEarFrom(NextOf(list, list.Head(0)));
    if (b == kNone) return;
    const USHORT a = cycle.Previous(b);
    const USHORT c = NextOf(list, b);
    mesh.AddTriangle(replaced, VertexOf(list, a), VertexOf(list, b), VertexOf(list, c));
    --live;
    list.SetHead(0, c);
    cycle.Leave(b);
    cycle.Link(a, c);
    RemoveSpikesAround(list, cycle, a, live);
  }
}

}  // namespace

void JoinHoles(LoopList& list, double tolerance, BridgeEnd bridgeEnd) {
  if (list.LoopCount() >= 2) BridgeHoles(list, tolerance, bridgeEnd);
}

void TriangulatePolygon(LoopList& list, MeshHolder& mesh, USHORT replaced, double tolerance, BridgeEnd bridgeEnd) {
  if (list.LoopCount() == 0) return;
  JoinHoles(list, tolerance, bridgeEnd);
  USHORT live = CycleLength(list, list.Head(0));
  RemoveSpikes(list, live);
  CutEars(list, mesh, replaced, live);
}

// Only crossings left of the hole's point (or on it) are taken: a crossing to
// its right would lead the bridge across the hole itself. Edges with an end
// level with the point count too: the outer cycle may pass through the point
// itself (a hole touching it there), and then that is where the hole joins.
USHORT BridgeHoleToOuter(LoopList& list, USHORT holeItem, double tolerance, BridgeEnd bridgeEnd) {
  return BridgeHole(list, holeItem, tolerance, bridgeEnd, nullptr);
}

std::optional<GeoVector2> HorizontalCrossing(const LoopList& list, USHORT start, USHORT end, USHORT hole,
                                             double tolerance) {
  if (start == hole || end == hole) return std::nullopt;
  const GeoVector2& a = PointOf(list, start);
  const GeoVector2& b = PointOf(list, end);
  const GeoVector2& h = PointOf(list, hole);
  const bool startsOnLine = AbsLess(a.y - h.y, tolerance);
  // A horizontal edge lying along the line meets it at its start. Its
  // predecessor only ends there and is not counted, so without this the
  // vertex would never be met, and a hole level with another hole's bottom
  // side would be bridged past that vertex along the side itself: a cycle
  // whose ears soon run out.
  if (!(std::abs(a.y - b.y) > tolerance)) return startsOnLine ? std::optional<GeoVector2>({a.x, h.y}) : std::nullopt;
  const bool crosses = (a.y > h.y && b.y < h.y) || (a.y < h.y && b.y > h.y) || startsOnLine;
  if (!crosses) return std::nullopt;
  return GeoVector2{a.x - (a.y - h.y) * (a.x - b.x) / (a.y - b.y), h.y};
}

USHORT RemoveBridgeSpikes(LoopList& list) {
  if (list.LoopCount() == 0) return 0;
  USHORT live = CycleLength(list, list.Head(0));
  RemoveSpikes(list, live);
  return live;
}

bool IsConvexCorner(const VertexStore& store, USHORT va, USHORT vb, USHORT vc, double t) {
  const GeoVector2& pa = store.VertexUV(va);
  const GeoVector2& pb = store.VertexUV(vb);
  const GeoVector2& pc = store.VertexUV(vc);
  return Cross2(Sub2(pb, pa), Sub2(pc, pb)) > t * t;
}

// Barycentric test (EarTest::Holds): with P = pa + w e1 + s e2, P lies in
// the closed triangle when s >= 0, w >= 0 and s + w <= 1, and within the
// triangle's box. Points are told apart by vertex, so that the bridges'
// second copies of the ear's corners never block it.
bool IsEarEmpty(const LoopList& list, USHORT a, USHORT b, USHORT c) {
  const EarTest ear(PointOf(list, a), PointOf(list, b), PointOf(list, c), VertexOf(list, a), VertexOf(list, b),
                    VertexOf(list, c));
  if (!(ear.d > 0.0)) return false;
  bool empty = true;
  WalkCycle(list, list.Head(0), [&](USHORT item) {
    const USHORT v = VertexOf(list, item);
    empty = !ear.Holds(list.Store().VertexUV(v), v);
    return empty;
  });
  return empty;
}

}  // namespace ov::faceter
