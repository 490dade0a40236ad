#pragma once
// A unit cube built the way the importer builds solids: every entity created by
// class identifier, geometry attached and entities linked through their IOV
// interfaces only, each half-edge added to its loop as it is made and chained
// to the one before.
//
// Vertex v sits at (v & 1, v >> 1 & 1, v >> 2 & 1). Each face is a ring of four
// half-edges around its outward normal; an edge runs from its lower-numbered
// vertex to its higher one, so a half-edge has sense +1 when it runs that way.
// The first half-edge made for an edge owns it, the two half-edges of an edge
// are mates, and a vertex is owned by the first edge that uses it.
#include <array>
#include <functional>

#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"

namespace ov::topology::testing {

struct CubeFace {
  std::array<int, 4> vertices;  // the ring, counter-clockwise seen from outside
};
inline constexpr std::array<CubeFace, 6> kCubeFaces = {{
    {{0, 2, 3, 1}},  // bottom, z = 0
    {{4, 5, 7, 6}},  // top, z = 1
    {{0, 1, 5, 4}},  // front, y = 0
    {{2, 6, 7, 3}},  // back, y = 1
    {{0, 4, 6, 2}},  // left, x = 0
    {{1, 3, 7, 5}},  // right, x = 1
}};

// Where the geometry comes from; each returns any interface of a new object
// (or null for none).
struct CubeGeometry {
  std::function<ComPtr<IUnknown>(const CLSID&)> create;
  std::function<ComPtr<IUnknown>(double x, double y, double z)> point;
  std::function<ComPtr<IUnknown>(int edge)> curve3;
  std::function<ComPtr<IUnknown>(int halfEdge)> curve2;
  std::function<ComPtr<IUnknown>(int face)> surface;
};

struct Cube {
  ComPtr<IOVSolid> solid;
  ComPtr<IOVShell> shell;
  std::array<ComPtr<IOVFace>, 6> faces;
  std::array<ComPtr<IOVLoop>, 6> loops;
  std::array<ComPtr<IOVHEdge>, 24> halfEdges;  // face f, ring position k: 4 f + k
  std::array<ComPtr<IOVEdge>, 12> edges;
  std::array<ComPtr<IOVVertex>, 8> vertices;
  std::array<int, 24> edgeOf{};                 // the edge of each half-edge
  std::array<std::array<int, 2>, 12> ends{};    // start and end vertex of each edge
  std::array<LONG, 24> sense{};

  // Drops every reference but the solid's.
  void KeepOnlySolid();
};

// Half-edge k of face f gets the range [hk, hk + 1] with hk = 4 f + k, and
// edge e the range [e / 10, e / 10 + 2]; face f the (u, v) box [f, f + 1] x
// [-f, 2 - f] and sense +1.
Cube BuildCube(const CubeGeometry& geometry);

// The interface I of an object, or a test failure.
template <class I>
ComPtr<I> As(const ComPtr<IUnknown>& object) {
  ComPtr<I> result;
  if (object) object.As(result);
  return result;
}

}  // namespace ov::topology::testing
