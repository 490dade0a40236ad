// IOVSolid::Sew: pairs the unmated half-edges of the first shell, so that
// faces built each with its own edges come to share them.
//
// Two half-edges along the same edge object become mates and nothing else
// changes. Two along different edges become mates when the edges' curves
// coincide within the sewing tolerance; the later one (B) then moves onto the
// earlier one's (A's) edge and gives up its own, and when it ran against A's
// curve its sense changes sign so that it keeps its direction.
//
// Shorthand of the curve comparison: a and b are the curves of A's and B's
// edges, each over its edge's own range (a0, a1) and (b0, b1); A0, A1, B0, B1
// their end points; MA and MB their points at mid-range.
//
// Each unmated half-edge searches forward only: from its own face to the
// last, each ring from its first half-edge. So of two partners it is always
// the one met first that keeps its edge, and a pair whose curves coincide
// only as seen from the later one's side stays apart.
//
// The search does not walk every later half-edge: a partner along another
// edge has an end within the tolerance of A0, so the end points are hashed on
// a grid of cells, and only the half-edges in the cells around A0, those on
// A's own edge and those whose ends could not be placed are compared, in the
// order the walk would have met them. A half-edge whose own start cannot be
// placed searches the plain way. The ends are kept, so a candidate whose ends
// both lie away from A0 is passed over without evaluating the curves again.
//
// A half-edge without an edge has no curve to compare and is never paired,
// and one along an edge that is a single point (the side of a face that
// closes at a cone's apex or a pole) has no direction to agree on and no
// partner: it is left unmated, however many such points meet it.
//
// The tolerance follows the part's size (kernel/part_size.h): the fixed one
// holds for a part of two centimetres or more; a smaller part has it shrunk
// in proportion, so that its own distinct corners never coincide within it.
//
// A pair that would merge two vertices another edge runs between is no
// pair: those are two corners of a face narrower than the tolerance, whose
// far side lies within it.
//
// B brings the vertices of its former edge along: where they are other
// vertex objects than A's edge's ends at the same places, every edge of the
// shell that used one of B's is moved onto A's, so that B's ring still ends
// where the next half-edge starts and no vertex is left owned by an edge
// that nothing holds. Which edges use a vertex is indexed once, so a merge
// costs the edges at the vertex, not a walk of the shell.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "curve_eval_tear_off.h"
#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "kernel/chord_queries.h"
#include "kernel/curve_eval_points.h"
#include "kernel/curve_subdivision.h"
#include "kernel/geo_vector.h"
#include "kernel/segment_list.h"
#include "platform/com_error.h"
#include "loop.h"
#include "ring_walk.h"
#include "shell.h"
#include "shell_size.h"
#include "solid.h"
#include "vertex.h"

