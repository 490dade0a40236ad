// The shared solid checker against cubes damaged one link at a time: a sound
// cube is a closed shell of genus 0, and each damage shows as the fault or
// the opening it makes, named where it is.
#include <functional>
#include <string>
#include <vector>

#include "face.h"
#include "testing/solid_checker.h"
#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

using ov::testing::InspectSolid;
using ov::testing::IsClosedShell;
using ov::testing::IsSoundShell;
using ov::testing::SolidReport;

class SolidCheckerTest : public TopologyTest {};

TEST_F(SolidCheckerTest, ASoundCubeIsAClosedShellOfGenusZero) {
  const Cube cube = BuildCube(FakeGeometry());
  const SolidReport report = InspectSolid(cube.solid.get());
  EXPECT_TRUE(IsClosedShell(report));
  EXPECT_FALSE(IsClosedShell(report, 1)) << "a torus would have Euler characteristic 0";
  EXPECT_EQ(report.faces, 6u);
  EXPECT_EQ(report.loops, 6u);
  EXPECT_EQ(report.coedges, 24u);
  EXPECT_EQ(report.edges, 12u);
  EXPECT_EQ(report.vertices, 8u);
  EXPECT_EQ(report.partnered, 24u);
  EXPECT_EQ(report.EulerCharacteristic(), 2);
}

TEST_F(SolidCheckerTest, EachDamageIsNamedWhereItIs) {
  struct Case {
    std::string name;
    std::function<void(Cube&)> damage;
    std::string fault;  // part of the first fault's text; empty: no fault
    std::size_t unmated = 0;
  };
  const std::vector<Case> cases = {
      {"a face without a surface", [](Cube& c) { EXPECT_EQ(c.faces[4]->SetGeometry(nullptr), S_OK); },
       "face 4: no surface"},
      {"a face without a loop", [](Cube& c) { EXPECT_EQ(c.faces[2]->RemoveSubTopo(c.loops[2].get()), S_OK); },
       "face 2: has no loop"},
      // A loop's first half-edge is the one added last, k = 3: half-edge k is coedge (k + 1) % 4.
      {"an open ring", [](Cube& c) { EXPECT_EQ(c.halfEdges[5]->ChainBefore(nullptr), S_OK); },
       "face 1, loop 0, coedge 2: the ring does not go on to face 1, loop 0, coedge 0"},
      {"a half-edge's sense alone flipped", [](Cube& c) { EXPECT_EQ(c.halfEdges[9]->Negate(), S_OK); },
       "ends where"},
      {"a half-edge without an edge", [](Cube& c) { EXPECT_EQ(c.halfEdges[13]->SetEdge(nullptr), S_OK); },
       "face 3, loop 0, coedge 2: has no edge"},
      {"a mate on the wrong edge", [](Cube& c) { EXPECT_EQ(c.halfEdges[0]->SetMate(c.halfEdges[5].get()), S_OK); },
       "is on another edge", 2},
      {"a face turned over alone", [](Cube& c) { Internal<Face>(c.faces[3])->NegateFace(); },
       "runs the same way as its partner"},
      {"a vertex whose owner is gone", [](Cube& c) { EXPECT_EQ(c.vertices[6]->SetOwner(nullptr), S_OK); },
       "the walk around it finds no face"},
      {"two faces apart along an edge", [](Cube& c) { EXPECT_EQ(c.halfEdges[0]->SetMate(nullptr), S_OK); },
       "without being its partner", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cube cube = BuildCube(FakeGeometry());
    c.damage(cube);
    const SolidReport report = InspectSolid(cube.solid.get());
    EXPECT_FALSE(IsClosedShell(report));
    EXPECT_EQ(report.unmated, c.unmated);
    ASSERT_FALSE(report.faults.empty()) << report.Describe();
    EXPECT_NE(report.Describe().find(c.fault), std::string::npos) << report.Describe();
  }
}

// A sheet of one face whose half-edges have no mates is sound, with openings.
TEST_F(SolidCheckerTest, ASheetIsSoundButNotClosed) {
  Cube cube = BuildCube(FakeGeometry());
  for (int f = 5; f >= 1; --f) ASSERT_EQ(cube.shell->RemoveSubTopo(cube.faces[f].get()), S_OK);
  for (auto& h : cube.halfEdges) ASSERT_EQ(h->SetMate(nullptr), S_OK);
  const SolidReport report = InspectSolid(cube.solid.get());
  EXPECT_TRUE(IsSoundShell(report));
  EXPECT_FALSE(IsClosedShell(report));
  EXPECT_EQ(report.unmated, 4u);
  EXPECT_EQ(report.EulerCharacteristic(), 1);
}

TEST_F(SolidCheckerTest, WhatIsNoSolidIsAFault) {
  EXPECT_FALSE(IsSoundShell(InspectSolid(nullptr)));
  auto face = Make<IOVFace>(CLSID_OVFace);
  EXPECT_FALSE(IsSoundShell(InspectSolid(face.get())));
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  const SolidReport empty = InspectSolid(solid.get());
  EXPECT_TRUE(IsSoundShell(empty)) << "a solid without a shell has nothing broken";
  EXPECT_FALSE(IsClosedShell(empty)) << "nor is it a closed shell";
}

}  // namespace
}  // namespace ov::topology::testing
