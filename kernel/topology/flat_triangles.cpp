#include "flat_triangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ov::topology {

namespace {

// A triangle's width across its longest side at or below this share of its
// largest coordinate is round-off: it has none.
constexpr double kFlatShare = 1e-13;

std::uint64_t SideKey(std::uint32_t a, std::uint32_t b) { return std::uint64_t{a} << 32 | b; }

GeoVector3 Winding(const DrawnFace& face, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const GeoVector3& p = face.vertices[a].point;
  return Cross3(Sub3(face.vertices[b].point, p), Sub3(face.vertices[c].point, p));
}

// The corner between the other two of a triangle with no width (its long
// side runs from the next corner to the one after), or -1. Squares only:
// every triangle of every face drawn is asked.
int MiddleCorner(const DrawnFace& face, const DrawnCorners& t) {
  const GeoVector3 &p = face.vertices[t[0]].point, &q = face.vertices[t[1]].point, &r = face.vertices[t[2]].point;
  const GeoVector3 pq = Sub3(q, p), qr = Sub3(r, q), rp = Sub3(p, r);
  const GeoVector3 cross = Cross3(pq, Scale3(rp, -1.0));
  const double sides[3] = {Dot3(qr, qr), Dot3(rp, rp), Dot3(pq, pq)};  // each across from its corner
  const int middle = static_cast<int>(std::max_element(sides, sides + 3) - sides);
  const double far = std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z), std::abs(q.x), std::abs(q.y),
                               std::abs(q.z), std::abs(r.x), std::abs(r.y), std::abs(r.z)});
  const double reach = kFlatShare * far;
  if (!(sides[middle] > 0.0) || !std::isfinite(far)) return -1;
  return Dot3(cross, cross) <= reach * reach * sides[middle] ? middle : -1;
}

}  // namespace

void FlipFlatTriangles(DrawnFace& face) {
  std::vector<std::uint32_t> flat;
  for (std::uint32_t i = 0; i < face.triangles.size(); ++i)
    if (MiddleCorner(face, face.triangles[i]) >= 0) flat.push_back(i);
  if (flat.empty()) return;
  std::unordered_map<std::uint64_t, std::uint32_t> sides;
  for (std::uint32_t i = 0; i < face.triangles.size(); ++i)
    for (int k = 0; k < 3; ++k) sides[SideKey(face.triangles[i][k], face.triangles[i][(k + 1) % 3])] = i;
  // A flip may give the next triangle of a fan the neighbour it lacked.
  for (bool flipped = true; flipped;) {
    flipped = false;
    for (std::uint32_t& i : flat) {
      if (i == UINT32_MAX) continue;
      const int m = MiddleCorner(face, face.triangles[i]);
      if (m < 0) {
        i = UINT32_MAX;
        continue;
      }
      const DrawnCorners t = face.triangles[i];
      const std::uint32_t b = t[m], c = t[(m + 1) % 3], a = t[(m + 2) % 3];
      const auto across = sides.find(SideKey(a, c));
      if (across == sides.end() || across->second == i) continue;
      const std::uint32_t j = across->second;
      const DrawnCorners u = face.triangles[j];
      std::uint32_t d = u[0];
      for (std::uint32_t v : u)
        if (v != a && v != c) d = v;
      const GeoVector3 facing = Winding(face, u[0], u[1], u[2]);
      if (!(Dot3(Winding(face, a, b, d), facing) > 0.0) || !(Dot3(Winding(face, b, c, d), facing) > 0.0)) continue;
      face.triangles[i] = {a, b, d};
      face.triangles[j] = {b, c, d};
      sides.erase(SideKey(a, c));
      sides.erase(SideKey(c, a));
      sides[SideKey(a, b)] = i, sides[SideKey(b, d)] = i, sides[SideKey(d, a)] = i;
      sides[SideKey(b, c)] = j, sides[SideKey(c, d)] = j, sides[SideKey(d, b)] = j;
      i = UINT32_MAX;
      flipped = true;
    }
  }
}

}  // namespace ov::topology
