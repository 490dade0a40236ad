// Ear cutting against the plain walk it stands for: each pass tests the
// corners in turn from the cycle's head, each against every item of the
// cycle, cuts the first ear and restarts at its last corner, taking out the
// spikes it leaves by walking the whole cycle. The cutting keeps corners it
// knows to be no ears, a grid, a pyramid over the grid and bit masks of
// occupied buckets, and takes out spikes only round the cut; none of that may
// change which ears are cut, in which order, or what is left uncut. Shapes are
// picked to reach every one of those paths: random polygons on a small
// lattice (crossing themselves, repeating and merging points, collinear
// runs), loops passing a point twice as bridges make them, and long combs
// whose late ears are long and thin, empty or holding one point.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kernel/geo_constants.h"
#include "mesh_holder.h"
#include "polygon_triangulation.h"
#include "vertex_store.h"

namespace ov::faceter {
namespace {

using Points = std::vector<GeoVector2>;
using Ear = std::array<USHORT, 3>;

constexpr double kMerge = 1e-7;

struct Cutting {
  std::vector<Ear> ears;
  std::vector<USHORT> left;  // the vertices of the cycle left, from its head
};

// A store and list holding one loop, as the tessellator fills them.
struct OneLoop {
  explicit OneLoop(const Points& loop) {
    mesh.store = std::make_unique<VertexStore>(loop.size());
    mesh.store->SetMergeTolerance(kMerge);
    mesh.loops = std::make_unique<LoopList>(*mesh.store, loop.size());
    mesh.ResetTriangles(loop.size());
    LoopList& list = *mesh.loops;
    list.StartLoop(mesh.store->AddOrFindVertex(loop.front(), kTagBoundary));
    for (std::size_t k = 1; k < loop.size(); ++k) list.AppendLoopItem(mesh.store->AddOrFindVertex(loop[k], kTagBoundary));
  }

  std::vector<USHORT> Left() const {
    const LoopList& list = *mesh.loops;
    std::vector<USHORT> left;
    USHORT item = list.Head(0);
    do {
      left.push_back(VertexOf(list, item));
      item = NextOf(list, item);
    } while (item != list.Head(0) && item != kNone && left.size() <= list.ItemCount());
    return left;
  }

