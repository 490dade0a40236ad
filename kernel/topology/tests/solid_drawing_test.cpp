// The shaded drawing of whole solids, built by hand through the topology
// interfaces on the geometry server's planes, cylinders and cones, reoriented
// and drawn through the faceter server: the triangles of all faces together
// must close (every side used exactly twice, once each way, between points
// that neighbouring faces share exactly), wind outward so that they enclose
// the solid's volume with a positive sign, and carry normals pointing out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "geometry_server_test.h"
#include "kernel/dm_render.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/owned_values.h"
#include "testing/recording_renderer.h"
#include "testing/solid_checker.h"

namespace ov::topology::testing {
namespace {

constexpr double kPi = std::numbers::pi;

// ---- Solids described edge by edge -------------------------------------------

struct EdgeSpec {
  int start, end;  // vertex numbers
  ComPtr<DMCurve3Eval> curve;
  double t0, t1;
};

// One use of an edge in a loop: the (u, v) curve runs from s0 to s1 along the
// loop, which is the edge's own direction unless reversed.
struct CoedgeSpec {
  int edge;
  bool reversed;
  ComPtr<DMCurve2Eval> curve;
  double s0, s1;
};

struct FaceSpec {
  ComPtr<DMSurfaceEval> surface;
  std::vector<CoedgeSpec> loop;
};

struct SolidSpec {
  std::string name;
  std::vector<GeoVector3> vertices;
  std::vector<EdgeSpec> edges;
  std::vector<FaceSpec> faces;
  double volume;
  GeoVector3 inside;  // a point the solid is convex about
};

class SolidDrawingTest : public GeometryServerTest {
 protected:
  void SetUp() override {
    GeometryServerTest::SetUp();
    UseFaceterServer();
    ASSERT_EQ(ov::testing::RegisterServer("OVPart.so"), 0);
    ASSERT_EQ(ov::testing::RegisterServer("OVOutside.so"), 0);
  }

 public:
  // For the solids' descriptions below.
  using GeometryServerTest::Line2;
  using GeometryServerTest::Plane;

  static ComPtr<DMCurve3Eval> Line3(GeoVector3 from, GeoVector3 to) {
    GeoVector3 axis = Normalized3(Sub3(to, from));
    auto line = Create<IOVGeoLine3>(CLSID_OVGeoLine3);
    EXPECT_EQ(line->SetLineData(&from.x, &axis.x), S_OK);
    return As<DMCurve3Eval>(ComPtr<IUnknown>(line.get()));
  }
  static EdgeSpec LineEdge(const std::vector<GeoVector3>& v, int a, int b) {
    return {a, b, Line3(v[a], v[b]), 0.0, Distance3(v[a], v[b])};
  }
  static ComPtr<DMCurve3Eval> Circle3(GeoVector3 centre, GeoVector3 axis, GeoVector3 x, double radius) {
    auto circle = Create<IOVGeoCircle3>(CLSID_OVGeoCircle3);
    EXPECT_EQ(circle->SetCircleData2(&centre.x, &axis.x, &x.x, radius), S_OK);
    return As<DMCurve3Eval>(ComPtr<IUnknown>(circle.get()));
  }
  static ComPtr<DMCurve2Eval> Circle2(GeoVector2 centre, double radius) {
    auto circle = Create<IOVGeoCircle2>(CLSID_OVGeoCircle2);
    EXPECT_EQ(circle->SetCircleData(&centre.x, radius), S_OK);
    return As<DMCurve2Eval>(ComPtr<IUnknown>(circle.get()));
  }
  static ComPtr<DMSurfaceEval> Cylinder(GeoVector3 base, GeoVector3 axis, GeoVector3 x, double radius) {
    auto cylinder = Create<IOVGeoCylinder3>(CLSID_OVGeoCylinder3);
    EXPECT_EQ(cylinder->SetCylinderData2(&base.x, &axis.x, &x.x, radius), S_OK);
    return As<DMSurfaceEval>(ComPtr<IUnknown>(cylinder.get()));
  }
  static ComPtr<DMSurfaceEval> Cone(GeoVector3 base, GeoVector3 axis, GeoVector3 x, double radius, double half) {
    auto cone = Create<IOVGeoCone3>(CLSID_OVGeoCone3);
    EXPECT_EQ(cone->SetConeData2(&base.x, &axis.x, &x.x, radius, half, 1), S_OK);
    return As<DMSurfaceEval>(ComPtr<IUnknown>(cone.get()));
  }
  // A straight (u, v) coedge from a to b over [0, |b - a|].
  static CoedgeSpec LineUse(int edge, bool reversed, GeoVector2 a, GeoVector2 b) {
    return {edge, reversed, Line2(a, b, 0.0), 0.0, Distance2(a, b)};
  }
  static double Distance3(const GeoVector3& a, const GeoVector3& b) { return Length3(Sub3(a, b)); }

