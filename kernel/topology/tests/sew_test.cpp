// Sewing against the real geometry server: which half-edges become mates,
// which edge the later one ends on and which way it then runs, for curves
// that coincide, nearly coincide, or meet only at their ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "edge.h"
#include "geometry_server_test.h"
#include "half_edge.h"
#include "kernel/geometry_interfaces.h"
#include "testing/solid_checker.h"
#include "vertex.h"

namespace ov::topology::testing {
namespace {

using Vec3 = std::array<double, 3>;
constexpr double kPi = std::numbers::pi;

// One half-edge of a face's ring: its edge and its sense along it.
struct Side {
  ComPtr<IOVEdge> edge;
  LONG sense = 1;
};

// A solid whose first shell has one face per ring, each with a single loop.
struct Sheet {
  ComPtr<IOVSolid> solid;
  std::vector<std::vector<ComPtr<IOVHEdge>>> rings;  // per face, in ring order
};

enum class Outcome { Apart, Direct, Reversed };

class SewTest : public GeometryServerTest {
 protected:
  static ComPtr<IOVEdge> EdgeOn(const ComPtr<IUnknown>& curve, double first, double last) {
    auto edge = Make<IOVEdge>(CLSID_OVEdge);
    EXPECT_EQ(edge->SetGeometry(As<DMCurve3Eval>(curve).get()), S_OK);
    EXPECT_EQ(edge->SetParamExtents(&first, &last), S_OK);
    return edge;
  }

