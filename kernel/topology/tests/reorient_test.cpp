// Reorientation of a solid's first shell: the outer loop first and the holes
// against it, agreement across shared edges, and the ray's parity.
//
// Faces lie on planes of the geometry server, their half-edges on its 2D
// lines. Tests of the loops and of the propagation give every face an empty
// mesh through the stand-in faceter, so the ray pass has nothing to count and
// leaves the faces as the first two passes made them; tests of the ray pass
// set the stand-in's mesh triangle by triangle; whole cubes go through the
// faceter server itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "face.h"
#include "geometry_server_test.h"
#include "half_edge.h"
#include "kernel/geometry_interfaces.h"
#include "loop.h"
#include "testing/fake_faceter.h"
#include "testing/solid_checker.h"

namespace ov::topology::testing {
namespace {

using ov::testing::FakeMesh;
using Triangle = std::array<GeoVector3, 3>;

// Where a test cube stands: its edges `size` long (each axis's then
// stretched by `stretch`, a box), turned by `angle` about `axis` through the
// world origin, then moved by `offset`.
struct Placement {
  GeoVector3 offset;
  GeoVector3 axis{0, 0, 1};
  double angle = 0.0;
  double size = 1.0;
  GeoVector3 stretch{1, 1, 1};
};

// Corner v of the unit cube (bits x, y, z), placed.
GeoVector3 CornerOf(const Placement& placement, int v) {
  const GeoVector3 p = Scale3({double(v & 1) * placement.stretch.x, double(v >> 1 & 1) * placement.stretch.y,
                               double(v >> 2 & 1) * placement.stretch.z},
                              placement.size);
  const GeoVector3 k = Normalized3(placement.axis);  // Rodrigues' rotation
  const double c = std::cos(placement.angle), s = std::sin(placement.angle);
  const GeoVector3 turned = Add3(Add3(Scale3(p, c), Scale3(Cross3(k, p), s)), Scale3(k, Dot3(k, p) * (1.0 - c)));
  return Add3(turned, placement.offset);
}

class ReorientTest : public GeometryServerTest {
 protected:
  static void UseFakeFaceter(const FakeMesh& mesh = {}) {
    ov::testing::RegisterFakeFaceter();
    ov::testing::SetFakeMesh(mesh);
  }

  // A face known only by one ring of half-edges, without geometry: the
  // propagation reads nothing else.
  static BuiltFace BareFace(int halfEdges) {
    BuiltFace built;
    built.face = Make<IOVFace>(CLSID_OVFace);
    auto& ring = built.halfEdges.emplace_back();
    for (int k = 0; k < halfEdges; ++k) ring.push_back(Make<IOVHEdge>(CLSID_OVHEdge));
    built.loops.push_back(AddLoop(built.face.get(), ring));
    return built;
  }

  static ComPtr<IOVSolid> SolidOf(const std::vector<IOVFace*>& faces) {
    auto shell = Make<IOVShell>(CLSID_OVShell);
    for (IOVFace* face : faces) EXPECT_EQ(shell->AddSubTopo(face), S_OK);
    auto solid = Make<IOVSolid>(CLSID_OVSolid);
    EXPECT_EQ(solid->AddSubTopo(shell.get()), S_OK);
    return solid;
  }

  static void Mate(const ComPtr<IOVHEdge>& a, LONG senseA, const ComPtr<IOVHEdge>& b, LONG senseB) {
    EXPECT_EQ(a->SetMate(b.get()), S_OK);
    EXPECT_EQ(a->SetSense(senseA), S_OK);
    EXPECT_EQ(b->SetSense(senseB), S_OK);
  }

  template <class I>
  static LONG SenseOf(const ComPtr<I>& entity) {
    if constexpr (std::is_same_v<I, IOVFace>)
      return Internal<Face>(entity)->Sense();
    else
      return Internal<HalfEdge>(entity)->Sense();
  }