  // The solid, every half-edge mated with the other use of its edge.
  static ComPtr<IOVSolid> Build(const SolidSpec& spec) {
    std::vector<ComPtr<IOVVertex>> vertices;
    for (const GeoVector3& p : spec.vertices) {
      auto& v = vertices.emplace_back(Make<IOVVertex>(CLSID_OVVertex));
      auto point = As<IOVDMPoint>(ComPtr<IUnknown>(ComObject<FakePoint>::Create(p.x, p.y, p.z)->Identity()));
      EXPECT_EQ(v->SetGeometry(point.get()), S_OK);
    }
    std::vector<ComPtr<IOVEdge>> edges;
    for (const EdgeSpec& e : spec.edges) {
      auto& edge = edges.emplace_back(Make<IOVEdge>(CLSID_OVEdge));
      double t0 = e.t0, t1 = e.t1;
      EXPECT_EQ(edge->SetGeometry(e.curve.get()), S_OK);
      EXPECT_EQ(edge->SetParamExtents(&t0, &t1), S_OK);
      EXPECT_EQ(edge->SetStartVertex(vertices[e.start].get()), S_OK);
      EXPECT_EQ(edge->SetEndVertex(vertices[e.end].get()), S_OK);
      for (int v : {e.start, e.end}) EXPECT_EQ(vertices[v]->SetOwner(edge.get()), S_OK);
    }
    std::vector<std::vector<ComPtr<IOVHEdge>>> uses(spec.edges.size());
    auto shell = Make<IOVShell>(CLSID_OVShell);
    for (const FaceSpec& f : spec.faces) {
      auto face = Make<IOVFace>(CLSID_OVFace);
      EXPECT_EQ(face->SetGeometry(f.surface.get()), S_OK);
      std::vector<ComPtr<IOVHEdge>> ring;
      for (const CoedgeSpec& c : f.loop) {
        auto& h = ring.emplace_back(Make<IOVHEdge>(CLSID_OVHEdge));
        double s0 = c.s0, s1 = c.s1;
        EXPECT_EQ(h->SetGeometry(c.curve.get()), S_OK);
        EXPECT_EQ(h->SetParamExtents(&s0, &s1), S_OK);
        EXPECT_EQ(h->SetEdge(edges[c.edge].get()), S_OK);
        EXPECT_EQ(h->SetSense(c.reversed ? -1 : 1), S_OK);
        if (uses[c.edge].empty()) {
          EXPECT_EQ(edges[c.edge]->SetOwner(h.get()), S_OK);
        }
        uses[c.edge].push_back(h);
      }
      AddLoop(face.get(), ring);
      EXPECT_EQ(shell->AddSubTopo(face.get()), S_OK);
    }
    for (auto& pair : uses) {
      EXPECT_EQ(pair.size(), 2u);
      if (pair.size() == 2) {
        EXPECT_EQ(pair[0]->SetMate(pair[1].get()), S_OK);
      }
    }
    auto solid = Make<IOVSolid>(CLSID_OVSolid);
    EXPECT_EQ(solid->AddSubTopo(shell.get()), S_OK);
    return solid;
  }
};

// ---- The solids ------------------------------------------------------------------

// A box of the given size from the corner c: vertex v at c + (v & 1, v >> 1 & 1,
// v >> 2 & 1) * size, each face's plane framed along its first side.
SolidSpec Box(GeoVector3 c, GeoVector3 size) {
  SolidSpec spec{"box", {}, {}, {}, size.x * size.y * size.z, Add3(c, Scale3(size, 0.5))};
  for (int v = 0; v < 8; ++v)
    spec.vertices.push_back(Add3(c, {(v & 1) * size.x, (v >> 1 & 1) * size.y, (v >> 2 & 1) * size.z}));
  std::map<std::pair<int, int>, int> edgeOf;
  for (const CubeFace& face : kCubeFaces) {
    const auto& ring = face.vertices;
    const GeoVector3 o = spec.vertices[ring[0]];
    const GeoVector3 x = Normalized3(Sub3(spec.vertices[ring[1]], o));
    const GeoVector3 n = Normalized3(Cross3(x, Sub3(spec.vertices[ring[2]], spec.vertices[ring[1]])));
    const GeoVector3 y = Cross3(n, x);
    const auto uv = [&](int v) {
      const GeoVector3 d = Sub3(spec.vertices[v], o);
      return GeoVector2{Dot3(d, x), Dot3(d, y)};
    };
    FaceSpec& f = spec.faces.emplace_back();
    f.surface = SolidDrawingTest::Plane(o, n, x);
    for (int k = 0; k < 4; ++k) {
      const int a = ring[k], b = ring[(k + 1) % 4];
      const auto key = std::minmax(a, b);
      if (!edgeOf.contains(key)) {
        edgeOf[key] = static_cast<int>(spec.edges.size());
        spec.edges.push_back(SolidDrawingTest::LineEdge(spec.vertices, key.first, key.second));
      }
      f.loop.push_back(SolidDrawingTest::LineUse(edgeOf[key], a > b, uv(a), uv(b)));
    }
  }
  return spec;
}

// A solid of revolution about the z axis through (cx, cy), from z = 0 to
// z = h, with radius r0 at the bottom and r1 at the top (a cylinder when
// equal), its side cut into `pieces` faces by seams at u = 2 pi k / pieces
// and each end a plane disc bounded by the arcs between the seams.
SolidSpec Revolved(const std::string& name, GeoVector2 centre, double r0, double r1, double h, int pieces) {
  const GeoVector3 axis{0, 0, 1}, x{1, 0, 0};
  const GeoVector3 base{centre.x, centre.y, 0};
  const double step = 2 * kPi / pieces;
  SolidSpec spec{name, {}, {}, {}, kPi * h * (r0 * r0 + r0 * r1 + r1 * r1) / 3, Add3(base, {0, 0, h / 2})};
  for (int level = 0; level < 2; ++level)
    for (int k = 0; k < pieces; ++k) {
      const double r = level ? r1 : r0;
      spec.vertices.push_back({centre.x + r * std::cos(k * step), centre.y + r * std::sin(k * step), level * h});
    }
  const auto at = [pieces](int level, int k) { return level * pieces + (k % pieces); };
  // Edges: the bottom arcs, the top arcs, the seams.
  for (int level = 0; level < 2; ++level)
    for (int k = 0; k < pieces; ++k)
      spec.edges.push_back({at(level, k), at(level, k + 1),
                            SolidDrawingTest::Circle3(Add3(base, {0, 0, level * h}), axis, x, level ? r1 : r0),
                            k * step, (k + 1) * step});
  for (int k = 0; k < pieces; ++k) spec.edges.push_back(SolidDrawingTest::LineEdge(spec.vertices, at(0, k), at(1, k)));
  const auto arc = [pieces](int level, int k) { return level * pieces + k; };
  const auto seam = [pieces](int k) { return 2 * pieces + (k % pieces); };

  // The cone widens upwards; its v runs along the axis as the cylinder's does.
  const ComPtr<DMSurfaceEval> side =
      r0 == r1 ? SolidDrawingTest::Cylinder(base, axis, x, r0)
               : SolidDrawingTest::Cone(base, axis, x, r0, std::atan2(r1 - r0, h));
  for (int k = 0; k < pieces; ++k) {
    const double u0 = k * step, u1 = (k + 1) * step;
    FaceSpec& f = spec.faces.emplace_back();
    f.surface = side;
    f.loop = {SolidDrawingTest::LineUse(arc(0, k), false, {u0, 0}, {u1, 0}),
              SolidDrawingTest::LineUse(seam(k + 1), false, {u1, 0}, {u1, h}),
              SolidDrawingTest::LineUse(arc(1, k), true, {u1, h}, {u0, h}),
              SolidDrawingTest::LineUse(seam(k), true, {u0, h}, {u0, 0})};
  }
  // The ends: the bottom seen from below, the top from above; (u, v) = (x, y).
  for (int level = 0; level < 2; ++level) {
    const double r = level ? r1 : r0;
    FaceSpec& f = spec.faces.emplace_back();
    f.surface = SolidDrawingTest::Plane({0, 0, level * h}, axis, x);
    const auto circle = SolidDrawingTest::Circle2(centre, r);
    if (level == 0) {
      for (int k = pieces; k-- > 0;) f.loop.push_back({arc(0, k), true, circle, (k + 1) * step, k * step});
    } else {
      for (int k = 0; k < pieces; ++k) f.loop.push_back({arc(1, k), false, circle, k * step, (k + 1) * step});
    }
  }
  return spec;
}

// A quarter of a cylinder of radius r about the z axis through (cx, cy),
// from z = 0 to h: the curved side, the planes x = cx and y = cy, and two
// quarter discs.
SolidSpec QuarterCylinder(GeoVector2 c, double r, double h) {
  const GeoVector3 axis{0, 0, 1}, x{1, 0, 0};
  SolidSpec spec{"quarter cylinder", {}, {}, {}, kPi * r * r * h / 4, {c.x + r / 3, c.y + r / 3, h / 2}};
  // 0, 1, 2: axis, (r, 0), (0, r) at z = 0; 3, 4, 5 the same at z = h.
  for (double z : {0.0, h}) {
    spec.vertices.push_back({c.x, c.y, z});
    spec.vertices.push_back({c.x + r, c.y, z});
    spec.vertices.push_back({c.x, c.y + r, z});
  }
  const auto& v = spec.vertices;
  spec.edges = {
      SolidDrawingTest::LineEdge(v, 0, 1), SolidDrawingTest::LineEdge(v, 0, 2),  // 0, 1
      SolidDrawingTest::LineEdge(v, 3, 4), SolidDrawingTest::LineEdge(v, 3, 5),  // 2, 3
      SolidDrawingTest::LineEdge(v, 0, 3), SolidDrawingTest::LineEdge(v, 1, 4),  // 4, 5
      SolidDrawingTest::LineEdge(v, 2, 5),                                       // 6
      {1, 2, SolidDrawingTest::Circle3({c.x, c.y, 0}, axis, x, r), 0.0, kPi / 2},  // 7
      {4, 5, SolidDrawingTest::Circle3({c.x, c.y, h}, axis, x, r), 0.0, kPi / 2},  // 8
  };
  const auto side = SolidDrawingTest::Cylinder({c.x, c.y, 0}, axis, x, r);
  spec.faces.push_back({side,
                        {SolidDrawingTest::LineUse(7, false, {0, 0}, {kPi / 2, 0}),
                         SolidDrawingTest::LineUse(6, false, {kPi / 2, 0}, {kPi / 2, h}),
                         SolidDrawingTest::LineUse(8, true, {kPi / 2, h}, {0, h}),
                         SolidDrawingTest::LineUse(5, true, {0, h}, {0, 0})}});
  // y = cy, (u, v) = (x - cx, z), normal -y.
  spec.faces.push_back({SolidDrawingTest::Plane({c.x, c.y, 0}, {0, -1, 0}, x),
                        {SolidDrawingTest::LineUse(0, false, {0, 0}, {r, 0}),
                         SolidDrawingTest::LineUse(5, false, {r, 0}, {r, h}),
                         SolidDrawingTest::LineUse(2, true, {r, h}, {0, h}),
                         SolidDrawingTest::LineUse(4, true, {0, h}, {0, 0})}});
  // x = cx, (u, v) = (z, y - cy), normal -x.
  spec.faces.push_back({SolidDrawingTest::Plane({c.x, c.y, 0}, {-1, 0, 0}, {0, 0, 1}),
                        {SolidDrawingTest::LineUse(4, false, {0, 0}, {h, 0}),
                         SolidDrawingTest::LineUse(3, false, {h, 0}, {h, r}),
                         SolidDrawingTest::LineUse(6, true, {h, r}, {0, r}),
                         SolidDrawingTest::LineUse(1, true, {0, r}, {0, 0})}});
  // The quarter discs, (u, v) = (x, y).
  const auto bottomArc = SolidDrawingTest::Circle2(c, r);
  spec.faces.push_back({SolidDrawingTest::Plane({0, 0, 0}, axis, x),
                        {SolidDrawingTest::LineUse(1, false, c, {c.x, c.y + r}),
                         {7, true, bottomArc, kPi / 2, 0.0},
                         SolidDrawingTest::LineUse(0, true, {c.x + r, c.y}, c)}});
  spec.faces.push_back({SolidDrawingTest::Plane({0, 0, h}, axis, x),
                        {SolidDrawingTest::LineUse(2, false, c, {c.x + r, c.y}),
                         {8, false, SolidDrawingTest::Circle2(c, r), 0.0, kPi / 2},
                         SolidDrawingTest::LineUse(3, true, {c.x, c.y + r}, c)}});
  return spec;
}

// ---- What the drawing gives ----------------------------------------------------------

struct DrawnTriangle {
  std::array<GeoVector3, 3> points;
  std::array<GeoVector3, 3> normals;
};

std::vector<DrawnTriangle> TrianglesOf(const ov::testing::RecordingRenderer& renderer) {
  std::vector<DrawnTriangle> triangles;
  GeoVector3 normal{};
  std::size_t corner = 0;
  for (const auto& call : renderer.calls()) {
    if (call.name == "Normal3dv") normal = {call.args[0], call.args[1], call.args[2]};
    if (call.name != "Vertex3dv") continue;
    if (corner == 0) triangles.emplace_back();
    triangles.back().points[corner] = {call.args[0], call.args[1], call.args[2]};
    triangles.back().normals[corner] = normal;
    corner = (corner + 1) % 3;
  }
  return triangles;
}

struct MeshShape {
  std::size_t sidesNotPaired = 0;  // used other than once each way
  double volume = 0.0;
  std::size_t normalsInward = 0;
  std::size_t windingInward = 0;
};

// Points are welded only where they are equal: neighbouring faces must lay the
// very same points along their shared edges.
MeshShape ShapeOf(const std::vector<DrawnTriangle>& triangles, const GeoVector3& inside) {
  MeshShape shape;
  std::map<std::array<double, 3>, int> ids;
  const auto id = [&ids](const GeoVector3& p) {
    return ids.emplace(std::array<double, 3>{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> sides;  // directed side: uses
  for (const DrawnTriangle& t : triangles) {
    const GeoVector3 winding = Cross3(Sub3(t.points[1], t.points[0]), Sub3(t.points[2], t.points[0]));
    const GeoVector3 centroid = Scale3(Add3(Add3(t.points[0], t.points[1]), t.points[2]), 1.0 / 3);
    const GeoVector3 out = Sub3(centroid, inside);
    shape.volume += Dot3(t.points[0], Cross3(t.points[1], t.points[2])) / 6;
    if (Dot3(winding, out) <= 0) ++shape.windingInward;
    for (int k = 0; k < 3; ++k) {
      if (Dot3(t.normals[k], out) <= 0) ++shape.normalsInward;
      ++sides[{id(t.points[k]), id(t.points[(k + 1) % 3])}];
    }
  }
  for (const auto& [side, uses] : sides) {
    const auto back = sides.find({side.second, side.first});
    if (uses != 1 || back == sides.end() || back->second != 1) ++shape.sidesNotPaired;
  }
  return shape;
}

// The triangles of every IndexedFaceSet of a VRML 2.0 text as this system's
// recorder writes it: a Coordinate's points, then the coordIndex runs, each
// ended by -1. The normals are not read (they count as pointing out).
std::vector<DrawnTriangle> TrianglesOfVrml(const std::string& text) {
  std::vector<DrawnTriangle> triangles;
  const auto listAfter = [&text](std::size_t& at, const std::string& opening) {
    at = text.find(opening, at);
    if (at == std::string::npos) return std::string();
    const std::size_t begin = at + opening.size();
    at = text.find(']', begin);
    std::string list = text.substr(begin, at - begin);
    std::replace(list.begin(), list.end(), ',', ' ');
    return list;
  };
  std::size_t at = 0;
  for (;;) {
    std::istringstream points(listAfter(at, "point ["));
    if (at == std::string::npos) break;
    std::vector<GeoVector3> coordinates;
    for (GeoVector3 p; points >> p.x >> p.y >> p.z;) coordinates.push_back(p);
    std::istringstream indexes(listAfter(at, "coordIndex ["));
    if (at == std::string::npos) break;
    std::vector<int> run;
    for (int i; indexes >> i;) {
      if (i >= 0) {
        run.push_back(i);
        continue;
      }
      EXPECT_EQ(run.size(), 3u) << "a polygon that is not a triangle";
      if (run.size() == 3) {
        DrawnTriangle& t = triangles.emplace_back();
        for (int k = 0; k < 3; ++k) t.points[k] = coordinates.at(static_cast<std::size_t>(run[k]));
        const GeoVector3 winding = Cross3(Sub3(t.points[1], t.points[0]), Sub3(t.points[2], t.points[0]));
        t.normals.fill(winding);
      }
      run.clear();
    }
  }
  return triangles;
}

TEST_F(SolidDrawingTest, ReorientedSolidsDrawClosedMeshesThatWindOutward) {
  struct Case {
    SolidSpec spec;
    double volumeTolerance;  // relative
  };
  const std::vector<Case> cases = {
      {Box({0.01, -0.02, 0.005}, {0.03, 0.02, 0.01}), 1e-9},
      {Box({-250, 120, 40}, {254, 127, 76.2}), 1e-9},
      {Revolved("disc-capped cylinder", {0.05, 0.04}, 0.02, 0.02, 0.04, 1), 0.01},
      {Revolved("cylinder in halves", {0.05, 0.04}, 0.02, 0.02, 0.04, 2), 0.01},
      {Revolved("cone frustum", {-0.01, 0.02}, 0.015, 0.03, 0.025, 1), 0.01},
      {QuarterCylinder({0.01, 0.02}, 0.04, 0.03), 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec.name);
    const ComPtr<IOVSolid> solid = Build(c.spec);
    ASSERT_EQ(solid->Reorientate(), S_OK);
    ASSERT_TRUE(ov::testing::IsClosedShell(ov::testing::InspectSolid(solid.get())));
    auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
    ASSERT_EQ(As<DMRenderable>(ComPtr<IUnknown>(solid.get()))->Render(0, renderer.get()), S_OK);
    const std::vector<DrawnTriangle> triangles = TrianglesOf(*renderer.get());
    ASSERT_FALSE(triangles.empty());
    const MeshShape shape = ShapeOf(triangles, c.spec.inside);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    EXPECT_NEAR(shape.volume, c.spec.volume, c.volumeTolerance * c.spec.volume);
    EXPECT_EQ(shape.windingInward, 0u);
    EXPECT_EQ(shape.normalsInward, 0u);

    // The same solid in a part, written as VRML 2.0 through the recorder.
    ComPtr<IOVPart> part;
    ASSERT_EQ(CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPart, part.PutVoid()), S_OK);
    ASSERT_EQ(part->putref_Solid(As<IDispatch>(ComPtr<IUnknown>(solid.get())).get()), S_OK);
    ComPtr<IOVVrml> vrml;
    ASSERT_EQ(part->QueryInterface(IID_IOVVrml, vrml.PutVoid()), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(vrml->ExportVRML(2.0f, &text), S_OK);
    const std::string written = BstrUtf8(text);
    SysFreeString(text);
    const std::vector<DrawnTriangle> inVrml = TrianglesOfVrml(written);
    EXPECT_EQ(inVrml.size(), triangles.size());
    const MeshShape inVrmlShape = ShapeOf(inVrml, c.spec.inside);
    EXPECT_EQ(inVrmlShape.sidesNotPaired, 0u);
    EXPECT_NEAR(inVrmlShape.volume, c.spec.volume, c.volumeTolerance * c.spec.volume);
    EXPECT_EQ(inVrmlShape.windingInward, 0u);
  }
}

}  // namespace
}  // namespace ov::topology::testing
