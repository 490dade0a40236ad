#include "cell_triangulation.h"

#include <cmath>
#include <cstddef>

#include "plane_ops.h"
#include "platform/com_error.h"
#include "polygon_triangulation.h"

namespace ov::faceter {

namespace {

// A cycle comes back to its start within ItemCount() steps. A walk that takes
// longer follows a damaged list and is refused rather than followed for ever.
class WalkBound {
 public:
  explicit WalkBound(std::size_t steps) : left_(steps) {}
  void Step() {
    if (left_ == 0) throw ComError(E_FAIL);
    --left_;
  }

 private:
  std::size_t left_;
};

bool InClosedBox(const GeoBox2& box, const GeoVector2& p) { return BoxContains(box, p, 0.0); }

GeoVector2 Clamped(const GeoVector2& p, const GeoVector2& lo, const GeoVector2& hi) {
  return {std::fmin(std::fmax(p.x, lo.x), hi.x), std::fmin(std::fmax(p.y, lo.y), hi.y)};
}

// The perimeter position of a crossing. A crossing vertex normally lies
// exactly on a side; one that does not (a point of the band merged with a
// vertex a little off the line) is placed at the nearest point of the
// boundary. Its exact position of -2 would make a side no corner walk ever
// reaches.
double CrossingPosition(const GeoBox2& cell, const GeoVector2& p) {
  const double exact = CellPerimeterPosition(cell, p);
  if (exact >= 0.0 && exact < 4.0) return exact;
  const GeoVector2 lo = cell.Min();
  const GeoVector2 hi = cell.Max();
  const GeoVector2 q = Clamped(p, lo, hi);
  const double distances[4] = {std::abs(q.y - lo.y), std::abs(hi.x - q.x), std::abs(hi.y - q.y), std::abs(q.x - lo.x)};
  int side = 0;
  for (int k = 1; k < 4; ++k)
    if (distances[k] < distances[side]) side = k;
  const GeoVector2 onSide[4] = {{q.x, lo.y}, {hi.x, q.y}, {q.x, hi.y}, {lo.x, q.y}};
  const double position = CellPerimeterPosition(cell, onSide[side]);
  return position >= 0.0 && position < 4.0 ? position : 0.0;
}

// Records the crossing of the boundary at item (point p) of loop, found on
// edge step.
void RecordCrossing(CellCrossingList& crossings, const LoopList& list, const GeoBox2& cell, USHORT loop, USHORT item,
                    const GeoVector2& p, bool entering, USHORT step) {
  const double position = CrossingPosition(cell, p);
  const double side = std::trunc(position);
  crossings.InsertCrossing(VertexOf(list, item), loop, item, static_cast<USHORT>(side), entering ? 1.0 : 0.0,
                           position - side, static_cast<SHORT>(entering ? -1 : 1), step);
}

// An edge lying along a side of the cell (both ends within m of the side's
// line) with the face to its left, which is outside the cell there: a loop
// lying on a grid line seen from the other side of it, such as a hole whose
// side is the line.
bool RunsAlongSideOutward(const GeoBox2& cell, const GeoVector2& p, const GeoVector2& q, double m) {
  const GeoVector2 lo = cell.Min();
  const GeoVector2 hi = cell.Max();
  const auto on = [m](double a, double line) { return std::abs(a - line) <= m; };
  return (on(p.x, lo.x) && on(q.x, lo.x) && q.y > p.y) || (on(p.x, hi.x) && on(q.x, hi.x) && q.y < p.y) ||
         (on(p.y, lo.y) && on(q.y, lo.y) && q.x < p.x) || (on(p.y, hi.y) && on(q.y, hi.y) && q.x > p.x);
}

// Every edge of the loop whose ends lie on different sides of the band
// crosses the boundary: at its end when it enters, at its start when it leaves.
// An edge along a side with the face outside the cell bounds nothing in the
// cell: the loop leaves at its start and comes back at its end. Taken as lying
// in the cell, it would hang the loop's inside on the cell side, where no
// region walk sees it, and the region would hold a loop that touches its
// outer cycle along a stretch: no polygon the ear cutting can take.
void FindCrossings(const LoopList& list, USHORT loop, const GeoBox2& cell, CellCrossingList& crossings) {
  const double m = crossings.BandTolerance();
  const USHORT head = list.Head(loop);
  USHORT a = head;
  GeoVector2 p = PointOf(list, a);
  int c = CellCode(cell, p, m);
  USHORT step = 0;
  WalkBound bound(list.ItemCount());
  do {
    bound.Step();
    const USHORT b = NextOf(list, a);
    ++step;
    const GeoVector2 q = PointOf(list, b);
    const int d = CellCode(cell, q, m);
    if (IsInCell(c) != IsInCell(d)) {
      if (IsInCell(d))
        RecordCrossing(crossings, list, cell, loop, b, q, true, step);
      else
        RecordCrossing(crossings, list, cell, loop, a, p, false, step);
    } else if (IsInCell(c) && RunsAlongSideOutward(cell, p, q, m)) {
      RecordCrossing(crossings, list, cell, loop, a, p, false, step);
      RecordCrossing(crossings, list, cell, loop, b, q, true, step);
    }
    a = b, p = q, c = d;
  } while (a != head);
}

// Hangs the hole that touches the boundary at item k on the first item of
// the region's loop 0 with k's vertex: the hole's vertices from k's successor
// round to k itself follow it, so the shared vertex occurs twice. Answers
// whether such an item was found.
bool HangHole(const LoopList& list, USHORT k, LoopList& region) {
  const USHORT shared = VertexOf(list, k);
  USHORT at = kNone;
  WalkCycle(region, region.Head(0), [&](USHORT item) {
    if (VertexOf(region, item) == shared) at = item;
    return at == kNone;
  });
  if (at == kNone) return false;
  USHORT item = k;
  WalkBound bound(list.ItemCount());
  do {
    bound.Step();
    item = NextOf(list, item);
    at = region.InsertLoopItem(VertexOf(list, item), at);
  } while (item != k);
  return true;
}

// Attaches to a cell rectangle the holes that lie in the cell (class 0) or
// touch its boundary at a vertex of the rectangle (class k + 1).
void AttachHolesToRectangle(const LoopList& list, const std::vector<int>& classes, LoopList& region) {
  for (USHORT j = 1; j < list.LoopCount(); ++j) {
    if (classes[j] == 0)
      CopyLoop(list, j, region);
    else if (classes[j] > 0)
      HangHole(list, static_cast<USHORT>(classes[j] - 1), region);
  }
}

// The successor of record cur in the along-loop order among the records of
// its own loop (cur itself when it is the loop's only one).
USHORT NextAlongOwnLoop(const CellCrossingList& crossings, USHORT cur) {
  const USHORT loop = crossings[cur].loop;
  USHORT next = crossings[cur].nextAlong;
  WalkBound bound(crossings.Count());
  while (crossings[next].loop != loop) {
    bound.Step();
    next = crossings[next].nextAlong;
  }
  return next;
}

// Appends the vertices of the loop items after from up to, not including, to.
void AppendLoopStretch(const LoopList& list, USHORT from, USHORT to, LoopList& region) {
  WalkBound bound(list.ItemCount());
  for (USHORT item = NextOf(list, from); item != to; item = NextOf(list, item)) {
    bound.Step();
    region.AppendLoopItem(VertexOf(list, item));
  }
}

// Appends the corners passed going counter-clockwise from crossing a to
// crossing b; none when b follows a on the same side. b's own corner is left
// out when b lies on it.
void AppendCornersPassed(const CellCrossing& a, const CellCrossing& b, const CellCorners& corners, LoopList& region) {
  if (a.side == b.side && !(b.fraction < a.fraction)) return;
  int k = a.side % 4;
  const int last = b.side % 4;
  do {
    k = (k + 1) % 4;
    if (!(k == last && b.vertex == corners[static_cast<std::size_t>(k)]))
      region.AppendLoopItem(corners[static_cast<std::size_t>(k)]);
  } while (k != last);
}

// Walks one region from start into region's loop 0. Answers true when the
// walk came back to a crossing an earlier walk had used: the clipping of the
// cell ends with this region.
bool WalkRegion(const LoopList& list, CellCrossingList& crossings, const CellCorners& corners, USHORT start,
                LoopList& region) {
  bool alongLoop = crossings[start].direction < 0;
  USHORT cur = start;
  bool last = false;
  // Every real crossing is passed at most once before the walk stops, and
  // between two of them each order is followed at most once round.
  const std::size_t count = crossings.Count();
  WalkBound bound((count + 1) * (count + 1));
  do {
    bound.Step();
    CellCrossing& c = crossings[cur];
    last = c.used && c.direction != 0;
    c.used = 1;
    if (cur == start)
      region.StartLoop(c.vertex);
    else
      region.AppendLoopItem(c.vertex);
    USHORT next;
    if (alongLoop) {
      next = NextAlongOwnLoop(crossings, cur);
      AppendLoopStretch(list, c.item, crossings[next].item, region);
    } else {
      next = c.nextAround;
      AppendCornersPassed(c, crossings[next], corners, region);
    }
    if (crossings[next].direction > 0)
      alongLoop = false;
    else if (crossings[next].direction < 0)
      alongLoop = true;
    cur = next;
  } while (cur != start && !last);
  return last;
}

// The first real crossing in insertion order that no walk has used.
USHORT UnusedCrossing(const CellCrossingList& crossings) {
  for (USHORT i = 0; i < crossings.Count(); ++i)
    if (crossings[i].direction != 0 && !crossings[i].used) return i;
  return kNone;
}

// The point at which a hole lying in the cell is tested against a region: a
// point of the hole off the cell's boundary. A hole vertex on the boundary
// may be a corner of the region, where the winding test sums the corner's
// angle rather than a whole turn or none. The midpoint of the first edge
// strictly inside the band serves; a hole with none keeps its head's point.
GeoVector2 HoleTestPoint(const LoopList& list, USHORT hole, const GeoBox2& cell) {
  const double m = list.Store().MergeTolerance();
  GeoVector2 point = PointOf(list, list.Head(hole));
  WalkCycle(list, list.Head(hole), [&](USHORT item) {
    const GeoVector2 mid = Midpoint2(PointOf(list, item), PointOf(list, NextOf(list, item)));
    if (CellCode(cell, mid, m) != 0) return true;
    point = mid;
    return false;
  });
  return point;
}

// Attaches to a walked region the holes lying inside it (class 0) or touching
// its outer cycle (class k + 1); an attached hole's class becomes -1.
void AttachHolesToRegion(const LoopList& list, const GeoBox2& cell, std::vector<int>& classes, LoopList& region,
                         double t1, double t2) {
  for (USHORT j = 1; j < list.LoopCount(); ++j) {
    if (classes[j] == 0) {
      if (PointInLoops(region, HoleTestPoint(list, j, cell), t1, t2)) {
        CopyLoop(list, j, region);
        classes[j] = -1;
      }
    } else if (classes[j] > 0) {
      if (HangHole(list, static_cast<USHORT>(classes[j] - 1), region)) classes[j] = -1;
    }
  }
}

template <class Less>
void ThreadInOrder(std::vector<CellCrossing>& records, USHORT added, USHORT& anchor, USHORT CellCrossing::*next,
                   Less less) {
  CellCrossing& r = records[added];
  if (anchor == kNone) {
    r.*next = added;
    anchor = added;
    return;
  }
  if (!less(r, records[anchor])) {
    r.*next = records[anchor].*next;
    records[anchor].*next = added;
    anchor = added;
    return;
  }
  // Smaller than the anchor: after the last record whose key is not greater.
  // When the first record is already greater, "after the anchor" makes the
  // new one the first.
  USHORT prev = anchor;
  USHORT cur = records[anchor].*next;
  for (std::size_t n = 0; n < records.size() && cur != anchor && !less(r, records[cur]); ++n) {
    prev = cur;
    cur = records[cur].*next;
  }
  r.*next = records[prev].*next;
  records[prev].*next = added;
}

}  // namespace

// ---- Where a point lies ----

int CellCode(const GeoBox2& cell, const GeoVector2& p, double m) {
  const GeoVector2 lo = cell.Min();
  const GeoVector2 hi = cell.Max();
  int code = 0;
  if (p.x < lo.x - m)
    code += 2;
  else if (p.x > hi.x + m)
    code += 4;
  if (p.y < lo.y - m)
    code += 8;
  else if (p.y > hi.y + m)
    code += 16;
  if (code != 0) return code;
  return BoxContains(cell, p, -m) ? 0 : 1;
}

double CellPerimeterPosition(const GeoBox2& cell, const GeoVector2& p) {
  const GeoVector2 lo = cell.Min();
  const GeoVector2 hi = cell.Max();
  double side = -1.0;
  double fraction = -1.0;
  if (p.y == lo.y)
    side = 0.0, fraction = (p.x - lo.x) / (hi.x - lo.x);
  else if (p.x == hi.x)
    side = 1.0, fraction = (p.y - lo.y) / (hi.y - lo.y);
  else if (p.y == hi.y)
    side = 2.0, fraction = (p.x - hi.x) / (lo.x - hi.x);
  if (p.x == lo.x) side = 3.0, fraction = (p.y - hi.y) / (lo.y - hi.y);
  const double position = side + fraction;
  return position == 4.0 ? 0.0 : position;
}

// ---- Crossings ----

CellCrossingList::CellCrossingList(double bandTolerance) : bandTolerance_(bandTolerance) {
  records_.reserve(kCapacity);
}

USHORT CellCrossingList::FirstAlong() const { return anchorAlong_ == kNone ? kNone : records_[anchorAlong_].nextAlong; }

USHORT CellCrossingList::FirstAround() const {
  return anchorAround_ == kNone ? kNone : records_[anchorAround_].nextAround;
}

USHORT CellCrossingList::FindVertex(USHORT vertex) const {
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].vertex == vertex) return static_cast<USHORT>(i);
  return kNone;
}

