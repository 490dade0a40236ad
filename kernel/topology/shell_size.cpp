#include "shell_size.h"

#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "kernel/geo_box.h"
#include "loop.h"
#include "ring_walk.h"
#include "shell.h"
#include "vertex.h"

namespace ov::topology {

namespace {

void ExtendByVertex(GeoBox3& box, const Vertex* vertex) {
  GeoVector3 p;
  if (vertex && vertex->Position(p)) box.Extend(p);
}

// An edge's curve at both ends and the middle of its range, as the edge
// gives its own box; an edge without a curve of its own, or whose curve
// cannot be evaluated, adds nothing (its vertices stand for it).
void ExtendByEdge(GeoBox3& box, Edge* edge) {
  if (!edge || !edge->HasCurve()) return;
  double corners[6];
  if (FAILED(edge->GetExtents(corners, corners + 3))) return;
  box.Extend({corners[0], corners[1], corners[2]});
  box.Extend({corners[3], corners[4], corners[5]});
}

template <class Faces>
PartSize BoundarySize(const Faces& faces) {
  GeoBox3 box;
  for (Face* face : faces)
    for (Loop* loop : face->Loops().Items())
      WalkRing(loop->First(), [&](HalfEdge* h) {
        ExtendByVertex(box, h->EndVertex());
        ExtendByEdge(box, h->EdgeOf());
      });
  return PartSize(box);
}

}  // namespace

PartSize PartSizeOf(const Shell& shell) { return BoundarySize(shell.Faces().Items()); }
PartSize PartSizeOf(const std::vector<Face*>& faces) { return BoundarySize(faces); }

}  // namespace ov::topology