  MeshHolder mesh;
};

Cutting Cut(const Points& loop) {
  OneLoop one(loop);
  TriangulatePolygon(*one.mesh.loops, one.mesh, 0, kMerge);
  Cutting result;
  for (const FacetTriangle& t : one.mesh.Triangles()) result.ears.push_back({t.vertices[0], t.vertices[1], t.vertices[2]});
  result.left = one.Left();
  return result;
}

Cutting Walk(const Points& loop) {
  OneLoop one(loop);
  LoopList& list = *one.mesh.loops;
  const VertexStore& store = *one.mesh.store;
  Cutting result;
  USHORT live = RemoveBridgeSpikes(list);
  bool cut = true;
  while (cut && live > 2) {
    cut = false;
    const USHORT head = list.Head(0);
    USHORT a = head, b = NextOf(list, a), c = NextOf(list, b);
    do {
      const USHORT va = VertexOf(list, a), vb = VertexOf(list, b), vc = VertexOf(list, c);
      if (IsConvexCorner(store, va, vb, vc, kMerge) && IsEarEmpty(list, a, b, c)) {
        result.ears.push_back({va, vb, vc});
        list.SetHead(0, c);
        list.Item(b).next = kNone;
        list.Item(a).next = c;
        live = RemoveBridgeSpikes(list);
        cut = true;
        break;
      }
      a = b, b = c, c = NextOf(list, c);
    } while (a != head);
  }
  result.left = one.Left();
  return result;
}

void ExpectSameCutting(const Points& loop, const std::string& name) {
  SCOPED_TRACE(name + " (" + std::to_string(loop.size()) + " points)");
  const Cutting walked = Walk(loop);
  const Cutting cut = Cut(loop);
  ASSERT_EQ(cut.ears.size(), walked.ears.size());
  for (std::size_t k = 0; k < walked.ears.size(); ++k) ASSERT_EQ(cut.ears[k], walked.ears[k]) << "ear " << k;
  EXPECT_EQ(cut.left, walked.left);
}

// n points on a width x height lattice: repeated points, collinear runs and
// crossings everywhere.
Points LatticePolygon(std::mt19937& random, std::size_t n, int width, int height) {
  std::uniform_int_distribution<int> u(0, width), v(0, height);
  Points loop;
  for (std::size_t k = 0; k < n; ++k) loop.push_back({double(u(random)), double(v(random))});
  return loop;
}

// A simple polygon: n points round a centre at random radii and angles in
// order, some of them a hair off a neighbour so that merges happen.
Points RandomStar(std::mt19937& random, std::size_t n) {
  std::uniform_real_distribution<double> radius(0.2, 1.0), nudge(-0.5, 0.5);
  Points loop;
  for (std::size_t k = 0; k < n; ++k) {
    const double t = kTwoPi * (double(k) + nudge(random) * 0.9) / double(n);
    loop.push_back({radius(random) * std::cos(t), radius(random) * std::sin(t)});
    if (k % 7 == 3) loop.push_back({loop.back().x + kMerge / 4, loop.back().y});
  }
  return loop;
}

// A square with square holes joined to it the way bridges join them: the
// outer loop runs to a hole, round it the other way and back, so that both
// ends of each bridge are passed twice.
Points Keyholes(int holes) {
  Points loop{{0, 0}, {double(4 * holes + 1), 0}, {double(4 * holes + 1), 4}};
  for (int h = holes - 1; h >= 0; --h) {
    const double u = 4.0 * h + 1;
    loop.push_back({u + 2, 4});
    loop.push_back({u + 2, 3});
    loop.push_back({u + 3, 3});
    loop.push_back({u + 3, 1});
    loop.push_back({u + 1, 1});
    loop.push_back({u + 1, 3});
    loop.push_back({u + 2, 3});
    loop.push_back({u + 2, 4});
  }
  loop.push_back({0, 4});
  return loop;
}

// Teeth of [2k+1, 2k+2] x [1, 10] on a base whose far corner is cut off: the
// last ears fan from that corner along the base, long and thin. A notch of
// the given depth in the middle gap puts a point inside many of them.
Points Comb(int teeth, double notch = 0.0) {
  const double right = 2.0 * teeth + 1.0;
  Points loop{{0, 0}, {right, 0}, {right, 0.5}, {right - 0.5, 1}};
  for (int k = teeth - 1; k >= 0; --k) {
    const double u0 = 2.0 * k + 1.0, u1 = u0 + 1.0;
    loop.push_back({u1, 1});
    loop.push_back({u1, 10});
    loop.push_back({u0, 10});
    loop.push_back({u0, 1});
    if (notch > 0.0 && k == teeth / 2) loop.push_back({u0 - 0.5, 1 - notch});
  }
  return loop;
}

TEST(EarWalkTest, RandomLatticePolygonsAreCutAsByTheWalk) {
  std::mt19937 random(20261215);
  for (const auto& [n, side] : {std::pair{6, 2}, {12, 3}, {40, 4}, {120, 6}, {300, 12}, {300, 40}})
    for (int round = 0; round < 8; ++round)
      ExpectSameCutting(LatticePolygon(random, std::size_t(n), side, side),
                        "lattice " + std::to_string(side) + " round " + std::to_string(round));
  // Wide and flat: ears reach across many buckets of one row.
  for (int round = 0; round < 3; ++round)
    ExpectSameCutting(LatticePolygon(random, 400, 4000, 10), "flat lattice round " + std::to_string(round));
}

TEST(EarWalkTest, SimpleAndBridgedShapesAreCutAsByTheWalk) {
  std::mt19937 random(7);
  for (int round = 0; round < 4; ++round) ExpectSameCutting(RandomStar(random, 400), "random star");
  ExpectSameCutting(Keyholes(1), "one keyhole");
  ExpectSameCutting(Keyholes(60), "60 keyholes");
}

TEST(EarWalkTest, LongThinLateEarsAreCutAsByTheWalk) {
  ExpectSameCutting(Comb(3), "comb of 3 teeth");
  ExpectSameCutting(Comb(400), "comb of 400 teeth");
  ExpectSameCutting(Comb(400, 0.2), "notched comb of 400 teeth");
}

}  // namespace
}  // namespace ov::faceter
