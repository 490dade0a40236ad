#include "catia_testing/sense_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "catia_testing/boundary_arcs.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/laid_out_models.h"
#include "catia_testing/model_writer.h"
#include "catia_testing/polynomials.h"

namespace ov::catia_testing {
namespace {

constexpr double kPi = std::numbers::pi;

using Arc = BoundaryArc;

struct Frame {
  Vec3 o, u, v;
  Curve3 Image(const Poly& a, const Poly& b) const {
    Curve3 r;
    const double uo[3] = {u.x, u.y, u.z}, vo[3] = {v.x, v.y, v.z}, oo[3] = {o.x, o.y, o.z};
    for (int k = 0; k < 3; ++k) r.c[k] = Add(Add(Scale(a, uo[k]), Scale(b, vo[k])), Poly{oo[k]});
    return r;
  }
  // The same plane with u and v exchanged: its U x V the other way.
  Frame Swapped() const { return {o, v, u}; }
};

// Counter-clockwise in the frame's (u, v).
std::vector<Arc> PolygonLoop(const Frame& f, const std::vector<std::array<double, 2>>& corners) {
  std::vector<Arc> loop;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % corners.size()];
    const Poly u{a[0], b[0] - a[0]}, v{a[1], b[1] - a[1]};
    loop.push_back(Arc{u, v, 0, 0, f.Image(u, v)});
  }
  return loop;
}

// A circle of four quarter arcs about the frame's origin, counter-clockwise.
std::vector<Arc> CircleLoop(const Frame& f, double r) {
  std::vector<Arc> loop;
  for (int q = 0; q < 4; ++q) {
    const auto arc = QuarterArc(q * kPi / 2);
    const Poly u = Scale(arc[0], r), v = Scale(arc[1], r);
    loop.push_back(Arc{u, v, 0, 0, f.Image(u, v)});
  }
  return loop;
}

// A plane face whose outward normal is frame.u x frame.v and whose outline
// is counter-clockwise about it in `corners` (or a circle of radius r when
// there are none), written with the sense asked for.
Handle PlaneFace(ModelWriter& w, const Frame& frame, const std::vector<std::array<double, 2>>& corners, double r,
                 FaceSense sense) {
  Frame written = frame;
  std::vector<std::array<double, 2>> swapped;
  for (const auto& c : corners) swapped.push_back({c[1], c[0]});
  if (sense.uvInward) written = frame.Swapped();
  // In the written (u, v) the loop turns counter-clockwise unless the sense
  // asks otherwise. Swapping u and v mirrors the corners' turning, so they are
  // run backwards; the circle is drawn in the written (u, v) itself.
  std::vector<Arc> loop;
  if (corners.empty()) {
    loop = CircleLoop(written, r);
  } else if (sense.uvInward) {
    loop = Reversed(PolygonLoop(written, swapped));
  } else {
    loop = PolygonLoop(written, corners);
  }
  if (sense.clockwise) loop = Reversed(loop);
  return AddFaceOfArcs(w, AddPlaneFrame(w, written.o, written.u, written.v), true, {loop});
}

// Quarter q of the side turned about the z axis through `base`, of radius
// r0 at base.z and r1 at base.z + h, as one patch P(u, v) = base + (r0 + (r1 -
// r0) v) arc(u) + v h z: the arc runs counter-clockwise seen from above when
// the patch faces away from the axis, clockwise when it faces the axis.
Patch QuarterPatch(Vec3 base, double r0, double r1, double h, int q, bool facing_axis) {
  const auto arc = facing_axis ? QuarterArc((q + 1) * kPi / 2, -1) : QuarterArc(q * kPi / 2);
  Patch p;
  p.ndu = 4;
  p.ndv = 2;
  for (auto& c : p.c) c.assign(8, 0.0);
  for (std::size_t m = 0; m < 4; ++m)
    for (std::size_t k = 0; k < 2; ++k) {
      p.c[k][m] = r0 * arc[k][m];
      p.c[k][4 + m] = (r1 - r0) * arc[k][m];
    }
  p.c[0][0] += base.x;
  p.c[1][0] += base.y;
  p.c[2][0] = base.z;
  p.c[2][4] = h;
  return p;
}

Handle PatchSurface(ModelWriter& w, const Patch& patch) {
  SurfaceSpec s;
  PatchSpec spec;
  spec.ndu = patch.ndu;
  spec.ndv = patch.ndv;
  for (int k = 0; k < 3; ++k) spec.c[k] = patch.c[k];
  s.patches = {spec};
  return AddPatchSurface(w, s);
}

