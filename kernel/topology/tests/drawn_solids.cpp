#include "drawn_solids.h"

#include "kernel/dm_render.h"
#include "kernel/geo_box.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/owned_values.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace ov::topology::testing {

namespace {
constexpr double kPi = std::numbers::pi;

// Plane faces over rings of the solid's vertices, each turning
// counter-clockwise seen from outside and framed along its first side, with
// one straight edge per pair of vertices.
void AddPlaneFaces(SolidSpec& spec, const std::vector<std::vector<int>>& rings) {
  std::map<std::pair<int, int>, int> edgeOf;
  for (const std::vector<int>& ring : rings) {
    const GeoVector3 o = spec.vertices[ring[0]];
    const GeoVector3 x = Normalized3(Sub3(spec.vertices[ring[1]], o));
    const GeoVector3 n = Normalized3(Cross3(x, Sub3(spec.vertices[ring[2]], spec.vertices[ring[1]])));
    const GeoVector3 y = Cross3(n, x);
    const auto uv = [&](int v) {
      const GeoVector3 d = Sub3(spec.vertices[v], o);
      return GeoVector2{Dot3(d, x), Dot3(d, y)};
    };
    FaceSpec& f = spec.faces.emplace_back();
    f.surface = DrawnSolidTest::Plane(o, n, x);
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const int a = ring[k], b = ring[(k + 1) % ring.size()];
      const auto key = std::minmax(a, b);
      if (!edgeOf.contains(key)) {
        edgeOf[key] = static_cast<int>(spec.edges.size());
        spec.edges.push_back(DrawnSolidTest::LineEdge(spec.vertices, key.first, key.second));
      }
      f.loop.push_back(DrawnSolidTest::LineUse(edgeOf[key], a > b, uv(a), uv(b)));
    }
  }
}

}  // namespace

// A box of the given size from the corner c: vertex v at c + (v & 1, v >> 1 & 1,
// v >> 2 & 1) * size, each face's plane framed along its first side.
SolidSpec Box(GeoVector3 c, GeoVector3 size) {
  SolidSpec spec{"box", {}, {}, {}, size.x * size.y * size.z, Add3(c, Scale3(size, 0.5)), c, Add3(c, size)};
  for (int v = 0; v < 8; ++v)
    spec.vertices.push_back(Add3(c, {(v & 1) * size.x, (v >> 1 & 1) * size.y, (v >> 2 & 1) * size.z}));
  std::vector<std::vector<int>> rings;
  for (const CubeFace& face : kCubeFaces) rings.emplace_back(face.vertices.begin(), face.vertices.end());
  AddPlaneFaces(spec, rings);
  return spec;
}

SolidSpec Prism(const std::string& name, const std::vector<GeoVector2>& section, double h) {
  const int n = static_cast<int>(section.size());
  double twiceArea = 0.0;
  GeoVector2 low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL}, sum{};
  for (int k = 0; k < n; ++k) {
    const GeoVector2 &a = section[k], &b = section[(k + 1) % n];
    twiceArea += a.x * b.y - a.y * b.x;
    low = {std::min(low.x, a.x), std::min(low.y, a.y)};
    high = {std::max(high.x, a.x), std::max(high.y, a.y)};
    sum = Add2(sum, a);
  }
  const GeoVector2 middle = Scale2(sum, 1.0 / n);
  SolidSpec spec{name, {}, {}, {}, twiceArea / 2 * h, {middle.x, middle.y, h / 2}, {low.x, low.y, 0}, {high.x, high.y, h}};
  for (double z : {0.0, h})
    for (const GeoVector2& p : section) spec.vertices.push_back({p.x, p.y, z});
  std::vector<std::vector<int>> rings;
  std::vector<int> bottom, top;
  for (int k = n; k-- > 0;) bottom.push_back(k);
  for (int k = 0; k < n; ++k) top.push_back(n + k);
  rings = {bottom, top};
  for (int k = 0; k < n; ++k) rings.push_back({k, (k + 1) % n, n + (k + 1) % n, n + k});
  AddPlaneFaces(spec, rings);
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
  const double reach = std::max(r0, r1);
  SolidSpec spec{name, {}, {}, {}, kPi * h * (r0 * r0 + r0 * r1 + r1 * r1) / 3, Add3(base, {0, 0, h / 2}),
                 {centre.x - reach, centre.y - reach, 0}, {centre.x + reach, centre.y + reach, h}};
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
                            DrawnSolidTest::Circle3(Add3(base, {0, 0, level * h}), axis, x, level ? r1 : r0),
                            k * step, (k + 1) * step});
  for (int k = 0; k < pieces; ++k) spec.edges.push_back(DrawnSolidTest::LineEdge(spec.vertices, at(0, k), at(1, k)));
  const auto arc = [pieces](int level, int k) { return level * pieces + k; };
  const auto seam = [pieces](int k) { return 2 * pieces + (k % pieces); };

  // The cone widens upwards; its v runs along the axis as the cylinder's does.
  const ComPtr<DMSurfaceEval> side =
      r0 == r1 ? DrawnSolidTest::Cylinder(base, axis, x, r0)
               : DrawnSolidTest::Cone(base, axis, x, r0, std::atan2(r1 - r0, h));
  for (int k = 0; k < pieces; ++k) {
    const double u0 = k * step, u1 = (k + 1) * step;
    FaceSpec& f = spec.faces.emplace_back();
    f.surface = side;
    f.loop = {DrawnSolidTest::LineUse(arc(0, k), false, {u0, 0}, {u1, 0}),
              DrawnSolidTest::LineUse(seam(k + 1), false, {u1, 0}, {u1, h}),
              DrawnSolidTest::LineUse(arc(1, k), true, {u1, h}, {u0, h}),
              DrawnSolidTest::LineUse(seam(k), true, {u0, h}, {u0, 0})};
  }
  // The ends: the bottom seen from below, the top from above; (u, v) = (x, y).
  for (int level = 0; level < 2; ++level) {
    const double r = level ? r1 : r0;
    FaceSpec& f = spec.faces.emplace_back();
    f.surface = DrawnSolidTest::Plane({0, 0, level * h}, axis, x);
    const auto circle = DrawnSolidTest::Circle2(centre, r);
    if (level == 0) {
      for (int k = pieces; k-- > 0;) f.loop.push_back({arc(0, k), true, circle, (k + 1) * step, k * step});
    } else {
      for (int k = 0; k < pieces; ++k) f.loop.push_back({arc(1, k), false, circle, k * step, (k + 1) * step});
    }
  }
  return spec;
}

