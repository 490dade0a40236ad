/*
 * Builds the cube laid out in the header through the caller's `create` and geometry callbacks, and
 * each link call is checked to return S_OK. The eight vertices are made first. Then each of the
 * six faces gets a loop of four half-edges, and `edgeBetween` makes an edge the first time a
 * vertex pair appears. Later uses of that pair get the same edge back. Faces go into the shell,
 * and the shell goes into the solid last. `KeepOnlySolid` then drops every field's reference
 * except the solid's.
 */
#include "cube_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace ov::topology::testing {

namespace {

template <class I>
ComPtr<I> Make(const CubeGeometry& geometry, const CLSID& clsid) {
  // A failed create, or an object without interface I, is recorded as a test failure and gives an
  // empty pointer.
  auto made = As<I>(geometry.create(clsid));
  EXPECT_TRUE(made);
  return made;
}

template <class I>
ComPtr<I> GeometryOf(const ComPtr<IUnknown>& object) {
  // A null geometry stays null, so the setter is handed nullptr, as CubeGeometry allows for
  // "none".
  return object ? As<I>(object) : ComPtr<I>();
}

}  // namespace

// After this the fields are empty, and only `solid` is still set.
void Cube::KeepOnlySolid() {
  shell.Reset();
  for (auto& f : faces) f.Reset();
  for (auto& l : loops) l.Reset();
  for (auto& h : halfEdges) h.Reset();
  for (auto& e : edges) e.Reset();
  for (auto& v : vertices) v.Reset();
}

