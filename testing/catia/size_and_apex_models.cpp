#include "catia_testing/size_and_apex_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "catia_testing/boundary_arcs.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/laid_out_models.h"
#include "catia_testing/model_writer.h"
#include "catia_testing/polynomials.h"

namespace ov::catia_testing {
namespace {

constexpr double kPi = std::numbers::pi;

// Patches in a row along u (one patch across v).
using Row = std::vector<Patch>;

using Arc = BoundaryArc;

Handle RowSurface(ModelWriter& w, const Row& row) {
  SurfaceSpec s;
  s.nu = static_cast<int>(row.size());
  s.nv = 1;
  for (const Patch& p : row) {
    PatchSpec spec;
    spec.ndu = p.ndu;
    spec.ndv = p.ndv;
    for (int k = 0; k < 3; ++k) spec.c[k] = p.c[k];
    s.patches.push_back(spec);
  }
  return AddPatchSurface(w, s);
}

// ---- planes -------------------------------------------------------------------

struct Frame {
  Vec3 o, u, v;
  Curve3 Image(const Poly& a, const Poly& b) const {
    Curve3 r;
    const double uo[3] = {u.x, u.y, u.z}, vo[3] = {v.x, v.y, v.z}, oo[3] = {o.x, o.y, o.z};
    for (int k = 0; k < 3; ++k) r.c[k] = Add(Add(Scale(a, uo[k]), Scale(b, vo[k])), Poly{oo[k]});
    return r;
  }
};

Arc PlaneArc(const Frame& f, const Poly& u, const Poly& v) { return Arc{u, v, 0, 0, f.Image(u, v)}; }

std::vector<Arc> RectangleLoop(const Frame& f, double width, double height) {
  const std::array<double, 2> corners[] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
  std::vector<Arc> loop;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % 4];
    loop.push_back(PlaneArc(f, {a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}));
  }
  return loop;
}

// A circle of four quarter arcs about (cu, cv) in the frame, counter-clockwise.
std::vector<Arc> CircleLoop(const Frame& f, double cu, double cv, double r) {
  std::vector<Arc> loop;
  for (int q = 0; q < 4; ++q) {
    const auto arc = QuarterArc(q * kPi / 2);
    loop.push_back(PlaneArc(f, Add(Scale(arc[0], r), Poly{cu}), Add(Scale(arc[1], r), Poly{cv})));
  }
  return loop;
}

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

Handle PlaneFace(ModelWriter& w, const Frame& f, const std::vector<Arc>& loop) {
  return AddFaceOfArcs(w, AddPlaneFrame(w, f.o, f.u, f.v), true, {loop});
}

// ---- surfaces of revolution about a vertical axis -------------------------------

// Quarter q of the side from the circle of radius r about `base` up to the
// circle of radius r2 at height h (r2 = 0: the apex), counter-clockwise seen
// from above, facing away from the axis: P(u, v) = base + (1 - v) r arc(u) +
// v (r2 arc(u) + h z).
Patch RevolutionPatch(Vec3 base, double r, double r2, double h, int q) {
  const auto arc = QuarterArc(q * kPi / 2);
  Patch p;
  p.ndu = 4;
  p.ndv = 2;
  for (auto& c : p.c) c.assign(8, 0.0);
  for (std::size_t m = 0; m < 4; ++m)
    for (std::size_t k = 0; k < 2; ++k) {
      p.c[k][m] = r * arc[k][m];
      p.c[k][4 + m] = (r2 - r) * arc[k][m];
    }
  p.c[0][0] += base.x;
  p.c[1][0] += base.y;
  p.c[2][0] = base.z;
  p.c[2][4] = h;
  return p;
}

