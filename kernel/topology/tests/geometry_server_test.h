#pragma once
// Topology tests that need real points, curves and surfaces: the geometry
// server registered into the test's private registry, its objects made by
// class identifier. They count in that server, not in the fixture's live count.
// Faces are built on a surface with loops of straight (u, v) lines; the
// faceter server can be registered to triangulate them.
#include <vector>

#include "kernel/geo_vector.h"
#include "kernel/geometry_interfaces.h"
#include "platform/com.h"
#include "topology_fixture.h"

namespace ov::topology::testing {

using Polygon = std::vector<GeoVector2>;

struct BuiltFace {
  ComPtr<IOVFace> face;
  std::vector<ComPtr<IOVLoop>> loops;
  std::vector<std::vector<ComPtr<IOVHEdge>>> halfEdges;  // per loop, in ring order from its first
};

class GeometryServerTest : public TopologyTest {
 protected:
  void SetUp() override {
    TopologyTest::SetUp();
    ASSERT_EQ(ov::testing::RegisterServer("OVGeometry.so"), 0);
  }

  template <class I = IUnknown>
  static ComPtr<I> Create(const CLSID& clsid) {
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
    return object;
  }

  static void UseFaceterServer() {
    ASSERT_EQ(ov::testing::RegisterServer("OVFacet.so"), 0);
  }

  static ComPtr<DMSurfaceEval> Plane(GeoVector3 origin, GeoVector3 normal, GeoVector3 x) {
    auto plane = Create<IOVGeoPlane3>(CLSID_OVGeoPlane3);
    EXPECT_EQ(plane->SetPlaneData2(&origin.x, &normal.x, &x.x), S_OK);
    return As<DMSurfaceEval>(ComPtr<IUnknown>(plane.get()));
  }
  // z = 0 with (u, v) = (x, y).
  static ComPtr<DMSurfaceEval> GroundPlane() { return Plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}); }

  // The straight line that is at `from` for the parameter t0 and moves at unit speed.
  static ComPtr<DMCurve2Eval> Line2(GeoVector2 from, GeoVector2 to, double t0) {
    const double length = Distance2(from, to);
    GeoVector2 axis = Scale2(Sub2(to, from), 1.0 / length);
    GeoVector2 base = Sub2(from, Scale2(axis, t0));
    auto line = Create<IOVGeoLine2>(CLSID_OVGeoLine2);
    EXPECT_EQ(line->SetLineData(&base.x, &axis.x), S_OK);
    return As<DMCurve2Eval>(ComPtr<IUnknown>(line.get()));
  }

  // Links the half-edges into a ring, first to last, in a new loop of the face.
  static ComPtr<IOVLoop> AddLoop(IOVFace* face, const std::vector<ComPtr<IOVHEdge>>& ring) {
    auto loop = Make<IOVLoop>(CLSID_OVLoop);
    const std::size_t n = ring.size();
    for (std::size_t k = n; k-- > 0;) {  // the half-edge added last is the loop's first
      EXPECT_EQ(ring[k]->ChainBefore(ring[(k + 1) % n].get()), S_OK);
      EXPECT_EQ(loop->AddSubTopo(ring[k].get()), S_OK);
    }
    EXPECT_EQ(face->AddSubTopo(loop.get()), S_OK);
    return loop;
  }

  // One loop per polygon, a half-edge from each corner to the next along a
  // line over [0, length], sense +1.
  static BuiltFace PlanarFace(const std::vector<Polygon>& loops, ComPtr<DMSurfaceEval> surface = GroundPlane()) {
    BuiltFace built;
    built.face = Make<IOVFace>(CLSID_OVFace);
    EXPECT_EQ(built.face->SetGeometry(surface.get()), S_OK);
    for (const Polygon& polygon : loops) {
      auto& ring = built.halfEdges.emplace_back();
      for (std::size_t k = 0; k < polygon.size(); ++k) {
        const GeoVector2 a = polygon[k], b = polygon[(k + 1) % polygon.size()];
        auto h = ring.emplace_back(Make<IOVHEdge>(CLSID_OVHEdge));
        double t0 = 0.0, t1 = Distance2(a, b);
        EXPECT_EQ(h->SetGeometry(Line2(a, b, 0.0).get()), S_OK);
        EXPECT_EQ(h->SetParamExtents(&t0, &t1), S_OK);
      }
      built.loops.push_back(AddLoop(built.face.get(), ring));
    }
    return built;
  }
};

}  // namespace ov::topology::testing
