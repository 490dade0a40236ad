// The building interfaces of the entities: what each setter stores, which
// links it keeps symmetric, what it refuses, and that a dying entity leaves no
// uncounted link to it behind.
#include <gtest/gtest.h>

#include <functional>

#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "loop.h"
#include "topology_fixture.h"
#include "vertex.h"

namespace ov::topology::testing {
namespace {

using SettersTest = TopologyTest;

TEST_F(SettersTest, FaceParameterBoxStartsEmptyAndHoldsBothCornersInAnyOrder) {
  auto face = Make<IOVFace>(CLSID_OVFace);
  const GeoBox2& box = Internal<Face>(face)->ParamBox();
  EXPECT_EQ(box.Min().x, HUGE_EXTENT);
  EXPECT_EQ(box.Max().y, -HUGE_EXTENT);
  double a[2] = {1, 2}, b[2] = {0, 5};
  ASSERT_EQ(face->SetParamExtents(a, b), S_OK);
  EXPECT_EQ(box.Min().x, 0);
  EXPECT_EQ(box.Min().y, 2);
  EXPECT_EQ(box.Max().x, 1);
  EXPECT_EQ(box.Max().y, 5);
  EXPECT_EQ(face->SetParamExtents(nullptr, b), E_POINTER);
}

TEST_F(SettersTest, CurvesKeepOrResetTheirRange) {
  auto edge = Make<IOVEdge>(CLSID_OVEdge);
  auto* e = Internal<Edge>(edge);
  EXPECT_FALSE(e->HasCurve());
  auto curve = ComObject<FakeCurve3>::Create();
  ComPtr<DMCurve3Eval> eval = Query<DMCurve3Eval>(curve);
  ASSERT_TRUE(eval);
  double t0 = 0.2, t1 = 0.8;
  ASSERT_EQ(edge->SetGeometry(eval.get()), S_OK);
  ASSERT_EQ(edge->SetParamExtents(&t0, &t1), S_OK);
  ASSERT_EQ(edge->SetGeometry(eval.get()), S_OK);
  EXPECT_EQ(e->ParamMin(), 0.2) << "the same curve again changes nothing";
  EXPECT_TRUE(e->HasCurve());

  ASSERT_EQ(edge->SetGeometry(nullptr), S_OK);
  EXPECT_FALSE(e->HasCurve());
  EXPECT_EQ(e->ParamMin(), 0.0);
  EXPECT_EQ(e->ParamMax(), 1.0);
  ComPtr<DMCurve3Eval> got;
  EXPECT_EQ(edge->GetGeometry(got.Put()), S_OK);
  EXPECT_FALSE(got);
}

// The importer hands geometry in through whatever interface it holds.
TEST_F(SettersTest, GeometrySettersAskTheirArgumentForTheInterfaceTheyKeep) {
  auto vertex = Make<IOVVertex>(CLSID_OVVertex);
  auto point = ComObject<FakePoint>::Create(1, 2, 3);
  ComPtr<DMBoundingBox> otherFace = Query<DMBoundingBox>(point);
  ASSERT_TRUE(otherFace);
  ASSERT_EQ(vertex->SetGeometry(reinterpret_cast<IOVDMPoint*>(otherFace.get())), S_OK);
  ComPtr<IOVDMPoint> got;
  ASSERT_EQ(vertex->GetGeometry(got.Put()), S_OK);
  EXPECT_EQ(static_cast<IOVDMPoint*>(got.get()), static_cast<IOVDMPoint*>(point.get()));

  auto curve = ComObject<FakeCurve3>::Create();
  EXPECT_EQ(vertex->SetGeometry(reinterpret_cast<IOVDMPoint*>(curve->Identity())), E_NOINTERFACE);
  EXPECT_EQ(Internal<Vertex>(vertex)->Point(), static_cast<IOVDMPoint*>(point.get()))
      << "a refused one changes nothing";
}

// An entity answers the evaluation interfaces by forwarding to its own
// geometry: held as geometry, one could forward back to the entity holding it
// for ever. Each setter refuses any entity, as itself, another entity or
// another entity's kind tear-off, and keeps the geometry it had.
TEST_F(SettersTest, GeometrySettersRefuseEntities) {
  ComPtr<IUnknown> faceObject = MakeUnknown(CLSID_OVFace), otherFace = MakeUnknown(CLSID_OVFace);
  ComPtr<IUnknown> edgeObject = MakeUnknown(CLSID_OVEdge), halfEdgeObject = MakeUnknown(CLSID_OVHEdge);
  auto face = As<IOVFace>(faceObject);
  auto edge = As<IOVEdge>(edgeObject), otherEdge = Make<IOVEdge>(CLSID_OVEdge);
  auto halfEdge = As<IOVHEdge>(halfEdgeObject);
  auto surface = ComObject<FakeSurface>::Create();
  auto curve = ComObject<FakeCurve3>::Create();
  auto curve2 = ComObject<FakeCurve2>::Create();
  ASSERT_EQ(face->SetGeometry(surface.get()), S_OK);
  ASSERT_EQ(edge->SetGeometry(curve.get()), S_OK);
  ASSERT_EQ(otherEdge->SetGeometry(curve.get()), S_OK);
  ASSERT_EQ(halfEdge->SetGeometry(curve2.get()), S_OK);
  ComPtr<IUnknown> lineTearOff;
  ASSERT_EQ(otherEdge->QueryInterface(IID_DMLine3Data, lineTearOff.PutVoid()), S_OK);

  const struct {
    const char* name;
    std::function<HRESULT()> set;
  } cases[] = {
      {"a face as its own surface", [&] { return face->SetGeometry(As<DMSurfaceEval>(faceObject).get()); }},
      {"another face as a surface", [&] { return face->SetGeometry(As<DMSurfaceEval>(otherFace).get()); }},
      {"an edge as its own curve", [&] { return edge->SetGeometry(As<DMCurve3Eval>(edgeObject).get()); }},
      {"another edge's tear-off as a curve",
       [&] { return edge->SetGeometry(reinterpret_cast<DMCurve3Eval*>(lineTearOff.get())); }},
      {"a half-edge as its own curve", [&] { return halfEdge->SetGeometry(As<DMCurve2Eval>(halfEdgeObject).get()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.set(), E_INVALIDARG);
    EXPECT_EQ(Internal<Face>(face)->Surface(), static_cast<DMSurfaceEval*>(surface.get()));
    EXPECT_EQ(Internal<Edge>(edge)->Curve(), static_cast<DMCurve3Eval*>(curve.get()));
    EXPECT_EQ(Internal<HalfEdge>(halfEdge)->Curve(), static_cast<DMCurve2Eval*>(curve2.get()));
  }
}

TEST_F(SettersTest, SenseAndRangeNegation) {
  auto h = Make<IOVHEdge>(CLSID_OVHEdge);
  auto* half = Internal<HalfEdge>(h);
  double t0 = 2, t1 = 5;
  ASSERT_EQ(h->SetParamExtents(&t0, &t1), S_OK);
  ASSERT_EQ(h->NegateAs2DCurve(), S_OK);
  EXPECT_EQ(half->Sense(), -1);
  EXPECT_EQ(half->ParamMin(), 5);
  ASSERT_EQ(h->NegateAs2DCurve(), S_OK);
  EXPECT_EQ(half->Sense(), 1);
  EXPECT_EQ(half->ParamMin(), 2);
  ASSERT_EQ(h->Negate(), S_OK);
  EXPECT_EQ(half->Sense(), -1);
  EXPECT_EQ(half->ParamMin(), 2) << "Negate turns the sense only";
  ASSERT_EQ(h->SetSense(INT32_MIN), S_OK);
  EXPECT_EQ(h->Negate(), S_OK) << "the most negative sense wraps instead of overflowing";
  EXPECT_EQ(half->Sense(), INT32_MIN);
}

TEST_F(SettersTest, VertexSetGeometry2ChangesNothing) {
  auto vertex = Make<IOVVertex>(CLSID_OVVertex);
  auto point = ComObject<FakePoint>::Create(1, 2, 3);
  ASSERT_EQ(vertex->SetGeometry(point.get()), S_OK);
  double x[3] = {7, 8, 9};
  EXPECT_EQ(vertex->SetGeometry2(x), S_OK);
  EXPECT_EQ(vertex->SetGeometry2(nullptr), S_OK);
  GeoVector3 p;
  ASSERT_TRUE(Internal<Vertex>(vertex)->Position(p));
  EXPECT_EQ(p.x, 1);
}

TEST_F(SettersTest, NullChildrenAndForeignObjectsAreRefused) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  auto shell = Make<IOVShell>(CLSID_OVShell);
  auto face = Make<IOVFace>(CLSID_OVFace);
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  auto h = Make<IOVHEdge>(CLSID_OVHEdge);
  auto vertex = Make<IOVVertex>(CLSID_OVVertex);
  EXPECT_EQ(solid->AddSubTopo(nullptr), E_POINTER);
  EXPECT_EQ(shell->AddSubTopo(nullptr), E_POINTER);
  EXPECT_EQ(face->AddSubTopo(nullptr), E_POINTER);
  EXPECT_EQ(loop->AddSubTopo(nullptr), E_POINTER);

  // The wrong kind of entity, and an object of no entity at all.
  EXPECT_EQ(h->SetEdge(reinterpret_cast<IOVEdge*>(static_cast<IOVVertex*>(vertex.get()))), E_INVALIDARG);
  auto stranger = ComObject<FakePoint>::Create(0, 0, 0);
  EXPECT_EQ(h->SetMate(reinterpret_cast<IOVHEdge*>(stranger->Identity())), E_INVALIDARG);
  EXPECT_EQ(face->AddSubTopo(reinterpret_cast<IOVLoop*>(stranger->Identity())), E_INVALIDARG);
  EXPECT_EQ(Internal<HalfEdge>(h)->EdgeOf(), nullptr);
}

TEST_F(SettersTest, RemovingNullFromAShellIsNothingButFromAFaceIsAnError) {
  auto shell = Make<IOVShell>(CLSID_OVShell);
  auto face = Make<IOVFace>(CLSID_OVFace);
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  EXPECT_EQ(shell->RemoveSubTopo(nullptr), S_OK);
  EXPECT_EQ(solid->RemoveSubTopo(nullptr), S_OK);
  EXPECT_EQ(face->RemoveSubTopo(nullptr), E_INVALIDARG);
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  EXPECT_EQ(face->RemoveSubTopo(loop.get()), E_INVALIDARG) << "not its loop";
  EXPECT_EQ(shell->RemoveSubTopo(face.get()), E_INVALIDARG) << "not its face";
}

// A loop added to a second face stays in the first one's list but belongs
// to the second; the first can then no longer remove it.
TEST_F(SettersTest, ChildrenAddedElsewhereStayListedWhereTheyWere) {
  auto f1 = Make<IOVFace>(CLSID_OVFace);
  auto f2 = Make<IOVFace>(CLSID_OVFace);
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  ASSERT_EQ(f1->AddSubTopo(loop.get()), S_OK);
  ASSERT_EQ(f2->AddSubTopo(loop.get()), S_OK);
  EXPECT_EQ(Internal<Face>(f1)->Loops().size(), 1u);
  EXPECT_EQ(Internal<Loop>(loop)->Owner(), Internal<Face>(f2));
  EXPECT_EQ(f1->RemoveSubTopo(loop.get()), E_INVALIDARG);
  EXPECT_EQ(f2->RemoveSubTopo(loop.get()), S_OK);
  EXPECT_EQ(Internal<Loop>(loop)->Owner(), nullptr);
}

// Reorientation puts a face's outer loop first by exchanging two places: the
// loops keep their owners (one that another face took over still names it)
// and the face keeps holding every loop.
TEST_F(SettersTest, ExchangingLoopsMovesOnlyTheirPlaces) {
  auto face = Make<IOVFace>(CLSID_OVFace);
  auto other = Make<IOVFace>(CLSID_OVFace);
  ComPtr<IOVLoop> loops[3];
  Loop* raw[3];
  for (int i = 0; i < 3; ++i) {
    loops[i] = Make<IOVLoop>(CLSID_OVLoop);
    raw[i] = Internal<Loop>(loops[i]);
    ASSERT_EQ(face->AddSubTopo(loops[i].get()), S_OK);
  }
  ASSERT_EQ(other->AddSubTopo(loops[2].get()), S_OK);
  Face* f = Internal<Face>(face);
  f->ExchangeLoops(0, 2);
  f->ExchangeLoops(1, 1);
  const EntityList<Loop>& list = f->Loops();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.At(0), raw[2]);
  EXPECT_EQ(list.At(1), raw[1]);
  EXPECT_EQ(list.At(2), raw[0]);
  EXPECT_EQ(raw[0]->Owner(), f);
  EXPECT_EQ(raw[2]->Owner(), Internal<Face>(other));
  other.Reset();
  for (auto& loop : loops) loop.Reset();
  EXPECT_EQ(Live(), 4) << "the face holds its three loops";
}

// Each case builds one uncounted link to an entity that only the test holds,
// lets that entity die, and reads the link back through the survivor.
TEST_F(SettersTest, AnEntityThatDiesLeavesNoLinkToItBehind) {
  {  // a vertex's owner edge
    auto vertex = Make<IOVVertex>(CLSID_OVVertex);
    auto edge = Make<IOVEdge>(CLSID_OVEdge);
    ASSERT_EQ(edge->SetStartVertex(vertex.get()), S_OK);
    ASSERT_EQ(vertex->SetOwner(edge.get()), S_OK);
    edge.Reset();
    EXPECT_EQ(Internal<Vertex>(vertex)->Owner(), nullptr);
    ComPtr<DMEdgeEnum> around;
    ASSERT_EQ(As<DMVertexTopology>(ComPtr<IUnknown>(vertex.get()))->EnumEdges(around.Put()), S_OK);
    EXPECT_TRUE(Drain(around).empty());
  }
  {  // a mate and a ring neighbour
    auto h1 = Make<IOVHEdge>(CLSID_OVHEdge);
    auto h2 = Make<IOVHEdge>(CLSID_OVHEdge);
    ASSERT_EQ(h1->SetMate(h2.get()), S_OK);
    ASSERT_EQ(h1->ChainBefore(h2.get()), S_OK);
    ASSERT_EQ(h1->ChainAfter(h2.get()), S_OK);
    h2.Reset();
    auto coedge = As<DMCoedgeTopology>(ComPtr<IUnknown>(h1.get()));
    ComPtr<DMCoedgeTopology> other;
    EXPECT_EQ(coedge->GetPartner(other.Put()), S_OK);
    EXPECT_FALSE(other);
    EXPECT_EQ(coedge->GetNext(other.Put()), S_OK);
    EXPECT_FALSE(other);
    EXPECT_EQ(coedge->GetPrevious(other.Put()), S_OK);
    EXPECT_FALSE(other);
  }
  {  // an edge's owner half-edge
    auto edge = Make<IOVEdge>(CLSID_OVEdge);
    auto h = Make<IOVHEdge>(CLSID_OVHEdge);
    ASSERT_EQ(edge->SetOwner(h.get()), S_OK);
    h.Reset();
    LONG count = 0;
    DMCoedgeTopology* items[2] = {};
    ASSERT_EQ(As<DMEdgeTopology>(ComPtr<IUnknown>(edge.get()))->GetCoedges(&count, items), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(items[0], nullptr);
  }
  {  // a loop whose face is released first
    auto face = Make<IOVFace>(CLSID_OVFace);
    auto loop = Make<IOVLoop>(CLSID_OVLoop);
    ASSERT_EQ(face->AddSubTopo(loop.get()), S_OK);
    face.Reset();
    ComPtr<DMFaceTopology> owner;
    EXPECT_EQ(As<DMLoopTopology>(ComPtr<IUnknown>(loop.get()))->GetFace(owner.Put()), S_OK);
    EXPECT_FALSE(owner);
  }
}

}  // namespace
}  // namespace ov::topology::testing