namespace {

// The edge between vertices a and b, either way round.
int EdgeBetween(const SolidSpec& spec, int a, int b) {
  for (std::size_t e = 0; e < spec.edges.size(); ++e)
    if (std::minmax(spec.edges[e].start, spec.edges[e].end) == std::minmax(a, b)) return static_cast<int>(e);
  ADD_FAILURE() << "no edge between vertices " << a << " and " << b;
  return 0;
}

// Arcs of the circle of radius r about (centre.x, centre.y) at height z
// between the cuts (ascending, within one turn), each a new edge between new
// vertices: arc k from cut k to the next, the last round to the first.
std::vector<int> RimArcs(SolidSpec& spec, GeoVector3 centre, double r, const std::vector<double>& cuts) {
  const int first = static_cast<int>(spec.vertices.size());
  for (double angle : cuts) spec.vertices.push_back(Add3(centre, {r * std::cos(angle), r * std::sin(angle), 0}));
  const auto circle = DrawnSolidTest::Circle3(centre, {0, 0, 1}, {1, 0, 0}, r);
  std::vector<int> arcs;
  const int n = static_cast<int>(cuts.size());
  for (int k = 0; k < n; ++k) {
    const double to = k + 1 < n ? cuts[k + 1] : cuts[0] + 2 * kPi;
    arcs.push_back(static_cast<int>(spec.edges.size()));
    spec.edges.push_back({first + k, first + (k + 1) % n, circle, cuts[k], to});
  }
  return arcs;
}

// A large face of the plate at height z, (u, v) = (x, y): its outer loop
// through the corners in the order given, the hole's arcs the other way round.
FaceSpec PlateFace(const SolidSpec& spec, double z, const std::vector<int>& corners, GeoVector2 centre, double r,
                   const std::vector<int>& arcs, bool counterClockwise) {
  FaceSpec f{DrawnSolidTest::Plane({0, 0, z}, {0, 0, 1}, {1, 0, 0}), {}};
  const auto uv = [&](int v) { return GeoVector2{spec.vertices[v].x, spec.vertices[v].y}; };
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const int a = corners[k], b = corners[(k + 1) % corners.size()];
    const int e = EdgeBetween(spec, a, b);
    f.loop.push_back(DrawnSolidTest::LineUse(e, spec.edges[e].start != a, uv(a), uv(b)));
  }
  const auto circle = DrawnSolidTest::Circle2(centre, r);
  std::vector<CoedgeSpec>& hole = f.holes.emplace_back();
  if (counterClockwise) {  // the hole clockwise, against its arcs
    for (std::size_t k = arcs.size(); k-- > 0;) {
      const EdgeSpec& e = spec.edges[arcs[k]];
      hole.push_back({arcs[k], true, circle, e.t1, e.t0});
    }
  } else {
    for (int arc : arcs) hole.push_back({arc, false, circle, spec.edges[arc].t0, spec.edges[arc].t1});
  }
  return f;
}

}  // namespace

