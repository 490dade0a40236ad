// The solid check: it follows every link of a sound solid without changing
// it, answers the first failure a client could not get past, and comes to an
// end on links that lead round in circles.
#include <tuple>
#include <vector>

#include "edge.h"
#include "face.h"
#include "geometry_server_test.h"
#include "half_edge.h"
#include "kernel/dm_unsupported.h"
#include "loop.h"
#include "kernel/enum_array.h"
#include "platform/com.h"
#include "solid_check.h"
#include "testing/solid_checker.h"

namespace ov::topology::testing {
namespace {

class CheckTest : public GeometryServerTest {
 protected:
  // Entities from this program's class table, geometry from the real server.
  static CubeGeometry RealGeometry() {
    CubeGeometry geometry = FakeGeometry();
    geometry.curve3 = [](int) { return Create(CLSID_OVGeoLine3); };
    geometry.curve2 = [](int) { return Create(CLSID_OVGeoLine2); };
    geometry.surface = [](int) { return Create(CLSID_OVGeoPlane3); };
    return geometry;
  }

  // Every link and value a check could disturb.
  using HalfEdgeState = std::tuple<HalfEdge*, HalfEdge*, HalfEdge*, Edge*, Loop*, LONG, double, double>;
  static std::vector<HalfEdgeState> Snapshot(const Cube& cube) {
    std::vector<HalfEdgeState> state;
    for (const auto& h : cube.halfEdges) {
      const HalfEdge* e = Internal<HalfEdge>(h);
      state.emplace_back(e->Next(), e->Previous(), e->Mate(), e->EdgeOf(), e->Owner(), e->Sense(), e->ParamMin(),
                         e->ParamMax());
    }
    for (const auto& f : cube.faces) state.emplace_back(nullptr, nullptr, nullptr, nullptr,
                                                        Internal<Face>(f)->Loops().front(), Internal<Face>(f)->Sense(),
                                                        Internal<Face>(f)->ParamBox().Min().x, 0.0);
    return state;
  }
};

TEST_F(CheckTest, ASoundCubePassesAndIsLeftAsItWas) {
  Cube cube = BuildCube(RealGeometry());
  const auto before = Snapshot(cube);
  EXPECT_EQ(cube.solid->Check(), S_OK);
  EXPECT_EQ(Snapshot(cube), before);
  EXPECT_TRUE(ov::testing::IsClosedShell(ov::testing::InspectSolid(cube.solid.get())));
}

TEST_F(CheckTest, SolidsWithoutFacesPass) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  EXPECT_EQ(solid->Check(), S_OK) << "no shell";
  auto shell = Make<IOVShell>(CLSID_OVShell);
  ASSERT_EQ(solid->AddSubTopo(shell.get()), S_OK);
  EXPECT_EQ(solid->Check(), S_OK) << "an empty first shell";
}

// A surface that can evaluate nothing: neither the box of the solid nor the
// faces' ranges can be had.
class MuteSurface : public SurfaceEvalUnsupported {
 public:
  OV_INTERFACE_TABLE(MuteSurface, OV_INTERFACE(DMSurfaceEval))
};

TEST_F(CheckTest, AFaceThatCannotEvaluateEndsTheCheckWithItsFailure) {
  Cube cube = BuildCube(RealGeometry());
  ASSERT_EQ(cube.faces[3]->SetGeometry(nullptr), S_OK);
  EXPECT_EQ(cube.solid->Check(), E_FAIL) << "a face without a surface";

  auto mute = ComObject<MuteSurface>::Create();
  ASSERT_EQ(cube.faces[3]->SetGeometry(static_cast<DMSurfaceEval*>(mute.get())), S_OK);
  EXPECT_EQ(cube.solid->Check(), E_NOTIMPL) << "a surface that answers nothing";
}

// Mates set by a client that make no sense: each half-edge its own mate but
// one pair across two faces, or no mates at all.
TEST_F(CheckTest, SenselessMatesPass) {
  Cube cube = BuildCube(RealGeometry());
  for (auto& h : cube.halfEdges) ASSERT_EQ(h->SetMate(h.get()), S_OK);
  ASSERT_EQ(cube.halfEdges[1]->SetMate(cube.halfEdges[20].get()), S_OK);
  EXPECT_EQ(cube.solid->Check(), S_OK);

  for (auto& h : cube.halfEdges) ASSERT_EQ(h->SetMate(nullptr), S_OK);
  EXPECT_EQ(cube.solid->Check(), S_OK) << "no mates at all";
}

// The walk around the vertex where h0 ends goes from h0 to q and from there
// to q again, never back to h0.
TEST_F(CheckTest, MatesThatCircleAwayFromTheirStartStillEnd) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  auto shell = Make<IOVShell>(CLSID_OVShell);
  auto face = Make<IOVFace>(CLSID_OVFace);
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  const CirclingFan fan = MakeCirclingFan();
  ASSERT_EQ(loop->AddSubTopo(fan.h[0].get()), S_OK);
  ASSERT_EQ(face->AddSubTopo(loop.get()), S_OK);
  auto plane = Create<DMSurfaceEval>(CLSID_OVGeoPlane3);
  ASSERT_EQ(face->SetGeometry(plane.get()), S_OK);
  ASSERT_EQ(shell->AddSubTopo(face.get()), S_OK);
  ASSERT_EQ(solid->AddSubTopo(shell.get()), S_OK);
  EXPECT_EQ(solid->Check(), S_OK);
}