namespace ov::topology {

namespace {


// Every distance test of the comparison, and the chords' deviation when a
// middle is projected, is the part's sewing tolerance (kernel/part_size.h).
constexpr double kShortSpan = 1e-6;  // of the projection's chain, for the ordinary tolerance
// An edge whose ends and middle lie this fraction of the tolerance apart is
// one point (a side drawn together into an apex or a pole). A short edge is
// not: the end of a face narrower than the tolerance pairs with its copy.
constexpr double kOnePoint = 1e-6;

// The tolerance for the shell's size; the fixed one when that cannot be told.
double SewToleranceFor(const Shell& shell) { return PartSizeOf(shell).SewTolerance(); }

enum class Pairing { None, Direct, Reversed };

double Distance(const GeoVector3& p, const GeoVector3& q) { return Length3(Sub3(p, q)); }

// The distance from p to the curve, measured at the parameter that the chord
// projection finds on the chain of the whole range (first, last); 1000 when it
// finds none.
double ProjectPointOnCurve3(DMCurve3Eval& curve, double first, double last, const GeoVector3& p,
                            double chordTolerance) {
  const Curve3EvalPoints at(curve);
  SegmentList3 chain;
  const double shortSpan = kShortSpan * chordTolerance / kSewTolerance;
  SubdivideRange3(false, chain, at, first, last, {chordTolerance, -0.98, shortSpan});
  const std::optional<double> t = ProjectOntoChain3(chain, p);
  return t ? Distance(at(*t), p) : 1000.0;
}

// Whether b runs along a within the tolerance, and which way; never when a
// is a point. Points are asked for in the order the tests need them, so a
// pair whose starts are already apart costs three evaluations.
Pairing CompareCurves(DMCurve3Eval& a, DMCurve3Eval& b, double tolerance) {
  const auto [a0, a1] = ParamRangeOf(a);
  const auto [b0, b1] = ParamRangeOf(b);
  const Curve3EvalPoints atA(a);
  const Curve3EvalPoints atB(b);

  const GeoVector3 A0 = atA(a0);
  const GeoVector3 B0 = atB(b0);
  const GeoVector3 B1 = atB(b1);
  const double d0 = Distance(A0, B0);
  const double d1 = Distance(A0, B1);
  const bool reversed = d1 < d0;  // a tie (a closed b) is settled below
  if (!((reversed ? d1 : d0) < tolerance)) return Pairing::None;

  const GeoVector3 A1 = atA(a1);
  if (!(Distance(A1, reversed ? B0 : B1) < tolerance)) return Pairing::None;

  Pairing found = reversed ? Pairing::Reversed : Pairing::Direct;
  const GeoVector3 MA = atA((a0 + a1) / 2);
  const double onePoint = kOnePoint * tolerance;
  if (Distance(A0, A1) <= onePoint && Distance(A0, MA) <= onePoint) return Pairing::None;
  const bool closed = Distance(A0, A1) < tolerance;
  if (closed) {
    // Both curves start and end at one place, so their ends tell no way
    // round: a's point a quarter along lies on b a quarter along when they
    // run the same way, three quarters along when they run opposite ways.
    // Taken as direct, a disc's rim and the side's rim it bounds would run
    // the same way on the one edge, and one of the faces come out turned.
    const GeoVector3 QA = atA(a0 + (a1 - a0) / 4);
    const double along = Distance(QA, atB(b0 + (b1 - b0) / 4));
    const double against = Distance(QA, atB(b1 - (b1 - b0) / 4));
    found = against < along ? Pairing::Reversed : Pairing::Direct;
  }
  const GeoVector3 MB = atB((b0 + b1) / 2);
  if (Distance(MA, MB) < tolerance) return found;
  return ProjectPointOnCurve3(b, b0, b1, MA, tolerance) < tolerance ? found : Pairing::None;
}

// The edges that use each vertex, kept up to date as vertices merge. Links
// are uncounted: an edge that dies on the way (a B's former edge) reads as
// absent. Each vertex's users are a chain through one flat pool, in the order
// the edges were first met; vertices are numbered through a sorted list.
class VertexUsers {
 public:
  explicit VertexUsers(const EntityList<Face>& faces) {
    // Every edge once, where it is first met.
    std::vector<std::pair<Edge*, std::size_t>> met;
    for (Face* face : faces.Items())
      for (Loop* loop : face->Loops().Items())
        WalkRing(loop->First(), [&](HalfEdge* h) {
          if (Edge* edge = h->EdgeOf()) met.emplace_back(edge, met.size());
        });
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              met.end());
    std::sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

    for (const auto& [edge, seen] : met)
      for (Vertex* v : {edge->StartVertex(), edge->EndVertex()})
        if (v) vertices_.push_back(v);
    std::sort(vertices_.begin(), vertices_.end());
    vertices_.erase(std::unique(vertices_.begin(), vertices_.end()), vertices_.end());
    chains_.assign(vertices_.size(), {});
    links_.reserve(2 * met.size());
    for (const auto& [edge, seen] : met)
      for (Vertex* v : {edge->StartVertex(), edge->EndVertex()})
        if (v) Append(IdOf(v), edge);
  }

  // Whether an edge other than `a` and `b` runs between the two vertices.
  bool Joined(const Vertex* one, const Vertex* other, const Edge* a, const Edge* b) const {
    const std::size_t id = Find(one);
    if (id == kNoId) return false;
    for (std::uint32_t l = chains_[id].head; l != kNoLink; l = links_[l].next) {
      const Edge* edge = links_[l].edge.get();
      if (!edge || edge == a || edge == b) continue;
      if ((edge->StartVertex() == one && edge->EndVertex() == other) ||
          (edge->StartVertex() == other && edge->EndVertex() == one))
        return true;
    }
    return false;
  }