  // Twice the (u, v) area the loop's half-edges run round, each from where it
  // starts to where it ends: above 0 counter-clockwise.
  static double TurnOf(const ComPtr<IOVLoop>& loop) {
    ComPtr<DMCoedgeEnum> coedges;
    EXPECT_EQ(As<DMLoopTopology>(ComPtr<IUnknown>(loop.get()))->EnumCoedges(coedges.Put()), S_OK);
    double area = 0.0;
    for (const auto& coedge : Drain(coedges)) {
      double start[2], end[2];
      EXPECT_EQ(As<DMCurve2Eval>(coedge)->GetEndPoints(start, end), S_OK);
      area += start[0] * end[1] - start[1] * end[0];
    }
    return area;
  }

  // The unit cube of cube_builder.h on real planes, each face's normal out of
  // the cube and its (u, v) frame turning with it, so every loop runs
  // counter-clockwise in (u, v); placed as the placement says.
  static CubeGeometry RealCube(const Placement& placement = {}) {
    auto position = [placement](int v) { return CornerOf(placement, v); };
    struct Frame {
      GeoVector3 origin, x, y, normal;
    };
    auto frameOf = [position](int f) {
      const auto& ring = kCubeFaces[f].vertices;
      const GeoVector3 o = position(ring[0]);
      const GeoVector3 x = Normalized3(Sub3(position(ring[1]), o));
      const GeoVector3 n = Normalized3(Cross3(x, Sub3(position(ring[2]), position(ring[1]))));
      return Frame{o, x, Cross3(n, x), n};
    };
    auto uvOf = [position](const Frame& frame, int v) {
      const GeoVector3 d = Sub3(position(v), frame.origin);
      return GeoVector2{Dot3(d, frame.x), Dot3(d, frame.y)};
    };
    return CubeGeometry{
        &MakeUnknown,
        [position](double x, double y, double z) {  // a corner of the unit cube, placed
          const GeoVector3 p = position(int(x) | int(y) << 1 | int(z) << 2);
          return ComPtr<IUnknown>(ComObject<FakePoint>::Create(p.x, p.y, p.z)->Identity());
        },
        [](int) { return ComPtr<IUnknown>(); },
        [frameOf, uvOf, placement](int h) {  // over the half-edge's range [h, h + 1] times the size
          const int f = h / 4, k = h % 4;
          const Frame frame = frameOf(f);
          const auto& ring = kCubeFaces[f].vertices;
          const auto line = Line2(uvOf(frame, ring[k]), uvOf(frame, ring[(k + 1) % 4]), h * placement.size);
          return ComPtr<IUnknown>(line.get());
        },
        [frameOf](int f) {
          const Frame frame = frameOf(f);
          return ComPtr<IUnknown>(Plane(frame.origin, frame.normal, frame.x).get());
        },
    };
  }

  // The cube of RealCube, each half-edge's range from h times the cube's
  // size on by its edge's length, over which its 2D line runs at unit speed.
  static Cube BuildRealCube(const Placement& placement) {
    Cube cube = BuildCube(RealCube(placement));
    for (int h = 0; h < 24; ++h) {
      const auto& ring = kCubeFaces[h / 4].vertices;
      const double length =
          Length3(Sub3(CornerOf(placement, ring[(h + 1) % 4]), CornerOf(placement, ring[h % 4])));
      double t0 = h * placement.size, t1 = t0 + length;
      EXPECT_EQ(cube.halfEdges[h]->SetParamExtents(&t0, &t1), S_OK);
    }
    return cube;
  }

