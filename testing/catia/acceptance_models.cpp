#include "catia_testing/acceptance_models.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include "catia_testing/boundary_arcs.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/crossing_arc_models.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/laid_out_models.h"
#include "catia_testing/lone_ditto_models.h"
#include "catia_testing/model_writer.h"
#include "catia_testing/polynomials.h"
#include "catia_testing/size_and_apex_models.h"
#include "catia_testing/turned_models.h"

namespace ov::catia_testing {
namespace {

constexpr double kPi = std::numbers::pi;

// ---- patch grids ----------------------------------------------------------

struct Grid {
  int nu = 1, nv = 1;
  std::vector<Patch> patches;  // v index outer, u index inner
  const Patch& at(int i, int j) const { return patches[static_cast<std::size_t>(j * nu + i)]; }
};

// ---- the model being written ------------------------------------------------

using Arc = BoundaryArc;

class Builder {
 public:
  explicit Builder(double unit_in_mm = 1.0) {
    if (unit_in_mm != 1.0) w_.SetUnit(unit_in_mm);
  }
  ModelWriter& w() { return w_; }

  // A face on `support` with its loops (the first one outer).
  Handle Face(Handle support, bool plane, const std::vector<std::vector<Arc>>& loops) {
    return AddFaceOfArcs(w_, support, plane, loops);
  }

  Handle PatchSurface(const Grid& g) {
    SurfaceSpec s;
    s.nu = g.nu;
    s.nv = g.nv;
    for (const Patch& p : g.patches) {
      PatchSpec spec;
      spec.ndu = p.ndu;
      spec.ndv = p.ndv;
      for (int k = 0; k < 3; ++k) spec.c[k] = p.c[k];
      s.patches.push_back(spec);
    }
    return AddPatchSurface(w_, s);
  }

 private:
  ModelWriter w_;
};

// ---- planar faces -----------------------------------------------------------

struct Frame {
  Vec3 o, u, v;
  Vec3 At(double a, double b) const { return Plus(o, Plus(Times(u, a), Times(v, b))); }
  Curve3 Image(const Poly& a, const Poly& b) const {
    Curve3 r;
    const double uo[3] = {u.x, u.y, u.z}, vo[3] = {v.x, v.y, v.z}, oo[3] = {o.x, o.y, o.z};
    for (int k = 0; k < 3; ++k) r.c[k] = Add(Add(Scale(a, uo[k]), Scale(b, vo[k])), Poly{oo[k]});
    return r;
  }
};

Arc PlaneArc(const Frame& f, const Poly& u, const Poly& v) { return Arc{u, v, 0, 0, f.Image(u, v)}; }

// The straight sides of a polygon in the frame's (u, v), in the given order.
std::vector<Arc> PolygonLoop(const Frame& f, const std::vector<std::array<double, 2>>& corners) {
  std::vector<Arc> loop;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % corners.size()];
    loop.push_back(PlaneArc(f, {a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}));
  }
  return loop;
}

std::vector<Arc> RectangleLoop(const Frame& f, double width, double height) {
  return PolygonLoop(f, {{0, 0}, {width, 0}, {width, height}, {0, height}});
}

// A circle of four quarter arcs about (cu, cv) in the frame, from angle 0.
std::vector<Arc> CircleLoop(const Frame& f, double cu, double cv, double r, int sense) {
  std::vector<Arc> loop;
  for (int q = 0; q < 4; ++q) {
    const auto arc = QuarterArc(sense * q * kPi / 2, sense);
    loop.push_back(PlaneArc(f, Add(Scale(arc[0], r), Poly{cu}), Add(Scale(arc[1], r), Poly{cv})));
  }
  return loop;
}

Handle PlaneFace(Builder& b, const Frame& f, const std::vector<std::vector<Arc>>& loops) {
  const Handle plane = AddPlaneFrame(b.w(), f.o, f.u, f.v);
  return b.Face(plane, true, loops);
}

// The six faces of a box, each plane's U x V pointing out of the box.
using LoopsOf = std::function<std::vector<std::vector<Arc>>(int, const Frame&, double, double)>;

