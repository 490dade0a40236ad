// A cube built through the entities' own interfaces, walked through the D&M
// topology interfaces: every link and list, the fan around each corner, the
// boxes, and what an incomplete or malformed structure gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "face.h"
#include "fake_persist.h"
#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

template <class I, class J>
ComPtr<I> Nav(const ComPtr<J>& entity) {
  ComPtr<I> result;
  EXPECT_EQ(entity->QueryInterface(IidOf<I>(), result.PutVoid()), S_OK);
  return result;
}

std::vector<IUnknown*> Identities(const std::vector<ComPtr<IUnknown>>& items) {
  std::vector<IUnknown*> ids;
  for (const auto& item : items) ids.push_back(Identity(item.get()));
  return ids;
}

template <class I, std::size_t N>
std::vector<IUnknown*> Identities(const std::array<ComPtr<I>, N>& all, std::initializer_list<int> picks) {
  std::vector<IUnknown*> ids;
  for (int i : picks) ids.push_back(Identity(all[i]));
  return ids;
}

template <class E, class J>
std::vector<ComPtr<IUnknown>> Listed(const ComPtr<J>& entity, HRESULT (STDMETHODCALLTYPE J::*method)(E**)) {
  ComPtr<E> e;
  EXPECT_EQ((entity.get()->*method)(e.Put()), S_OK);
  return Drain(e);
}

class NavigationTest : public TopologyTest {
 protected:
  // The ring of face f from its first half-edge, the last one added.
  static std::vector<int> Ring(int f) { return {4 * f + 3, 4 * f, 4 * f + 1, 4 * f + 2}; }
  static int MateOf(const Cube& cube, int h) {
    for (int other = 0; other < 24; ++other)
      if (other != h && cube.edgeOf[other] == cube.edgeOf[h]) return other;
    return -1;
  }
};

TEST_F(NavigationTest, SolidListsShellsFacesAndEveryEdgeOncePerHalfEdge) {
  Cube cube = BuildCube(FakeGeometry());
  auto solid = Nav<DMSolidTopology>(cube.solid);
  EXPECT_EQ(Identities(Listed(solid, &DMSolidTopology::EnumShells)), std::vector<IUnknown*>{Identity(cube.shell)});
  EXPECT_EQ(Identities(Listed(solid, &DMSolidTopology::EnumFaces)), Identities(cube.faces, {0, 1, 2, 3, 4, 5}));

  std::vector<IUnknown*> expected;
  for (int f = 0; f < 6; ++f)
    for (int h : Ring(f)) expected.push_back(Identity(cube.edges[cube.edgeOf[h]]));
  const auto edges = Identities(Listed(solid, &DMSolidTopology::EnumEdges));
  EXPECT_EQ(edges, expected);
  for (const auto& edge : cube.edges) {
    EXPECT_EQ(std::ranges::count(edges, Identity(edge)), 2);
  }
  EXPECT_EQ(Identities(Listed(Nav<DMShellTopology>(cube.shell), &DMShellTopology::EnumEdges)), expected);

  BYTE flag = 9;
  LONG number = 0;
  EXPECT_EQ(solid->Reserved5(&flag), S_OK);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(solid->Reserved8(&number), S_OK);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(solid->Reserved4(nullptr), E_NOTIMPL);
  EXPECT_EQ(solid->Reserved7(nullptr), E_NOTIMPL);

  auto solids = Listed(Nav<DMSolidContainer>(cube.solid), &DMSolidContainer::EnumSolids);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_EQ(static_cast<IUnknown*>(solids[0].get()), static_cast<IUnknown*>(solid.get()))
      << "the solid's own DMSolidTopology";
}

