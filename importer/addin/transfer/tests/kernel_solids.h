#pragma once
// Kernel solids for the transfer tests, built in the real topology and
// geometry servers: faces given by their surface and loops, each coedge by
// its edge's curve and range, its end points and its 2D curve. Coedges get
// edges of their own unless a test shares one; vertices are shared by point.
#include <optional>
#include <vector>

#include "kernel/geo_vector.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"

namespace ov::transfer_test {

struct TestCoedge {
  ComPtr<IUnknown> curve3;  // the edge's curve (any interface), or none
  double t0 = 0.0, t1 = 1.0;
  GeoVector3 start, end;    // the edge's vertices
  bool reversed = false;    // the coedge runs against its edge
  ComPtr<IUnknown> curve2;  // the coedge's curve in the surface's parameters, or none
  bool curve2_backwards = false;  // the coedge reads curve2 from its end (its range stored as (1, 0))
  int shared_edge = -1;     // when set: the coedge of this index (within the face) shares its edge
};

struct TestFace {
  ComPtr<IUnknown> surface;
  std::vector<std::vector<TestCoedge>> loops;
  std::optional<int> label;  // a CATIA label attribute with this number
  bool reversed = false;     // the face's sense is -1
};

// A solid of one shell holding the faces, as a DMSolidContainer.
ComPtr<DMSolidContainer> BuildSolid(const std::vector<TestFace>& faces);
// A solid without a shell (its container still lists the solid itself).
ComPtr<DMSolidContainer> EmptySolid();
// A container that lists no solid.
ComPtr<DMSolidContainer> NoSolid();

// Geometry of the geometry server.
ComPtr<IUnknown> Plane(const GeoVector3& origin, const GeoVector3& normal, const GeoVector3& x);
ComPtr<IUnknown> Cylinder(const GeoVector3& origin, const GeoVector3& axis, const GeoVector3& x, double radius);
ComPtr<IUnknown> Cone(const GeoVector3& origin, const GeoVector3& axis, const GeoVector3& x, double radius,
                      double half_angle);
// At the origin.
ComPtr<IUnknown> Sphere(double radius);
// The parameter is the distance from from.
ComPtr<IUnknown> Line3(const GeoVector3& from, const GeoVector3& to);
ComPtr<IUnknown> Circle3(const GeoVector3& centre, const GeoVector3& axis, const GeoVector3& x, double radius);
ComPtr<IUnknown> Ellipse3(const GeoVector3& centre, const GeoVector3& axis, const GeoVector3& major, double ratio);
// A polynomial 2D B-spline (order, (u, v) poles, full knot vector).
ComPtr<IUnknown> Nurbs2(int order, const std::vector<GeoVector2>& poles, const std::vector<double>& knots);
ComPtr<IUnknown> Line2(const GeoVector2& from, const GeoVector2& to);
// A polynomial B-spline surface, poles u index fastest.
ComPtr<IUnknown> NurbsSurface(int u_order, int v_order, int u_count, int v_count, const std::vector<GeoVector3>& poles,
                              const std::vector<double>& u_knots, const std::vector<double>& v_knots);

// The straight coedge from a to b in space with the 2D segment from p to q.
TestCoedge Segment(const GeoVector3& a, const GeoVector3& b, const GeoVector2& p, const GeoVector2& q);

}  // namespace ov::transfer_test