  // The straight edge from p to q, over the line's arc-length parameter.
  static ComPtr<IOVEdge> Line(Vec3 p, Vec3 q) {
    auto line = Create<IOVGeoLine3>(CLSID_OVGeoLine3);
    Vec3 d{q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    EXPECT_EQ(line->SetLineData(p.data(), d.data()), S_OK);
    return EdgeOn(As<IUnknown>(ComPtr<IUnknown>(line.get())), 0.0, std::hypot(d[0], d[1], d[2]));
  }

  // Angles [first, last] of the unit circle about the origin in the plane
  // z = 0, measured from x about axis.
  static ComPtr<IOVEdge> Arc(Vec3 axis, Vec3 x, double first, double last) {
    auto circle = Create<IOVGeoCircle3>(CLSID_OVGeoCircle3);
    Vec3 centre{0, 0, 0};
    EXPECT_EQ(circle->SetCircleData2(centre.data(), axis.data(), x.data(), 1.0), S_OK);
    return EdgeOn(As<IUnknown>(ComPtr<IUnknown>(circle.get())), first, last);
  }

  // Vertex i at parameter i.
  static ComPtr<IOVEdge> Polyline(std::vector<double> points) {
    auto polyline = Create<IOVGeoPolyline3>(CLSID_OVGeoPolyline3);
    const auto count = static_cast<ULONG>(points.size() / 3);
    double plane[3] = {0, 0, 1};
    EXPECT_EQ(polyline->SetPolylineData(count, points.data(), 0, 0, plane), S_OK);
    return EdgeOn(As<IUnknown>(ComPtr<IUnknown>(polyline.get())), 0.0, count - 1.0);
  }

  // An edge whose curve answers E_NOTIMPL to every evaluation.
  static ComPtr<IOVEdge> Unevaluable() {
    return EdgeOn(ComPtr<IUnknown>(ComObject<FakeCurve3>::Create()->Identity()), 0.0, 1.0);
  }

  // Each edge is owned by the first half-edge made on it. An open ring lacks
  // the link from its last half-edge back to its first.
  static Sheet BuildSheet(const std::vector<std::vector<Side>>& rings, bool closed = true) {
    Sheet sheet{Make<IOVSolid>(CLSID_OVSolid), {}};
    auto shell = Make<IOVShell>(CLSID_OVShell);
    EXPECT_EQ(sheet.solid->AddSubTopo(shell.get()), S_OK);
    std::set<IOVEdge*> owned;
    for (const auto& sides : rings) {
      auto face = Make<IOVFace>(CLSID_OVFace);
      auto loop = Make<IOVLoop>(CLSID_OVLoop);
      EXPECT_EQ(shell->AddSubTopo(face.get()), S_OK);
      EXPECT_EQ(face->AddSubTopo(loop.get()), S_OK);
      auto& ring = sheet.rings.emplace_back();
      for (const Side& side : sides) {
        auto h = ring.emplace_back(Make<IOVHEdge>(CLSID_OVHEdge));
        EXPECT_EQ(h->SetSense(side.sense), S_OK);
        if (!side.edge) continue;
        EXPECT_EQ(h->SetEdge(side.edge.get()), S_OK);
        if (owned.insert(side.edge.get()).second) {
          EXPECT_EQ(side.edge->SetOwner(h.get()), S_OK);
        }
      }
      // The loop's first half-edge is the one added last.
      for (auto h = ring.rbegin(); h != ring.rend(); ++h) EXPECT_EQ(loop->AddSubTopo(h->get()), S_OK);
      for (std::size_t k = 0; k + 1 < ring.size(); ++k) EXPECT_EQ(ring[k]->ChainBefore(ring[k + 1].get()), S_OK);
      if (closed) {
        EXPECT_EQ(ring.back()->ChainBefore(ring.front().get()), S_OK);
      }
    }
    return sheet;
  }

  // One face per polygon, each with vertices and straight edges of its own
  // (sense +1, from each corner to the next), on a surface of its own.
  static Sheet SeparateFaces(const std::vector<std::vector<Vec3>>& polygons) {
    std::vector<std::vector<Side>> rings;
    for (const auto& corners : polygons) {
      std::vector<ComPtr<IOVVertex>> v;
      for (const Vec3& p : corners) {
        v.push_back(Make<IOVVertex>(CLSID_OVVertex));
        auto point = Query<IOVDMPoint>(ComObject<FakePoint>::Create(p[0], p[1], p[2]));
        EXPECT_EQ(v.back()->SetGeometry(point.get()), S_OK);
      }
      auto& ring = rings.emplace_back();
      for (std::size_t k = 0; k < corners.size(); ++k) {
        const std::size_t next = (k + 1) % corners.size();
        auto edge = Line(corners[k], corners[next]);
        EXPECT_EQ(edge->SetStartVertex(v[k].get()), S_OK);
        EXPECT_EQ(edge->SetEndVertex(v[next].get()), S_OK);
        EXPECT_EQ(v[k]->SetOwner(edge.get()), S_OK);
        ring.push_back({edge, 1});
      }
    }
    Sheet sheet = BuildSheet(rings);
    ComPtr<DMSolidTopology> topology;
    EXPECT_EQ(sheet.solid->QueryInterface(IID_DMSolidTopology, topology.PutVoid()), S_OK);
    ComPtr<DMFaceEnum> faces;
    EXPECT_EQ(topology->EnumFaces(faces.Put()), S_OK);
    for (const auto& face : Drain(faces)) {
      auto surface = Query<DMSurfaceEval>(ComObject<FakeSurface>::Create());
      EXPECT_EQ(As<IOVFace>(face)->SetGeometry(surface.get()), S_OK);
    }
    return sheet;
  }

  static HalfEdge* At(const Sheet& sheet, std::size_t face, std::size_t k) {
    return Internal<HalfEdge>(sheet.rings[face][k]);
  }

  // b's state after sewing when a came first.
  static void ExpectOutcome(HalfEdge* a, HalfEdge* b, IOVEdge* edgeA, IOVEdge* edgeB, LONG senseB, Outcome outcome) {
    if (outcome == Outcome::Apart) {
      EXPECT_EQ(a->Mate(), nullptr);
      EXPECT_EQ(b->Mate(), nullptr);
      EXPECT_EQ(b->EdgeOf(), Internal<Edge>(edgeB));
      EXPECT_EQ(b->Sense(), senseB);
      return;
    }
    EXPECT_EQ(a->Mate(), b);
    EXPECT_EQ(b->Mate(), a);
    EXPECT_EQ(a->EdgeOf(), Internal<Edge>(edgeA));
    EXPECT_EQ(b->EdgeOf(), Internal<Edge>(edgeA)) << "the later half-edge moves onto the earlier one's edge";
    EXPECT_EQ(b->Sense(), outcome == Outcome::Reversed ? -senseB : senseB);
  }
};

// The shared edge's curve cannot be evaluated, so any evaluation would fail the call.
TEST_F(SewTest, HalfEdgesOnOneEdgeObjectBecomeMatesWithoutEvaluation) {
  auto shared = Unevaluable();
  const Sheet sheet = BuildSheet({{{shared, 1}}, {{shared, -1}}});
  ASSERT_EQ(sheet.solid->Sew(), S_OK);
  EXPECT_EQ(At(sheet, 0, 0)->Mate(), At(sheet, 1, 0));
  EXPECT_EQ(At(sheet, 1, 0)->Mate(), At(sheet, 0, 0));
  for (std::size_t f : {0, 1}) EXPECT_EQ(At(sheet, f, 0)->EdgeOf(), Internal<Edge>(shared));
  EXPECT_EQ(At(sheet, 0, 0)->Sense(), 1);
  EXPECT_EQ(At(sheet, 1, 0)->Sense(), -1);
}

// Two triangles that meet along v0-v1, each built with its own edges; both
// edges there hold v0 and v1, which the second triangle's edge owns. The
// second triangle runs from v1 to v0 along its own edge either way round.
TEST_F(SewTest, TrianglesWithCoincidentEdgesShareTheFirstOnesEdgeAndKeepTheirDirection) {
  struct Case {
    const char* name;
    bool sameWay;  // the second triangle's shared edge runs from v0 to v1 like the first's
    Outcome outcome;
  };
  const Case cases[] = {
      {"edges running opposite ways: reversed, the sense changes sign", false, Outcome::Reversed},
      {"edges running the same way: direct, the sense stays", true, Outcome::Direct},
  };
  const Vec3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0}, p3{0, -1, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<ComPtr<IOVVertex>, 4> v;
    for (auto& vertex : v) vertex = Make<IOVVertex>(CLSID_OVVertex);
    const auto edge = [&](Vec3 p, Vec3 q, int from, int to) {
      auto e = Line(p, q);
      EXPECT_EQ(e->SetStartVertex(v[from].get()), S_OK);
      EXPECT_EQ(e->SetEndVertex(v[to].get()), S_OK);
      return e;
    };
    auto a01 = edge(p0, p1, 0, 1), a12 = edge(p1, p2, 1, 2), a20 = edge(p2, p0, 2, 0);
    auto b = c.sameWay ? edge(p0, p1, 0, 1) : edge(p1, p0, 1, 0);
    auto b03 = edge(p0, p3, 0, 3), b31 = edge(p3, p1, 3, 1);
    const LONG senseB = c.sameWay ? -1 : 1;
    for (int i : {0, 1}) EXPECT_EQ(v[i]->SetOwner(b.get()), S_OK);
    EXPECT_EQ(v[2]->SetOwner(a12.get()), S_OK);
    const Sheet sheet = BuildSheet({{{a01}, {a12}, {a20}}, {{b, senseB}, {b03}, {b31}}});

    ASSERT_EQ(sheet.solid->Sew(), S_OK);

    HalfEdge* hb = At(sheet, 1, 0);
    ExpectOutcome(At(sheet, 0, 0), hb, a01.get(), b.get(), senseB, c.outcome);
    EXPECT_EQ(hb->StartVertex(), Internal<Vertex>(v[1]));
    EXPECT_EQ(hb->EndVertex(), Internal<Vertex>(v[0]));
    for (int i : {0, 1}) EXPECT_EQ(Internal<Vertex>(v[i])->Owner(), Internal<Edge>(a01)) << "vertex " << i;
    EXPECT_EQ(Internal<Vertex>(v[2])->Owner(), Internal<Edge>(a12));
    for (std::size_t k : {1, 2})
      for (std::size_t f : {0, 1}) EXPECT_EQ(At(sheet, f, k)->Mate(), nullptr) << "face " << f << " side " << k;
  }
}

// Edge a on the first face, edge b on the second. The spike runs along the
// segment from (0, 0, 0) to (1, 0, 0) but turns up to (0.5, 0.5, 0) and back
// at mid-range, so the segment's middle lies on the spike and not the other
// way round.
TEST_F(SewTest, CurvesPairWhenTheirEndsAndMiddlesLieWithinTheTolerance) {
  using EdgeMaker = ComPtr<IOVEdge> (*)();
  struct Case {
    const char* name;
    EdgeMaker a;
    EdgeMaker b;
    Outcome outcome;
  };
  static const auto segment = [] { return Line({0, 0, 0}, {1, 0, 0}); };
  static const auto spike = [] { return Polyline({0, 0, 0, 0.5, 0, 0, 0.5, 0.5, 0, 0.5, 0, 0, 1, 0, 0}); };
  const Case cases[] = {
      {"ends 1e-4 apart match", segment, [] { return Line({0, 1e-4, 0}, {1, 1e-4, 0}); }, Outcome::Direct},
      {"ends 3e-4 apart do not", segment, [] { return Line({0, 3e-4, 0}, {1, 3e-4, 0}); }, Outcome::Apart},
      {"far ends 3e-4 apart do not", segment, [] { return Line({0, 0, 0}, {1, 3e-4, 0}); }, Outcome::Apart},
      {"a runs into b's start: reversed", segment, [] { return Line({1, 0, 0}, {0, 0, 0}); }, Outcome::Reversed},
      {"two arcs between the same points do not",
       [] { return Arc({0, 0, 1}, {1, 0, 0}, 0, kPi); },
       [] { return Arc({0, 0, 1}, {-1, 0, 0}, 0, kPi); }, Outcome::Apart},
      {"a's middle found on b by projection", segment, spike, Outcome::Direct},
      {"b, on the later face, does not look back for a", spike, segment, Outcome::Apart},
      // Closed curves tie at their ends; which way they run round is told
      // along them.
      {"closed curves running opposite ways: reversed",
       [] { return Polyline({0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0}); },
       [] { return Polyline({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}); }, Outcome::Reversed},
      {"closed curves running the same way: direct",
       [] { return Polyline({0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0}); },
       [] { return Polyline({0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0}); }, Outcome::Direct},
      {"whole circles running opposite ways: reversed", [] { return Arc({0, 0, 1}, {1, 0, 0}, 0, 2 * kPi); },
       [] { return Arc({0, 0, -1}, {1, 0, 0}, 0, 2 * kPi); }, Outcome::Reversed},
      {"whole circles running the same way: direct", [] { return Arc({0, 0, 1}, {1, 0, 0}, 0, 2 * kPi); },
       [] { return Arc({0, 0, 1}, {1, 0, 0}, 0, 2 * kPi); }, Outcome::Direct},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = c.a();
    auto b = c.b();
    const Sheet sheet = BuildSheet({{{a}}, {{b}}});
    ASSERT_EQ(sheet.solid->Sew(), S_OK);
    ExpectOutcome(At(sheet, 0, 0), At(sheet, 1, 0), a.get(), b.get(), 1, c.outcome);
  }
}

// A seam: the ring runs up one side of the seam and later back down the
// other, each along an edge of its own. Whether the ring is closed or open
// (its last half-edge without a next one), the walk takes in every half-edge.
TEST_F(SewTest, TwoHalfEdgesOfOneLoopPairAcrossASeam) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed ring" : "open ring");
    auto up = Line({0, 0, 0}, {0, 0, 1}), down = Line({0, 0, 1}, {0, 0, 0});
    auto c = Line({5, 0, 0}, {6, 0, 0}), d = Line({7, 0, 0}, {8, 0, 0});
    const Sheet sheet = BuildSheet({{{up}, {c}, {down}, {d}}}, closed);
    ASSERT_EQ(sheet.solid->Sew(), S_OK);
    ExpectOutcome(At(sheet, 0, 0), At(sheet, 0, 2), up.get(), down.get(), 1, Outcome::Reversed);
    EXPECT_EQ(At(sheet, 0, 1)->Mate(), nullptr);
    EXPECT_EQ(At(sheet, 0, 3)->Mate(), nullptr);
  }
}

