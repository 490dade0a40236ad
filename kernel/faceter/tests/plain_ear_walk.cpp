/*
 * Fills a fresh store and loop list with the given loops and cuts ears from them two ways: through
 * TriangulatePolygon, and through a plain walk that retests corners from the cycle's head after
 * every cut. Both ways report the triangles cut and what is left of loop 0's cycle, read from its
 * head. CutBothWays runs both and turns a ComError from either into nothing.
 */
#include "plain_ear_walk.h"

#include <memory>

#include "mesh_holder.h"
#include "platform/com_error.h"
#include "polygon_triangulation.h"
#include "vertex_store.h"

namespace ov::faceter::testing {

namespace {

// A store and list holding the loops, as the tessellator fills them.
struct ListedLoops {
  // The store and list are sized to the total point count, the triangles to that plus three per
  // loop. An empty loop opens no loop, and points within kEarWalkMerge of each other become one
  // vertex.
  explicit ListedLoops(const Loops& loops) {
    std::size_t points = 0;
    for (const auto& loop : loops) points += loop.size();
    mesh.store = std::make_unique<VertexStore>(points);
    mesh.store->SetMergeTolerance(kEarWalkMerge);
    mesh.loops = std::make_unique<LoopList>(*mesh.store, points);
    mesh.ResetTriangles(points + 3 * loops.size());
    LoopList& list = *mesh.loops;
    for (const auto& loop : loops) {
      if (loop.empty()) continue;
      list.StartLoop(mesh.store->AddOrFindVertex(loop.front(), kTagBoundary));
      for (std::size_t k = 1; k < loop.size(); ++k)
        list.AppendLoopItem(mesh.store->AddOrFindVertex(loop[k], kTagBoundary));
    }
  }

  // The walk stops back at the head, at kNone (the next of a cut item), or after more than
  // ItemCount steps, so a damaged cycle cannot hang it.
  std::vector<USHORT> Left() const {
    const LoopList& list = *mesh.loops;
    std::vector<USHORT> left;
    if (list.LoopCount() == 0) return left;
    USHORT item = list.Head(0);
    do {
      left.push_back(VertexOf(list, item));
      item = NextOf(list, item);
    } while (item != list.Head(0) && item != kNone && left.size() <= list.ItemCount());
    return left;
  }

  MeshHolder mesh;
};

}  // namespace

EarCutting CutByTriangulation(const Loops& loops) {
  ListedLoops listed(loops);
  TriangulatePolygon(*listed.mesh.loops, listed.mesh, 0, kEarWalkMerge);
  EarCutting result;
  for (const FacetTriangle& t : listed.mesh.Triangles()) result.ears.push_back({t.vertices[0], t.vertices[1], t.vertices[2]});
  result.left = listed.Left();
  return result;
}

EarCutting CutByPlainWalk(const Loops& loops) {
  ListedLoops listed(loops);
  EarCutting result;
  LoopList& list = *listed.mesh.loops;
  if (list.LoopCount() == 0) return result;
  JoinHoles(list, kEarWalkMerge);
  const VertexStore& store = *listed.mesh.store;
  USHORT live = RemoveBridgeSpikes(list);
  bool cut = true;
  // A pass that cuts nothing ends the walk, as does a cycle of two items or fewer after spike
  // removal.
  while (cut && live > 2) {
    cut = false;
    const USHORT head = list.Head(0);
    USHORT a = head, b = NextOf(list, a), c = NextOf(list, b);
    do {
      const USHORT va = VertexOf(list, a), vb = VertexOf(list, b), vc = VertexOf(list, c);
      if (IsConvexCorner(store, va, vb, vc, kEarWalkMerge) && IsEarEmpty(list, a, b, c)) {
        result.ears.push_back({va, vb, vc});
        // Moving the head to c makes the next pass restart at the ear's last corner; b is marked
        // off the cycle and a is linked past it.
        list.SetHead(0, c);
        list.Item(b).next = kNone;
        list.Item(a).next = c;
        live = RemoveBridgeSpikes(list);
        cut = true;
        break;
      }
      // The pass ends when a comes back to the head, each corner having been tried once.
      a = b, b = c, c = NextOf(list, c);
    } while (a != head);
  }
  result.left = listed.Left();
  return result;
}

BothCuttings CutBothWays(const Loops& loops) {
  // Only ComError is caught; any other exception still propagates.
  const auto orNothing = [&](EarCutting (*cut)(const Loops&)) -> std::optional<EarCutting> {
    try {
      return cut(loops);
    } catch (const ComError&) {
      return std::nullopt;
    }
  };
  return {orNothing(&CutByTriangulation), orNothing(&CutByPlainWalk)};
}

}  // namespace ov::faceter::testing