bool CellCrossingList::HasCrossing() const {
  for (const CellCrossing& r : records_)
    if (r.direction != 0) return true;
  return false;
}

void CellCrossingList::InsertCrossing(USHORT vertex, USHORT loop, USHORT item, USHORT side, double alongKey,
                                      double fraction, SHORT direction, USHORT step) {
  const USHORT existing = FindVertex(vertex);
  if (existing != kNone && records_[existing].item == item && records_[existing].side == side) {
    records_[existing].direction = static_cast<SHORT>(records_[existing].direction + direction);
    return;
  }
  // Records link each other by 16-bit index, and kNone is none.
  if (records_.size() >= kNone) throw ComError(E_FAIL);
  const auto added = static_cast<USHORT>(records_.size());
  CellCrossing& r = records_.emplace_back();
  r.vertex = vertex, r.loop = loop, r.item = item, r.side = side;
  r.alongKey = alongKey, r.fraction = fraction, r.direction = direction, r.step = step;
  ThreadInOrder(records_, added, anchorAlong_, &CellCrossing::nextAlong,
                [](const CellCrossing& a, const CellCrossing& b) {
                  return a.step < b.step || (a.step == b.step && a.alongKey < b.alongKey);
                });
  ThreadInOrder(records_, added, anchorAround_, &CellCrossing::nextAround,
                [](const CellCrossing& a, const CellCrossing& b) {
                  return a.side < b.side || (a.side == b.side && a.fraction < b.fraction);
                });
}