  // Every edge that used `gone` uses `kept` instead; kept inherits them.
  void Merge(Vertex* gone, Vertex* kept) {
    const std::size_t goneId = Find(gone);
    if (goneId == kNoId || chains_[goneId].head == kNoLink) return;
    const Chain moving = std::exchange(chains_[goneId], Chain{});
    const Ref<Vertex> holdWhileMoving(gone);
    for (std::uint32_t l = moving.head; l != kNoLink; l = links_[l].next) {
      Edge* edge = links_[l].edge.get();
      if (!edge) continue;
      const bool starts = edge->StartVertex() == gone, ends = edge->EndVertex() == gone;
      if (starts) RaiseIfFailed(edge->SetStartVertex(kept));
      if (ends) RaiseIfFailed(edge->SetEndVertex(kept));
    }
    // The chain moves whole; its dead links read as absent wherever they are.
    Chain& keptChain = chains_[IdOf(kept)];
    if (keptChain.head == kNoLink)
      keptChain = moving;
    else
      links_[keptChain.tail].next = moving.head, keptChain.tail = moving.tail;
  }

 private:
  static constexpr std::size_t kNoId = SIZE_MAX;
  static constexpr std::uint32_t kNoLink = UINT32_MAX;
  struct UserLink {
    Link<Edge> edge;
    std::uint32_t next = kNoLink;
  };
  struct Chain {
    std::uint32_t head = kNoLink, tail = kNoLink;
  };

  std::size_t Find(const Vertex* v) const {
    const auto it = std::lower_bound(vertices_.begin(), vertices_.end(), v);
    if (it != vertices_.end() && *it == v) return static_cast<std::size_t>(it - vertices_.begin());
    const auto extra = extra_.find(v);
    return extra == extra_.end() ? kNoId : extra->second;
  }
  // A vertex that no edge used at the start is numbered on first use.
  std::size_t IdOf(const Vertex* v) {
    const std::size_t id = Find(v);
    if (id != kNoId) return id;
    chains_.emplace_back();
    return extra_[v] = chains_.size() - 1;
  }
  void Append(std::size_t id, Edge* edge) {
    const auto l = static_cast<std::uint32_t>(links_.size());
    links_.emplace_back().edge.Set(edge);
    Chain& chain = chains_[id];
    if (chain.head == kNoLink)
      chain.head = l;
    else
      links_[chain.tail].next = l;
    chain.tail = l;
  }

  std::vector<const Vertex*> vertices_;  // sorted: a vertex's number is its place
  std::unordered_map<const Vertex*, std::size_t> extra_;  // numbers given later
  std::vector<Chain> chains_;  // by number
  std::vector<UserLink> links_;
};

// One step of the search's walk: a half-edge and the face it was met in.
struct Visit {
  HalfEdge* halfEdge;
  std::size_t face;
};

// Which half-edges may pair with a given one, by the cells of their end
// points. Unmated half-edges keep their own edges while sewing goes on, and
// edges keep their curves, so the ends are placed once.
class EndPointIndex {
 public:
  EndPointIndex(const std::vector<Visit>& order, double tolerance)
      : tolerance_(tolerance), width_(4 * tolerance), starts_(order.size()), ends_(order.size()) {
    std::vector<std::pair<Cell, std::size_t>> placed;
    placed.reserve(2 * order.size());
    for (std::size_t p = 0; p < order.size(); ++p) {
      Edge* edge = order[p].halfEdge->EdgeOf();
      if (!edge) continue;
      byEdge_.emplace_back(edge, p);
      const auto ends = CellsOfEnds(*edge);
      if (!ends) {
        wild_.push_back(p);
        continue;
      }
      starts_[p] = ends->aroundStart;
      ends_[p] = {ends->startPoint, ends->endPoint};
      placed.emplace_back(ends->start, p);
      if (ends->end != ends->start) placed.emplace_back(ends->end, p);
    }
    std::sort(byEdge_.begin(), byEdge_.end());
    edgeRuns_.assign(order.size(), {0, 0});
    for (std::size_t i = 0, j = 0; i < byEdge_.size(); i = j) {
      for (j = i; j < byEdge_.size() && byEdge_[j].first == byEdge_[i].first; ++j) {
      }
      for (std::size_t k = i; k < j; ++k) edgeRuns_[byEdge_[k].second] = {i, j};
    }
    // One flat list of positions grouped by cell, each cell's run found
    // through an open-addressed table of the cells.
    std::sort(placed.begin(), placed.end());
    positions_.reserve(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (i == 0 || placed[i].first != placed[i - 1].first) cells_.push_back({placed[i].first, i, i});
      ++cells_.back().end;
      positions_.push_back(placed[i].second);
    }
    std::size_t slots = 16;
    while (slots < 2 * cells_.size()) slots *= 2;
    table_.assign(slots, kNoCell);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      std::size_t slot = CellHash{}(cells_[c].cell) & (slots - 1);
      while (table_[slot] != kNoCell) slot = (slot + 1) & (slots - 1);
      table_[slot] = static_cast<std::uint32_t>(c);
    }
  }