  static std::vector<Loop*> LoopOrder(const ComPtr<IOVFace>& face) {
    std::vector<Loop*> order;
    for (Loop* loop : Internal<Face>(face)->Loops().Items()) order.push_back(loop);
    return order;
  }
};

Polygon Square(double x0, double y0, double size) {
  return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}
Polygon Reversed(Polygon p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// ---- The outer loop first -----------------------------------------------------

TEST_F(ReorientTest, TheLargestLoopComesFirstAndEveryOtherTurnsAgainstIt) {
  const Polygon outer = Square(0, 0, 4), hole = Square(1, 1, 1), hole2 = Square(2.5, 2.5, 1);
  struct Case {
    std::string name;
    std::vector<Polygon> loops;
    std::vector<int> order;  // the loops as listed afterwards, by their place when built
  };
  const std::vector<Case> cases = {
      {"outer first, hole turning the same way", {outer, hole}, {0, 1}},
      {"outer listed second, hole turning the same way", {hole, outer}, {1, 0}},
      {"hole already turning against the outer loop", {Reversed(hole), outer}, {1, 0}},
      {"clockwise outer loop", {hole, Reversed(outer)}, {1, 0}},
      // An exchange of places, not a rotation: the former first takes the outer loop's place.
      {"outer listed last", {hole, Reversed(hole2), outer}, {2, 1, 0}},
      {"equal areas: the earlier stays first", {Square(0, 0, 1), Square(2, 0, 1)}, {0, 1}},
  };
  for (const Case& c : cases) {
    UseFakeFaceter();
    const BuiltFace built = PlanarFace(c.loops);
    const double firstTurn = TurnOf(built.loops[c.order[0]]);
    const auto solid = SolidOf({built.face.get()});
    ASSERT_EQ(solid->Reorientate(), S_OK) << c.name;

    std::vector<Loop*> expected;
    for (int i : c.order) expected.push_back(Internal<Loop>(built.loops[i]));
    EXPECT_EQ(LoopOrder(built.face), expected) << c.name;
    EXPECT_EQ(TurnOf(built.loops[c.order[0]]), firstTurn) << c.name << ": the first loop is left as it was";
    for (std::size_t i = 1; i < c.order.size(); ++i)
      EXPECT_LT(TurnOf(built.loops[c.order[i]]) * firstTurn, 0.0) << c.name << ", loop " << c.order[i];
  }
}

// ---- Agreement across shared edges --------------------------------------------

// Two unit squares side by side sharing the edge x = 1. The first face's
// half-edge along it runs up; agreeing, the second's runs down.
TEST_F(ReorientTest, AFaceRunningAlongASharedEdgeTheSameWayAsItsNeighbourIsTurnedOver) {
  struct Case {
    std::string name;
    LONG secondSense;
    bool turned;
  };
  for (const Case& c : std::vector<Case>{{"opposite senses agree", -1, false}, {"same senses", 1, true}}) {
    UseFakeFaceter();
    const BuiltFace left = PlanarFace({Square(0, 0, 1)});
    const BuiltFace right = PlanarFace({Square(1, 0, 1)});
    Mate(left.halfEdges[0][1], 1, right.halfEdges[0][3], c.secondSense);
    const auto solid = SolidOf({left.face.get(), right.face.get()});
    ASSERT_EQ(solid->Reorientate(), S_OK) << c.name;

    EXPECT_EQ(SenseOf(left.face), 1) << c.name << ": the first face is never turned";
    EXPECT_EQ(SenseOf(right.face), c.turned ? -1 : 1) << c.name;
    EXPECT_EQ(SenseOf(right.halfEdges[0][3]), -1) << c.name;
    EXPECT_EQ(SenseOf(right.halfEdges[0][0]), c.turned ? -1 : 1) << c.name;
  }
}

// A reaches B and C; B and C both reach D. A, B and C agree with their
// neighbours, but C and D run the same way along their edge. Depth first,
// D is met from B before C is visited, so C is the one turned over; breadth
// first would have turned D.
TEST_F(ReorientTest, ThePropagationGoesDepthFirst) {
  UseFakeFaceter();
  const BuiltFace a = PlanarFace({Square(0, 0, 1)});
  const BuiltFace b = BareFace(2), c = BareFace(2), d = BareFace(2);
  Mate(a.halfEdges[0][0], 1, b.halfEdges[0][0], -1);
  Mate(a.halfEdges[0][1], 1, c.halfEdges[0][0], -1);
  Mate(b.halfEdges[0][1], 1, d.halfEdges[0][0], -1);
  Mate(c.halfEdges[0][1], 1, d.halfEdges[0][1], 1);
  const auto solid = SolidOf({a.face.get()});
  ASSERT_EQ(solid->Reorientate(), S_OK);
  EXPECT_EQ(SenseOf(b.face), 1);
  EXPECT_EQ(SenseOf(c.face), -1);
  EXPECT_EQ(SenseOf(d.face), 1);
}

// A chain of faces far longer than a call stack can recurse through: every
// face runs the same way as the one before, so every other face turns.
TEST_F(ReorientTest, AShellTooDeepToRecurseThroughIsPropagated) {
  constexpr int kChain = 30000;
  UseFakeFaceter();
  const BuiltFace start = PlanarFace({Square(0, 0, 1)});
  std::vector<BuiltFace> chain;
  chain.reserve(kChain);
  const ComPtr<IOVHEdge>* previous = &start.halfEdges[0][1];
  for (int i = 0; i < kChain; ++i) {
    const BuiltFace& face = chain.emplace_back(BareFace(2));
    Mate(*previous, 1, face.halfEdges[0][0], 1);
    previous = &face.halfEdges[0][1];
  }
  const auto solid = SolidOf({start.face.get()});
  ASSERT_EQ(solid->Reorientate(), S_OK);
  for (int i = 0; i < kChain; ++i) {
    ASSERT_EQ(SenseOf(chain[i].face), i % 2 == 0 ? -1 : 1) << "face " << i;
    const ComPtr<IOVHEdge>& before = i == 0 ? start.halfEdges[0][1] : chain[i - 1].halfEdges[0][1];
    ASSERT_NE(SenseOf(chain[i].halfEdges[0][0]), SenseOf(before)) << "face " << i;
  }
}

// ---- The ray's parity -----------------------------------------------------------

// One face of the plane z = 0 without loops, whose mesh the stand-in hands
// out: triangle 0 is the start, (0,0,0) (0,1,0) (1,0,0), wound so that its
// normal, -z, opposes the face's. The ray leaves its centroid (1/3, 1/3, 0)
// along +z, and an odd count turns the face over.
TEST_F(ReorientTest, TheRayCountsEachPlaceItMeetsTheMeshOnceWithinItsRange) {
  const Triangle start = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}};
  const Triangle startTurned = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  auto across = [](double z, double dx = 0.0) {  // covers the ray's line
    return Triangle{{{-1 + dx, -1, z}, {3 + dx, -1, z}, {-1 + dx, 3, z}}};
  };
  auto lifted = [](Triangle t, double dz) {
    for (GeoVector3& p : t) p.z += dz;
    return t;
  };
  struct Case {
    std::string name;
    std::vector<Triangle> mesh;
    LONG sense;
  };
  const std::vector<Case> cases = {
      {"the start triangle alone is met at t = 0", {start}, -1},
      {"and once above", {start, across(1)}, 1},
      {"and above through the edge two triangles share",
       {start, {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}}, {{{0, 0, 1}, {1, 1, 1}, {0, 1, 1}}}},
       1},
      // Hits 1e-8 apart or more are told apart, as the far side of a plate
      // 1e-4 of a part of a centimetre thick is from the near one.
      {"and twice above, less than 1e-8 apart", {start, across(1), across(1 + 5e-9)}, 1},
      {"and twice above, 2e-8 apart", {start, across(1), across(1 + 2e-8)}, -1},
      {"and twice above, 5e-7 apart", {start, across(1), across(1 + 5e-7)}, -1},
      {"and below, behind the ray's start", {start, across(-1)}, -1},
      {"and below, 5e-7 behind the ray's start", {start, across(-5e-7)}, -1},
      {"and across the start, less than 1e-8 from it", {start, across(5e-9)}, -1},
      {"and above the start, 5e-7 from it", {start, across(5e-7)}, 1},
      {"and above, beyond the ray's length", {start, across(20000)}, -1},
      {"and above, beside the ray", {start, across(1, 5)}, -1},
      {"and a triangle without area above", {start, {{{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}}}, -1},
      // The faceter's own extent is empty; a face test on it would depend on
      // where the world origin lies, behind this ray, and skip every face.
      {"the start triangle alone, the world origin behind the ray", {lifted(start, 5)}, -1},
      // The start triangle winds with the face's normal: the face's sense is
      // turned first, and the ray runs down.
      {"the start winding with the face", {startTurned, across(1), across(-1)}, -1},
      {"the start winding against the face", {start, across(1), across(-1)}, 1},
      {"no triangle: no ray is cast", {}, 1},
      // Two corners at one point (a cone's apex at two (u, v)): the first
      // triangle with a plane starts the ray.
      {"the start triangle after one pinched to a segment", {{{{5, 5, 0}, {6, 5, 0}, {6, 5, 0}}}, start}, -1},
      // Slivers of a face narrower than the coordinate tolerance, their first
      // side that short and the others long: each has a plane, starts a ray
      // or is met by one.
      {"a sliver start alone", {{{{0, -4.5e-7, 0}, {0, 4.5e-7, 0}, {0.1, 0, 0}}}}, -1},
      {"and above, a sliver", {start, {{{0.3, 1.0 / 3 - 4.5e-7, 1}, {0.3, 1.0 / 3 + 4.5e-7, 1}, {0.4, 1.0 / 3, 1}}}}, 1},
  };
  for (const Case& c : cases) {
    FakeMesh mesh;
    for (const Triangle& t : c.mesh) {
      const auto first = static_cast<USHORT>(mesh.vertices.size());
      for (const GeoVector3& p : t) mesh.vertices.push_back({{p.x, p.y, p.z}, {p.x, p.y}, {0, 0, 1}});
      mesh.triangles.push_back({first, USHORT(first + 1), USHORT(first + 2)});
    }
    UseFakeFaceter(mesh);
    auto face = Make<IOVFace>(CLSID_OVFace);
    EXPECT_EQ(face->SetGeometry(GroundPlane().get()), S_OK);
    const auto solid = SolidOf({face.get()});
    ASSERT_EQ(solid->Reorientate(), S_OK) << c.name;
    EXPECT_EQ(SenseOf(face), c.sense) << c.name;
    EXPECT_EQ(ov::testing::FakeFaceterLog().alive, 0) << c.name;
  }
}

// ---- Whole cubes ------------------------------------------------------------------

// What reorientation may change: the faces' senses, the half-edges' senses
// and the direction of each ring (the index of its first half-edge's next).
struct CubeState {
  std::vector<LONG> faceSenses, halfEdgeSenses;
  std::vector<int> nextOfFirst;
  bool operator==(const CubeState&) const = default;
};

CubeState StateOf(const Cube& cube) {
  CubeState state;
  for (const auto& face : cube.faces) state.faceSenses.push_back(EntityOf<Face>(face.get())->Sense());
  for (const auto& h : cube.halfEdges) state.halfEdgeSenses.push_back(EntityOf<HalfEdge>(h.get())->Sense());
  for (const auto& loop : cube.loops) {
    const HalfEdge* next = EntityOf<Loop>(loop.get())->First()->Next();
    for (int i = 0; i < 24; ++i)
      if (EntityOf<HalfEdge>(cube.halfEdges[i].get()) == next) state.nextOfFirst.push_back(i);
  }
  return state;
}

// Every start leads to one state, which a second call leaves alone. The ray
// from a face's centroid along its normal meets that face at t = 0, so a
// normal out of the cube counts one and turns the shell; the faces settle
// with their normals into the cube, each loop counter-clockwise about its
// face's normal and each edge run both ways.
TEST_F(ReorientTest, EveryStartOfACubeSettlesInOneOrientation) {
  UseFaceterServer();
  struct Case {
    std::string name;
    std::function<void(Cube&)> prepare;
  };
  const std::vector<Case> cases = {
      {"settled", [](Cube&) {}},
      {"as built: every face turned over, normals out of the cube",
       [](Cube& cube) { EXPECT_EQ(cube.solid->Negate(), S_OK); }},
      {"one face turned over", [](Cube& cube) { EntityOf<Face>(cube.faces[3].get())->NegateFace(); }},
      {"the first face turned over", [](Cube& cube) { EntityOf<Face>(cube.faces[0].get())->NegateFace(); }},
      {"one face's sense alone flipped", [](Cube& cube) { EXPECT_EQ(cube.faces[2]->SetSense(1), S_OK); }},
  };
  // Settled: the cube as built, every face turned over.
  auto settledCube = [] {
    Cube cube = BuildCube(RealCube());
    EXPECT_EQ(cube.solid->Negate(), S_OK);
    return cube;
  };

  const Cube settled = settledCube();
  const CubeState expected = StateOf(settled);
  for (int f = 0; f < 6; ++f) {
    const auto surface = As<DMSurfaceEval>(ComPtr<IUnknown>(settled.faces[f].get()));
    double uv[2] = {0.5, 0.5}, n[3], centre[3];
    ASSERT_EQ(surface->GetNormals(1, uv, n), S_OK);
    ASSERT_EQ(surface->ParamsToPoints(1, uv, centre), S_OK);
    const GeoVector3 outward = Sub3({centre[0], centre[1], centre[2]}, {0.5, 0.5, 0.5});
    EXPECT_LT(Dot3({n[0], n[1], n[2]}, outward), 0.0) << "face " << f;
    // Each plane's (u, v) frame turns about its surface normal.
    EXPECT_GT(TurnOf(settled.loops[f]) * EntityOf<Face>(settled.faces[f].get())->Sense(), 0.0) << "face " << f;
  }
  EXPECT_TRUE(ov::testing::IsClosedShell(ov::testing::InspectSolid(settled.solid.get())));

  for (const Case& c : cases) {
    Cube cube = settledCube();
    c.prepare(cube);
    ASSERT_EQ(cube.solid->Reorientate(), S_OK) << c.name;
    EXPECT_EQ(StateOf(cube), expected) << c.name;
  }
}

// A cube whose faces are not joined along their edges (an import that was
// not sewn) with faces turned over: a face turned against the others is not
// turned back by the propagation, which has no mates to follow, so each face
// is turned by a ray of its own and every face settles with its normal into
// the cube and its loop counter-clockwise about it. Faces that agree settle
// as the joined cube does, turned as a whole.
TEST_F(ReorientTest, EveryFaceOfACubeNotJoinedAlongItsEdgesSettlesInward) {
  UseFaceterServer();
  struct Case {
    std::string name;
    std::vector<int> turned;  // faces turned over before the call
  };
  const std::vector<Case> cases = {
      {"none turned", {}},
      {"all turned", {0, 1, 2, 3, 4, 5}},
      {"the first turned", {0}},
      {"the last turned", {5}},
      {"all but the first turned", {1, 2, 3, 4, 5}},
      {"every other turned", {0, 2, 4}},
      {"half turned, the first not", {1, 3, 4}},
  };
  for (const bool settledFirst : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (settledFirst ? ", from the settled cube" : ", from the cube as built"));
      Cube cube = BuildRealCube({});
      if (settledFirst) {
        EXPECT_EQ(cube.solid->Negate(), S_OK);
      }
      for (const auto& h : cube.halfEdges) {
        ASSERT_EQ(h->SetMate(nullptr), S_OK);
      }
      for (int f : c.turned) EntityOf<Face>(cube.faces[f].get())->NegateFace();
      ASSERT_EQ(cube.solid->Reorientate(), S_OK);
      for (int f = 0; f < 6; ++f) {
        const auto surface = As<DMSurfaceEval>(ComPtr<IUnknown>(cube.faces[f].get()));
        double uv[2] = {0.5, 0.5}, n[3], centre[3];
        ASSERT_EQ(surface->GetNormals(1, uv, n), S_OK);
        ASSERT_EQ(surface->ParamsToPoints(1, uv, centre), S_OK);
        const GeoVector3 outward = Sub3({centre[0], centre[1], centre[2]}, {0.5, 0.5, 0.5});
        EXPECT_LT(Dot3({n[0], n[1], n[2]}, outward), 0.0) << "face " << f;
        EXPECT_GT(TurnOf(cube.loops[f]) * EntityOf<Face>(cube.faces[f].get())->Sense(), 0.0) << "face " << f;
      }
    }
  }
}

