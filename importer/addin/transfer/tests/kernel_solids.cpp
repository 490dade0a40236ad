/*
 * Builds kernel solids for the transfer tests from the kernel's topology and geometry COM classes,
 * created in-process. BuildSolid turns each TestFace into a face with its surface, sense, loops
 * and optional label, puts every face under one shell in one solid, and returns the solid's
 * DMSolidContainer view. Loop makes a half-edge per TestCoedge and chains them into a ring. Edge
 * and VertexAt make edges and vertices from one Vertices table shared across the whole solid, so
 * faces meeting at a point share a vertex. Setup failures are recorded as gtest expectation
 * failures rather than raised.
 */
#include "kernel_solids.h"

#include <gtest/gtest.h>

#include "kernel/enum_array.h"
#include "kernel/kernel_ids.h"
#include "kernelwriter/label_attribute.h"
#include "platform/com.h"
#include "platform/com_object.h"

namespace ov::transfer_test {

namespace {

template <class I>
ComPtr<I> Make(const CLSID& clsid) {
  // A failed creation records a test failure and returns an empty pointer.
  ComPtr<I> made;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), made.PutVoid()), S_OK);
  return made;
}

template <class I>
ComPtr<I> As(const ComPtr<IUnknown>& object) {
  ComPtr<I> result;
  // An empty input gives an empty result without a failure, so optional geometry (a coedge without
  // curve2) is passed on as null.
  if (object) {
    EXPECT_EQ(object.As(result), S_OK);
  }
  return result;
}

// The vertices of one solid, one per point.
struct Vertices {
  // A linear list searched with Equal3, one entry per point met so far.
  std::vector<std::pair<GeoVector3, ComPtr<IOVVertex>>> made;
};

ComPtr<IOVVertex> NewVertex(const GeoVector3& at) {
  auto vertex = Make<IOVVertex>(CLSID_OVVertex);
  auto point = Make<IOVGeoPoint3>(CLSID_OVGeoPoint3);
  GeoVector3 p = at;
  EXPECT_EQ(point->set_COORD(&p.x), S_OK);
  // The coordinates go into a point object, which is handed to the vertex as IOVDMPoint.
  EXPECT_EQ(vertex->SetGeometry(As<IOVDMPoint>(ComPtr<IUnknown>(point.get())).get()), S_OK);
  return vertex;
}

// The vertex at the point, made (and owned by edge) when the point is new.
ComPtr<IOVVertex> VertexAt(Vertices& vertices, const GeoVector3& at, IOVEdge* edge) {
  // Reuse lets edges meeting at a point share one vertex, and only the edge that first met the
  // point owns it.
  for (const auto& [point, vertex] : vertices.made)
    if (Equal3(point, at)) return vertex;
  auto vertex = NewVertex(at);
  EXPECT_EQ(vertex->SetOwner(edge), S_OK);
  vertices.made.emplace_back(at, vertex);
  return vertex;
}

ComPtr<IOVEdge> Edge(const TestCoedge& c, Vertices& vertices) {
  auto edge = Make<IOVEdge>(CLSID_OVEdge);
  // An edge without curve3 gets no geometry, but its parameter extents and vertices are still set.
  if (c.curve3) {
    EXPECT_EQ(edge->SetGeometry(As<DMCurve3Eval>(c.curve3).get()), S_OK);
  }
  double t0 = c.t0, t1 = c.t1;
  EXPECT_EQ(edge->SetParamExtents(&t0, &t1), S_OK);
  EXPECT_EQ(edge->SetStartVertex(VertexAt(vertices, c.start, edge.get()).get()), S_OK);
  EXPECT_EQ(edge->SetEndVertex(VertexAt(vertices, c.end, edge.get()).get()), S_OK);
  return edge;
}

ComPtr<IOVLoop> Loop(const std::vector<TestCoedge>& coedges, Vertices& vertices) {
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  std::vector<ComPtr<IOVHEdge>> made;
  std::vector<ComPtr<IOVEdge>> edges;
  for (const TestCoedge& c : coedges) {
    auto half = Make<IOVHEdge>(CLSID_OVHEdge);
    const bool shared = c.shared_edge >= 0;
    // A shared coedge reuses the edge of an earlier coedge in the same loop, by index, so
    // shared_edge must be below the coedge's own position. For example, the mirrored diagonal with
    // shared_edge 1 reuses coedge 1's edge and makes no new vertices.
    ComPtr<IOVEdge> edge = shared ? edges[static_cast<std::size_t>(c.shared_edge)] : Edge(c, vertices);
    EXPECT_EQ(half->SetEdge(edge.get()), S_OK);
    // Reversed coedges get sense -1 and the rest get 1.
    EXPECT_EQ(half->SetSense(c.reversed ? -1 : 1), S_OK);
    EXPECT_EQ(half->SetGeometry(As<DMCurve2Eval>(c.curve2).get()), S_OK);
    if (c.curve2) {
      // The 2D range runs from 0 to 1, or from 1 to 0 when curve2_backwards is set.
      double s0 = c.curve2_backwards ? 1.0 : 0.0, s1 = 1.0 - s0;
      EXPECT_EQ(half->SetParamExtents(&s0, &s1), S_OK);
    }
    if (!made.empty()) {
      EXPECT_EQ(half->ChainAfter(made.back().get()), S_OK);
    }
    if (shared) {
      // The reused edge stays owned by the earlier half-edge; this one becomes that half-edge's
      // mate.
      EXPECT_EQ(half->SetMate(made[static_cast<std::size_t>(c.shared_edge)].get()), S_OK);
    } else {
      EXPECT_EQ(edge->SetOwner(half.get()), S_OK);
    }
    made.push_back(half);
    edges.push_back(edge);
  }
  if (!made.empty()) {
    // Closes the ring by chaining the last half-edge before the first.
    EXPECT_EQ(made.back()->ChainBefore(made.front().get()), S_OK);
  }
  // Each one added becomes the loop's first: the first coedge goes in last.
  for (auto it = made.rbegin(); it != made.rend(); ++it) EXPECT_EQ(loop->AddSubTopo(it->get()), S_OK);
  return loop;
}

