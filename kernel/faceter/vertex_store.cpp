#include "vertex_store.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/com_error.h"

namespace ov::faceter {

namespace {

double KeyOf(const GeoVector2& uv) { return std::abs(uv.y) + std::abs(uv.x); }

// A key that is not a number orders after every other, as an ordered index
// needs a strict order.
double RankOf(double key) { return std::isnan(key) ? std::numeric_limits<double>::infinity() : key; }

// sqrt(2), and a little more for the rounding of the keys.
constexpr double kKeyReach = 1.4143;

// Steps along a stretch of keys before the hash is asked.
constexpr std::size_t kShortStretch = 8;
// FindInRingHash's answer when the first two candidates share a rank.
constexpr USHORT kAmbiguous = kNone - 1;
// Below this size a cell coordinate (scaled by the cells' inverse width) is
// never clamped, and the roundings in working out the coordinates of a point
// and of the point moved by the tolerance add up to less than kCellRounding.
constexpr double kExactCellRange = 1099511627776.0;  // 2^40
constexpr double kCellRounding = 1.0 / 1024;

// The floor of a value within the cells' clamp, where the conversion is exact.
std::int64_t FloorWithin(double cell) {
  const auto index = static_cast<std::int64_t>(cell);
  return static_cast<double>(index) > cell ? index - 1 : index;
}

// The hash's cells are rebuilt when the tolerance outgrows them or shrinks
// to less than this part of them.
constexpr double kHashCellSlack = 64.0;
// Cells four times the tolerance wide: two points closer than it lie in the
// same or neighbouring cells whatever the rounding of their cell numbers, and
// the square of the tolerance round a point mostly meets one or two cells.
constexpr double kHashCellWidth = 4.0;
constexpr double kHashCellLimit = 1.152921504606846976e18;  // 2^60 cells either way

bool IsFinite(const GeoVector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// ParamsToPoints or GetNormals: count 1, the (u, v), the three outputs.
using PointEvaluation = decltype(&DMSurfaceEval::ParamsToPoints);

// Evaluates into field on first use; the answer is not examined.
GeoVector3 EnsureEvaluated(DMSurfaceEval* surface, PointEvaluation evaluate, const GeoVector2& uv, LONG& flag,
                           GeoVector3& field) {
  if (!flag) {
    if (surface) (surface->*evaluate)(1, &uv.x, &field.x);
    flag = 1;
  }
  return field;
}

}  // namespace

// Points and the bounds of lookups go through the same mapping, which never
// decreases, so it may multiply by the cells' inverse width rather than
// divide (a cell's ends may move by a rounding, never a point past a bound).
// The floor is taken within the clamp, where the conversion is exact. The
// cells are shifted by half their width, so that points on round numbers (a
// whole multiple of the width) lie in the middle of a cell and the square of
// the tolerance round them in that one cell.
inline std::int64_t VertexStore::CellIndex(double c) const {
  const double cell =
      std::clamp((hashScale_ > 0.0 ? c * hashScale_ : c / hashCell_) + 0.5, -kHashCellLimit, kHashCellLimit);
  return FloorWithin(cell);
}

// The cells of c - tolerance, c and c + tolerance, as CellIndex gives them.
// Mostly all three are c's own cell, and that is seen from where c lies in
// it: c's scaled coordinate t = c * scale + 0.5 (as CellIndex works it out)
// differs from those of c -/+ tolerance by tolerance * scale, and by less
// than kCellRounding for the roundings of either while |t| is below
// kExactCellRange (where the clamp leaves t as it is). So when t's fraction
// lies farther than that from both ends of the cell, the neighbours' cells
// are c's; otherwise the one nearer the end is worked out as CellIndex does.
[[gnu::always_inline]] inline VertexStore::CellSpan VertexStore::CellsAround(double c, double tolerance) const {
  if (hashScale_ > 0.0) {
    const double t = c * hashScale_ + 0.5;
    if (std::abs(t) < kExactCellRange) {
      const std::int64_t own = FloorWithin(t);
      const double fraction = t - static_cast<double>(own);  // exact
      const double margin = tolerance * hashScale_ + kCellRounding;
      return {fraction > margin ? own : CellIndex(c - tolerance), own,
              fraction + margin < 1.0 ? own : CellIndex(c + tolerance)};
    }
  }
  return {CellIndex(c - tolerance), CellIndex(c), CellIndex(c + tolerance)};
}

// Slots are its low bits (a slot array has at most 2^17 slots).
inline std::uint32_t VertexStore::CellHash(std::int64_t x, std::int64_t y) {
  const auto h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::uint32_t>(h ^ (h >> 29));
}

VertexStore::VertexStore(std::size_t reserve, DMSurfaceEval* surface)
    : surface_(surface), vertices_(ScratchVector<FacetVertex>::Reserved{std::min(reserve, kMaxMeshRecords)}) {}

// Every field but the point, tag and key is zero: copied whole from a blank
// record rather than set field by field.
inline USHORT VertexStore::AppendRecord(const GeoVector2& uv, LONG tag, double key) {
  static constexpr FacetVertex kBlank{};
  if (vertices_.size() >= kMaxMeshRecords) throw ComError(E_FAIL);
  FacetVertex& v = vertices_.emplace_back(kBlank);
  v.uv = uv;
  v.tag = tag;
  v.key = key;
  const auto added = static_cast<USHORT>(vertices_.size() - 1);
  if (added == 0) RestartRing();
  return added;
}

// A fresh store's anchor is vertex 0, whose next is itself: the first vertex
// is a ring of one however it was added.
void VertexStore::RestartRing() {
  ring_.Clear();
  ClearRingHash();
  if (deferred_)
    members_.assign(1, 0);
  else
    ring_.InsertLast(RankOf(vertices_[0].key), 0);
}

USHORT VertexStore::AddVertex(GeoVector2 uv, LONG tag) { return AppendRecord(uv, tag, 0.0); }

double VertexStore::RankOfVertex(USHORT v) const { return RankOf(vertices_[v].key); }

// Two points closer than the tolerance have keys closer than sqrt(2) times
// it (the key is the sum of the coordinates' sizes, the distance their
// root sum of squares), so that is the stretch of keys searched, with a
// margin for rounding. Within it the points are compared by distance.
// Most stretches hold a point or two. A long one (a grid's nodes share keys
// all along its diagonals) is left after a few steps for the hash, which
// finds the same candidates (the points of the stretch within the
// tolerance); the first of them in ring order is the one of smallest rank,
// and equal ranks are told apart by walking on.
USHORT VertexStore::AddOrFindVertexInRing(GeoVector2 uv, LONG tag) {
  const double key = KeyOf(uv);
  const double rank = RankOf(key);
  const double tol = mergeTolerance_;
  const double reach = tol * kKeyReach;
  // A deferred ring comes here only without a finite tolerance above 0 or
  // without a finite point (AddOrFindVertex answers the rest from the hash):
  // then nothing is within the tolerance, but for an infinite tolerance,
  // which the ordered walk answers.
  if (deferred_ && !std::isinf(tol)) return AddToDeferredRing(uv, tag, key);
  ThreadRing();
  USHORT found = kNone;
  RankIndex::Position at = ring_.LowerBound(rank - reach);
  const auto inStretch = [&] { return at != RankIndex::kEnd && ring_.Rank(at) < rank + reach; };
  for (std::size_t walked = 0; inStretch(); at = ring_.Next(at), ++walked) {
    if (Distance2(vertices_[ring_.Vertex(at)].uv, uv) < tol) return ring_.Vertex(at);
    if (walked == kShortStretch && tol > 0.0 && std::isfinite(tol) && IsFinite(uv)) {
      if (hashCell_ < kHashCellWidth * tol || hashCell_ > kHashCellSlack * tol) RehashRing(kHashCellWidth * tol);
      found = FindInRingHash(uv, tol, rank - reach, rank + reach);
      if (found != kAmbiguous) break;
      found = kNone;
    }
  }
  if (found != kNone) return found;

  // The new vertex goes after the last ring vertex of a smaller key, or
  // first when there is none.
  const RankIndex::Position below = ring_.LastBelow(rank);
  const USHORT prev = below == RankIndex::kEnd ? kNone : ring_.Vertex(below);
  const USHORT added = AppendRecord(uv, tag, key);
  FacetVertex& v = vertices_[added];
  if (added == 0) {
    v.next = 0;
    ringAnchor_ = 0;
    ring_.Clear();
    ClearRingHash();
    ring_.InsertLast(rank, added);
    return added;
  }
  ring_.InsertFirst(rank, added);
  IndexInRing(added);
  FacetVertex& anchor = vertices_.at(ringAnchor_);
  if (prev == kNone) {
    v.next = anchor.next;
    anchor.next = added;
  } else {
    FacetVertex& before = vertices_.at(prev);
    v.next = before.next;
    before.next = added;
    if (prev == ringAnchor_) ringAnchor_ = added;
  }
  return added;
}

USHORT VertexStore::AddToDeferredRing(GeoVector2 uv, LONG tag, double key) {
  const USHORT added = AppendRecord(uv, tag, key);  // the first vertex starts the ring
  if (added == 0) return added;
  members_.push_back(added);
  IndexInRing(added);
  return added;
}

// The candidates are those the ordered walk would compare (ranks within the
// key reach of uv's) and within the tolerance; the walk meets the one of
// smallest rank first, and of equal ranks the newer.
USHORT VertexStore::FindOrAddInDeferredRing(GeoVector2 uv, LONG tag) {
  const double tolerance = mergeTolerance_;
  const double key = KeyOf(uv);  // finite or +infinity: uv is finite
  const double reach = tolerance * kKeyReach;
  const double low = key - reach, high = key + reach;
  if (hashCell_ < kHashCellWidth * tolerance || hashCell_ > kHashCellSlack * tolerance)
    RehashRing(kHashCellWidth * tolerance);
  // A point closer than the tolerance differs by less in either coordinate,
  // and rounding never carries uv -/+ tolerance past it: the cells between
  // those of uv -/+ tolerance hold every candidate.
  const CellSpan xs = CellsAround(uv.x, tolerance), ys = CellsAround(uv.y, tolerance);
  USHORT best = kNone;
  double bestRank = 0.0;
  const auto searchSlot = [&](std::size_t slot) {
    for (USHORT n = hashHeads_[slot]; n != kNone;) {
      const HashNode& node = hashNodes_[n];
      n = node.next;
      const double r = node.rank;
      if (!(r >= low && r < high) || !(Distance2(node.uv, uv) < tolerance)) continue;
      if (best == kNone || r < bestRank || (r == bestRank && node.vertex > best)) best = node.vertex, bestRank = r;
    }
  };
  // Mostly the square round uv lies in one cell, which is then uv's own.
  const std::uint32_t hash = CellHash(xs.own, ys.own);
  if (xs.low == xs.high && ys.low == ys.high) {
    searchSlot(SlotOf(hash));
  } else {
    for (std::int64_t x = xs.low; x <= xs.high; ++x)
      for (std::int64_t y = ys.low; y <= ys.high; ++y) searchSlot(Slot(x, y));
  }
  if (best != kNone) return best;
  if (hashed_ + 1 > hashHeads_.size()) GrowDeferredRingHash();
  const USHORT added = AppendRecord(uv, tag, key);
  if (added == 0) return added;  // a store emptied between lookups: the next lookup hashes it
  members_.push_back(added);
  HashInSlot(added, uv, key, hash);
  return added;
}

void VertexStore::ThreadDeferredRing() const {
  deferred_ = false;
  std::vector<USHORT> order;
  order.swap(members_);
  std::sort(order.begin(), order.end(), [&](USHORT a, USHORT b) {
    const double ra = RankOfVertex(a), rb = RankOfVertex(b);
    return ra < rb || (ra == rb && a > b);
  });
  ring_.Clear();
  ring_.Reserve(order.size());
  for (const USHORT v : order) ring_.InsertLast(RankOfVertex(v), v);
  for (std::size_t k = 0; k < order.size(); ++k) vertices_[order[k]].next = order[(k + 1) % order.size()];
  ringAnchor_ = order.empty() ? USHORT{0} : order.back();
}

void VertexStore::SetRingAnchor(USHORT anchor) {
  ThreadRing();
  ringAnchor_ = anchor;
  ring_.Clear();
  ClearRingHash();
  if (vertices_.empty()) return;
  ring_.Reserve(vertices_.size());
  // A well-formed ring comes round to the anchor within Count() steps; the
  // bound keeps a damaged one from turning for ever.
  USHORT v = vertices_.at(anchor).next;
  for (std::size_t steps = 0; steps < vertices_.size(); ++steps) {
    ring_.InsertLast(RankOf(vertices_.at(v).key), v);
    if (v == anchor) break;
    v = vertices_[v].next;
  }
}

// ---- The hash of the ring's points ----

void VertexStore::ClearRingHash() {
  hashCell_ = 0.0;
  hashScale_ = 0.0;
  hashHeads_.clear();
  hashed_ = 0;
}

void VertexStore::ResetSlots(std::size_t vertices) {
  std::size_t slots = 16;
  while (slots < 2 * vertices) slots *= 2;
  hashHeads_.assign(slots, kNone);
  if (hashNodes_.size() < slots) hashNodes_.resize(slots);
}

void VertexStore::RehashRing(double cell) {
  hashCell_ = cell;
  // 0 (divide instead) when the inverse of a tiny width would not be finite.
  hashScale_ = std::isfinite(1.0 / cell) ? 1.0 / cell : 0.0;
  ResetSlots(deferred_ ? members_.size() : ring_.Size());
  hashed_ = 0;
  if (deferred_) {
    for (const USHORT v : members_) HashVertex(v);
  } else {
    for (RankIndex::Position at = ring_.First(); at != RankIndex::kEnd; at = ring_.Next(at))
      HashVertex(ring_.Vertex(at));
  }
}

// The nodes of a deferred ring hold its points as they are (no record has
// been handed out), and the cells keep their width: a larger slot array is
// linked from the nodes' hashes alone. It has the size a rehash of the ring
// with the new member would give it, so that every slot's chain holds the
// same nodes as after such a rehash.
void VertexStore::GrowDeferredRingHash() {
  ResetSlots(members_.size() + 1);
  for (std::size_t n = 0; n < hashed_; ++n) {
    USHORT& head = hashHeads_[SlotOf(hashNodes_[n].hash)];
    hashNodes_[n].next = head;
    head = static_cast<USHORT>(n);
  }
}

void VertexStore::HashVertex(USHORT v) {
  const GeoVector2& p = vertices_[v].uv;
  if (!IsFinite(p)) return;  // never within a finite distance of a finite point
  HashInSlot(v, p, RankOfVertex(v), CellHash(CellIndex(p.x), CellIndex(p.y)));
}

void VertexStore::IndexInRing(USHORT v) {
  if (hashCell_ == 0.0) return;  // built on the next lookup
  if (hashed_ + 1 > hashHeads_.size()) {
    RehashRing(hashCell_);
    return;
  }
  HashVertex(v);
}

USHORT VertexStore::FindInRingHash(const GeoVector2& uv, double tolerance, double low, double high) const {
  const std::int64_t x = CellIndex(uv.x), y = CellIndex(uv.y);
  USHORT best = kNone;
  double bestRank = 0.0;
  bool ambiguous = false;
  for (std::int64_t dx = -1; dx <= 1; ++dx)
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (USHORT n = hashHeads_[Slot(x + dx, y + dy)]; n != kNone; n = hashNodes_[n].next) {
        const USHORT v = hashNodes_[n].vertex;
        const double r = RankOfVertex(v);
        if (!(r >= low && r < high) || !(Distance2(vertices_[v].uv, uv) < tolerance)) continue;
        if (best == kNone || r < bestRank) {
          best = v, bestRank = r, ambiguous = false;
        } else if (r == bestRank && v != best) {
          ambiguous = true;
        }
      }
    }
  return ambiguous ? kAmbiguous : best;
}

GeoVector3 VertexStore::EvaluateVertexXYZ(FacetVertex& v) {
  return EnsureEvaluated(surface_.get(), &DMSurfaceEval::ParamsToPoints, v.uv, v.xyzFlag, v.xyz);
}

GeoVector3 VertexStore::EnsureVertexNormal(USHORT i) {
  FacetVertex& v = vertices_.at(i);
  return EnsureEvaluated(surface_.get(), &DMSurfaceEval::GetNormals, v.uv, v.normalFlag, v.normal);
}

// The surface writes its first curvature into the maximum and its second
// into the minimum.
std::pair<double, double> VertexStore::EnsureVertexCurvatures(USHORT i) {
  FacetVertex& v = vertices_.at(i);
  if (!v.curvatureFlag) {
    if (surface_) surface_->GetCurvatures(1, &v.uv.x, nullptr, &v.maxCurvature, &v.minCurvature);
    v.curvatureFlag = 1;
  }
  return {v.minCurvature, v.maxCurvature};
}

}  // namespace ov::faceter