// Two triangles along v0-v1, each with vertices of its own: the second's v0
// and v1 give way to the first's in every edge that used them, so the
// second's ring runs on through the shared corners and no vertex is left
// whose walk finds nothing.
TEST_F(SewTest, TheLaterFacesVerticesGiveWayToTheEarlierOnes) {
  for (bool sameWay : {false, true}) {
    SCOPED_TRACE(sameWay ? "edges running the same way" : "edges running opposite ways");
    const Vec3 p0{0, 0, 0}, p1{1, 0, 0};
    const Sheet sheet = SeparateFaces({{p0, p1, {0, 1, 0}}, sameWay ? std::vector<Vec3>{p0, {0.5, -1, 0}, p1}
                                                                    : std::vector<Vec3>{p1, p0, {0.5, -1, 0}}});
    ASSERT_EQ(sheet.solid->Sew(), S_OK);
    const auto report = ov::testing::InspectSolid(sheet.solid.get());
    EXPECT_TRUE(ov::testing::IsSoundShell(report));
    EXPECT_EQ(report.partnered, 2u);
    EXPECT_EQ(report.vertices, 4u);
    EXPECT_EQ(report.edges, 5u);
    EXPECT_EQ(report.EulerCharacteristic(), 1);
  }
}

// The faces of a unit cube taken apart, each with its own four vertices and
// edges, some far from the world origin: sewn, they close again.
// The tolerance follows the cube's size: a micrometre cube's corners all lie
// within the tolerance that suits a part of ordinary size, and would pair
// any side with any other.
TEST_F(SewTest, AnExplodedCubeSewsIntoTwelvePairs) {
  struct Case {
    Vec3 offset;
    double size;
  };
  for (const Case c : {Case{{0, 0, 0}, 1.0}, Case{{1e4, -2e4, 3e4}, 1.0}, Case{{0, 0, 0}, 1e-6},
                       Case{{3e-5, -1e-5, 2e-5}, 1e-5}, Case{{1e-3, 2e-3, 0}, 1e-4}, Case{{0, 0, 0}, 1e4}}) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " at " << c.offset[0]);
    std::vector<std::vector<Vec3>> quads;
    for (const CubeFace& face : kCubeFaces) {
      auto& quad = quads.emplace_back();
      for (int v : face.vertices)
        quad.push_back({c.offset[0] + c.size * (v & 1), c.offset[1] + c.size * (v >> 1 & 1),
                        c.offset[2] + c.size * (v >> 2 & 1)});
    }
    const Sheet sheet = SeparateFaces(quads);
    ASSERT_EQ(sheet.solid->Sew(), S_OK);
    const auto report = ov::testing::InspectSolid(sheet.solid.get());
    EXPECT_TRUE(ov::testing::IsClosedShell(report));
    EXPECT_EQ(report.partnered, 24u) << "twelve pairs";
    EXPECT_EQ(report.edges, 12u);
    EXPECT_EQ(report.vertices, 8u);
  }
}

