// The solid's own operations: its geometry enumeration, negation, adding and
// removing shells, VRML export, the transponent removals, and releasing.
#include "solid.h"

#include <gtest/gtest.h>

#include <vector>

#include "face.h"
#include "half_edge.h"
#include "loop.h"
#include "shell.h"
#include "testing/solid_checker.h"
#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

using SolidTest = TopologyTest;

// Collects the enumerated objects as raw pointers in the order GetGeometry gives them, so tests
// can compare order and identity against pointers they already hold; the ComPtr handles from Drain
// are dropped before returning.
std::vector<IUnknown*> Geometry(IOVSolid* solid) {
  ComPtr<IEnumUnknown> e;
  EXPECT_EQ(solid->GetGeometry(e.Put()), S_OK);
  std::vector<IUnknown*> raw;
  for (const auto& item : Drain(e)) raw.push_back(item.get());
  return raw;  // the entities still hold them
}

// One face, one loop of three half-edges with senses +1, +1, -1: the surface,
// then where each half-edge ends.
TEST_F(SolidTest, GeometryListsEachSurfaceThenWhereItsFirstLoopsHalfEdgesEnd) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  auto shell = Make<IOVShell>(CLSID_OVShell);
  auto face = Make<IOVFace>(CLSID_OVFace);
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  auto surface = ComObject<FakeSurface>::Create();
  ComPtr<DMSurfaceEval> eval = Query<DMSurfaceEval>(surface);
  ASSERT_TRUE(eval);
  ASSERT_EQ(face->SetGeometry(eval.get()), S_OK);

  std::array<ComPtr<IOVVertex>, 6> v;
  for (auto& each : v) each = Make<IOVVertex>(CLSID_OVVertex);
  std::array<ComPtr<IOVHEdge>, 3> h;
  const LONG senses[3] = {1, 1, -1};
  // Each edge gets its own two vertices, so every end vertex is distinct and shows which
  // half-edge, and which sense, produced it.
  for (int k = 0; k < 3; ++k) {
    auto edge = Make<IOVEdge>(CLSID_OVEdge);
    ASSERT_EQ(edge->SetStartVertex(v[2 * k].get()), S_OK);
    ASSERT_EQ(edge->SetEndVertex(v[2 * k + 1].get()), S_OK);
    h[k] = Make<IOVHEdge>(CLSID_OVHEdge);
    ASSERT_EQ(h[k]->SetEdge(edge.get()), S_OK);
    ASSERT_EQ(h[k]->SetSense(senses[k]), S_OK);
    if (k > 0) {
      ASSERT_EQ(h[k]->ChainAfter(h[k - 1].get()), S_OK);
    }
  }
  // Closes the ring h0 → h1 → h2 → h0; without it the loop would be open.
  ASSERT_EQ(h[2]->ChainBefore(h[0].get()), S_OK);
  for (int k : {1, 2, 0}) ASSERT_EQ(loop->AddSubTopo(h[k].get()), S_OK);  // h0 ends up first
  ASSERT_EQ(face->AddSubTopo(loop.get()), S_OK);
  ASSERT_EQ(shell->AddSubTopo(face.get()), S_OK);
  ASSERT_EQ(solid->AddSubTopo(shell.get()), S_OK);

  // Traced: h0 runs v0→v1 with sense +1 and ends at v1; h1 ends at v3; h2 runs v4→v5 with sense -1
  // and ends at v4. The list starts with the face's surface and then follows the ring from h0.
  EXPECT_EQ(Geometry(solid.get()), (std::vector<IUnknown*>{eval.get(), v[1].get(), v[3].get(), v[4].get()}));
  EXPECT_EQ(solid->GetGeometry(nullptr), E_POINTER);

  auto bare = Make<IOVFace>(CLSID_OVFace);
  ASSERT_EQ(bare->SetGeometry(eval.get()), S_OK);
  ASSERT_EQ(shell->AddSubTopo(bare.get()), S_OK);
  // Four entries from the first face, plus the bare face's surface, which is the same eval object
  // listed again.
  EXPECT_EQ(Geometry(solid.get()).size(), 5u) << "a face without loops adds its surface only";
}

TEST_F(SolidTest, GeometryOfACubeAndOfAnEmptySolid) {
  Cube cube = BuildCube(FakeGeometry());
  // Six surfaces, plus four half-edge ends for each face's single loop, gives 6 + 6 × 4 = 30; a
  // solid without shells lists nothing.
  EXPECT_EQ(Geometry(cube.solid.get()).size(), 30u);
  auto empty = Make<IOVSolid>(CLSID_OVSolid);
  EXPECT_TRUE(Geometry(empty.get()).empty());
}