// A plate 8e-5 of its width thick, its faces not joined along their edges:
// its narrow faces' triangles are as thin as the plate, and have a plane
// like any other, so each narrow face is turned by a ray of its own, and so
// is each wide face, its ray meeting the plate's far side 0.8 um away, far
// more than two hits are told apart.
TEST_F(ReorientTest, EveryFaceOfAThinPlateNotJoinedAlongItsEdgesSettlesInward) {
  UseFaceterServer();
  struct Case {
    std::string name;
    std::vector<int> turned;  // faces turned over before the call
  };
  const std::vector<Case> cases = {
      {"none turned", {}},
      {"all turned", {0, 1, 2, 3, 4, 5}},
      {"one narrow face turned", {3}},
      {"two narrow faces turned", {4, 5}},
      {"the wide faces and the first narrow one turned", {0, 1, 2}},
  };
  // 1 cm square and 0.8 micrometres thick, out of the axes' planes.
  const Placement plate{{0.02, -0.01, 0.005}, {0, 0, 1}, 0.0, 0.01, {1, 1, 8e-5}};
  GeoVector3 middle{};
  for (int v = 0; v < 8; ++v) middle = Add3(middle, Scale3(CornerOf(plate, v), 1.0 / 8));
  for (const bool settledFirst : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (settledFirst ? ", from the settled plate" : ", from the plate as built"));
      Cube cube = BuildRealCube(plate);
      if (settledFirst) {
        EXPECT_EQ(cube.solid->Negate(), S_OK);
      }
      for (const auto& h : cube.halfEdges) {
        ASSERT_EQ(h->SetMate(nullptr), S_OK);
      }
      for (int f : c.turned) EntityOf<Face>(cube.faces[f].get())->NegateFace();
      ASSERT_EQ(cube.solid->Reorientate(), S_OK);
      for (int f = 0; f < 6; ++f) {
        const auto surface = As<DMSurfaceEval>(ComPtr<IUnknown>(cube.faces[f].get()));
        const auto& ring = kCubeFaces[f].vertices;
        const GeoVector3 centre = Scale3(Add3(CornerOf(plate, ring[0]), CornerOf(plate, ring[2])), 0.5);
        double uv[2] = {0.5, 0.5}, n[3];  // a plane's normal is the same all over
        ASSERT_EQ(surface->GetNormals(1, uv, n), S_OK);
        EXPECT_LT(Dot3({n[0], n[1], n[2]}, Sub3(centre, middle)), 0.0) << "face " << f;
        EXPECT_GT(TurnOf(cube.loops[f]) * EntityOf<Face>(cube.faces[f].get())->Sense(), 0.0) << "face " << f;
      }
    }
  }
}