// An n x n grid of unit quads, each on its own: every inner side pairs, so
// 2 n (n - 1) pairs, and the sheet is one disc whose 4 n outer sides stay open.
TEST_F(SewTest, AGridOfSeparateQuadsSewsCompletely) {
  for (std::size_t n : {1u, 2u, 7u}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<Vec3>> quads;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        const double x = double(i), y = double(j);
        quads.push_back({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
      }
    const Sheet sheet = SeparateFaces(quads);
    ASSERT_EQ(sheet.solid->Sew(), S_OK);
    const auto report = ov::testing::InspectSolid(sheet.solid.get());
    EXPECT_TRUE(ov::testing::IsSoundShell(report));
    EXPECT_EQ(report.partnered, 4 * n * (n - 1)) << "2 n (n - 1) pairs";
    EXPECT_EQ(report.unmated, 4 * n);
    EXPECT_EQ(report.vertices, (n + 1) * (n + 1));
    EXPECT_EQ(report.edges, 2 * n * (n + 1));
    EXPECT_EQ(report.EulerCharacteristic(), 1);
  }
}

// The pairs a plain forward walk finds: each unmated side, in face and ring
// order, takes the first unmated side from its own face on whose ends lie on
// its own within the tolerance, either way round. Straight sides whose ends
// match have matching middles too.
std::map<std::pair<std::size_t, std::size_t>, std::pair<std::size_t, std::size_t>> ReferencePairs(
    const std::vector<std::vector<Vec3>>& polygons) {
  constexpr double kTolerance = 0.2 * 0.001;
  struct Entry {
    std::size_t face, k;
    Vec3 p, q;
  };
  std::vector<Entry> sides;
  std::vector<std::size_t> faceStarts;
  for (std::size_t f = 0; f < polygons.size(); ++f) {
    faceStarts.push_back(sides.size());
    for (std::size_t k = 0; k < polygons[f].size(); ++k)
      sides.push_back({f, k, polygons[f][k], polygons[f][(k + 1) % polygons[f].size()]});
  }
  const auto distance = [](Vec3 u, Vec3 v) { return std::hypot(u[0] - v[0], u[1] - v[1], u[2] - v[2]); };
  std::vector<bool> mated(sides.size(), false);
  std::map<std::pair<std::size_t, std::size_t>, std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t a = 0; a < sides.size(); ++a) {
    if (mated[a]) continue;
    for (std::size_t b = faceStarts[sides[a].face]; b < sides.size(); ++b) {
      if (b == a || mated[b]) continue;
      const double d0 = distance(sides[a].p, sides[b].p), d1 = distance(sides[a].p, sides[b].q);
      const bool reversed = d1 < d0;
      if (!((reversed ? d1 : d0) < kTolerance)) continue;
      if (!(distance(sides[a].q, reversed ? sides[b].p : sides[b].q) < kTolerance)) continue;
      mated[a] = mated[b] = true;
      pairs[{sides[a].face, sides[a].k}] = {sides[b].face, sides[b].k};
      pairs[{sides[b].face, sides[b].k}] = {sides[a].face, sides[a].k};
      break;
    }
  }
  return pairs;
}