// The patch's boundary, counter-clockwise in (u, v).
std::vector<Arc> PatchLoop(const Patch& p) {
  const Poly up{0, 1}, down{1, -1}, zero{0}, one{1};
  const std::array<std::array<Poly, 2>, 4> sides = {{{up, zero}, {one, up}, {down, one}, {zero, down}}};
  std::vector<Arc> loop;
  for (const auto& [u, v] : sides) loop.push_back(Arc{u, v, 0, 0, p.Along(u, v)});
  return loop;
}

AcceptanceModel Finish(const std::string& name, ModelWriter& w, const std::vector<Handle>& faces, KnownSolid solid) {
  AddSolid(w, faces);
  AcceptanceModel model;
  model.name = name;
  model.modelName = "SENSED";
  model.file = OneModelFile(w, model.modelName);
  solid.faceNumbers = FaceNumbers(w, faces);
  model.solids = {solid};
  return model;
}

Box3 InMetres(Vec3 min, Vec3 max) { return {Times(min, 0.001), Times(max, 0.001)}; }

}  // namespace

AcceptanceModel MakeSensedBoxModel(const std::string& name, const BoxSenses& senses) {
  ModelWriter w;
  const double a = 40, b = 30, c = 20;
  // Each frame's U x V points out of the box.
  const Frame frames[6] = {
      {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},  // bottom, -z
      {{0, 0, c}, {1, 0, 0}, {0, 1, 0}},  // top, +z
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},  // front, -y
      {{0, b, 0}, {0, 0, 1}, {1, 0, 0}},  // back, +y
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},  // left, -x
      {{a, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // right, +x
  };
  const double extent[6][2] = {{b, a}, {a, b}, {a, c}, {c, a}, {c, b}, {b, c}};
  std::vector<Handle> faces;
  for (std::size_t k = 0; k < 6; ++k) {
    const double wide = extent[k][0], high = extent[k][1];
    faces.push_back(PlaneFace(w, frames[k], {{0, 0}, {wide, 0}, {wide, high}, {0, high}}, 0.0, senses[k]));
  }
  KnownSolid solid;
  solid.box = InMetres({0, 0, 0}, {a, b, c});
  solid.volume = a * b * c * 1e-9;
  return Finish(name, w, faces, solid);
}

namespace {

// A side of four quarter faces of radius r0 at the bottom and r1 at the top
// (a cylinder, section 51 of kind 7, or a frustum, of kind 9), h high, and
// its two discs.
AcceptanceModel SensedTurnedModel(const std::string& name, double r0, double r1, double h, FaceSense side,
                                  FaceSense discs) {
  ModelWriter w;
  const Vec3 base{0, 0, 0};
  std::vector<Handle> faces;
  for (int q = 0; q < 4; ++q) {
    const Patch patch = QuarterPatch(base, r0, r1, h, q, side.uvInward);
    std::vector<Arc> loop = PatchLoop(patch);
    if (side.clockwise) loop = Reversed(loop);
    const Handle surface = PatchSurface(w, patch);
    // The analytic section of the quarter: the cylinder or cone about the z
    // axis from angle q pi / 2 to (q + 1) pi / 2, whichever way its patch runs.
    AnalyticSpec analytic;
    analytic.kind = r0 == r1 ? 7 : 9;
    analytic.a = base;
    analytic.b = Plus(base, {0, 0, h});
    analytic.r1 = r0;
    analytic.r2 = r1;
    analytic.d = {1, 0, 0};
    analytic.start = q * kPi / 2;
    analytic.end = (q + 1) * kPi / 2;
    AddAnalyticSection(w, surface, analytic);
    faces.push_back(AddFaceOfArcs(w, surface, false, {loop}));
  }
  const Frame bottom{base, {0, 1, 0}, {1, 0, 0}}, top{Plus(base, {0, 0, h}), {1, 0, 0}, {0, 1, 0}};
  faces.push_back(PlaneFace(w, bottom, {}, r0, discs));
  faces.push_back(PlaneFace(w, top, {}, r1, discs));
  KnownSolid solid;
  const double r = std::max(r0, r1);
  solid.box = InMetres({-r, -r, 0}, {r, r, h});
  solid.volume = kPi * h * (r0 * r0 + r0 * r1 + r1 * r1) / 3 * 1e-9;
  solid.curved = true;
  return Finish(name, w, faces, solid);
}

}  // namespace

AcceptanceModel MakeSensedCylinderModel(const std::string& name, FaceSense side, FaceSense discs) {
  return SensedTurnedModel(name, 20, 20, 50, side, discs);
}

AcceptanceModel MakeSensedFrustumModel(const std::string& name, FaceSense side, FaceSense discs) {
  return SensedTurnedModel(name, 30, 15, 40, side, discs);
}

}  // namespace ov::catia_testing