// The boundary of patches [0, n) of a row, counter-clockwise in (u, v), one
// arc per patch side, each with its 3D curve from the patch.
std::vector<Arc> RowLoop(const Row& row) {
  const int n = static_cast<int>(row.size());
  std::vector<Arc> loop;
  const Poly up{0, 1}, down{1, -1}, zero{0}, one{1};
  auto add = [&](int i, const Poly& u, const Poly& v) {
    loop.push_back(Arc{u, v, i, 0, row[static_cast<std::size_t>(i)].Along(u, v)});
  };
  for (int i = 0; i < n; ++i) add(i, up, zero);
  add(n - 1, one, up);
  for (int i = n - 1; i >= 0; --i) add(i, down, one);
  add(0, zero, down);
  return loop;
}

Handle RevolutionSurface(ModelWriter& w, const Row& row, Vec3 base, double r, double r2, double h, double start,
                         double end) {
  const Handle s = RowSurface(w, row);
  AnalyticSpec a;
  a.kind = r == r2 ? 7 : 9;
  a.a = base;
  a.b = Plus(base, {0, 0, h});
  a.r1 = r;
  a.r2 = r2;
  a.d = {1, 0, 0};
  a.start = start;
  a.end = end;
  AddAnalyticSection(w, s, a);
  return s;
}

// ---- the models -------------------------------------------------------------------

// Laid out as a modeller writes a model; lengths in millimetres.
AcceptanceModel Finish(const std::string& name, ModelWriter& w, const std::vector<Handle>& faces, KnownSolid solid) {
  AddSolid(w, faces);
  AcceptanceModel model;
  model.name = name;
  model.modelName = "SIZED";
  model.file = OneModelFile(w, model.modelName);
  solid.faceNumbers = FaceNumbers(w, faces);
  model.solids = {solid};
  return model;
}

Box3 InMetres(Vec3 min, Vec3 max) { return {Times(min, 0.001), Times(max, 0.001)}; }

// Each plane's U x V points out of the box.
std::vector<Handle> BoxFaces(ModelWriter& w, Vec3 m, Vec3 size) {
  const double a = size.x, b = size.y, c = size.z;
  const Frame frames[6] = {
      {m, {0, 1, 0}, {1, 0, 0}},                    // bottom, -z
      {Plus(m, {0, 0, c}), {1, 0, 0}, {0, 1, 0}},   // top, +z
      {m, {1, 0, 0}, {0, 0, 1}},                    // front, -y
      {Plus(m, {0, b, 0}), {0, 0, 1}, {1, 0, 0}},   // back, +y
      {m, {0, 0, 1}, {0, 1, 0}},                    // left, -x
      {Plus(m, {a, 0, 0}), {0, 1, 0}, {0, 0, 1}},   // right, +x
  };
  const double extent[6][2] = {{b, a}, {a, b}, {a, c}, {c, a}, {c, b}, {b, c}};
  std::vector<Handle> faces;
  for (int k = 0; k < 6; ++k) faces.push_back(PlaneFace(w, frames[k], RectangleLoop(frames[k], extent[k][0], extent[k][1])));
  return faces;
}

AcceptanceModel BoxModel(const std::string& name, double s) {
  ModelWriter w;
  const Vec3 m{s, -s, 2 * s}, size{s, 0.8 * s, 0.6 * s};
  const auto faces = BoxFaces(w, m, size);
  KnownSolid solid;
  solid.box = InMetres(m, Plus(m, size));
  solid.volume = size.x * size.y * size.z * 1e-9;
  return Finish(name, w, faces, solid);
}