// Faces turned over, or only their senses flipped, at random, on cubes far
// from the world origin and turned out of the axes: through the faceter
// server itself, every start settles in the state of the cube at the origin,
// and the shell stays closed.
TEST_F(ReorientTest, ACubeSettlesTheSameWayWhereverItIsAndHoweverItsFacesWereTurned) {
  UseFaceterServer();
  const auto settledAt = [](const Placement& placement) {
    Cube cube = BuildRealCube(placement);
    EXPECT_EQ(cube.solid->Negate(), S_OK);
    return cube;
  };
  const CubeState expected = StateOf(settledAt({}));
  struct Case {
    std::string name;
    Placement placement;
  };
  const std::vector<Case> cases = {
      {"at the origin", {}},
      {"moved 1e4 and more", {{1e4, -2e4, 3e4}}},
      {"moved 1e5 along each axis", {{1e5, 1e5, 1e5}}},
      {"turned about a slanted axis and moved", {{-5e3, 2e4, 7}, {1, 2, 3}, 0.7}},
      {"turned about another axis, far out", {{3e4, 3e4, -3e4}, {0, 1, 1}, 2.1}},
      // A part's own size sets the lengths of the passes: a micrometre
      // cube's hits, corners and loop areas are far below the lengths that
      // suit a part of ordinary size, and a 10 km cube is longer than the
      // ray they suit.
      {"a micrometre cube", {{}, {0, 0, 1}, 0.0, 1e-6}},
      {"a 10 micrometre cube, turned and moved", {{2e-5, -1e-5, 3e-5}, {1, 2, 3}, 0.7, 1e-5}},
      {"a 10 km cube", {{}, {0, 0, 1}, 0.0, 1e4}},
      {"a 10 km cube, turned and moved", {{-5e3, 2e4, 7}, {0, 1, 1}, 2.1, 1e4}},
  };
  std::mt19937 random(20240611);
  for (const Case& c : cases) {
    for (int trial = 0; trial < 8; ++trial) {
      SCOPED_TRACE(c.name + ", trial " + std::to_string(trial));
      Cube cube = settledAt(c.placement);
      std::string turned;
      for (int f = 0; f < 6; ++f) {
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
          case 1:
            EntityOf<Face>(cube.faces[f].get())->NegateFace();
            turned += " face " + std::to_string(f) + " turned over;";
            break;
          case 2:
            EXPECT_EQ(cube.faces[f]->SetSense(-EntityOf<Face>(cube.faces[f].get())->Sense()), S_OK);
            turned += " face " + std::to_string(f) + " sense flipped;";
            break;
          default:
            break;
        }
      }
      ASSERT_EQ(cube.solid->Reorientate(), S_OK) << turned;
      EXPECT_EQ(StateOf(cube), expected) << turned;
      EXPECT_TRUE(ov::testing::IsClosedShell(ov::testing::InspectSolid(cube.solid.get()))) << turned;
    }
  }
}