// A 12 x 12 grid in shuffled face order, the quads starting at different
// corners, some running clockwise (so that some pairs run the same way), some
// moved within the tolerance and a few laid twice: the same pairs as the plain
// walk, every inner side sewn.
TEST_F(SewTest, AShuffledGridPairsLikeAPlainForwardWalk) {
  constexpr std::size_t n = 12;
  std::vector<std::vector<Vec3>> quads;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      const double x = double(i), y = double(j);
      const std::size_t index = i * n + j;
      const double shift = index % 5 == 0 ? 4e-5 * std::cos(double(index)) : 0.0;
      std::vector<Vec3> quad;
      for (const auto& [u, v] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        quad.push_back({x + u + shift, y + v - shift, shift / 2});
      std::rotate(quad.begin(), quad.begin() + std::ptrdiff_t(index % 4), quad.end());
      if (index % 3 == 0) std::reverse(quad.begin(), quad.end());
      quads.push_back(quad);
    }
  // Quads laid again over others give sides more than one partner to choose from.
  for (std::size_t index : {0u, 13u, 70u, 71u, 143u}) quads.push_back(quads[index]);
  std::shuffle(quads.begin(), quads.end(), std::mt19937(20261214));
  const auto expected = ReferencePairs(quads);

  const Sheet sheet = SeparateFaces(quads);
  ASSERT_EQ(sheet.solid->Sew(), S_OK);
  for (std::size_t f = 0; f < quads.size(); ++f)
    for (std::size_t k = 0; k < 4; ++k) {
      const auto it = expected.find({f, k});
      HalfEdge* mate = it == expected.end() ? nullptr : At(sheet, it->second.first, it->second.second);
      EXPECT_EQ(At(sheet, f, k)->Mate(), mate) << "face " << f << " side " << k;
    }
  const auto report = ov::testing::InspectSolid(sheet.solid.get());
  EXPECT_EQ(report.partnered, expected.size());
  EXPECT_GT(report.partnered, 4 * n * (n - 1)) << "every inner side, and some over the laid-again quads";
}