  // Whether the curve comparison of the half-edges at `at` (A) and `p` (B)
  // may find them along each other: false only when both were placed and
  // neither end of B lies within the tolerance of A's start, which is the
  // comparison's first test on the same points.
  bool StartsMeet(std::size_t at, std::size_t p) const {
    if (!ends_[at] || !ends_[p]) return true;
    const GeoVector3& a0 = ends_[at]->first;
    const double d0 = Distance(a0, ends_[p]->first);
    const double d1 = Distance(a0, ends_[p]->second);
    return (d1 < d0 ? d1 : d0) < tolerance_;
  }

  // Into `found`, the positions from `from` on that the half-edge at `at` may
  // pair with, ascending; false when its start has no cell and every one must
  // be tried.
  bool Candidates(std::size_t at, std::size_t from, const Edge& edge, std::vector<std::size_t>& found) const {
    found.clear();
    if (!starts_[at]) return false;
    const auto take = [&](std::size_t p) {
      if (p >= from) found.push_back(p);
    };
    const auto& [low, high] = *starts_[at];
    for (std::int64_t x = low[0]; x <= high[0]; ++x)
      for (std::int64_t y = low[1]; y <= high[1]; ++y)
        for (std::int64_t z = low[2]; z <= high[2]; ++z)
          if (const PlacedCell* c = FindCell({x, y, z}))
            for (std::size_t i = c->begin; i < c->end; ++i) take(positions_[i]);
    // An unmated half-edge is still on the edge it started with.
    auto [begin, end] = edgeRuns_[at];
    if (begin == end || byEdge_[begin].first != &edge) {
      begin = static_cast<std::size_t>(
          std::lower_bound(byEdge_.begin(), byEdge_.end(), std::pair<const Edge*, std::size_t>{&edge, 0}) -
          byEdge_.begin());
      for (end = begin; end < byEdge_.size() && byEdge_[end].first == &edge; ++end) {
      }
    }
    for (std::size_t i = begin; i < end; ++i) take(byEdge_[i].second);
    for (std::size_t p : wild_) take(p);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return true;
  }