SolidSpec HoledPlate(GeoVector3 c, GeoVector3 size, double r, const std::array<std::vector<double>, 4>& cuts) {
  SolidSpec spec = Box(c, size);
  spec.name = "holed plate";
  spec.volume -= kPi * r * r * size.z;
  const GeoVector2 centre{c.x + size.x / 2, c.y + size.y / 2};
  const double beside = (size.x / 2 - r) / 2;  // from the rim to the plate's side, halfway
  spec.inside = {centre.x + r + beside, centre.y, c.z + size.z / 2};
  const double h = size.z;
  const GeoVector3 low{centre.x, centre.y, c.z}, high = Add3(low, {0, 0, h});
  const std::vector<int> bottom = RimArcs(spec, low, r, cuts[0]), top = RimArcs(spec, high, r, cuts[1]);
  const std::vector<int> sideLow = RimArcs(spec, low, r, cuts[2]), sideHigh = RimArcs(spec, high, r, cuts[3]);
  // The large faces' outer loops as the box turns them (kCubeFaces): the
  // bottom's clockwise in (x, y), the top's counter-clockwise.
  spec.faces[0] = PlateFace(spec, c.z, {0, 2, 3, 1}, centre, r, bottom, false);
  spec.faces[1] = PlateFace(spec, c.z + h, {4, 5, 7, 6}, centre, r, top, true);
  // The side, (u, v) = (angle, height): along the bottom rim, up the seam at
  // a whole turn, back along the top rim, down the seam at 0.
  const int seam = static_cast<int>(spec.edges.size());
  spec.edges.push_back(DrawnSolidTest::LineEdge(spec.vertices, spec.edges[sideLow[0]].start,
                                                spec.edges[sideHigh[0]].start));
  FaceSpec& side = spec.faces.emplace_back();
  side.surface = DrawnSolidTest::Cylinder(low, {0, 0, 1}, {1, 0, 0}, r);
  for (int arc : sideLow) {
    const EdgeSpec& e = spec.edges[arc];
    side.loop.push_back(DrawnSolidTest::LineUse(arc, false, {e.t0, 0}, {e.t1, 0}));
  }
  side.loop.push_back(DrawnSolidTest::LineUse(seam, false, {2 * kPi, 0}, {2 * kPi, h}));
  for (std::size_t k = sideHigh.size(); k-- > 0;) {
    const EdgeSpec& e = spec.edges[sideHigh[k]];
    side.loop.push_back(DrawnSolidTest::LineUse(sideHigh[k], true, {e.t1, h}, {e.t0, h}));
  }
  side.loop.push_back(DrawnSolidTest::LineUse(seam, true, {0, h}, {0, 0}));
  return spec;
}