TEST_F(NavigationTest, FacesLoopsAndCoedgesLinkBackAndAround) {
  Cube cube = BuildCube(FakeGeometry());
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    auto face = Nav<DMFaceTopology>(cube.faces[f]);
    EXPECT_EQ(Identities(Listed(face, &DMFaceTopology::EnumLoops)), Identities(cube.loops, {f}));
    ComPtr<DMShellTopology> shell;
    ComPtr<DMSolidTopology> solid;
    BYTE reversed = 9;
    EXPECT_EQ(face->GetShell(shell.Put()), S_OK);
    EXPECT_EQ(Identity(shell), Identity(cube.shell));
    EXPECT_EQ(face->GetSolid(solid.Put()), S_OK);
    EXPECT_EQ(Identity(solid), Identity(cube.solid));
    EXPECT_EQ(face->IsReversed(&reversed), S_OK);
    EXPECT_EQ(reversed, 0);

    auto loop = Nav<DMLoopTopology>(cube.loops[f]);
    std::vector<IUnknown*> ring;
    for (int h : Ring(f)) ring.push_back(Identity(cube.halfEdges[h]));
    EXPECT_EQ(Identities(Listed(loop, &DMLoopTopology::EnumCoedges)), ring);
    ComPtr<DMFaceTopology> owner;
    EXPECT_EQ(loop->GetFace(owner.Put()), S_OK);
    EXPECT_EQ(Identity(owner), Identity(cube.faces[f]));
  }

  for (int h = 0; h < 24; ++h) {
    SCOPED_TRACE(h);
    auto coedge = Nav<DMCoedgeTopology>(cube.halfEdges[h]);
    const int f = h / 4, k = h % 4;
    ComPtr<DMEdgeTopology> edge;
    ComPtr<DMLoopTopology> loop;
    ComPtr<DMCoedgeTopology> partner, next, previous;
    EXPECT_EQ(coedge->GetEdge(edge.Put()), S_OK);
    EXPECT_EQ(Identity(edge), Identity(cube.edges[cube.edgeOf[h]]));
    EXPECT_EQ(coedge->GetLoop(loop.Put()), S_OK);
    EXPECT_EQ(Identity(loop), Identity(cube.loops[f]));
    EXPECT_EQ(coedge->GetPartner(partner.Put()), S_OK);
    EXPECT_EQ(Identity(partner), Identity(cube.halfEdges[MateOf(cube, h)]));
    EXPECT_EQ(coedge->GetNext(next.Put()), S_OK);
    EXPECT_EQ(Identity(next), Identity(cube.halfEdges[4 * f + (k + 1) % 4]));
    EXPECT_EQ(coedge->GetPrevious(previous.Put()), S_OK);
    EXPECT_EQ(Identity(previous), Identity(cube.halfEdges[4 * f + (k + 3) % 4]));
    BYTE reversed = 9, last = 9;
    EXPECT_EQ(coedge->IsReversed(&reversed), S_OK);
    EXPECT_EQ(reversed, cube.sense[h] == -1 ? 1 : 0);
    EXPECT_EQ(coedge->Reserved7(&last), S_OK);
    EXPECT_EQ(last, 0);
  }
}

TEST_F(NavigationTest, EdgesNameTheirVerticesCoedgesAndFaces) {
  Cube cube = BuildCube(FakeGeometry());
  for (int e = 0; e < 12; ++e) {
    SCOPED_TRACE(e);
    auto edge = Nav<DMEdgeTopology>(cube.edges[e]);
    ComPtr<DMVertexTopology> start, end;
    EXPECT_EQ(edge->GetStartVertex(start.Put()), S_OK);
    EXPECT_EQ(edge->GetEndVertex(end.Put()), S_OK);
    EXPECT_EQ(Identity(start), Identity(cube.vertices[cube.ends[e][0]]));
    EXPECT_EQ(Identity(end), Identity(cube.vertices[cube.ends[e][1]]));

    const int owner = static_cast<int>(std::ranges::find(cube.edgeOf, e) - cube.edgeOf.begin());
    const int mate = MateOf(cube, owner);
    LONG count = 0;
    DMCoedgeTopology* coedges[2] = {};
    ASSERT_EQ(edge->GetCoedges(&count, coedges), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Identity(coedges[0]), Identity(cube.halfEdges[owner]));
    EXPECT_EQ(Identity(coedges[1]), Identity(cube.halfEdges[mate]));
    for (auto* c : coedges) c->Release();

    DMFaceTopology* faces[2] = {};
    ASSERT_EQ(edge->GetFaces(&count, faces), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Identity(faces[0]), Identity(cube.faces[owner / 4]));
    EXPECT_EQ(Identity(faces[1]), Identity(cube.faces[mate / 4]));
    for (auto* f : faces) f->Release();
    BYTE flag = 9;
    EXPECT_EQ(edge->Reserved5(&flag), S_OK);
    EXPECT_EQ(flag, 0);
  }
}