TEST_F(SolidTest, NegateTurnsEveryFaceAndRingAndTwiceRestoresThem) {
  Cube cube = BuildCube(FakeGeometry());
  const HalfEdge* h4 = Internal<HalfEdge>(cube.halfEdges[4]);
  const HalfEdge* h5 = Internal<HalfEdge>(cube.halfEdges[5]);
  const HalfEdge* h7 = Internal<HalfEdge>(cube.halfEdges[7]);
  const Loop* loop = Internal<Loop>(cube.loops[1]);
  const HalfEdge* first = loop->First();

  ASSERT_EQ(cube.solid->Negate(), S_OK);
  for (const auto& face : cube.faces) {
    EXPECT_EQ(Internal<Face>(face)->Sense(), -1);
  }
  EXPECT_EQ(loop->First(), first) << "the first half-edge stays first";
  // The ring of loop 1 is reversed: h4 went on to h5 before and now goes on to h7, and its
  // previous is h5.
  EXPECT_EQ(h4->Next(), h7);
  EXPECT_EQ(h4->Previous(), h5);
  EXPECT_EQ(h5->Sense(), -cube.sense[5]);
  // The parameter range is swapped as well: min 5 and max 6 become 6 and 5.
  EXPECT_EQ(h5->ParamMin(), 6.0);
  EXPECT_EQ(h5->ParamMax(), 5.0);
  // Negation turns every face and every ring together, so partners still run opposite ways and the
  // shell stays closed.
  EXPECT_TRUE(ov::testing::IsClosedShell(ov::testing::InspectSolid(cube.solid.get())));

  ASSERT_EQ(cube.solid->Negate(), S_OK);
  for (const auto& face : cube.faces) {
    EXPECT_EQ(Internal<Face>(face)->Sense(), 1);
  }
  EXPECT_EQ(h4->Next(), h5);
  EXPECT_EQ(h5->Sense(), cube.sense[5]);
  EXPECT_EQ(h5->ParamMin(), 5.0);

  auto empty = Make<IOVSolid>(CLSID_OVSolid);
  // A solid without shells has nothing to negate and returns E_UNEXPECTED instead of S_OK.
  EXPECT_EQ(empty->Negate(), E_UNEXPECTED);
}

TEST_F(SolidTest, ShellsAreAddedAsGivenAndRemovedOnlyByTheirOwner) {
  auto a = Make<IOVSolid>(CLSID_OVSolid);
  auto b = Make<IOVSolid>(CLSID_OVSolid);
  auto shell = Make<IOVShell>(CLSID_OVShell);
  ASSERT_EQ(a->AddSubTopo(shell.get()), S_OK);
  // Removal is refused by any solid other than the shell's owner, and the shell stays listed in a.
  EXPECT_EQ(b->RemoveSubTopo(shell.get()), E_INVALIDARG);
  EXPECT_EQ(Internal<Solid>(a)->Shells().size(), 1u);
  EXPECT_EQ(Internal<Shell>(shell)->Owner(), Internal<Solid>(a));

  // AddSubTopo does not check for duplicates.
  ASSERT_EQ(a->AddSubTopo(shell.get()), S_OK);
  EXPECT_EQ(Internal<Solid>(a)->Shells().size(), 2u) << "added twice, listed twice";
  EXPECT_EQ(a->RemoveSubTopo(shell.get()), S_OK);
  EXPECT_EQ(Internal<Solid>(a)->Shells().size(), 1u);
  // Removing one listing clears the owner even though a second listing remains.
  EXPECT_EQ(Internal<Shell>(shell)->Owner(), nullptr);
  EXPECT_EQ(a->RemoveSubTopo(shell.get()), E_INVALIDARG) << "no longer its owner, though still listed";
}

TEST_F(SolidTest, ExportWithoutARegisteredExporterIsNotImplemented) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  // A marker value that is only compared afterwards, never read through.
  BSTR text = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(As<IOVVrml>(ComPtr<IUnknown>(solid.get()))->ExportVRML(1.0f, &text), E_NOTIMPL);
  EXPECT_EQ(text, reinterpret_cast<BSTR>(0x1)) << "the output is left alone";
}

TEST_F(SolidTest, TheTransponentRemovalsSucceed) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  // Both removals succeed even on a solid with no shells.
  EXPECT_EQ(solid->RemoveSimpleTransponent(), S_OK);
  EXPECT_EQ(solid->RemoveTempTransponent(), S_OK);
}

// Parents hold children and nothing holds a parent, so the solid's last
// reference takes every entity and every geometry object with it.
TEST_F(SolidTest, ReleasingTheSolidTakesTheWholeCubeDown) {
  Cube cube = BuildCube(FakeGeometry());
  // 58 entities and 50 geometry objects are live after building; Live() counts objects that have
  // been created and not yet destroyed.
  const LONG entities = 1 + 1 + 6 + 6 + 24 + 12 + 8;
  const LONG geometry = 8 + 12 + 24 + 6;
  EXPECT_EQ(Live(), entities + geometry);
  cube.KeepOnlySolid();
  EXPECT_EQ(Live(), entities + geometry) << "the solid holds everything";
  // Dropping this last reference brings the count to zero, so no object holds another in a cycle.
  cube.solid.Reset();
  EXPECT_EQ(Live(), 0);
}

}  // namespace
}  // namespace ov::topology::testing