// ---- The whole step ----

std::vector<GeoBox2> LoopPointBoxes(const LoopList& list) {
  std::vector<GeoBox2> boxes(list.LoopCount());
  for (USHORT j = 0; j < list.LoopCount(); ++j)
    WalkCycle(list, list.Head(j), [&](USHORT item) {
      boxes[j].Extend(PointOf(list, item));
      return true;
    });
  return boxes;
}

std::vector<USHORT> LoopsNearCell(const std::vector<GeoBox2>& loopBoxes, const GeoBox2& cell, double m) {
  const GeoVector2 lo = cell.Min(), hi = cell.Max();
  const double band = 2.0 * m;
  std::vector<USHORT> near;
  for (std::size_t j = 0; j < loopBoxes.size(); ++j) {
    const GeoBox2& box = loopBoxes[j];
    if (box.IsEmpty()) continue;
    if (box.Max().x >= lo.x - band && box.Min().x <= hi.x + band && box.Max().y >= lo.y - band &&
        box.Min().y <= hi.y + band)
      near.push_back(static_cast<USHORT>(j));
  }
  return near;
}

void TriangulateCell(const LoopList& list, MeshHolder& mesh, const GeoBox2& cell, USHORT replaced,
                     const CellCorners& corners, double t1, double t2) {
  std::vector<USHORT> all(list.LoopCount());
  for (USHORT j = 0; j < list.LoopCount(); ++j) all[j] = j;
  TriangulateCell(list, mesh, cell, replaced, corners, t1, t2, all);
}

