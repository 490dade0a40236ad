#include "catia_testing/crossing_arc_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/laid_out_models.h"
#include "catia_testing/polynomial_grid.h"

namespace ov::catia_testing {
namespace {

// ---- polynomials in one parameter t, coefficients from the constant term on ----

using Poly = std::vector<double>;

Poly Plus(Poly a, const Poly& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0.0);
  for (std::size_t i = 0; i < b.size(); ++i) a[i] += b[i];
  return a;
}

Poly Times(const Poly& a, const Poly& b) {
  Poly r(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
  return r;
}

Poly Power(const Poly& p, int n) {
  Poly r{1.0};
  for (int i = 0; i < n; ++i) r = Times(r, p);
  return r;
}

Poly Padded(Poly p, std::size_t size) {
  p.resize(std::max(size, p.size()), 0.0);
  return p;
}

// The grid's polynomial along (U(t), V(t)): x, y and z.
std::array<Poly, 3> Along(const PolynomialGrid& g, const Poly& u, const Poly& v) {
  std::array<Poly, 3> r;
  for (int k = 0; k < 3; ++k) {
    Poly sum{0.0};
    for (int p = 0; p < 4; ++p)
      for (int q = 0; q < 4; ++q)
        if (g.a[k][p][q] != 0.0) sum = Plus(sum, Times(Power(u, p), Times(Power(v, q), Poly{g.a[k][p][q]})));
    r[static_cast<std::size_t>(k)] = sum;
  }
  return r;
}

// The known polynomial in s, t over [0, 1] as the grid's in U = nu s, V = nv t.
PolynomialGrid GridOf(const KnownPolynomial& known) {
  PolynomialGrid g(known.nu, known.nv);
  for (int k = 0; k < 3; ++k)
    for (int p = 0; p < 4; ++p)
      for (int q = 0; q < 4; ++q)
        g.a[k][p][q] = known.a[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] /
                       (std::pow(known.nu, p) * std::pow(known.nv, q));
  return g;
}

std::size_t DegreeOf(const std::vector<std::array<Poly, 3>>& pieces) {
  std::size_t degree = 0;
  for (const auto& piece : pieces)
    for (const Poly& p : piece)
      for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] != 0.0) degree = std::max(degree, i);
  return degree;
}

// A spline of one arc per piece.
SplineSpec SpaceSpline(const std::vector<std::array<Poly, 3>>& pieces) {
  const std::size_t degree = DegreeOf(pieces);
  SplineSpec spline;
  spline.last = static_cast<int>(pieces.size());
  for (const auto& piece : pieces) {
    SplineArc arc;
    for (int k = 0; k < 3; ++k) arc.c[k] = Padded(piece[static_cast<std::size_t>(k)], degree + 1);
    spline.arcs.push_back(arc);
  }
  return spline;
}

// A 3D curve record of one arc per piece: a line when every piece is straight
// and there is one, else a spline.
Handle SpaceCurve(ModelWriter& w, const std::vector<std::array<Poly, 3>>& pieces) {
  const std::size_t degree = DegreeOf(pieces);
  if (degree <= 1 && pieces.size() == 1) {
    const auto& c = pieces.front();
    LineSpec line;
    line.origin = {Padded(c[0], 2)[0], Padded(c[1], 2)[0], Padded(c[2], 2)[0]};
    line.direction = {Padded(c[0], 2)[1], Padded(c[1], 2)[1], Padded(c[2], 2)[1]};
    return AddCurveLineRecord(w, line);
  }
  return AddCurveSplineRecord(w, SpaceSpline(pieces));
}