 private:
  using Cell = std::array<std::int64_t, 3>;
  using CellBox = std::pair<Cell, Cell>;  // lowest and highest cell
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      const auto mix = static_cast<std::uint64_t>(c[0]) * 0x9E3779B97F4A7C15ull ^
                       static_cast<std::uint64_t>(c[1]) * 0xC2B2AE3D27D4EB4Full ^
                       static_cast<std::uint64_t>(c[2]) * 0x165667B19E3779F9ull;
      return static_cast<std::size_t>(mix ^ (mix >> 29));
    }
  };

  // Cells four times the tolerance wide. Coordinates are only placed while
  // their rounding stays far below the tolerance, and their cell numbers far
  // within 64 bits.
  static constexpr double kFarthest = 1.0e9;
  static constexpr double kFarthestCell = 1.0e15;

  std::optional<Cell> CellOf(const GeoVector3& p, double shift = 0) const {
    Cell cell{};
    const double coordinates[] = {p.x, p.y, p.z};
    for (std::size_t i = 0; i < 3; ++i) {
      const double c = coordinates[i];
      if (!(std::abs(c) < kFarthest && std::abs(c) < kFarthestCell * width_)) return std::nullopt;  // NaN too
      cell[i] = static_cast<std::int64_t>(std::floor((c + shift) / width_));
    }
    return cell;
  }

  // The box of cells that holds every point within the tolerance of p, with
  // half a tolerance to spare for rounding: one or two cells a side.
  std::optional<CellBox> CellsAround(const GeoVector3& p) const {
    const auto low = CellOf(p, -1.5 * tolerance_), high = CellOf(p, 1.5 * tolerance_);
    if (!low || !high) return std::nullopt;
    return CellBox{*low, *high};
  }

  // The cells of the curve's ends, evaluated as the comparison does; none
  // when the curve cannot be evaluated there, so that the comparison itself
  // meets the failure when it comes to this half-edge.
  struct Ends {
    CellBox aroundStart;
    Cell start, end;
    GeoVector3 startPoint, endPoint;
  };
  std::optional<Ends> CellsOfEnds(Edge& edge) const {
    GeoVector3 start{}, end{};
    try {
      const ComPtr<DMCurve3Eval> curve = CurveEvalOf<DMCurve3Eval>(edge);
      const auto [first, last] = ParamRangeOf(*curve.get());
      const Curve3EvalPoints at(*curve.get());
      start = at(first);
      end = at(last);
    } catch (const ComError&) {
      return std::nullopt;
    }
    const auto startCell = CellOf(start), endCell = CellOf(end);
    const auto around = CellsAround(start);
    if (!startCell || !endCell || !around) return std::nullopt;
    return Ends{*around, *startCell, *endCell, start, end};
  }

  struct PlacedCell {
    Cell cell;
    std::size_t begin, end;  // its run in positions_
  };
  static constexpr std::uint32_t kNoCell = UINT32_MAX;

  const PlacedCell* FindCell(const Cell& cell) const {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t slot = CellHash{}(cell) & mask; table_[slot] != kNoCell; slot = (slot + 1) & mask)
      if (cells_[table_[slot]].cell == cell) return &cells_[table_[slot]];
    return nullptr;
  }

  double tolerance_, width_;
  std::vector<std::optional<CellBox>> starts_;  // the cells around each start
  std::vector<std::optional<std::pair<GeoVector3, GeoVector3>>> ends_;  // each curve's ends, where placed
  std::vector<std::size_t> positions_;  // by cell
  std::vector<PlacedCell> cells_;
  std::vector<std::uint32_t> table_;  // open-addressed: cell numbers by hash
  std::vector<std::pair<const Edge*, std::size_t>> byEdge_;  // sorted
  std::vector<std::pair<std::size_t, std::size_t>> edgeRuns_;  // by position: its edge's run in byEdge_
  std::vector<std::size_t> wild_;  // ends without a cell: always compared
};

class Sewer {
 public:
  explicit Sewer(const Shell& shell)
      : tolerance_(SewToleranceFor(shell)),
        faces_(shell.Faces()),
        users_(faces_),
        order_(WalkOrder(faces_, faceStarts_)),
        index_(order_, tolerance_) {}

  // Rings are not relinked by sewing, so the walk taken once is the walk.
  void Run() {
    for (std::size_t p = 0; p < order_.size(); ++p)
      if (!order_[p].halfEdge->Mate()) SearchPartner(p);
  }

