/*
 * Builds test faces from real server objects created through CoCreateInstance: each polygon side
 * becomes a half-edge on a 2D line, the sides of a polygon become a loop chained in order, and the
 * loops are added to a face that carries a surface and a parameter box. Each server call is
 * checked against S_OK with EXPECT_EQ, so a failing call marks the test failed but the object is
 * still handed back.
 */
#include "plane_faces.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geometry_interfaces.h"
#include "platform/com.h"
#include "testing/temp_registry.h"

namespace ov::faceter::testing {

namespace {

// A failed creation is reported as a test failure and the pointer is returned as it was left.
template <class I>
ComPtr<I> Create(const CLSID& clsid) {
  ComPtr<I> object;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
  return object;
}

// The line starts at a with a unit axis towards b, and the edge's parameter runs from 0 to the
// side's length, so it measures distance from a; for a = (0, 0) and b = (3, 4) the axis is (0.6,
// 0.8) and the extents are 0 to 5.
ComPtr<IOVHEdge> Side(const GeoVector2& a, const GeoVector2& b) {
  const double length = Distance2(a, b);
  double base[2] = {a.x, a.y};
  double axis[2] = {(b.x - a.x) / length, (b.y - a.y) / length};
  auto line = Create<IOVGeoLine2>(CLSID_OVGeoLine2);
  EXPECT_EQ(line->SetLineData(base, axis), S_OK);
  ComPtr<DMCurve2Eval> curve;
  EXPECT_EQ(line.As(curve), S_OK);
  auto h = Create<IOVHEdge>(CLSID_OVHEdge);
  EXPECT_EQ(h->SetGeometry(curve.get()), S_OK);
  double t0 = 0.0, t1 = length;
  EXPECT_EQ(h->SetParamExtents(&t0, &t1), S_OK);
  return h;
}

// The modulo gives the closing side from the last point back to the first; only once all sides are
// added is each chained before the next, the last before the first.
ComPtr<IOVLoop> Ring(const Polygon& polygon) {
  auto loop = Create<IOVLoop>(CLSID_OVLoop);
  std::vector<ComPtr<IOVHEdge>> sides;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    sides.push_back(Side(polygon[i], polygon[(i + 1) % polygon.size()]));
    EXPECT_EQ(loop->AddSubTopo(sides.back().get()), S_OK);
  }
  for (std::size_t i = 0; i < sides.size(); ++i)
    EXPECT_EQ(sides[i]->ChainBefore(sides[(i + 1) % sides.size()].get()), S_OK);
  return loop;
}

}  // namespace

// ASSERT_EQ returns from this function on the first failure, so a later server is then not
// registered.
void RegisterTopologyServers() {
  for (const char* server : {"OVGeometry.so", "OVSolid.so"})
    ASSERT_EQ(ov::testing::RegisterServer(server), 0)
        << server;
}

ComPtr<IOVFace> MakePlaneFace(const std::vector<Polygon>& loops, const GeoBox2& box) {
  return MakeFaceOn(Create<DMSurfaceEval>(CLSID_OVGeoPlane3), loops, box);
}

// Every weight is 1, both flags are zero, and the poles are flattened into x, y, z triples; the
// knot vectors are taken by value, so their data pointers stay valid through the call.
ComPtr<DMSurfaceEval> MakeSplineSurface(int orderU, int orderV, int countU, int countV,
                                        const std::vector<GeoVector3>& poles, std::vector<double> knotsU,
                                        std::vector<double> knotsV) {
  auto surface = Create<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
  INT order[] = {orderU, orderV};
  INT count[] = {countU, countV};
  CHAR flags[] = {0, 0};
  std::vector<double> xyz;
  for (const GeoVector3& p : poles) xyz.insert(xyz.end(), {p.x, p.y, p.z});
  std::vector<double> weights(poles.size(), 1.0);
  EXPECT_EQ(surface->SetBSplineData(order, count, 0, flags, flags, 0, xyz.data(), knotsU.data(), knotsV.data(),
                                    weights.data()),
            S_OK);
  ComPtr<DMSurfaceEval> eval;
  EXPECT_EQ(surface.As(eval), S_OK);
  return eval;
}

// The geometry is set before the parameter box, which is taken from the box's corners; one loop is
// added per polygon, in the order given.
ComPtr<IOVFace> MakeFaceOn(const ComPtr<DMSurfaceEval>& surface, const std::vector<Polygon>& loops,
                           const GeoBox2& box) {
  auto face = Create<IOVFace>(CLSID_OVFace);
  EXPECT_EQ(face->SetGeometry(surface.get()), S_OK);
  double lo[2] = {box.Min().x, box.Min().y}, hi[2] = {box.Max().x, box.Max().y};
  EXPECT_EQ(face->SetParamExtents(lo, hi), S_OK);
  for (const Polygon& polygon : loops) EXPECT_EQ(face->AddSubTopo(Ring(polygon).get()), S_OK);
  return face;
}

}  // namespace ov::faceter::testing
