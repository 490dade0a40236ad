#include "vertex_store.h"

#include <algorithm>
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

VertexStore::VertexStore(std::size_t reserve, DMSurfaceEval* surface) : surface_(surface) {
  vertices_.reserve(std::min(reserve, kMaxMeshRecords));
}

USHORT VertexStore::AddVertex(GeoVector2 uv, LONG tag) {
  if (vertices_.size() >= kMaxMeshRecords) throw ComError(E_FAIL);
  FacetVertex& v = vertices_.emplace_back();
  v.uv = uv;
  v.tag = tag;
  const auto added = static_cast<USHORT>(vertices_.size() - 1);
  // A fresh store's anchor is vertex 0, whose next is itself: the first
  // vertex is a ring of one however it was added.
  if (added == 0) {
    ring_.clear();
    ring_.emplace(RankOf(v.key), added);
  }
  return added;
}

// Two points closer than the tolerance have keys closer than sqrt(2) times
// it (the key is the sum of the coordinates' sizes, the distance their
// root sum of squares), so that is the stretch of keys searched, with a
// margin for rounding. Within it the points are compared by distance.
USHORT VertexStore::AddOrFindVertex(GeoVector2 uv, LONG tag) {
  const double key = KeyOf(uv);
  const double rank = RankOf(key);
  const double tol = mergeTolerance_;
  const double reach = tol * kKeyReach;
  for (auto it = ring_.lower_bound(rank - reach); it != ring_.end() && it->first < rank + reach; ++it)
    if (Distance2(vertices_[it->second].uv, uv) < tol) return it->second;

  // The new vertex goes after the last ring vertex of a smaller key, or
  // first when there is none.
  const auto place = ring_.lower_bound(rank);
  const USHORT prev = place == ring_.begin() ? kNone : std::prev(place)->second;
  const USHORT added = AddVertex(uv, tag);
  FacetVertex& v = vertices_[added];
  v.key = key;
  if (added == 0) {
    v.next = 0;
    ringAnchor_ = 0;
    ring_.clear();
    ring_.emplace(rank, added);
    return added;
  }
  ring_.emplace_hint(place, rank, added);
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

void VertexStore::SetRingAnchor(USHORT anchor) {
  ringAnchor_ = anchor;
  ring_.clear();
  if (vertices_.empty()) return;
  // A well-formed ring comes round to the anchor within Count() steps; the
  // bound keeps a damaged one from turning for ever.
  USHORT v = vertices_.at(anchor).next;
  for (std::size_t steps = 0; steps < vertices_.size(); ++steps) {
    ring_.emplace_hint(ring_.end(), RankOf(vertices_.at(v).key), v);
    if (v == anchor) break;
    v = vertices_[v].next;
  }
}

GeoVector3 VertexStore::EnsureVertexXYZ(USHORT i) {
  FacetVertex& v = vertices_.at(i);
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