// Around each corner of a closed cube, the fan lists its three edges and
// three faces once each.
TEST_F(NavigationTest, TheFanAroundEveryCornerListsItsThreeEdgesAndFaces) {
  Cube cube = BuildCube(FakeGeometry());
  for (int v = 0; v < 8; ++v) {
    SCOPED_TRACE(v);
    auto vertex = Nav<DMVertexTopology>(cube.vertices[v]);
    std::set<IUnknown*> incident, touching;
    for (int e = 0; e < 12; ++e)
      if (cube.ends[e][0] == v || cube.ends[e][1] == v) incident.insert(Identity(cube.edges[e]));
    for (int f = 0; f < 6; ++f)
      if (std::ranges::count(kCubeFaces[f].vertices, v)) touching.insert(Identity(cube.faces[f]));
    const auto edges = Identities(Listed(vertex, &DMVertexTopology::EnumEdges));
    const auto faces = Identities(Listed(vertex, &DMVertexTopology::EnumFaces));
    EXPECT_EQ(edges.size(), 3u);
    EXPECT_EQ(std::set<IUnknown*>(edges.begin(), edges.end()), incident);
    EXPECT_EQ(faces.size(), 3u);
    EXPECT_EQ(std::set<IUnknown*>(faces.begin(), faces.end()), touching);

    double point[3] = {9, 9, 9};
    EXPECT_EQ(vertex->GetPoint(point), S_OK);
    EXPECT_EQ(point[0], v & 1);
    EXPECT_EQ(point[2], v >> 2 & 1);
  }
}

// Vertex 0's owner edge runs 0 -> 2 and its owner half-edge (bottom face)
// starts at vertex 0, so the walk there begins with that half-edge's mate on
// the left face; at vertex 2 the same half-edge ends, so the walk begins with it.
TEST_F(NavigationTest, TheFanStartsWithAHalfEdgeThatEndsAtTheVertex) {
  Cube cube = BuildCube(FakeGeometry());
  ASSERT_EQ(cube.ends[0], (std::array<int, 2>{0, 2}));
  auto firstFace = [&](int v) {
    return Identities(Listed(Nav<DMVertexTopology>(cube.vertices[v]), &DMVertexTopology::EnumFaces)).front();
  };
  EXPECT_EQ(firstFace(0), Identity(cube.faces[4]));
  EXPECT_EQ(firstFace(2), Identity(cube.faces[0]));
}

TEST_F(NavigationTest, ABoundaryEdgeHasOneCoedgeAndOneFace) {
  Cube cube = BuildCube(FakeGeometry());
  const int owner = 0;  // edge 0 (0 -> 2), owned by the bottom face's first half-edge
  ASSERT_EQ(cube.halfEdges[owner]->SetMate(nullptr), S_OK);
  auto edge = Nav<DMEdgeTopology>(cube.edges[0]);
  LONG count = 0;
  DMCoedgeTopology* coedges[2] = {};
  ASSERT_EQ(edge->GetCoedges(&count, coedges), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Identity(coedges[0]), Identity(cube.halfEdges[owner]));
  EXPECT_EQ(coedges[1], nullptr);
  coedges[0]->Release();
  DMFaceTopology* faces[2] = {};
  ASSERT_EQ(edge->GetFaces(&count, faces), S_OK);
  EXPECT_EQ(Identity(faces[0]), Identity(cube.faces[0]));
  EXPECT_EQ(faces[1], nullptr);
  faces[0]->Release();

  // The fan stops at the open side: at vertex 0, where the unmated owner
  // half-edge starts, the walk turns to its previous one and stops after one
  // face; at vertex 2 it goes the long way round, over all three faces.
  EXPECT_EQ(Listed(Nav<DMVertexTopology>(cube.vertices[0]), &DMVertexTopology::EnumFaces).size(), 1u);
  EXPECT_EQ(Listed(Nav<DMVertexTopology>(cube.vertices[2]), &DMVertexTopology::EnumFaces).size(), 3u);
}