TEST_F(CheckTest, BrokenRingsAndMissingEdgesAreWalkedPast) {
  Cube cube = BuildCube(RealGeometry());
  ASSERT_EQ(cube.halfEdges[2]->ChainBefore(nullptr), S_OK);
  ASSERT_EQ(cube.halfEdges[9]->SetEdge(nullptr), S_OK);
  ASSERT_EQ(cube.vertices[5]->SetOwner(nullptr), S_OK);
  EXPECT_EQ(cube.solid->Check(), S_OK);
}

// A face of another server's making, with no loops and no links.
class ForeignFaceTopology : public DMFaceTopology {
 public:
  HRESULT STDMETHODCALLTYPE EnumLoops(DMLoopEnum**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved3(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetShell(DMShellTopology**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSolid(DMSolidTopology**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsReversed(BYTE*) override { return E_NOTIMPL; }
};

// Its parameter range answers what the test says.
class ForeignFace : public ForeignFaceTopology, public SurfaceEvalUnsupported {
 public:
  OV_INTERFACE_TABLE(ForeignFace, OV_INTERFACE(DMFaceTopology), OV_INTERFACE(DMSurfaceEval))
  explicit ForeignFace(HRESULT range) : range_(range) {}
  HRESULT STDMETHODCALLTYPE GetParamRange(double*, double*) override { return range_; }

 private:
  HRESULT range_;
};

// It answers no DMSurfaceEval at all.
class FaceWithoutSurface : public ForeignFaceTopology {
 public:
  OV_INTERFACE_TABLE(FaceWithoutSurface, OV_INTERFACE(DMFaceTopology))
};

// A solid of another server's making with one face and a box that answers
// what the test says.
class ForeignSolid : public DMSolidTopology {
 public:
  OV_INTERFACE_TABLE(ForeignSolid, OV_INTERFACE(DMSolidTopology))
  ForeignSolid(HRESULT box, ComPtr<IUnknown> face) : box_(box), face_(std::move(face)) {}
  HRESULT STDMETHODCALLTYPE EnumShells(DMShellEnum**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFaces(DMFaceEnum** faces) override {
    IUnknown* items[] = {face_.get()};
    HandOutEnumArray(faces, IID_DMFaceEnum, items);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5(BYTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBox(double*, double*) override { return box_; }
  HRESULT STDMETHODCALLTYPE Reserved7(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved8(LONG*) override { return E_NOTIMPL; }

 private:
  HRESULT box_;
  ComPtr<IUnknown> face_;
};

HRESULT CheckForeign(HRESULT box, ComPtr<IUnknown> face) {
  auto solid = ComObject<ForeignSolid>::Create(box, std::move(face));
  return ComBoundary([&] { CheckSolid(*solid.get()); });
}

TEST_F(CheckTest, TheBoxAndEveryFaceRangeMustBeHad) {
  const auto face = [](HRESULT range) { return ComPtr<IUnknown>(ComObject<ForeignFace>::Create(range)->Identity()); };
  EXPECT_EQ(CheckForeign(S_OK, face(S_OK)), S_OK) << "loops that cannot be enumerated are skipped";
  EXPECT_EQ(CheckForeign(E_ABORT, face(S_OK)), E_ABORT) << "the box";
  EXPECT_EQ(CheckForeign(S_OK, face(E_ACCESSDENIED)), E_ACCESSDENIED) << "a face's parameter range";
  EXPECT_EQ(CheckForeign(S_OK, ComPtr<IUnknown>(ComObject<FaceWithoutSurface>::Create()->Identity())), E_POINTER)
      << "a face without DMSurfaceEval";
}

}  // namespace
}  // namespace ov::topology::testing