// Face `omitted` (0 bottom, 1 top, ...) is left out.
std::vector<Handle> BoxFaces(Builder& b, Vec3 m, Vec3 size, const LoopsOf& loops_of = {}, int omitted = -1) {
  const double a = size.x, bb = size.y, c = size.z;
  const Frame frames[6] = {
      {m, {0, 1, 0}, {1, 0, 0}},                     // bottom, -z
      {Plus(m, {0, 0, c}), {1, 0, 0}, {0, 1, 0}},    // top, +z
      {m, {1, 0, 0}, {0, 0, 1}},                     // front, -y
      {Plus(m, {0, bb, 0}), {0, 0, 1}, {1, 0, 0}},   // back, +y
      {m, {0, 0, 1}, {0, 1, 0}},                     // left, -x
      {Plus(m, {a, 0, 0}), {0, 1, 0}, {0, 0, 1}},    // right, +x
  };
  const double extent[6][2] = {{bb, a}, {a, bb}, {a, c}, {c, a}, {c, bb}, {bb, c}};
  std::vector<Handle> faces;
  for (int k = 0; k < 6; ++k) {
    if (k == omitted) continue;
    const Frame& f = frames[k];
    std::vector<std::vector<Arc>> loops;
    if (loops_of) loops = loops_of(k, f, extent[k][0], extent[k][1]);
    if (loops.empty()) loops = {RectangleLoop(f, extent[k][0], extent[k][1])};
    faces.push_back(PlaneFace(b, f, loops));
  }
  return faces;
}

// ---- faces over patch grids ---------------------------------------------------

// The boundary of the patches [i0, i1) x [j0, j1), counter-clockwise in (u, v),
// one arc per patch side, each with its 3D curve from the patch.
std::vector<Arc> GridLoop(const Grid& g, int i0, int i1, int j0, int j1) {
  std::vector<Arc> loop;
  const Poly up{0, 1}, down{1, -1}, zero{0}, one{1};
  auto add = [&](int i, int j, const Poly& u, const Poly& v) {
    loop.push_back(Arc{u, v, i, j, g.at(i, j).Along(u, v)});
  };
  for (int i = i0; i < i1; ++i) add(i, j0, up, zero);
  for (int j = j0; j < j1; ++j) add(i1 - 1, j, one, up);
  for (int i = i1 - 1; i >= i0; --i) add(i, j1 - 1, down, one);
  for (int j = j1 - 1; j >= j0; --j) add(i0, j, zero, down);
  return loop;
}

Handle GridFace(Builder& b, const Grid& g, Handle surface, int i0, int i1, int j0, int j1) {
  return b.Face(surface, false, {GridLoop(g, i0, i1, j0, j1)});
}

// The side of a cone frustum (a cylinder when r1 = r2) about the z axis
// through (cx, cy), from z0 to z0 + h: four patches around, turning
// counter-clockwise (sense +1, the surface facing away from the axis) or
// clockwise (-1, facing the axis).
Grid RevolutionGrid(Vec3 base, double r1, double r2, double h, int sense, int first = 0, int count = 4) {
  Grid g;
  g.nu = count;
  g.nv = 1;
  for (int q = first; q < first + count; ++q) {
    const auto arc = QuarterArc(sense * q * kPi / 2, sense);
    Patch p;
    p.ndu = 4;
    p.ndv = 2;
    for (auto& c : p.c) c.assign(8, 0.0);
    for (int m = 0; m < 4; ++m) {
      p.c[0][static_cast<std::size_t>(m)] = r1 * arc[0][static_cast<std::size_t>(m)];
      p.c[0][static_cast<std::size_t>(4 + m)] = (r2 - r1) * arc[0][static_cast<std::size_t>(m)];
      p.c[1][static_cast<std::size_t>(m)] = r1 * arc[1][static_cast<std::size_t>(m)];
      p.c[1][static_cast<std::size_t>(4 + m)] = (r2 - r1) * arc[1][static_cast<std::size_t>(m)];
    }
    p.c[0][0] += base.x;
    p.c[1][0] += base.y;
    p.c[2][0] = base.z;
    p.c[2][4] = h;
    g.patches.push_back(p);
  }
  return g;
}