TEST_F(NavigationTest, ReversalFlagsTellSensesApart) {
  Cube cube = BuildCube(FakeGeometry());
  struct Case {
    LONG sense;
    BYTE faceReversed;
    BYTE coedgeReversed;
  };
  for (const Case c : {Case{1, 0, 0}, Case{-1, 1, 1}, Case{0, 1, 0}, Case{2, 1, 0}}) {
    SCOPED_TRACE(c.sense);
    ASSERT_EQ(cube.faces[0]->SetSense(c.sense), S_OK);
    ASSERT_EQ(cube.halfEdges[0]->SetSense(c.sense), S_OK);
    BYTE face = 9, coedge = 9;
    EXPECT_EQ(Nav<DMFaceTopology>(cube.faces[0])->IsReversed(&face), S_OK);
    EXPECT_EQ(Nav<DMCoedgeTopology>(cube.halfEdges[0])->IsReversed(&coedge), S_OK);
    EXPECT_EQ(face, c.faceReversed);
    EXPECT_EQ(coedge, c.coedgeReversed);
  }
}

// A negated loop reads its 2D curves from their last parameter to their first;
// the byte after IsReversed is how a client knows, whatever the 3D sense says.
TEST_F(NavigationTest, CoedgeTellsA2DCurveReadAgainstItsParameter) {
  Cube cube = BuildCube(FakeGeometry());
  auto coedge = Nav<DMCoedgeTopology>(cube.halfEdges[0]);
  struct Case {
    const char* what;
    double first, last;
    BYTE expected;
  };
  for (const Case c : {Case{"along", 0.0, 1.0, 0}, Case{"backwards", 2.0, -1.0, 1}, Case{"a point", 0.5, 0.5, 0}}) {
    SCOPED_TRACE(c.what);
    double first = c.first, last = c.last;
    ASSERT_EQ(cube.halfEdges[0]->SetParamExtents(&first, &last), S_OK);
    BYTE value = 9;
    EXPECT_EQ(coedge->Reserved7(&value), S_OK);
    EXPECT_EQ(value, c.expected);
  }
  double first = 0.0, last = 1.0;
  ASSERT_EQ(cube.halfEdges[0]->SetParamExtents(&first, &last), S_OK);
  ASSERT_EQ(cube.halfEdges[0]->SetSense(1), S_OK);
  BYTE value = 9, sense = 9;
  ASSERT_EQ(cube.halfEdges[0]->NegateAs2DCurve(), S_OK);
  EXPECT_EQ(coedge->Reserved7(&value), S_OK);
  EXPECT_EQ(value, 1) << "negated as a 2D curve";
  ASSERT_EQ(cube.halfEdges[0]->Negate(), S_OK);
  EXPECT_EQ(coedge->Reserved7(&value), S_OK);
  EXPECT_EQ(coedge->IsReversed(&sense), S_OK);
  EXPECT_EQ(value, 1) << "the 3D sense alone leaves the 2D curve as it is";
  EXPECT_EQ(sense, 0);
  ASSERT_EQ(cube.halfEdges[0]->NegateAs2DCurve(), S_OK);
  EXPECT_EQ(coedge->Reserved7(&value), S_OK);
  EXPECT_EQ(value, 0) << "negated twice";
}

TEST_F(NavigationTest, OnlyTheFirstShellsFacesAreTheSolidsFacesButAllEdgesCount) {
  Cube cube = BuildCube(FakeGeometry());
  auto second = Make<IOVShell>(CLSID_OVShell);
  ASSERT_EQ(second->AddSubTopo(cube.faces[0].get()), S_OK);
  ASSERT_EQ(cube.solid->AddSubTopo(second.get()), S_OK);
  auto solid = Nav<DMSolidTopology>(cube.solid);
  EXPECT_EQ(Listed(solid, &DMSolidTopology::EnumShells).size(), 2u);
  EXPECT_EQ(Listed(solid, &DMSolidTopology::EnumFaces).size(), 6u);
  EXPECT_EQ(Listed(solid, &DMSolidTopology::EnumEdges).size(), 28u);
  ComPtr<DMSolidTopology> owner;
  EXPECT_EQ(Nav<DMShellTopology>(second)->GetSolid(owner.Put()), S_OK);
  EXPECT_EQ(Identity(owner), Identity(cube.solid));
}