 private:
  static std::vector<Visit> WalkOrder(const EntityList<Face>& faces, std::vector<std::size_t>& faceStarts) {
    std::vector<Visit> order;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      faceStarts.push_back(order.size());
      for (Loop* loop : faces.At(f)->Loops().Items())
        WalkRing(loop->First(), [&](HalfEdge* h) { order.push_back({h, f}); });
    }
    return order;
  }

  // The first partner of the half-edge at `at` from its face on; earlier
  // faces had their turn.
  void SearchPartner(std::size_t at) {
    HalfEdge& a = *order_[at].halfEdge;
    Edge* edge = a.EdgeOf();
    if (!edge) return;
    const std::size_t from = faceStarts_[order_[at].face];
    // A pair on different edges whose starts are already apart is no pair:
    // told from the ends the index keeps, without asking the curves again.
    const auto tryPair = [&](std::size_t p) {
      HalfEdge* b = order_[p].halfEdge;
      if (b == &a || b->Mate()) return false;
      if (b->EdgeOf() != edge && !index_.StartsMeet(at, p)) return false;
      return TryPair(a, *b);
    };
    if (index_.Candidates(at, from, *edge, candidates_)) {
      for (std::size_t p : candidates_)
        if (tryPair(p)) return;
      return;
    }
    for (std::size_t p = from; p < order_.size(); ++p)
      if (tryPair(p)) return;
  }

  bool TryPair(HalfEdge& a, HalfEdge& b) {
    Edge* edgeA = a.EdgeOf();
    Edge* edgeB = b.EdgeOf();
    if (!edgeB) return false;
    if (edgeA == edgeB) {
      RaiseIfFailed(a.SetMate(&b));
      return true;
    }
    const Pairing pairing =
        CompareCurves(*CurveEvalOf<DMCurve3Eval>(*edgeA).get(), *CurveEvalOf<DMCurve3Eval>(*edgeB).get(), tolerance_);
    if (pairing == Pairing::None || WouldFold(*edgeA, *edgeB, pairing)) return false;
    Join(a, b, pairing);
    return true;
  }

  // Whether the pair would merge two vertices that another edge runs
  // between: the far side of a face narrower than the tolerance (a thin
  // chamfer) seen as the same edge. Merging them would draw that face
  // together into a line and fold its neighbours, so the pair is no pair.
  bool WouldFold(const Edge& edgeA, const Edge& edgeB, Pairing pairing) const {
    const bool reversed = pairing == Pairing::Reversed;
    const std::pair<const Vertex*, const Vertex*> ends[] = {
        {edgeB.StartVertex(), reversed ? edgeA.EndVertex() : edgeA.StartVertex()},
        {edgeB.EndVertex(), reversed ? edgeA.StartVertex() : edgeA.EndVertex()},
    };
    for (auto [gone, kept] : ends)
      if (gone && kept && gone != kept && users_.Joined(gone, kept, &edgeA, &edgeB)) return true;
    return false;
  }

  // B's edge may die when B lets go of it, so every use of it comes first.
  void Join(HalfEdge& a, HalfEdge& b, Pairing pairing) {
    Edge* edgeA = a.EdgeOf();
    Edge* edgeB = b.EdgeOf();
    for (Vertex* vertex : {edgeA->StartVertex(), edgeA->EndVertex()})
      if (vertex && vertex->Owner() == edgeB) RaiseIfFailed(vertex->SetOwner(edgeA));
    MergeEnds(*edgeA, *edgeB, pairing);
    RaiseIfFailed(a.SetMate(&b));
    RaiseIfFailed(b.SetEdge(edgeA));
    if (pairing == Pairing::Reversed) RaiseIfFailed(b.Negate());
  }

  // B's edge's start lies on A's edge's start when the pair is direct, on its
  // end when reversed; its end likewise.
  void MergeEnds(Edge& edgeA, Edge& edgeB, Pairing pairing) {
    const bool reversed = pairing == Pairing::Reversed;
    const std::pair<Vertex*, Vertex*> ends[] = {
        {edgeB.StartVertex(), reversed ? edgeA.EndVertex() : edgeA.StartVertex()},
        {edgeB.EndVertex(), reversed ? edgeA.StartVertex() : edgeA.EndVertex()},
    };
    // A vertex merged away by the first end may be named by the second (a
    // pair of curves closed within the tolerance): it stands for its heir.
    Vertex* merged = nullptr;
    Vertex* heir = nullptr;
    for (auto [gone, kept] : ends) {
      if (gone && gone == merged) gone = heir;
      if (kept && kept == merged) kept = heir;
      if (!gone || !kept || gone == kept) continue;
      users_.Merge(gone, kept);
      if (!kept->Owner()) RaiseIfFailed(kept->SetOwner(&edgeA));
      merged = gone;
      heir = kept;
    }
  }

  double tolerance_;
  const EntityList<Face>& faces_;
  VertexUsers users_;
  std::vector<std::size_t> faceStarts_;  // the first position of each face in order_
  std::vector<Visit> order_;
  EndPointIndex index_;
  std::vector<std::size_t> candidates_;  // kept between searches for its capacity
};

}  // namespace

HRESULT Solid::Sew() {
  return ComBoundary([&] {
    const Shell* shell = FirstShell();
    if (!shell) throw ComError(E_UNEXPECTED);
    Sewer(*shell).Run();
  });
}

}  // namespace ov::topology
