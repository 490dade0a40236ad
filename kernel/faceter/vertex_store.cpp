#include "vertex_store.h"

#include <cmath>

#include "platform/com_error.h"

namespace ov::faceter {

namespace {

double KeyOf(const GeoVector2& uv) { return std::abs(uv.y) + std::abs(uv.x); }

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

VertexStore::VertexStore(USHORT capacity, DMSurfaceEval* surface) : capacity_(capacity), surface_(surface) {
  vertices_.reserve(capacity);
}

USHORT VertexStore::AddVertex(const GeoVector2& uv, LONG tag) {
  // kNone is no index, so the last 16-bit value is never handed out.
  if (vertices_.size() >= capacity_ || vertices_.size() >= kNone) throw ComError(E_FAIL);
  FacetVertex& v = vertices_.emplace_back();
  v.uv = uv;
  v.tag = tag;
  return static_cast<USHORT>(vertices_.size() - 1);
}

// The ring is walked from its smallest key; vertices whose key lies within the
// tolerance below the new key are compared by distance, and the walk stops at
// the first key beyond the tolerance above it, since the ring is sorted.
USHORT VertexStore::AddOrFindVertex(const GeoVector2& uv, LONG tag) {
  const double key = KeyOf(uv);
  const double tol = mergeTolerance_;
  USHORT prev = kNone;
  if (!vertices_.empty()) {
    USHORT cur = vertices_.at(ringAnchor_).next;
    // A well-formed ring comes round to the anchor within Count() steps; the
    // bound keeps a damaged one from turning for ever.
    for (std::size_t steps = 0; steps <= vertices_.size(); ++steps) {
      const bool last = cur == ringAnchor_;
      const FacetVertex& v = vertices_.at(cur);
      if (v.key < key) prev = cur;
      if (key - tol > v.key) {
        // below the window: go on
      } else if (key + tol <= v.key) {
        break;
      } else if (Distance2(v.uv, uv) < tol) {
        return cur;
      }
      if (last) break;
      cur = v.next;
    }
  }
  const USHORT added = AddVertex(uv, tag);
  FacetVertex& v = vertices_[added];
  v.key = key;
  if (added == 0) {
    v.next = 0;
    ringAnchor_ = 0;
    return added;
  }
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