// A patch-grid surface with the analytic section of its cylinder or cone.
Handle RevolutionSurface(Builder& b, const Grid& g, Vec3 base, double r1, double r2, double h, double start,
                         double end) {
  const Handle s = b.PatchSurface(g);
  AnalyticSpec a;
  a.kind = r1 == r2 ? 7 : 9;
  a.a = base;
  a.b = Plus(base, {0, 0, h});
  a.r1 = r1;
  a.r2 = r2;
  a.d = {1, 0, 0};
  a.start = start;
  a.end = end;
  AddAnalyticSection(b.w(), s, a);
  return s;
}

// ---- known results -----------------------------------------------------------

Box3 ScaledBox(Vec3 min, Vec3 max, double unit) { return {Times(min, unit), Times(max, unit)}; }

KnownSolid BoxSolid(const ModelWriter& w, const std::vector<Handle>& faces, Vec3 m, Vec3 size, double unit) {
  KnownSolid s;
  s.box = ScaledBox(m, Plus(m, size), unit);
  s.volume = size.x * size.y * size.z * unit * unit * unit;
  s.faceNumbers = FaceNumbers(w, faces);
  return s;
}

// Laid out as a modeller writes a model: the 0/35 record among the root's
// records, beside the record of the model's line thicknesses.
AcceptanceModel Finish(const std::string& name, Builder& b, AcceptanceModel model) {
  model.name = name;
  model.modelName = "ACCEPT";
  model.file = OneModelFile(b.w(), model.modelName);
  return model;
}

// ---- the models -------------------------------------------------------------

AcceptanceModel BoxModel(const std::string& name, double unit_in_mm, Vec3 m, Vec3 size) {
  Builder b(unit_in_mm);
  const auto faces = BoxFaces(b, m, size);
  AddSolid(b.w(), faces);
  AcceptanceModel model;
  model.unit = unit_in_mm * 0.001;
  model = Finish(name, b, model);
  model.solids = {BoxSolid(b.w(), faces, m, size, model.unit)};
  return model;
}

// X = 100 s, Y = 80 t, Z = 10 + 5 s t + 20 s^2 t - 15 s^3 + 10 t^3 (mm).
KnownPolynomial SurfacePolynomial(int nu, int nv) {
  KnownPolynomial p;
  p.nu = nu;
  p.nv = nv;
  p.a[0][1][0] = 100;
  p.a[1][0][1] = 80;
  p.a[2][0][0] = 10;
  p.a[2][1][1] = 5;
  p.a[2][2][1] = 20;
  p.a[2][3][0] = -15;
  p.a[2][0][3] = 10;
  return p;
}

// The polynomial over patch (i, j) in its local (u, v).
Patch PolynomialPatch(const KnownPolynomial& p, int i, int j) {
  Patch patch;
  patch.ndu = 4;
  patch.ndv = 4;
  const Poly s{static_cast<double>(i) / p.nu, 1.0 / p.nu}, t{static_cast<double>(j) / p.nv, 1.0 / p.nv};
  for (int k = 0; k < 3; ++k) {
    patch.c[k].assign(16, 0.0);
    for (int a = 0; a < 4; ++a)
      for (int q = 0; q < 4; ++q) {
        const double coefficient = p.a[static_cast<std::size_t>(k)][static_cast<std::size_t>(a)][static_cast<std::size_t>(q)];
        if (coefficient == 0.0) continue;
        const Poly su = Power(s, a), tv = Power(t, q);
        for (std::size_t m = 0; m < su.size(); ++m)
          for (std::size_t l = 0; l < tv.size(); ++l) patch.c[k][l * 4 + m] += coefficient * su[m] * tv[l];
      }
  }
  return patch;
}

KnownPolynomial InMetres(KnownPolynomial p, double unit) {
  for (auto& coordinate : p.a)
    for (auto& row : coordinate)
      for (double& c : row) c *= unit;
  return p;
}

Box3 SampledBox(const KnownPolynomial& p) {
  Box3 box{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  constexpr int kSteps = 400;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j) {
      const Vec3 q = p.At(static_cast<double>(i) / kSteps, static_cast<double>(j) / kSteps);
      box.min = {std::min(box.min.x, q.x), std::min(box.min.y, q.y), std::min(box.min.z, q.z)};
      box.max = {std::max(box.max.x, q.x), std::max(box.max.y, q.y), std::max(box.max.z, q.z)};
    }
  return box;
}