// One side of a face over the grid from grid point (U0, V0) to (U1, V1), along
// u or v only and a whole number of patches long: one boundary arc with a
// piece per patch, in the order the side runs.
Handle GridSide(ModelWriter& w, Handle support, const PolynomialGrid& g, int u0, int v0, int u1, int v1, int side,
                const SideChange& change) {
  const int steps = std::max(std::abs(u1 - u0), std::abs(v1 - v0));
  const int du = (u1 > u0) - (u1 < u0), dv = (v1 > v0) - (v1 < v0);
  SplineSpec pcurve;
  pcurve.last = steps;
  std::vector<std::array<Poly, 3>> space;
  for (int k = 0; k < steps; ++k) {
    const double from_u = u0 + k * du, from_v = v0 + k * dv;
    // The patch the piece runs along: beside the side, inside the grid.
    const int i = std::min(static_cast<int>(from_u) + std::min(du, 0), g.nu - 1);
    const int j = std::min(static_cast<int>(from_v) + std::min(dv, 0), g.nv - 1);
    const Poly u{from_u - i, static_cast<double>(du)}, v{from_v - j, static_cast<double>(dv)};
    SplineArc piece;
    // On a surface the first list runs along v and its index counts along v.
    piece.c[0] = Padded(v, 2);
    piece.c[1] = Padded(u, 2);
    piece.pu = j + 1;
    piece.pv = i + 1;
    pcurve.arcs.push_back(piece);
    space.push_back(Along(g, Poly{from_u, static_cast<double>(du)}, Poly{from_v, static_cast<double>(dv)}));
  }
  if (!change) return AddBoundaryArc(w, support, pcurve, SpaceCurve(w, space));
  SplineSpec spline = SpaceSpline(space);
  change(side, pcurve, spline);
  return AddBoundaryArc(w, support, pcurve, AddCurveSplineRecord(w, spline));
}

// The face over the whole grid, its outer boundary counter-clockwise in
// (U, V): along u with the index, up v with it, back along u and down v
// against it.
Handle CrossingFace(ModelWriter& w, const PolynomialGrid& g, const SideChange& change = {}) {
  const Handle surface = AddPatchSurface(w, g.Spec());
  const int nu = g.nu, nv = g.nv;
  const std::vector<Handle> arcs = {
      GridSide(w, surface, g, 0, 0, nu, 0, 0, change), GridSide(w, surface, g, nu, 0, nu, nv, 1, change),
      GridSide(w, surface, g, nu, nv, 0, nv, 2, change), GridSide(w, surface, g, 0, nv, 0, 0, 3, change)};
  return AddBoundedFace(w, arcs, {4});
}

// A plane face: the frame's origin and directions, and each side's (u, v)
// polynomials in the frame, counter-clockwise about u x v.
struct Frame {
  Vec3 o, u, v;
};

Handle PlaneFace(ModelWriter& w, const Frame& f, const std::vector<std::array<Poly, 2>>& sides) {
  const Handle plane = AddPlaneFrame(w, f.o, f.u, f.v);
  std::vector<Handle> arcs;
  for (const auto& side : sides) {
    const std::size_t n = std::max(side[0].size(), side[1].size());
    SplineArc arc;
    arc.c[0] = Padded(side[0], n);
    arc.c[1] = Padded(side[1], n);
    SplineSpec pcurve;
    pcurve.arcs = {arc};
    const double o[3] = {f.o.x, f.o.y, f.o.z}, du[3] = {f.u.x, f.u.y, f.u.z}, dv[3] = {f.v.x, f.v.y, f.v.z};
    std::array<Poly, 3> space;
    for (int k = 0; k < 3; ++k)
      space[static_cast<std::size_t>(k)] =
          Plus(Plus(Times(side[0], Poly{du[k]}), Times(side[1], Poly{dv[k]})), Poly{o[k]});
    arcs.push_back(AddBoundaryArc(w, plane, pcurve, SpaceCurve(w, {space})));
  }
  return AddBoundedFace(w, arcs, {static_cast<int>(arcs.size())});
}

Poly Line(double from, double to) { return {from, to - from}; }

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

KnownPolynomial InMetres(KnownPolynomial p, double unit) {
  for (auto& coordinate : p.a)
    for (auto& row : coordinate)
      for (double& c : row) c *= unit;
  return p;
}

// Laid out as the other acceptance models: the 0/35 record among the root's
// records, beside the model's line thicknesses.
AcceptanceModel Finish(const std::string& name, ModelWriter& w, AcceptanceModel model) {
  model.name = name;
  model.modelName = "ACCEPT";
  model.file = OneModelFile(w, model.modelName);
  return model;
}

// X = 90 s, Y = 120 t, Z = 12 + 6 s t - 10 s^2 t + 8 s^3 + 4 t^2 - 5 t^3 (mm).
AcceptanceModel SheetModel(const std::string& name, int nu, int nv, const SideChange& change = {}) {
  KnownPolynomial p;
  p.nu = nu;
  p.nv = nv;
  p.a[0][1][0] = 90;
  p.a[1][0][1] = 120;
  p.a[2][0][0] = 12;
  p.a[2][1][1] = 6;
  p.a[2][2][1] = -10;
  p.a[2][3][0] = 8;
  p.a[2][0][2] = 4;
  p.a[2][0][3] = -5;
  ModelWriter w;
  const Handle face = CrossingFace(w, GridOf(p), change);
  AddSkin(w, {face});
  AcceptanceModel model = Finish(name, w, {});
  KnownSolid sheet;
  sheet.closed = false;
  sheet.curved = true;
  sheet.faceNumbers = {w.NumberOf(face)};
  model.surfaces = {InMetres(p, model.unit)};
  sheet.box = SampledBox(model.surfaces[0]);
  model.solids = {sheet};
  return model;
}