// A loop away from the cell adds no crossing, and its class is -1 (no point
// of it in the closed cell): what the walks below would find for it.
void TriangulateCell(const LoopList& list, MeshHolder& mesh, const GeoBox2& cell, USHORT replaced,
                     const CellCorners& corners, double t1, double t2, const std::vector<USHORT>& near) {
  CellCrossingList crossings(list.Store().MergeTolerance());
  for (USHORT i : near) FindCrossings(list, i, cell, crossings);
  if (crossings.HasCrossing())
    ClipLoopsToCell(list, cell, crossings, mesh, replaced, corners, t1, t2, near);
  else
    TriangulateRegion(list, mesh, cell, crossings.Count() ? &crossings : nullptr, replaced, corners, t1, t2, near);
}

void TriangulateRegion(const LoopList& list, MeshHolder& mesh, const GeoBox2& cell, const CellCrossingList* crossings,
                       USHORT replaced, const CellCorners& corners, double t1, double t2,
                       const std::vector<USHORT>& near) {
  std::vector<int> classes(list.LoopCount(), -1);
  for (USHORT j : near) {
    if (crossings) {
      classes[j] = ClassifyLoopInCell(list, j, cell, *crossings);
    } else {
      bool inside = true;
      WalkCycle(list, list.Head(j), [&](USHORT item) { return inside = InClosedBox(cell, PointOf(list, item)); });
      classes[j] = inside ? 0 : -1;
    }
  }

  LoopList region(list.Store());
  if (classes.empty() || classes[0] == -1) {
    // The outer loop passes outside the cell without crossing into it: the
    // cell lies wholly inside the face or wholly outside it.
    bool inside = false;
    for (std::size_t j = 1; j < classes.size(); ++j) inside = inside || classes[j] >= 0;
    if (!inside) inside = PointInLoops(list, Midpoint2(cell.Min(), cell.Max()), t1, t2);
    if (!inside) return;
    region.StartLoop(corners[0]);
    for (int k = 1; k < 4; ++k) region.AppendLoopItem(corners[static_cast<std::size_t>(k)]);
    AttachHolesToRectangle(list, classes, region);
  } else {
    for (USHORT j = 0; j < list.LoopCount(); ++j) CopyLoop(list, j, region);
  }
  TriangulatePolygon(region, mesh, replaced, t1, BridgeEnd::kExistingVertex);
}