// Diameter and height s.
AcceptanceModel CylinderModel(const std::string& name, double s) {
  ModelWriter w;
  const double r = s / 2, h = s;
  const Vec3 base{s + r, -s + r, 2 * s};
  Row row;
  for (int q = 0; q < 4; ++q) row.push_back(RevolutionPatch(base, r, r, h, q));
  std::vector<Handle> faces = {AddFaceOfArcs(w, RevolutionSurface(w, row, base, r, r, h, 0.0, 2 * kPi), false, {RowLoop(row)})};
  const Frame bottom{base, {0, 1, 0}, {1, 0, 0}}, top{Plus(base, {0, 0, h}), {1, 0, 0}, {0, 1, 0}};
  faces.push_back(PlaneFace(w, bottom, CircleLoop(bottom, 0, 0, r)));
  faces.push_back(PlaneFace(w, top, CircleLoop(top, 0, 0, r)));
  KnownSolid solid;
  solid.box = InMetres({s, -s, 2 * s}, {2 * s, 0, 3 * s});
  solid.volume = kPi * r * r * h * 1e-9;
  solid.curved = true;
  return Finish(name, w, faces, solid);
}

// A cylinder of radius r and length h (mm) along z from the origin: its side
// one face over four patches, closed by a seam, or four quarter faces; and
// two discs.
AcceptanceModel PinModel(const std::string& name, double r, double h, bool quarters) {
  ModelWriter w;
  const Vec3 base{0, 0, 0};
  std::vector<Handle> faces;
  if (quarters) {
    for (int q = 0; q < 4; ++q) {
      const Row row = {RevolutionPatch(base, r, r, h, q)};
      faces.push_back(AddFaceOfArcs(w, RevolutionSurface(w, row, base, r, r, h, q * kPi / 2, (q + 1) * kPi / 2), false,
                                  {RowLoop(row)}));
    }
  } else {
    Row row;
    for (int q = 0; q < 4; ++q) row.push_back(RevolutionPatch(base, r, r, h, q));
    faces.push_back(AddFaceOfArcs(w, RevolutionSurface(w, row, base, r, r, h, 0.0, 2 * kPi), false, {RowLoop(row)}));
  }
  const Frame bottom{base, {0, 1, 0}, {1, 0, 0}}, top{Plus(base, {0, 0, h}), {1, 0, 0}, {0, 1, 0}};
  faces.push_back(PlaneFace(w, bottom, CircleLoop(bottom, 0, 0, r)));
  faces.push_back(PlaneFace(w, top, CircleLoop(top, 0, 0, r)));
  KnownSolid solid;
  solid.box = InMetres({-r, -r, 0}, {r, r, h});
  solid.volume = kPi * r * r * h * 1e-9;
  solid.curved = true;
  return Finish(name, w, faces, solid);
}