TEST_F(NavigationTest, SolidAndShellEnumeratorsTellANullOutputByEHandle) {
  Cube cube = BuildCube(FakeGeometry());
  auto solid = Nav<DMSolidTopology>(cube.solid);
  auto shell = Nav<DMShellTopology>(cube.shell);
  EXPECT_EQ(solid->EnumShells(nullptr), E_HANDLE);
  EXPECT_EQ(solid->EnumFaces(nullptr), E_HANDLE);
  EXPECT_EQ(solid->EnumEdges(nullptr), E_HANDLE);
  EXPECT_EQ(shell->EnumFaces(nullptr), E_HANDLE);
  EXPECT_EQ(shell->EnumEdges(nullptr), E_HANDLE);
  EXPECT_EQ(Nav<DMFaceTopology>(cube.faces[0])->EnumLoops(nullptr), E_POINTER);
  EXPECT_EQ(Nav<DMLoopTopology>(cube.loops[0])->EnumCoedges(nullptr), E_POINTER);
  EXPECT_EQ(Nav<DMSolidContainer>(cube.solid)->EnumSolids(nullptr), E_POINTER);
}

TEST_F(NavigationTest, UnlinkedEntitiesGiveNullsAndEmptyLists) {
  auto vertex = Make<IOVVertex>(CLSID_OVVertex);
  auto dmVertex = Nav<DMVertexTopology>(vertex);
  EXPECT_TRUE(Listed(dmVertex, &DMVertexTopology::EnumEdges).empty());
  EXPECT_TRUE(Listed(dmVertex, &DMVertexTopology::EnumFaces).empty());
  double point[3] = {4, 5, 6};
  EXPECT_EQ(dmVertex->GetPoint(point), S_OK);
  EXPECT_EQ(point[0], 4) << "no point, nothing written";

  auto face = Make<IOVFace>(CLSID_OVFace);
  ComPtr<DMSolidTopology> solid;
  EXPECT_EQ(Nav<DMFaceTopology>(face)->GetSolid(solid.Put()), S_OK);
  EXPECT_FALSE(solid);
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  EXPECT_TRUE(Listed(Nav<DMLoopTopology>(loop), &DMLoopTopology::EnumCoedges).empty());
  auto empty = Make<IOVSolid>(CLSID_OVSolid);
  EXPECT_TRUE(Listed(Nav<DMSolidTopology>(empty), &DMSolidTopology::EnumFaces).empty());
}

TEST_F(NavigationTest, LoopBoxSpansTheRingsVertices) {
  Cube cube = BuildCube(FakeGeometry());
  double lo[3], hi[3];
  ASSERT_EQ(Nav<DMLoopTopology>(cube.loops[1])->GetBox(lo, hi), S_OK);  // top, z = 1
  EXPECT_EQ(std::vector<double>(lo, lo + 3), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(std::vector<double>(hi, hi + 3), (std::vector<double>{1, 1, 1}));
  BYTE flag = 0;
  EXPECT_EQ(Nav<DMLoopTopology>(cube.loops[1])->Reserved4(&flag), S_OK);
  EXPECT_EQ(flag, 1);
}

// The shell unites its faces' surface extents (each pair of corners ordered
// first) and passes the first failure on; the solid does the same over its
// shells. The expectation is worked out from the faces' own answers.
TEST_F(NavigationTest, ShellAndSolidBoxesUniteTheFacesExtentsOrPassOnTheirFailure) {
  Cube cube = BuildCube(FakeGeometry());
  HRESULT expected = S_OK;
  GeoBox3 united;
  for (const auto& face : cube.faces) {
    double lo[3], hi[3];
    const HRESULT hr = Nav<DMSurfaceEval>(face)->GetExtents(lo, hi);
    if (FAILED(hr)) {
      expected = hr;
      break;
    }
    BoxUnion(united, GeoBox3::FromPoints({lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}));
  }
  for (const bool ofSolid : {false, true}) {
    SCOPED_TRACE(ofSolid ? "solid" : "shell");
    double lo[3] = {}, hi[3] = {};
    const HRESULT hr =
        ofSolid ? Nav<DMSolidTopology>(cube.solid)->GetBox(lo, hi) : Nav<DMShellTopology>(cube.shell)->GetBox(lo, hi);
    EXPECT_EQ(hr, expected);
    if (SUCCEEDED(hr)) {
      EXPECT_EQ(lo[2], united.Min().z);
      EXPECT_EQ(hi[2], united.Max().z);
    }
  }
}

TEST_F(NavigationTest, SolidBoxOfNoShellsIsEmptyAndOfAnEmptyShellIsOrderedFirst) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  double lo[3], hi[3];
  ASSERT_EQ(Nav<DMSolidTopology>(solid)->GetBox(lo, hi), S_OK);
  EXPECT_EQ(lo[0], HUGE_EXTENT);
  EXPECT_EQ(hi[2], -HUGE_EXTENT);

  // An empty shell answers the empty box; ordering its corners before the
  // emptiness test turns it into the widest box, which is then not skipped.
  auto shell = Make<IOVShell>(CLSID_OVShell);
  ASSERT_EQ(Nav<DMShellTopology>(shell)->GetBox(lo, hi), S_OK);
  EXPECT_EQ(lo[0], HUGE_EXTENT);
  ASSERT_EQ(solid->AddSubTopo(shell.get()), S_OK);
  ASSERT_EQ(Nav<DMSolidTopology>(solid)->GetBox(lo, hi), S_OK);
  EXPECT_EQ(lo[0], -HUGE_EXTENT);
  EXPECT_EQ(hi[0], HUGE_EXTENT);
}