// A quarter of a cylinder of radius r about the z axis through (cx, cy),
// from z = 0 to h: the curved side, the planes x = cx and y = cy, and two
// quarter discs.
SolidSpec QuarterCylinder(GeoVector2 c, double r, double h) {
  const GeoVector3 axis{0, 0, 1}, x{1, 0, 0};
  SolidSpec spec{"quarter cylinder", {}, {}, {}, kPi * r * r * h / 4, {c.x + r / 3, c.y + r / 3, h / 2},
                 {c.x, c.y, 0}, {c.x + r, c.y + r, h}};
  // 0, 1, 2: axis, (r, 0), (0, r) at z = 0; 3, 4, 5 the same at z = h.
  for (double z : {0.0, h}) {
    spec.vertices.push_back({c.x, c.y, z});
    spec.vertices.push_back({c.x + r, c.y, z});
    spec.vertices.push_back({c.x, c.y + r, z});
  }
  const auto& v = spec.vertices;
  spec.edges = {
      DrawnSolidTest::LineEdge(v, 0, 1), DrawnSolidTest::LineEdge(v, 0, 2),  // 0, 1
      DrawnSolidTest::LineEdge(v, 3, 4), DrawnSolidTest::LineEdge(v, 3, 5),  // 2, 3
      DrawnSolidTest::LineEdge(v, 0, 3), DrawnSolidTest::LineEdge(v, 1, 4),  // 4, 5
      DrawnSolidTest::LineEdge(v, 2, 5),                                       // 6
      {1, 2, DrawnSolidTest::Circle3({c.x, c.y, 0}, axis, x, r), 0.0, kPi / 2},  // 7
      {4, 5, DrawnSolidTest::Circle3({c.x, c.y, h}, axis, x, r), 0.0, kPi / 2},  // 8
  };
  const auto side = DrawnSolidTest::Cylinder({c.x, c.y, 0}, axis, x, r);
  spec.faces.push_back({side,
                        {DrawnSolidTest::LineUse(7, false, {0, 0}, {kPi / 2, 0}),
                         DrawnSolidTest::LineUse(6, false, {kPi / 2, 0}, {kPi / 2, h}),
                         DrawnSolidTest::LineUse(8, true, {kPi / 2, h}, {0, h}),
                         DrawnSolidTest::LineUse(5, true, {0, h}, {0, 0})}});
  // y = cy, (u, v) = (x - cx, z), normal -y.
  spec.faces.push_back({DrawnSolidTest::Plane({c.x, c.y, 0}, {0, -1, 0}, x),
                        {DrawnSolidTest::LineUse(0, false, {0, 0}, {r, 0}),
                         DrawnSolidTest::LineUse(5, false, {r, 0}, {r, h}),
                         DrawnSolidTest::LineUse(2, true, {r, h}, {0, h}),
                         DrawnSolidTest::LineUse(4, true, {0, h}, {0, 0})}});
  // x = cx, (u, v) = (z, y - cy), normal -x.
  spec.faces.push_back({DrawnSolidTest::Plane({c.x, c.y, 0}, {-1, 0, 0}, {0, 0, 1}),
                        {DrawnSolidTest::LineUse(4, false, {0, 0}, {h, 0}),
                         DrawnSolidTest::LineUse(3, false, {h, 0}, {h, r}),
                         DrawnSolidTest::LineUse(6, true, {h, r}, {0, r}),
                         DrawnSolidTest::LineUse(1, true, {0, r}, {0, 0})}});
  // The quarter discs, (u, v) = (x, y).
  const auto bottomArc = DrawnSolidTest::Circle2(c, r);
  spec.faces.push_back({DrawnSolidTest::Plane({0, 0, 0}, axis, x),
                        {DrawnSolidTest::LineUse(1, false, c, {c.x, c.y + r}),
                         {7, true, bottomArc, kPi / 2, 0.0},
                         DrawnSolidTest::LineUse(0, true, {c.x + r, c.y}, c)}});
  spec.faces.push_back({DrawnSolidTest::Plane({0, 0, h}, axis, x),
                        {DrawnSolidTest::LineUse(2, false, c, {c.x + r, c.y}),
                         {8, false, DrawnSolidTest::Circle2(c, r), 0.0, kPi / 2},
                         DrawnSolidTest::LineUse(3, true, {c.x, c.y + r}, c)}});
  return spec;
}


void TurnFacesInward(SolidSpec& spec) {
  for (FaceSpec& f : spec.faces) {
    const CoedgeSpec& c = f.loop.front();
    double uv[2], p[3], n[3];
    EXPECT_EQ(c.curve->ParamsToPoints(1, &c.s0, uv), S_OK);
    EXPECT_EQ(f.surface->ParamsToPoints(1, uv, p), S_OK);
    EXPECT_EQ(f.surface->GetNormals(1, uv, n), S_OK);
    const GeoVector3 in = Sub3(spec.inside, {p[0], p[1], p[2]});
    f.sense = Dot3({n[0], n[1], n[2]}, in) > 0 ? 1 : -1;
  }
}

std::vector<DrawnTriangle> DrawShaded(const ComPtr<IOVSolid>& solid) {
  auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
  EXPECT_EQ(As<DMRenderable>(ComPtr<IUnknown>(solid.get()))->Render(0, renderer.get()), S_OK);
  return TrianglesOf(*renderer.get());
}

void ExpectWithinBox(const std::vector<DrawnTriangle>& triangles, const SolidSpec& spec, double fraction) {
  GeoBox3 box;
  for (const DrawnTriangle& t : triangles)
    for (const GeoVector3& p : t.points) box.Extend(p);
  const double tolerance = fraction * Length3(Sub3(spec.high, spec.low));
  const auto at = [](const GeoVector3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
  ASSERT_FALSE(box.IsEmpty());
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(at(box.Min(), k), at(spec.low, k), tolerance) << "minimum " << k;
    EXPECT_NEAR(at(box.Max(), k), at(spec.high, k), tolerance) << "maximum " << k;
  }
}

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

std::string PartVrmlOf(const ComPtr<IOVSolid>& solid) {
  ComPtr<IOVPart> part;
  EXPECT_EQ(CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPart, part.PutVoid()), S_OK);
  if (!part) return {};
  EXPECT_EQ(part->putref_Solid(As<IDispatch>(ComPtr<IUnknown>(solid.get())).get()), S_OK);
  ComPtr<IOVVrml> vrml;
  EXPECT_EQ(part->QueryInterface(IID_IOVVrml, vrml.PutVoid()), S_OK);
  if (!vrml) return {};
  BSTR text = nullptr;
  EXPECT_EQ(vrml->ExportVRML(2.0f, &text), S_OK);
  std::string written = BstrUtf8(text);
  SysFreeString(text);
  return written;
}

}  // namespace ov::topology::testing