AcceptanceModel BSplineModel(const std::string& name, int nu, int nv) {
  Builder b;
  const KnownPolynomial p = SurfacePolynomial(nu, nv);
  Grid g;
  g.nu = nu;
  g.nv = nv;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) g.patches.push_back(PolynomialPatch(p, i, j));
  const Handle face = GridFace(b, g, b.PatchSurface(g), 0, nu, 0, nv);
  AddSkin(b.w(), {face});
  AcceptanceModel model = Finish(name, b, {});
  KnownSolid sheet;
  sheet.closed = false;
  sheet.curved = true;
  sheet.faceNumbers = FaceNumbers(b.w(), {face});
  model.surfaces = {InMetres(p, model.unit)};
  sheet.box = SampledBox(model.surfaces[0]);
  model.solids = {sheet};
  return model;
}

// A free face over the polynomial beside a free surface, the same
// polynomial moved up by 50 and written with room for quintics in each
// direction: both reach one extra part, the surface first (surfaces lead the
// inventory) and without a number of its own.
AcceptanceModel FreeSurfaceModel(const std::string& name) {
  Builder b;
  const KnownPolynomial p = SurfacePolynomial(1, 1);
  Grid g;
  g.patches = {PolynomialPatch(p, 0, 0)};
  const Handle face = GridFace(b, g, b.PatchSurface(g), 0, 1, 0, 1);
  Patch wide;
  wide.ndu = wide.ndv = 6;
  for (int k = 0; k < 3; ++k) {
    wide.c[k].assign(36, 0.0);
    for (int l = 0; l < 4; ++l)
      for (int m = 0; m < 4; ++m)
        wide.c[k][static_cast<std::size_t>(l * 6 + m)] = g.patches[0].c[k][static_cast<std::size_t>(l * 4 + m)];
  }
  wide.c[2][0] += 50;
  Grid free;
  free.patches = {wide};
  b.PatchSurface(free);
  AcceptanceModel model = Finish(name, b, {});
  KnownSolid sheet;
  sheet.closed = false;
  sheet.curved = true;
  sheet.faceNumbers = {-1, b.w().NumberOf(face)};
  const KnownPolynomial metres = InMetres(p, model.unit);
  sheet.box = SampledBox(metres);
  sheet.box.max.z += 50 * model.unit;
  model.solids = {sheet};
  return model;
}

// A good box beside a free surface whose data is short (it claims 30000
// patches and holds one): the surface cannot be converted, the box must come
// out whole.
AcceptanceModel BoxBesideBadSurfaceModel(const std::string& name) {
  Builder b;
  const Vec3 m{0, 0, 0}, size{40, 30, 20};
  const auto faces = BoxFaces(b, m, size);
  AddSolid(b.w(), faces);
  Grid g;
  g.patches = {PolynomialPatch(SurfacePolynomial(1, 1), 0, 0)};
  SurfaceSpec short_data;
  PatchSpec spec;
  spec.ndu = g.patches[0].ndu;
  spec.ndv = g.patches[0].ndv;
  for (int k = 0; k < 3; ++k) spec.c[k] = g.patches[0].c[k];
  short_data.patches = {spec};
  short_data.nu_override = 30000;
  AddPatchSurface(b.w(), short_data);
  AcceptanceModel model = Finish(name, b, {});
  model.solids = {BoxSolid(b.w(), faces, m, size, model.unit)};
  return model;
}

// Two boxes side by side, the second's top face with a side whose 2D curve
// is truly of degree 31 (a straight side stored with 32 coefficients, its two
// highest e (t^31 - t^30): its ends where the straight side's are), its 3D
// curve the straight line. The kernels take B-splines up to degree 29: the
// top face is left out, the first box and the second's five other faces
// come out whole.
AcceptanceModel BoxBesideHighDegreeSideModel(const std::string& name) {
  Builder b;
  const Vec3 size{40, 30, 20};
  const Vec3 at[2] = {{0, 0, 0}, {100, 0, 0}};
  const auto first = BoxFaces(b, at[0], size);
  AddSolid(b.w(), first);
  const auto top_loops = [](int k, const Frame& f, double width, double height) -> std::vector<std::vector<Arc>> {
    if (k != 1) return {};
    std::vector<Arc> loop = RectangleLoop(f, width, height);
    Arc& last = loop.back();  // from (0, height) down to the corner
    last.v = Padded(last.v, 32);
    last.v[30] = -1.0;
    last.v[31] = 1.0;
    return {loop};
  };
  const auto second = BoxFaces(b, at[1], size, top_loops);
  AddSolid(b.w(), second);
  AcceptanceModel model = Finish(name, b, {});
  KnownSolid open = BoxSolid(b.w(), second, at[1], size, model.unit);
  open.closed = false;
  open.volume = 0.0;
  open.faceNumbers.erase(open.faceNumbers.begin() + 1);  // the top
  model.solids = {BoxSolid(b.w(), first, at[0], size, model.unit), open};
  return model;
}