// Two faces that meet along three sides, each also with a side that is the
// point a: a side that has shrunk to a point (where a face closes at a
// cone's apex) has no direction and runs along nothing, so it keeps no mate,
// while the real sides pair as ever.
TEST_F(SewTest, ASideThatIsAPointHasNoPartner) {
  const Vec3 o{0, 0, 0}, x{1, 0, 0}, a{0.3, 0.4, 1};
  const Sheet sheet = SeparateFaces({{o, x, a, a}, {x, o, a, a}});
  ASSERT_EQ(sheet.solid->Sew(), S_OK);
  const auto report = ov::testing::InspectSolid(sheet.solid.get());
  EXPECT_TRUE(ov::testing::IsSoundShell(report)) << report.Describe();
  EXPECT_EQ(report.partnered, 6u) << "three real pairs";
  EXPECT_EQ(At(sheet, 0, 2)->Mate(), nullptr);
  EXPECT_EQ(At(sheet, 1, 2)->Mate(), nullptr);
  EXPECT_EQ(At(sheet, 0, 0)->Mate(), At(sheet, 1, 0));
  EXPECT_EQ(At(sheet, 0, 1)->Mate(), At(sheet, 1, 3));
  EXPECT_EQ(At(sheet, 0, 3)->Mate(), At(sheet, 1, 1));
}