void Label(IUnknown* object, int number) {
  auto label = ComObject<CATIALabelAttr>::Create();
  EXPECT_EQ(label->put_Label(number), S_OK);
  ComPtr<IOVAttributeHolder> holder;
  // ASSERT_EQ inside a void helper returns from Label only.
  ASSERT_EQ(object->QueryInterface(IidOf<IOVAttributeHolder>(), holder.PutVoid()), S_OK);
  EXPECT_EQ(holder->AddAttribute(static_cast<IOVCATIALabelAttr*>(label.get())), S_OK);
}

ComPtr<DMSolidContainer> Container(const ComPtr<IOVSolid>& solid) {
  ComPtr<DMSolidContainer> container;
  EXPECT_EQ(solid.As(container), S_OK);
  return container;
}

}  // namespace

// One Vertices table serves every face, so coincident points across faces become one vertex. An
// empty face list gives a solid with one empty shell.
ComPtr<DMSolidContainer> BuildSolid(const std::vector<TestFace>& faces) {
  auto shell = Make<IOVShell>(CLSID_OVShell);
  Vertices vertices;
  for (const TestFace& f : faces) {
    auto face = Make<IOVFace>(CLSID_OVFace);
    EXPECT_EQ(face->SetGeometry(As<DMSurfaceEval>(f.surface).get()), S_OK);
    // Reversed faces get sense -1 and the rest get 1.
    EXPECT_EQ(face->SetSense(f.reversed ? -1 : 1), S_OK);
    for (const auto& loop : f.loops) EXPECT_EQ(face->AddSubTopo(Loop(loop, vertices).get()), S_OK);
    if (f.label) Label(face.get(), *f.label);
    EXPECT_EQ(shell->AddSubTopo(face.get()), S_OK);
  }
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  EXPECT_EQ(solid->AddSubTopo(shell.get()), S_OK);
  return Container(solid);
}

// A solid with no shell at all, unlike BuildSolid({}).
ComPtr<DMSolidContainer> EmptySolid() { return Container(Make<IOVSolid>(CLSID_OVSolid)); }

namespace {

// A container whose solid enumerator always hands out an empty list, so FirstSolid returns none.
class NoSolids : public DMSolidContainer {
 public:
  OV_INTERFACE_TABLE(NoSolids, OV_INTERFACE(DMSolidContainer))
  HRESULT STDMETHODCALLTYPE EnumSolids(DMSolidEnum** solids) override {
    // A null output argument gets E_POINTER before anything is handed out.
    if (!solids) return E_POINTER;
    HandOutEnumArray(solids, IidOf<DMSolidEnum>(), {});
    return S_OK;
  }
};

}  // namespace

ComPtr<DMSolidContainer> NoSolid() {
  auto container = ComObject<NoSolids>::Create();
  return ComPtr<DMSolidContainer>(container.get());
}

ComPtr<IUnknown> Plane(const GeoVector3& origin, const GeoVector3& normal, const GeoVector3& x) {
  auto plane = Make<IOVGeoPlane3>(CLSID_OVGeoPlane3);
  GeoVector3 o = origin, n = normal, d = x;
  EXPECT_EQ(plane->SetPlaneData2(&o.x, &n.x, &d.x), S_OK);
  return ComPtr<IUnknown>(plane.get());
}

ComPtr<IUnknown> Cylinder(const GeoVector3& origin, const GeoVector3& axis, const GeoVector3& x, double radius) {
  auto cylinder = Make<IOVGeoCylinder3>(CLSID_OVGeoCylinder3);
  GeoVector3 o = origin, a = axis, d = x;
  EXPECT_EQ(cylinder->SetCylinderData2(&o.x, &a.x, &d.x, radius), S_OK);
  return ComPtr<IUnknown>(cylinder.get());
}

