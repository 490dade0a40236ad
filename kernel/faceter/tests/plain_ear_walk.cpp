#include "plain_ear_walk.h"

#include <memory>

#include "mesh_holder.h"
#include "polygon_triangulation.h"
#include "vertex_store.h"

namespace ov::faceter::testing {

namespace {

// A store and list holding one loop, as the tessellator fills them.
struct OneLoop {
  explicit OneLoop(const std::vector<GeoVector2>& loop) {
    mesh.store = std::make_unique<VertexStore>(loop.size());
    mesh.store->SetMergeTolerance(kEarWalkMerge);
    mesh.loops = std::make_unique<LoopList>(*mesh.store, loop.size());
    mesh.ResetTriangles(loop.size());
    if (loop.empty()) return;
    LoopList& list = *mesh.loops;
    list.StartLoop(mesh.store->AddOrFindVertex(loop.front(), kTagBoundary));
    for (std::size_t k = 1; k < loop.size(); ++k) list.AppendLoopItem(mesh.store->AddOrFindVertex(loop[k], kTagBoundary));
  }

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

EarCutting CutByTriangulation(const std::vector<GeoVector2>& loop) {
  OneLoop one(loop);
  TriangulatePolygon(*one.mesh.loops, one.mesh, 0, kEarWalkMerge);
  EarCutting result;
  for (const FacetTriangle& t : one.mesh.Triangles()) result.ears.push_back({t.vertices[0], t.vertices[1], t.vertices[2]});
  result.left = one.Left();
  return result;
}

EarCutting CutByPlainWalk(const std::vector<GeoVector2>& loop) {
  OneLoop one(loop);
  EarCutting result;
  LoopList& list = *one.mesh.loops;
  if (list.LoopCount() == 0) return result;
  const VertexStore& store = *one.mesh.store;
  USHORT live = RemoveBridgeSpikes(list);
  bool cut = true;
  while (cut && live > 2) {
    cut = false;
    const USHORT head = list.Head(0);
    USHORT a = head, b = NextOf(list, a), c = NextOf(list, b);
    do {
      const USHORT va = VertexOf(list, a), vb = VertexOf(list, b), vc = VertexOf(list, c);
      if (IsConvexCorner(store, va, vb, vc, kEarWalkMerge) && IsEarEmpty(list, a, b, c)) {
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

}  // namespace ov::faceter::testing