TEST_F(SewTest, AFailingEvaluationEndsSewingAndPairsMadeBeforeStay) {
  auto shared = Line({0, 0, 0}, {1, 0, 0});
  const Sheet sheet = BuildSheet({{{shared}}, {{shared, -1}, {Unevaluable()}, {Unevaluable()}}});
  EXPECT_EQ(sheet.solid->Sew(), E_NOTIMPL);
  EXPECT_EQ(At(sheet, 0, 0)->Mate(), At(sheet, 1, 0));
  EXPECT_EQ(At(sheet, 1, 1)->Mate(), nullptr);
  EXPECT_EQ(At(sheet, 1, 2)->Mate(), nullptr);
}

TEST_F(SewTest, ASolidWithoutAShellIsUnexpectedAndNothingToSewIsFine) {
  EXPECT_EQ(Make<IOVSolid>(CLSID_OVSolid)->Sew(), E_UNEXPECTED);
  EXPECT_EQ(BuildSheet({}).solid->Sew(), S_OK) << "a shell without faces";

  // Half-edges without an edge have no curve to compare.
  const Sheet edgeless = BuildSheet({{{nullptr}, {nullptr}}, {{nullptr}}});
  EXPECT_EQ(edgeless.solid->Sew(), S_OK);
  for (const auto& ring : edgeless.rings)
    for (const auto& h : ring) EXPECT_EQ(Internal<HalfEdge>(h)->Mate(), nullptr);
}

}  // namespace
}  // namespace ov::topology::testing