// A face that cannot tell its outside keeps its sense, and casts no ray: a
// loop that encloses nothing says neither which way it turns nor which way
// its triangles face, and a mesh without a triangle that has a plane has no
// normal. With no face to cast the ray, the shell stays as built.
TEST_F(ReorientTest, AFaceThatCannotTellItsOutsideIsLeftAsBuilt) {
  const Triangle start = {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}};  // winds against the face
  const Triangle flat = {{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}};
  const Triangle pinched = {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}};
  const Triangle above = {{{-1, -1, 1}, {3, -1, 1}, {-1, 3, 1}}};
  struct Case {
    std::string name;
    std::vector<Polygon> loops;
    std::vector<Triangle> mesh;
  };
  const std::vector<Case> cases = {
      {"a loop out and back along a line", {{{0, 0}, {1, 0}}}, {start, above}},
      {"a loop that is a point", {{{0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}}}, {start, above}},
      {"no triangle with a plane", {Square(0, 0, 1)}, {flat, pinched}},
  };
  for (const Case& c : cases) {
    FakeMesh mesh;
    for (const Triangle& t : c.mesh) {
      const auto first = static_cast<USHORT>(mesh.vertices.size());
      for (const GeoVector3& p : t) mesh.vertices.push_back({{p.x, p.y, p.z}, {p.x, p.y}, {0, 0, 1}});
      mesh.triangles.push_back({first, USHORT(first + 1), USHORT(first + 2)});
    }
    UseFakeFaceter(mesh);
    const BuiltFace built = PlanarFace(c.loops);
    std::vector<LONG> before;
    for (const auto& h : built.halfEdges[0]) before.push_back(SenseOf(h));
    const auto solid = SolidOf({built.face.get()});
    ASSERT_EQ(solid->Reorientate(), S_OK) << c.name;
    EXPECT_EQ(SenseOf(built.face), 1) << c.name;
    std::vector<LONG> after;
    for (const auto& h : built.halfEdges[0]) after.push_back(SenseOf(h));
    EXPECT_EQ(after, before) << c.name;
  }
}

