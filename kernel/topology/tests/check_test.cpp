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
#include "platform/com.h"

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

// Mates that lead the walk around a vertex into a circle that misses where it
// started: every half-edge is its own mate except one, which leads into the
// ring of another face.
TEST_F(CheckTest, MatesLinkedIntoACircleStillEnd) {
  Cube cube = BuildCube(RealGeometry());
  for (auto& h : cube.halfEdges) ASSERT_EQ(h->SetMate(h.get()), S_OK);
  ASSERT_EQ(cube.halfEdges[1]->SetMate(cube.halfEdges[20].get()), S_OK);
  EXPECT_EQ(cube.solid->Check(), S_OK);

  for (auto& h : cube.halfEdges) ASSERT_EQ(h->SetMate(nullptr), S_OK);
  EXPECT_EQ(cube.solid->Check(), S_OK) << "no mates at all";
}

TEST_F(CheckTest, BrokenRingsAndMissingEdgesAreWalkedPast) {
  Cube cube = BuildCube(RealGeometry());
  ASSERT_EQ(cube.halfEdges[2]->ChainBefore(nullptr), S_OK);
  ASSERT_EQ(cube.halfEdges[9]->SetEdge(nullptr), S_OK);
  ASSERT_EQ(cube.vertices[5]->SetOwner(nullptr), S_OK);
  EXPECT_EQ(cube.solid->Check(), S_OK);
}

}  // namespace
}  // namespace ov::topology::testing