// A block of a x b whose top rises from c by up to h along x and by g along
// y: Z = c + 4 h s (1 - s) + g t at X = a s, Y = b t, highest along its back
// edge. The top is one face over the grid; the four walls and the bottom are
// planes.
AcceptanceModel VaultModel(const std::string& name, int nu, int nv, const SideChange& change = {}) {
  const double a = 60, b = 40, c = 20, h = 8, g = 5;
  KnownPolynomial p;
  p.nu = nu;
  p.nv = nv;
  p.a[0][1][0] = a;
  p.a[1][0][1] = b;
  p.a[2][0][0] = c;
  p.a[2][1][0] = 4 * h;
  p.a[2][2][0] = -4 * h;
  p.a[2][0][1] = g;
  // The top along each wall, t from the wall's side's start.
  const Poly front_top{c, 4 * h, -4 * h}, back_top{c + g, 4 * h, -4 * h}, left_top{c, g}, right_top{c + g, -g};
  ModelWriter w;
  const Frame front{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, back{{0, b, 0}, {0, 0, 1}, {1, 0, 0}},
      left{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, right{{a, 0, 0}, {0, 1, 0}, {0, 0, 1}}, bottom{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  const std::vector<Handle> faces = {
      CrossingFace(w, GridOf(p), change),
      PlaneFace(w, front, {{Line(0, a), Line(0, 0)}, {Line(a, a), Line(0, c)}, {Line(a, 0), front_top},
                           {Line(0, 0), Line(c, 0)}}),
      PlaneFace(w, back, {{Line(0, c + g), Line(0, 0)}, {back_top, Line(0, a)}, {Line(c + g, 0), Line(a, a)},
                          {Line(0, 0), Line(a, 0)}}),
      PlaneFace(w, left, {{Line(0, c), Line(0, 0)}, {left_top, Line(0, b)}, {Line(c + g, 0), Line(b, b)},
                          {Line(0, 0), Line(b, 0)}}),
      PlaneFace(w, right, {{Line(0, b), Line(0, 0)}, {Line(b, b), Line(0, c + g)}, {Line(b, 0), right_top},
                           {Line(0, 0), Line(c, 0)}}),
      PlaneFace(w, bottom, {{Line(0, b), Line(0, 0)}, {Line(b, b), Line(0, a)}, {Line(b, 0), Line(a, a)},
                            {Line(0, 0), Line(a, 0)}}),
  };
  AddSolid(w, faces);
  AcceptanceModel model = Finish(name, w, {});
  const double u = model.unit;
  KnownSolid s;
  s.box = {{0, 0, 0}, {a * u, b * u, (c + h + g) * u}};
  s.volume = a * b * (c + 2 * h / 3 + g / 2) * u * u * u;
  s.curved = true;
  for (const Handle f : faces) s.faceNumbers.push_back(w.NumberOf(f));
  model.surfaces = {InMetres(p, u)};
  model.solids = {s};
  return model;
}

}  // namespace

std::vector<std::string> CrossingArcModelNames() {
  return {"crossing_sheet_1x2", "crossing_vault_2x2", "crossing_vault_3x2"};
}

AcceptanceModel MakeCrossingSheet(int nu, int nv, const SideChange& change) {
  return SheetModel("crossing_sheet_" + std::to_string(nu) + "x" + std::to_string(nv), nu, nv, change);
}

AcceptanceModel MakeCrossingVault(int nu, int nv, const SideChange& change) {
  return VaultModel("crossing_vault_" + std::to_string(nu) + "x" + std::to_string(nv), nu, nv, change);
}

AcceptanceModel MakeCrossingArcModel(const std::string& name) {
  if (name == "crossing_sheet_1x2") return SheetModel(name, 1, 2);
  if (name == "crossing_vault_2x2") return VaultModel(name, 2, 2);
  if (name == "crossing_vault_3x2") return VaultModel(name, 3, 2);
  throw std::invalid_argument("no crossing arc model " + name);
}

}  // namespace ov::catia_testing
