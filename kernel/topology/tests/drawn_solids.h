#pragma once
// Whole solids for drawing tests, described edge by edge, built through the
// topology interfaces on the geometry server's curves and surfaces and drawn
// through the faceter server; and what the drawing gives, read back for checks
// on its shape: whether it closes, the volume it encloses, which way it winds.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "geometry_server_test.h"
#include "kernel/geometry_interfaces.h"
#include "testing/recording_renderer.h"

namespace ov::topology::testing {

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
  int sense = 1;
  // Loops inside the first (holes), each running the other way round.
  std::vector<std::vector<CoedgeSpec>> holes = {};
};

struct SolidSpec {
  std::string name;
  std::vector<GeoVector3> vertices;
  std::vector<EdgeSpec> edges;
  std::vector<FaceSpec> faces;
  double volume;
  GeoVector3 inside;  // a point the solid is convex about
  GeoVector3 low{}, high{};  // its box
};

class DrawnSolidTest : public GeometryServerTest {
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
  // A spline of the given order (rational when weights are given), its
  // knots in full.
  static ComPtr<DMCurve3Eval> Spline3(const std::vector<GeoVector3>& poles, std::vector<double> knots,
                                      std::vector<double> weights, int order) {
    const bool rational = !weights.empty();
    if (!rational) weights.assign(poles.size(), 1.0);
    std::vector<double> xyz;
    for (const GeoVector3& p : poles) xyz.insert(xyz.end(), {p.x, p.y, p.z});
    auto spline = Create<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
    EXPECT_EQ(spline->SetBSplineData(order, static_cast<INT>(poles.size()), rational ? 1 : 0, 0, 0, 0, xyz.data(),
                                     knots.data(), weights.data()),
              S_OK);
    return As<DMCurve3Eval>(ComPtr<IUnknown>(spline.get()));
  }

  // The half-edges of one loop, each filed with the uses of its edge.
  static std::vector<ComPtr<IOVHEdge>> Ring(const std::vector<CoedgeSpec>& loop,
                                            const std::vector<ComPtr<IOVEdge>>& edges,
                                            std::vector<std::vector<ComPtr<IOVHEdge>>>& uses) {
    std::vector<ComPtr<IOVHEdge>> ring;
    for (const CoedgeSpec& c : loop) {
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
    return ring;
  }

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
      if (f.sense != 1) {
        EXPECT_EQ(face->SetSense(f.sense), S_OK);
      }
      AddLoop(face.get(), Ring(f.loop, edges, uses));
      for (const std::vector<CoedgeSpec>& hole : f.holes) AddLoop(face.get(), Ring(hole, edges, uses));
      EXPECT_EQ(shell->AddSubTopo(face.get()), S_OK);
    }
    // An edge used once is a face's own copy, as a file that was not sewn
    // gives it.
    for (auto& pair : uses) {
      EXPECT_LE(pair.size(), 2u);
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
SolidSpec Box(GeoVector3 c, GeoVector3 size);

// A prism over the convex polygon `section` (counter-clockwise in the xy
// plane), from z = 0 to z = h: two polygon ends and a rectangle per side.
SolidSpec Prism(const std::string& name, const std::vector<GeoVector2>& section, double h);

// A solid of revolution about the z axis through (cx, cy), from z = 0 to
// z = h, with radius r0 at the bottom and r1 at the top (a cylinder when
// equal), its side cut into `pieces` faces by seams at u = 2 pi k / pieces
// and each end a plane disc bounded by the arcs between the seams.
SolidSpec Revolved(const std::string& name, GeoVector2 centre, double r0, double r1, double h, int pieces);

// A quarter of a cylinder of radius r about the z axis through (cx, cy),
// from z = 0 to h: the curved side, the planes x = cx and y = cy, and two
// quarter discs.
SolidSpec QuarterCylinder(GeoVector2 c, double r, double h);

// A plate from the corner c of the given size with a round hole of radius r
// through it along z, about the middle of its large faces, whose rim each
// face carries on edges of its own cut at angles of its own (about the axis,
// from +x): cuts[0] the bottom's, cuts[1] the top's, cuts[2] and cuts[3] the
// hole's side's at the bottom and at the top, as a file whose faces were
// never sewn hands them over. The side is one face seamed at angle 0, which
// its cuts are to start with. The large faces are framed along x and y; the
// solid's inside point lies in the material beside the seam, so that
// TurnFacesInward turns the side's normal away from the axis.
SolidSpec HoledPlate(GeoVector3 c, GeoVector3 size, double r, const std::array<std::vector<double>, 4>& cuts);

// Each face's sense set so that its normal points into the material, as
// reorientation leaves a solid (the solids are convex about their inside point).
void TurnFacesInward(SolidSpec& spec);

// ---- What the drawing gives ----------------------------------------------------------

struct DrawnTriangle {
  std::array<GeoVector3, 3> points;
  std::array<GeoVector3, 3> normals;
};

std::vector<DrawnTriangle> TrianglesOf(const ov::testing::RecordingRenderer& renderer);

// The solid drawn shaded through a recording renderer.
std::vector<DrawnTriangle> DrawShaded(const ComPtr<IOVSolid>& solid);

// The drawing's box is the solid's, within the fraction of its diagonal.
void ExpectWithinBox(const std::vector<DrawnTriangle>& triangles, const SolidSpec& spec, double fraction);

struct MeshShape {
  std::size_t sidesNotPaired = 0;  // used other than once each way
  double volume = 0.0;
  std::size_t normalsInward = 0;
  std::size_t windingInward = 0;
};

// Points are welded only where they are equal: neighbouring faces must lay the
// very same points along their shared edges.
MeshShape ShapeOf(const std::vector<DrawnTriangle>& triangles, const GeoVector3& inside);

// The triangles of every IndexedFaceSet of a VRML 2.0 text as this system's
// recorder writes it: a Coordinate's points, then the coordIndex runs, each
// ended by -1. The normals are not read (they count as pointing out).
std::vector<DrawnTriangle> TrianglesOfVrml(const std::string& text);

// The VRML 2.0 text, as UTF-8, of a part of the part server holding the solid
// (drawn through the recorder); each failing call is a test failure.
std::string PartVrmlOf(const ComPtr<IOVSolid>& solid);

}  // namespace ov::topology::testing