// A box beside wire entities (a point and two lines) and a hidden line: the
// host road carries the box alone.
AcceptanceModel BoxWithWiresModel(const std::string& name) {
  Builder b;
  const Vec3 m{0, 0, 0}, size{40, 30, 20};
  const auto faces = BoxFaces(b, m, size);
  AddSolid(b.w(), faces);
  const double a[3] = {0, 0, 30}, c[3] = {40, 0, 30}, d[3] = {40, 30, 30};
  AddPoint(b.w(), 0, 0, 40);
  AddLine(b.w(), a, c);
  AddLine(b.w(), c, d);
  b.w().at(AddLine(b.w(), d, a)).status = 0;  // no-show
  AcceptanceModel model = Finish(name, b, {});
  model.solids = {BoxSolid(b.w(), faces, m, size, model.unit)};
  return model;
}

// The faces of a cone frustum (cylinder when r1 = r2) standing on `base`
// along z, radius r1 at its foot, r2 at height h; its side one face or four
// quarter faces.
std::vector<Handle> RevolutionFaces(Builder& b, Vec3 base, double r1, double r2, double h, bool quarters) {
  std::vector<Handle> faces;
  if (quarters) {
    for (int q = 0; q < 4; ++q) {
      const Grid g = RevolutionGrid(base, r1, r2, h, 1, q, 1);
      const Handle s = RevolutionSurface(b, g, base, r1, r2, h, q * kPi / 2, (q + 1) * kPi / 2);
      faces.push_back(GridFace(b, g, s, 0, 1, 0, 1));
    }
  } else {
    const Grid g = RevolutionGrid(base, r1, r2, h, 1);
    faces.push_back(GridFace(b, g, RevolutionSurface(b, g, base, r1, r2, h, 0.0, 2 * kPi), 0, 4, 0, 1));
  }
  const Frame bottom{base, {0, 1, 0}, {1, 0, 0}}, top{Plus(base, {0, 0, h}), {1, 0, 0}, {0, 1, 0}};
  faces.push_back(PlaneFace(b, bottom, {CircleLoop(bottom, 0, 0, r1, 1)}));
  faces.push_back(PlaneFace(b, top, {CircleLoop(top, 0, 0, r2, 1)}));
  AddSolid(b.w(), faces);
  return faces;
}

KnownSolid RevolutionSolid(const ModelWriter& w, const std::vector<Handle>& faces, Vec3 base, double r1, double r2,
                           double h, double unit) {
  KnownSolid s;
  const double r = std::max(r1, r2);
  s.box = ScaledBox(Plus(base, {-r, -r, 0}), Plus(base, {r, r, h}), unit);
  s.volume = kPi * h / 3 * (r1 * r1 + r1 * r2 + r2 * r2) * unit * unit * unit;
  s.curved = true;
  s.faceNumbers = FaceNumbers(w, faces);
  return s;
}

AcceptanceModel RevolutionModel(const std::string& name, double r1, double r2, double h, bool quarters) {
  Builder b;
  const Vec3 base{0, 0, 0};
  const std::vector<Handle> faces = RevolutionFaces(b, base, r1, r2, h, quarters);
  AcceptanceModel model = Finish(name, b, {});
  model.solids = {RevolutionSolid(b.w(), faces, base, r1, r2, h, model.unit)};
  return model;
}