// ---- Malformed structures ----------------------------------------------------

// A ring shaped like a six (a -> b -> c -> b) never comes back to a.
TEST_F(NavigationTest, ARingThatMissesItsFirstHalfEdgeEndsAtTheRevisit) {
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  std::array<ComPtr<IOVHEdge>, 3> h;
  for (auto& each : h) each = Make<IOVHEdge>(CLSID_OVHEdge);
  LoadHalfEdge(h[0].get(), nullptr, nullptr, h[1].get(), 1);
  LoadHalfEdge(h[1].get(), nullptr, nullptr, h[2].get(), 1);
  LoadHalfEdge(h[2].get(), nullptr, nullptr, h[1].get(), 1);
  ASSERT_EQ(loop->AddSubTopo(h[0].get()), S_OK);
  EXPECT_EQ(Listed(Nav<DMLoopTopology>(loop), &DMLoopTopology::EnumCoedges).size(), 3u);
  EXPECT_EQ(loop->RemoveSubTopo(h[2].get()), E_INVALIDARG) << "not the loop's member";
  auto face = Make<IOVFace>(CLSID_OVFace);
  ASSERT_EQ(face->AddSubTopo(loop.get()), S_OK);
  Internal<Face>(face)->NegateFace();  // must end as well
}

// The same for rings of any length, whose tail and cycle reach past the
// half-edges a walk keeps in place before it hashes them: every half-edge is
// listed once, and the walk ends where the cycle comes back.
TEST_F(NavigationTest, ALongRingThatMissesItsFirstHalfEdgeEndsAtTheRevisit) {
  struct Case {
    std::size_t count, backTo;  // the last half-edge's next is half-edge backTo
  };
  for (const Case c : {Case{3, 1}, Case{17, 1}, Case{17, 16}, Case{40, 3}, Case{40, 20}, Case{40, 39}}) {
    auto loop = Make<IOVLoop>(CLSID_OVLoop);
    std::vector<ComPtr<IOVHEdge>> h(c.count);
    for (auto& each : h) each = Make<IOVHEdge>(CLSID_OVHEdge);
    for (std::size_t i = 0; i < c.count; ++i)
      LoadHalfEdge(h[i].get(), nullptr, nullptr, h[i + 1 < c.count ? i + 1 : c.backTo].get(), 1);
    ASSERT_EQ(loop->AddSubTopo(h[0].get()), S_OK);
    const auto listed = Identities(Listed(Nav<DMLoopTopology>(loop), &DMLoopTopology::EnumCoedges));
    ASSERT_EQ(listed.size(), c.count) << c.count << " " << c.backTo;
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(listed[i], Identity(h[i])) << c.count << " " << i;
  }
}

// h0 ends at the vertex; its next's mate q leads to g2, whose mate is q
// again: without the revisit stop the walk would circle q for ever.
TEST_F(NavigationTest, AFanWhoseMatesCircleAwayFromItsStartEnds) {
  const CirclingFan fan = MakeCirclingFan();
  const auto edges = Identities(Listed(Nav<DMVertexTopology>(fan.vertex), &DMVertexTopology::EnumEdges));
  EXPECT_EQ(edges, (std::vector<IUnknown*>{Identity(fan.edge), Identity(fan.other)}));
}

}  // namespace
}  // namespace ov::topology::testing