Cube BuildCube(const CubeGeometry& geometry) {
  Cube cube;
  for (int v = 0; v < 8; ++v) {
    cube.vertices[v] = Make<IOVVertex>(geometry, CLSID_OVVertex);
    // The bits of v give the corner: v = 5 (binary 101) is (1, 0, 1).
    auto point = GeometryOf<IOVDMPoint>(geometry.point(v & 1, v >> 1 & 1, v >> 2 & 1));
    EXPECT_EQ(cube.vertices[v]->SetGeometry(point.get()), S_OK);
  }

  // Edges are numbered in the order their vertex pairs are first met, so edge numbers follow face
  // order. The first face, (0, 2, 3, 1), makes edges 0 to 3.
  std::map<std::pair<int, int>, int> edgeIndex;
  std::array<bool, 8> vertexOwned{};
  auto edgeBetween = [&](int a, int b) {
    // Ordering the pair makes (3, 1) and (1, 3) the same key, and it makes the lower vertex the
    // start.
    const auto key = std::minmax(a, b);
    if (auto it = edgeIndex.find(key); it != edgeIndex.end()) return it->second;
    // The size before insertion is the new edge's number: 0 for the first pair, 11 for the
    // twelfth.
    const int e = static_cast<int>(edgeIndex.size());
    edgeIndex[key] = e;
    cube.ends[e] = {key.first, key.second};
    auto& edge = cube.edges[e] = Make<IOVEdge>(geometry, CLSID_OVEdge);
    auto curve = GeometryOf<DMCurve3Eval>(geometry.curve3(e));
    EXPECT_EQ(edge->SetGeometry(curve.get()), S_OK);
    // Edge 3 gets the range [0.3, 2.3].
    double t0 = e / 10.0, t1 = e / 10.0 + 2;
    EXPECT_EQ(edge->SetParamExtents(&t0, &t1), S_OK);
    EXPECT_EQ(edge->SetStartVertex(cube.vertices[key.first].get()), S_OK);
    EXPECT_EQ(edge->SetEndVertex(cube.vertices[key.second].get()), S_OK);
    for (int v : {key.first, key.second}) {
      // Only the first edge to use a vertex becomes its owner.
      if (vertexOwned[v]) continue;
      vertexOwned[v] = true;
      EXPECT_EQ(cube.vertices[v]->SetOwner(edge.get()), S_OK);
    }
    return e;
  };

  // -1 means no half-edge has used this edge yet.
  std::array<int, 12> firstHalfEdge;
  firstHalfEdge.fill(-1);
  cube.shell = Make<IOVShell>(geometry, CLSID_OVShell);
  for (int f = 0; f < 6; ++f) {
    auto& face = cube.faces[f] = Make<IOVFace>(geometry, CLSID_OVFace);
    auto& loop = cube.loops[f] = Make<IOVLoop>(geometry, CLSID_OVLoop);
    for (int k = 0; k < 4; ++k) {
      const int h = 4 * f + k;
      const int a = kCubeFaces[f].vertices[k];
      // The modulo closes the ring: at k = 3 the half-edge runs from the last vertex back to the
      // first.
      const int b = kCubeFaces[f].vertices[(k + 1) % 4];
      const int e = edgeBetween(a, b);
      auto& halfEdge = cube.halfEdges[h] = Make<IOVHEdge>(geometry, CLSID_OVHEdge);
      cube.edgeOf[h] = e;
      // On face 0, k = 0 runs 0 to 2 (+1), and k = 2 runs 3 to 1 (-1).
      cube.sense[h] = a < b ? 1 : -1;
      EXPECT_EQ(halfEdge->SetEdge(cube.edges[e].get()), S_OK);
      EXPECT_EQ(halfEdge->SetSense(cube.sense[h]), S_OK);
      double t0 = h, t1 = h + 1.0;
      EXPECT_EQ(halfEdge->SetParamExtents(&t0, &t1), S_OK);
      auto curve = GeometryOf<DMCurve2Eval>(geometry.curve2(h));
      EXPECT_EQ(halfEdge->SetGeometry(curve.get()), S_OK);
      EXPECT_EQ(loop->AddSubTopo(halfEdge.get()), S_OK);
      // Each half-edge after the first is chained after its predecessor. The fourth is also
      // chained before the first, which closes the ring.
      if (k > 0) {
        EXPECT_EQ(halfEdge->ChainAfter(cube.halfEdges[h - 1].get()), S_OK);
      }
      if (k == 3) {
        EXPECT_EQ(halfEdge->ChainBefore(cube.halfEdges[4 * f].get()), S_OK);
      }
      // The first half-edge met for an edge owns it. The other half-edge is mated to that first
      // one, so only the second of the pair makes the SetMate call.
      if (firstHalfEdge[e] < 0) {
        firstHalfEdge[e] = h;
        EXPECT_EQ(cube.edges[e]->SetOwner(halfEdge.get()), S_OK);
      } else {
        EXPECT_EQ(halfEdge->SetMate(cube.halfEdges[firstHalfEdge[e]].get()), S_OK);
      }
    }
    auto surface = GeometryOf<DMSurfaceEval>(geometry.surface(f));
    EXPECT_EQ(face->SetGeometry(surface.get()), S_OK);
    EXPECT_EQ(face->SetSense(1), S_OK);
    // For f = 0, uv0 is (1, 2) and uv1 is (0, 0), which is the header's box [0, 1] x [0, 2].
    double uv0[2] = {f + 1.0, 2.0 - f}, uv1[2] = {double(f), double(-f)};
    EXPECT_EQ(face->SetParamExtents(uv0, uv1), S_OK);
    EXPECT_EQ(face->AddSubTopo(loop.get()), S_OK);
    EXPECT_EQ(cube.shell->AddSubTopo(face.get()), S_OK);
  }
  cube.solid = Make<IOVSolid>(geometry, CLSID_OVSolid);
  EXPECT_EQ(cube.solid->AddSubTopo(cube.shell.get()), S_OK);
  // Twelve distinct pairs among 24 half-edges confirm that every edge is shared by exactly two
  // faces.
  EXPECT_EQ(edgeIndex.size(), 12u);
  return cube;
}

}  // namespace ov::topology::testing