// A 60 x 40 x 25 box with a hole of radius 8 through it along z.
AcceptanceModel BoxHoleModel(const std::string& name) {
  Builder b;
  const Vec3 m{0, 0, 0}, size{60, 40, 25};
  const double r = 8;
  const auto faces_of = [&](int k, const Frame& f, double width, double height) -> std::vector<std::vector<Arc>> {
    if (k > 1) return {};
    // The hole's centre in the plane's (u, v): the bottom's u runs along y.
    const double cu = k == 0 ? size.y / 2 : size.x / 2, cv = k == 0 ? size.x / 2 : size.y / 2;
    return {RectangleLoop(f, width, height), CircleLoop(f, cu, cv, r, -1)};
  };
  auto faces = BoxFaces(b, m, size, faces_of);
  const Vec3 axis{size.x / 2, size.y / 2, 0};
  const Grid g = RevolutionGrid(axis, r, r, size.z, -1);
  faces.push_back(GridFace(b, g, RevolutionSurface(b, g, axis, r, r, size.z, 0.0, 2 * kPi), 0, 4, 0, 1));
  AddSolid(b.w(), faces);
  AcceptanceModel model = Finish(name, b, {});
  KnownSolid s = BoxSolid(b.w(), faces, m, size, model.unit);
  s.volume -= kPi * r * r * size.z * std::pow(model.unit, 3);
  s.curved = true;
  s.genus = 1;
  model.solids = {s};
  return model;
}