// ---- Failures ------------------------------------------------------------------------

TEST_F(ReorientTest, ASolidWithoutAShellOrFacesIsUnexpected) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  EXPECT_EQ(solid->Reorientate(), E_UNEXPECTED);
  EXPECT_EQ(SolidOf({})->Reorientate(), E_UNEXPECTED);
}

TEST_F(ReorientTest, AFailingCallEndsTheCallWithItsResult) {
  struct Case {
    std::string name;
    std::function<void()> faceter;
    HRESULT expected;
  };
  FakeMesh failingTriangulation, failingCount;
  failingTriangulation.triangulateResult = HRESULT(0x80041234);
  failingCount.triangleCountResult = E_OUTOFMEMORY;
  const std::vector<Case> cases = {
      {"no faceter class", [] {}, REGDB_E_CLASSNOTREG},
      {"the faceter fails to triangulate", [&] { UseFakeFaceter(failingTriangulation); }, HRESULT(0x80041234)},
      {"the faceter fails to count", [&] { UseFakeFaceter(failingCount); }, E_OUTOFMEMORY},
  };
  for (const Case& c : cases) {
    c.faceter();
    const BuiltFace built = PlanarFace({Square(0, 0, 1)});
    EXPECT_EQ(SolidOf({built.face.get()})->Reorientate(), c.expected) << c.name;
    EXPECT_EQ(ov::testing::FakeFaceterLog().alive, 0) << c.name;
  }
}

}  // namespace
}  // namespace ov::topology::testing