// A 40 x 30 x 20 box whose edge between the top (z = 20) and the front
// (y = 0) is cut by a chamfer at 45 degrees, `width` across: the top starts
// at y = d and the front ends at z = 20 - d, d = width / sqrt 2; the ends
// are pentagons. Each plane's U x V points out of the solid.
AcceptanceModel ChamferBoxModel(const std::string& name, double width) {
  ModelWriter w;
  const double a = 40, b = 30, c = 20, d = width / std::numbers::sqrt2;
  const Frame bottom{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, top{{0, d, c}, {1, 0, 0}, {0, 1, 0}},
      front{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, back{{0, b, 0}, {0, 0, 1}, {1, 0, 0}},
      left{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, right{{a, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      chamfer{{0, 0, c - d}, {1, 0, 0}, {0, std::numbers::sqrt2 / 2, std::numbers::sqrt2 / 2}};
  const std::vector<Handle> faces = {
      PlaneFace(w, bottom, RectangleLoop(bottom, b, a)),
      PlaneFace(w, top, RectangleLoop(top, a, b - d)),
      PlaneFace(w, front, RectangleLoop(front, a, c - d)),
      PlaneFace(w, chamfer, RectangleLoop(chamfer, a, width)),
      PlaneFace(w, back, RectangleLoop(back, c, a)),
      // The left's (u, v) is (z, y), the right's (y, z).
      PlaneFace(w, left, PolygonLoop(left, {{0, 0}, {c - d, 0}, {c, d}, {c, b}, {0, b}})),
      PlaneFace(w, right, PolygonLoop(right, {{0, 0}, {b, 0}, {b, c}, {d, c}, {0, c - d}})),
  };
  KnownSolid solid;
  solid.box = InMetres({0, 0, 0}, {a, b, c});
  solid.volume = (a * b * c - a * d * d / 2) * 1e-9;
  return Finish(name, w, faces, solid);
}

// A sphere of radius r about the origin, of eight faces: a quarter of each
// hemisphere, each on one patch r (X(v) arc(u), Z(v)) where (X, Z) follows
// the quarter circle from the pole to the equator, so that the patch's side
// at the pole is that one point.
AcceptanceModel PolesSphereModel(const std::string& name, double r) {
  ModelWriter w;
  std::vector<Handle> faces;
  for (int half = 0; half < 2; ++half) {
    // From the south pole up to the equator, or from the equator up to the
    // north pole: v runs north in both, u counter-clockwise seen from above.
    const auto meridian = QuarterArc(half == 0 ? -kPi / 2 : 0.0);
    for (int q = 0; q < 4; ++q) {
      const auto arc = QuarterArc(q * kPi / 2);
      Patch p;
      p.ndu = 4;
      p.ndv = 4;
      for (auto& c : p.c) c.assign(16, 0.0);
      for (std::size_t l = 0; l < 4; ++l) {
        for (std::size_t m = 0; m < 4; ++m)
          for (std::size_t k = 0; k < 2; ++k) p.c[k][l * 4 + m] = r * meridian[0][l] * arc[k][m];
        p.c[2][l * 4] = r * meridian[1][l];
      }
      const Row row = {p};
      faces.push_back(AddFaceOfArcs(w, RowSurface(w, row), false, {RowLoop(row)}));
    }
  }
  KnownSolid solid;
  solid.box = InMetres({-r, -r, -r}, {r, r, r});
  solid.volume = 4.0 / 3.0 * kPi * r * r * r * 1e-9;
  solid.curved = true;
  solid.pointSides = 8;
  return Finish(name, w, faces, solid);
}

}  // namespace

AcceptanceModel MakePinModel(double radius, double length, bool quarters) {
  return PinModel("pin_r" + std::to_string(radius) + "mm", radius, length, quarters);
}

AcceptanceModel MakeChamferBoxModel(double width) {
  return ChamferBoxModel("chamfer_box_" + std::to_string(width) + "mm", width);
}

AcceptanceModel MakePolesSphereModel() { return PolesSphereModel("poles_sphere", 25); }

std::vector<std::string> SizeModelShapes() { return {"box", "cylinder"}; }

AcceptanceModel MakeSizeModel(const std::string& shape, double size) {
  const std::string name = shape + "_" + std::to_string(size) + "m";
  if (shape == "box") return BoxModel(name, size * 1000);
  if (shape == "cylinder") return CylinderModel(name, size * 1000);
  throw std::invalid_argument("no sized model " + shape);
}

AcceptanceModel MakeApexConeModel() {
  ModelWriter w;
  const double r = 20, h = 30;
  const Vec3 base{0, 0, 0};
  std::vector<Handle> faces;
  for (int q = 0; q < 4; ++q) {
    const Row row = {RevolutionPatch(base, r, 0, h, q)};
    const Handle s = RevolutionSurface(w, row, base, r, 0, h, q * kPi / 2, (q + 1) * kPi / 2);
    faces.push_back(AddFaceOfArcs(w, s, false, {RowLoop(row)}));
  }
  const Frame bottom{base, {0, 1, 0}, {1, 0, 0}};
  faces.push_back(PlaneFace(w, bottom, CircleLoop(bottom, 0, 0, r)));
  KnownSolid solid;
  solid.box = InMetres({-r, -r, 0}, {r, r, h});
  solid.volume = kPi * r * r * h / 3 * 1e-9;
  solid.curved = true;
  solid.pointSides = 4;
  return Finish("cone_apex", w, faces, solid);
}

}  // namespace ov::catia_testing