// A 50 x 30 x 20 box whose top rises along x to 20 + 6 at x = 25:
// z = 20 + 24 (x/50) (1 - x/50), one patch; the front and back are planes
// with that curve as their top side.
AcceptanceModel CurvedTopModel(const std::string& name) {
  Builder b;
  const double a = 50, w = 30, c = 20, h = 6;
  Grid g;
  Patch top;
  top.ndu = 3;
  top.ndv = 2;
  top.c[0] = {0, a, 0, 0, 0, 0};
  top.c[1] = {0, 0, 0, w, 0, 0};
  top.c[2] = {c, 4 * h, -4 * h, 0, 0, 0};
  g.patches = {top};
  const Frame bottom{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, front{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
      back{{0, w, 0}, {0, 0, 1}, {1, 0, 0}}, left{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      right{{a, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const Poly rise{0, 4 * h, -4 * h};  // the top above c, along t from one end
  std::vector<Arc> front_loop = PolygonLoop(front, {{0, 0}, {a, 0}, {a, c}});
  front_loop.pop_back();
  front_loop.push_back(PlaneArc(front, {a, -a}, Add(Poly{c}, rise)));
  front_loop.push_back(PlaneArc(front, {0}, {c, -c}));
  std::vector<Arc> back_loop = PolygonLoop(back, {{0, 0}, {c, 0}});
  back_loop.pop_back();
  back_loop.push_back(PlaneArc(back, Add(Poly{c}, rise), {0, a}));
  back_loop.push_back(PlaneArc(back, {c, -c}, {a}));
  back_loop.push_back(PlaneArc(back, {0}, {a, -a}));
  const std::vector<Handle> faces = {
      PlaneFace(b, bottom, {RectangleLoop(bottom, w, a)}),
      GridFace(b, g, b.PatchSurface(g), 0, 1, 0, 1),
      PlaneFace(b, front, {front_loop}),
      PlaneFace(b, back, {back_loop}),
      PlaneFace(b, left, {RectangleLoop(left, c, w)}),
      PlaneFace(b, right, {RectangleLoop(right, w, c)}),
  };
  AddSolid(b.w(), faces);
  AcceptanceModel model = Finish(name, b, {});
  KnownSolid s;
  const double u = model.unit;
  s.box = ScaledBox({0, 0, 0}, {a, w, c + h}, u);
  s.volume = (a * w * c + 2.0 / 3.0 * a * w * h) * u * u * u;
  s.curved = true;
  s.faceNumbers = FaceNumbers(b.w(), faces);
  model.solids = {s};
  return model;
}

// A box of 40 x 30 x 20 without its top, as a skin.
AcceptanceModel SkinModel(const std::string& name) {
  Builder b;
  const Vec3 size{40, 30, 20};
  const auto faces = BoxFaces(b, {0, 0, 0}, size, {}, 1);
  AddSkin(b.w(), faces);
  AcceptanceModel model = Finish(name, b, {});
  KnownSolid s = BoxSolid(b.w(), faces, {0, 0, 0}, size, model.unit);
  s.closed = false;
  s.volume = 0.0;
  model.solids = {s};
  return model;
}

// Two DITTOs of one detail, a 40 x 30 x 20 box: one moved by (200, 200, 0),
// one turned a quarter about z.
AcceptanceModel DittoModel(const std::string& name) {
  Builder b;
  ModelWriter& w = b.w();
  const Vec3 size{40, 30, 20};
  const Handle first = w.size();
  const auto faces = BoxFaces(b, {0, 0, 0}, size);
  const Handle solid = AddSolid(w, faces);
  const Handle owner = w.AddStructural(128);
  for (Handle h = first; h < w.size(); ++h) w.at(h).detail = 1;
  w.MoveToRing(solid, owner);
  const KnownPlacement moved{1, 0, 0, 0, 1, 0, 0, 0, 1, 200, 200, 0};
  const KnownPlacement turned{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
  for (const KnownPlacement& p : {moved, turned}) AddDittoOf(w, owner, p.data());
  AcceptanceModel model = Finish(name, b, {});
  const double u = model.unit;
  KnownSolid one = BoxSolid(w, faces, {200, 200, 0}, size, u);
  KnownSolid two = BoxSolid(w, faces, {-size.y, 0, 0}, {size.y, size.x, size.z}, u);
  model.solids = {one, two};
  for (KnownPlacement p : {moved, turned}) {
    for (int k = 9; k < 12; ++k) p[static_cast<std::size_t>(k)] *= u;
    model.placements.push_back(p);
  }
  return model;
}

// Three boxes apart from each other.
AcceptanceModel SeveralModel(const std::string& name) {
  Builder b;
  const Vec3 at[3] = {{0, 0, 0}, {100, 0, 0}, {0, 80, 10}};
  const Vec3 size[3] = {{40, 30, 20}, {10, 20, 30}, {25, 25, 5}};
  std::vector<std::vector<Handle>> faces;
  for (int k = 0; k < 3; ++k) {
    faces.push_back(BoxFaces(b, at[k], size[k]));
    AddSolid(b.w(), faces.back());
  }
  AcceptanceModel model = Finish(name, b, {});
  for (int k = 0; k < 3; ++k) model.solids.push_back(BoxSolid(b.w(), faces[static_cast<std::size_t>(k)], at[k], size[k], model.unit));
  return model;
}

// Boxes of 40 x 30 x 20 and cylinders of radius 20 and height 50, each in a
// cell of its own 100 apart along x, the boxes first.
AcceptanceModel SolidRowModel(const std::string& name, int boxes, int cylinders) {
  Builder b;
  const Vec3 size{40, 30, 20};
  const double r = 20, h = 50;
  std::vector<std::vector<Handle>> faces;
  for (int i = 0; i < boxes + cylinders; ++i) {
    const Vec3 cell{100.0 * i, 0, 0};
    if (i < boxes) {
      faces.push_back(BoxFaces(b, cell, size));
      AddSolid(b.w(), faces.back());
    } else {
      faces.push_back(RevolutionFaces(b, Plus(cell, {r, r, 0}), r, r, h, false));
    }
  }
  AcceptanceModel model = Finish(name, b, {});
  for (int i = 0; i < boxes + cylinders; ++i) {
    const Vec3 cell{100.0 * i, 0, 0};
    const auto& solid = faces[static_cast<std::size_t>(i)];
    model.solids.push_back(i < boxes ? BoxSolid(b.w(), solid, cell, size, model.unit)
                                     : RevolutionSolid(b.w(), solid, Plus(cell, {r, r, 0}), r, r, h, model.unit));
  }
  return model;
}

}  // namespace

Vec3 KnownPolynomial::At(double s, double t) const {
  double r[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    for (int p = 0; p < 4; ++p)
      for (int q = 0; q < 4; ++q)
        r[k] += a[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] *
                std::pow(s, p) * std::pow(t, q);
  return {r[0], r[1], r[2]};
}

std::vector<Vec3> KnownPolynomial::PatchNet(int i, int j) const {
  const Patch patch = PolynomialPatch(*this, i, j);
  // Power basis to Bernstein, cubic: b_k = sum_{j <= k} C(k, j) / C(3, j) c_j.
  constexpr double kFactor[4][4] = {{1, 0, 0, 0}, {1, 1.0 / 3, 0, 0}, {1, 2.0 / 3, 1.0 / 3, 0}, {1, 1, 1, 1}};
  std::vector<Vec3> net(16);
  for (int k = 0; k < 3; ++k)
    for (int bv = 0; bv < 4; ++bv)
      for (int bu = 0; bu < 4; ++bu) {
        double sum = 0.0;
        for (int l = 0; l < 4; ++l)
          for (int m = 0; m < 4; ++m)
            sum += kFactor[bu][m] * kFactor[bv][l] * patch.c[k][static_cast<std::size_t>(l * 4 + m)];
        double* coordinate[3] = {&net[static_cast<std::size_t>(bv * 4 + bu)].x, &net[static_cast<std::size_t>(bv * 4 + bu)].y,
                                 &net[static_cast<std::size_t>(bv * 4 + bu)].z};
        *coordinate[k] = sum;
      }
  return net;
}

std::vector<std::string> AcceptanceModelNames() {
  std::vector<std::string> names = {"box_mm",      "box_inch", "bspline_1x1",       "bspline_1x2", "bspline_2x1",   "bspline_2x2",
          "bspline_1x3", "cylinder", "cylinder_quarters", "cone",        "cone_quarters", "box_hole",
          "curved_top",  "skin",     "ditto",             "several",     "free_surface"};
  for (const auto& more : {CrossingArcModelNames(), LoneDittoModelNames()}) names.insert(names.end(), more.begin(), more.end());
  for (const char* sized : {"box_10um", "box_10km", "cylinder_10um", "cylinder_10km", "apex_cone"}) names.push_back(sized);
  for (const std::string& turned : TurnedModelNames()) names.push_back(turned);
  return names;
}

AcceptanceModel MakeAcceptanceModel(const std::string& name) {
  if (name == "box_mm") return BoxModel(name, 1.0, {0, 0, 0}, {40, 30, 20});
  if (name.ends_with("_10um") || name.ends_with("_10km") || name == "apex_cone") {
    AcceptanceModel sized = name == "apex_cone" ? MakeApexConeModel()
                                                : MakeSizeModel(name.substr(0, name.size() - 5), name.ends_with("um") ? 1e-5 : 1e4);
    sized.name = name;
    return sized;
  }
  if (name == "box_inch") return BoxModel(name, 25.4, {1, 0, 0}, {2, 1.5, 1});
  if (name.starts_with("bspline_") && name.size() == 11) return BSplineModel(name, name[8] - '0', name[10] - '0');
  if (name == "cylinder") return RevolutionModel(name, 20, 20, 50, false);
  if (name == "cylinder_quarters") return RevolutionModel(name, 20, 20, 50, true);
  if (name == "cone") return RevolutionModel(name, 30, 15, 40, false);
  if (name == "cone_quarters") return RevolutionModel(name, 30, 15, 40, true);
  if (name == "box_hole") return BoxHoleModel(name);
  if (name == "curved_top") return CurvedTopModel(name);
  if (name == "skin") return SkinModel(name);
  if (name == "ditto") return DittoModel(name);
  if (name == "several") return SeveralModel(name);
  if (name == "free_surface") return FreeSurfaceModel(name);
  if (name.starts_with("crossing_")) return MakeCrossingArcModel(name);
  if (name.starts_with("lone_ditto")) return MakeLoneDittoModel(name);
  if (name.starts_with("turned_")) return MakeTurnedModel(name);

  if (name == "box_beside_bad_surface") return BoxBesideBadSurfaceModel(name);
  if (name == "box_with_wires") return BoxWithWiresModel(name);
  if (name == "box_beside_high_degree_side") return BoxBesideHighDegreeSideModel(name);
  throw std::invalid_argument("no acceptance model " + name);
}

AcceptanceModel MakeSolidRowModel(int boxes, int cylinders) {
  return SolidRowModel("row_" + std::to_string(boxes) + "_" + std::to_string(cylinders), boxes, cylinders);
}

}  // namespace ov::catia_testing