void ClipLoopsToCell(const LoopList& list, const GeoBox2& cell, CellCrossingList& crossings, MeshHolder& mesh,
                     USHORT replaced, const CellCorners& corners, double t1, double t2,
                     const std::vector<USHORT>& near) {
  std::vector<int> classes(list.LoopCount(), -1);
  for (USHORT j : near)
    if (j != 0) classes[j] = ClassifyLoopInCell(list, j, cell, crossings);

  for (USHORT start = UnusedCrossing(crossings); start != kNone; start = UnusedCrossing(crossings)) {
    LoopList region(list.Store());
    const bool metUsed = WalkRegion(list, crossings, corners, start, region);
    AttachHolesToRegion(list, cell, classes, region, t1, t2);
    // Two items are a stretch of boundary walked there and back: no area.
    if (!(region.LoopCount() == 1 && region.ItemCount() == 2)) {
      region.DropShortLoops();
      TriangulatePolygon(region, mesh, replaced, t1, BridgeEnd::kExistingVertex);
    }
    if (metUsed) return;
  }
}

// ---- Helpers ----

int ClassifyLoopInCell(const LoopList& list, USHORT loop, const GeoBox2& cell, const CellCrossingList& crossings) {
  int touching = -1;
  bool inCell = true;
  WalkCycle(list, list.Head(loop), [&](USHORT item) {
    const USHORT record = crossings.FindVertex(VertexOf(list, item));
    if (record == kNone)
      inCell = InClosedBox(cell, PointOf(list, item));
    else if (crossings[record].direction == 0)
      touching = item;
    else
      inCell = false;
    return inCell;
  });
  return inCell ? touching + 1 : -1;
}

void CopyLoop(const LoopList& from, USHORT loop, LoopList& to) {
  bool first = true;
  WalkCycle(from, from.Head(loop), [&](USHORT item) {
    if (first)
      to.StartLoop(VertexOf(from, item));
    else
      to.AppendLoopItem(VertexOf(from, item));
    first = false;
    return true;
  });
}

bool PointInLoops(const LoopList& list, const GeoVector2& p, double t1, double t2) {
  double sum = 0.0;
  for (USHORT l = 0; l < list.LoopCount(); ++l) {
    WalkCycle(list, list.Head(l), [&](USHORT item) {
      const GeoVector2 a = Sub2(PointOf(list, item), p);
      const GeoVector2 b = Sub2(PointOf(list, NextOf(list, item)), p);
      if (Length2(a) < t1 || Length2(b) < t1) return true;
      double angle = AngleFromTo2(Normalized2(a), Normalized2(b));
      if (angle > kPi) angle -= kTwoPi;
      sum += angle;
      return true;
    });
  }
  return sum > kPi - t2;
}

}  // namespace ov::faceter
