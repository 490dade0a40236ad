// DMBoundingBox of the seven entities, bottom-up: vertices give points, edges
// their curve's extents, loops the points where their half-edges end, faces
// the union of their loops, shells and solids the union of their children.
//
// Boxes start empty (minimum +HUGE_EXTENT, maximum -HUGE_EXTENT), and a union
// skips an empty child box. A missing link (a vertex without a point, a
// half-edge without an edge or vertex, a face without a surface) adds nothing,
// and a ring is followed only as far as it is linked.
#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "kernel/geo_box.h"
#include "loop.h"
#include "ring_walk.h"
#include "shell.h"
#include "solid.h"
#include "vertex.h"

namespace ov::topology {

namespace {

template <class Compute>
HRESULT WriteBox(double* out, Compute&& compute) {
  return ComBoundary([&] {
    Deref(out);
    const GeoBox3 box = compute();
    box.CopyTo(out);
  });
}

void ExtendByVertex(GeoBox3& box, const Vertex* vertex) {
  GeoVector3 p;
  if (vertex && vertex->Position(p)) box.Extend(p);
}

// A child whose GetBox fails leaves its box empty, and so adds nothing.
template <class Children>
GeoBox3 UnionOfChildren(const Children& children, LONG flags) {
  GeoBox3 box;
  for (DMBoundingBox* child : children.Items()) {
    double corners[6];
    GeoBox3::Empty().CopyTo(corners);
    child->GetBox(flags, corners);
    BoxUnion(box, GeoBox3::FromArray(corners));
  }
  return box;
}

// The surface at the four corners of the face's (u, v) box; corner k takes u
// from the maximum when bit 0 of k is set and v when bit 1 is set. A corner
// the surface cannot evaluate adds nothing.
GeoBox3 SurfaceCornersBox(const Face& face) {
  GeoBox3 box;
  DMSurfaceEval* surface = face.Surface();
  if (!surface) return box;
  const GeoVector2 lo = face.ParamBox().Min();
  const GeoVector2 hi = face.ParamBox().Max();
  for (int k = 0; k < 4; ++k) {
    const double uv[2] = {k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y};
    double xyz[3];
    if (SUCCEEDED(surface->ParamsToPoints(1, uv, xyz))) box.Extend({xyz[0], xyz[1], xyz[2]});
  }
  return box;
}

}  // namespace

HRESULT Solid::GetBox(LONG flags, double* box) {
  return WriteBox(box, [&] { return UnionOfChildren(Shells(), flags); });
}

HRESULT Shell::GetBox(LONG flags, double* box) {
  return WriteBox(box, [&] { return UnionOfChildren(Faces(), flags); });
}

HRESULT Face::GetBox(LONG flags, double* box) {
  return WriteBox(box, [&] { return Loops().empty() ? SurfaceCornersBox(*this) : UnionOfChildren(Loops(), flags); });
}

// One point per half-edge, where it ends: the box spans the vertices, not the
// curves between them.
HRESULT Loop::GetBox(LONG, double* box) {
  return WriteBox(box, [&] {
    GeoBox3 points;
    WalkRing(First(), [&](HalfEdge* h) { ExtendByVertex(points, h->EndVertex()); });
    return points;
  });
}

HRESULT HalfEdge::GetBox(LONG, double* box) {
  return WriteBox(box, [&] {
    GeoBox3 point;
    ExtendByVertex(point, EndVertex());
    return point;
  });
}

// The extents of the edge's own evaluation: its end points and the point at
// the middle of its range. Their failure is the answer.
HRESULT Edge::GetBox(LONG, double* box) {
  return WriteBox(box, [&] {
    double corners[6];
    RaiseIfFailed(GetExtents(corners, corners + 3));
    return GeoBox3::FromArray(corners);
  });
}

HRESULT Vertex::GetBox(LONG, double* box) {
  return WriteBox(box, [&] {
    GeoBox3 point;
    ExtendByVertex(point, this);
    return point;
  });
}

}  // namespace ov::topology