ComPtr<IUnknown> Cone(const GeoVector3& origin, const GeoVector3& axis, const GeoVector3& x, double radius,
                      double half_angle) {
  auto cone = Make<IOVGeoCone3>(CLSID_OVGeoCone3);
  GeoVector3 o = origin, a = axis, d = x;
  // The apex side is set from half_angle, next to the radius at the origin.
  EXPECT_EQ(cone->SetConeData2(&o.x, &a.x, &d.x, radius, half_angle, 1), S_OK);
  return ComPtr<IUnknown>(cone.get());
}

ComPtr<IUnknown> Sphere(double radius) {
  auto sphere = Make<IOVDispGeoSphere>(CLSID_OVGeoSphere);
  EXPECT_EQ(sphere->put_Radius(radius), S_OK);
  return ComPtr<IUnknown>(sphere.get());
}

ComPtr<IUnknown> Line3(const GeoVector3& from, const GeoVector3& to) {
  // Base at from, unit direction: the parameter is the distance from from.
  auto straight = Make<IOVGeoLine3>(CLSID_OVGeoLine3);
  GeoVector3 base = from, direction = Sub3(to, from);
  EXPECT_EQ(straight->SetLineData(&base.x, &direction.x), S_OK);
  return ComPtr<IUnknown>(straight.get());
}

ComPtr<IUnknown> Circle3(const GeoVector3& centre, const GeoVector3& axis, const GeoVector3& x, double radius) {
  auto circle = Make<IOVGeoCircle3>(CLSID_OVGeoCircle3);
  GeoVector3 c = centre, a = axis, d = x;
  EXPECT_EQ(circle->SetCircleData2(&c.x, &a.x, &d.x, radius), S_OK);
  return ComPtr<IUnknown>(circle.get());
}

ComPtr<IUnknown> Ellipse3(const GeoVector3& centre, const GeoVector3& axis, const GeoVector3& major, double ratio) {
  auto ellipse = Make<IOVGeoEllipse3>(CLSID_OVGeoEllipse3);
  GeoVector3 c = centre, a = axis, m = major;
  EXPECT_EQ(ellipse->SetEllipseData(&c.x, &a.x, &m.x, ratio), S_OK);
  return ComPtr<IUnknown>(ellipse.get());
}

// A non-rational 2D curve: every weight is 1, the flags are 0, and the poles are flattened to two
// values each.
ComPtr<IUnknown> Nurbs2(int order, const std::vector<GeoVector2>& poles, const std::vector<double>& knots) {
  auto curve = Make<IOVGeoNurbs2>(CLSID_OVGeoNurbs2);
  std::vector<double> values, weights(poles.size(), 1.0);
  for (const GeoVector2& p : poles) values.insert(values.end(), {p.x, p.y});
  std::vector<double> k = knots;
  EXPECT_EQ(curve->SetBSplineData(order, static_cast<INT>(poles.size()), 0, 0, 0, values.data(), k.data(),
                                  weights.data()),
            S_OK);
  return ComPtr<IUnknown>(curve.get());
}

ComPtr<IUnknown> Line2(const GeoVector2& from, const GeoVector2& to) {
  auto line = Make<IOVGeoLine2>(CLSID_OVGeoLine2);
  GeoVector2 base = from, direction = Sub2(to, from);
  EXPECT_EQ(line->SetLineData(&base.x, &direction.x), S_OK);
  return ComPtr<IUnknown>(line.get());
}

// Expects u_count × v_count poles, flattened to three values each, with every weight 1 and neither
// direction closed or periodic.
ComPtr<IUnknown> NurbsSurface(int u_order, int v_order, int u_count, int v_count, const std::vector<GeoVector3>& poles,
                              const std::vector<double>& u_knots, const std::vector<double>& v_knots) {
  auto surface = Make<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
  INT order[2] = {u_order, v_order}, count[2] = {u_count, v_count};
  CHAR closed[2] = {0, 0}, periodic[2] = {0, 0};
  std::vector<double> values, weights(poles.size(), 1.0);
  for (const GeoVector3& p : poles) values.insert(values.end(), {p.x, p.y, p.z});
  std::vector<double> u = u_knots, v = v_knots;
  EXPECT_EQ(surface->SetBSplineData(order, count, 0, closed, periodic, 0, values.data(), u.data(), v.data(),
                                    weights.data()),
            S_OK);
  return ComPtr<IUnknown>(surface.get());
}

TestCoedge Segment(const GeoVector3& a, const GeoVector3& b, const GeoVector2& p, const GeoVector2& q) {
  TestCoedge c;
  c.curve3 = Line3(a, b);
  c.t0 = 0.0;
  // The 3D parameter runs from 0 to the segment's length, so (0, 0, 0) to (1, 0, 0) gives t1 = 1.
  c.t1 = Length3(Sub3(b, a));
  c.start = a;
  c.end = b;
  // An order-2 curve from p to q with clamped knots 0, 0, 1, 1, so its range is [0, 1].
  c.curve2 = Nurbs2(2, {p, q}, {0, 0, 1, 1});
  return c;
}

}  // namespace ov::transfer_test
