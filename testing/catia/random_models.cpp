#include "catia_testing/random_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/model_writer.h"
#include "catia_testing/polynomials.h"

namespace ov::catia_testing {
namespace {

constexpr double kPi = std::numbers::pi;

// The standard fixes mt19937's output, so a seed draws the same model everywhere.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  double Uniform(double low, double high) {
    return low + (high - low) * (static_cast<double>(engine_()) / 4294967296.0);
  }
  int Int(int low, int high) { return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1)); }
  bool Chance(double p) { return Uniform(0, 1) < p; }
  // 0 = c0 < c1 < ... < c_count = 1, no piece shorter than a third of an even share.
  std::vector<double> Cuts(int count) {
    std::vector<double> cuts{0.0};
    double total = 0.0;
    std::vector<double> weights;
    for (int k = 0; k < count; ++k) total += weights.emplace_back(Uniform(0.5, 1.5));
    double at = 0.0;
    for (int k = 0; k + 1 < count; ++k) cuts.push_back(at += weights[static_cast<std::size_t>(k)] / total);
    cuts.push_back(1.0);
    return cuts;
  }

 private:
  std::mt19937 engine_;
};

std::size_t Degree(const Poly& p) {
  std::size_t degree = 0;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] != 0.0) degree = i;
  return degree;
}

double At(const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }


struct Grid {
  int nu = 1, nv = 1;
  std::vector<Patch> patches;  // v index outer, u index inner
  const Patch& at(int i, int j) const { return patches[static_cast<std::size_t>(j * nu + i)]; }
};

// A piece of a face's boundary: (u, v) local to patch (iu, iv) of a grid, or
// in a plane's frame, and its 3D curve.
struct Piece {
  Poly u, v;
  int iu = 0, iv = 0;
  Curve3 space;
};
// A face's sides in the order the loop runs, each a list of pieces.
using Sides = std::vector<std::vector<Piece>>;

struct Frame {
  Vec3 o, u, v;
  Curve3 Image(const Poly& a, const Poly& b) const {
    Curve3 r;
    for (int k = 0; k < 3; ++k)
      r.c[k] = Add(Add(Scale(a, At(u, k)), Scale(b, At(v, k))), Poly{At(o, k)});
    return r;
  }
};

class Writer {
 public:
  Writer(Draw& draw, double unit_in_mm) : draw_(draw) {
    if (unit_in_mm != 1.0) w_.SetUnit(unit_in_mm);
  }
  ModelWriter& w() { return w_; }

  Handle PlaneSupport(const Frame& f) { return AddPlaneFrame(w_, f.o, f.u, f.v); }
  Handle GridSupport(const Grid& g) {
    SurfaceSpec s;
    s.nu = g.nu;
    s.nv = g.nv;
    for (const Patch& p : g.patches) {
      PatchSpec spec;
      spec.ndu = p.ndu;
      spec.ndv = p.ndv;
      for (std::size_t k = 0; k < 3; ++k) spec.c[k] = p.c[k];
      s.patches.push_back(spec);
    }
    return AddPatchSurface(w_, s);
  }

  // One face of the sides: each side's pieces go to one boundary arc, to one
  // arc each, or to arcs broken at random; the loop starts at a random arc.
  Handle Face(Handle support, bool plane, const Sides& sides) {
    std::vector<Handle> arcs;
    for (const auto& side : sides) {
      const int style = draw_.Int(0, 2);
      std::vector<Piece> group;
      for (std::size_t k = 0; k < side.size(); ++k) {
        group.push_back(side[k]);
        const bool last = k + 1 == side.size();
        if (last || style == 1 || (style == 2 && draw_.Chance(0.5))) {
          arcs.push_back(Arc(support, plane, group));
          group.clear();
        }
      }
    }
    std::rotate(arcs.begin(), arcs.begin() + draw_.Int(0, static_cast<int>(arcs.size()) - 1), arcs.end());
    return AddBoundedFace(w_, arcs, {static_cast<int>(arcs.size())});
  }

 private:
  // On a plane the lists are u then v; on a patch grid v then u, each piece
  // with its patch's indices.
  Handle Arc(Handle support, bool plane, const std::vector<Piece>& pieces) {
    std::size_t size = 2;
    for (const Piece& p : pieces) size = std::max({size, p.u.size(), p.v.size()});
    SplineSpec pcurve;
    pcurve.last = static_cast<int>(pieces.size());
    for (const Piece& p : pieces) {
      SplineArc arc;
      arc.c[0] = Padded(plane ? p.u : p.v, size);
      arc.c[1] = Padded(plane ? p.v : p.u, size);
      arc.pu = (plane ? p.iu : p.iv) + 1;
      arc.pv = (plane ? p.iv : p.iu) + 1;
      pcurve.arcs.push_back(arc);
    }
    return AddBoundaryArc(w_, support, pcurve, SpaceCurve(pieces));
  }

  // A line record for one straight piece, else a spline of an arc per piece.
  Handle SpaceCurve(const std::vector<Piece>& pieces) {
    std::size_t degree = 0;
    for (const Piece& p : pieces)
      for (const Poly& c : p.space.c) degree = std::max(degree, Degree(c));
    if (degree <= 1 && pieces.size() == 1) {
      const auto& c = pieces.front().space.c;
      LineSpec line;
      line.origin = {Padded(c[0], 2)[0], Padded(c[1], 2)[0], Padded(c[2], 2)[0]};
      line.direction = {Padded(c[0], 2)[1], Padded(c[1], 2)[1], Padded(c[2], 2)[1]};
      return AddCurveLineRecord(w_, line);
    }
    SplineSpec spline;
    spline.last = static_cast<int>(pieces.size());
    for (const Piece& p : pieces) {
      SplineArc arc;
      for (std::size_t k = 0; k < 3; ++k) arc.c[k] = Padded(p.space.c[k], degree + 1);
      spline.arcs.push_back(arc);
    }
    return AddCurveSplineRecord(w_, spline);
  }

  Draw& draw_;
  ModelWriter w_;
};

// ---- sides cut at random crossings ------------------------------------------------

// The straight sides of a w x h rectangle of a plane frame, counter-clockwise,
// each cut into 1 to 3 pieces.
Sides PlaneRectangle(Draw& draw, const Frame& f, double w, double h) {
  const std::array<std::array<double, 2>, 4> corners{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
  Sides sides;
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % 4];
    const auto cuts = draw.Cuts(draw.Int(1, 3));
    std::vector<Piece> side;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const Poly u{a[0] + cuts[c] * (b[0] - a[0]), (cuts[c + 1] - cuts[c]) * (b[0] - a[0])};
      const Poly v{a[1] + cuts[c] * (b[1] - a[1]), (cuts[c + 1] - cuts[c]) * (b[1] - a[1])};
      side.push_back({u, v, 0, 0, f.Image(u, v)});
    }
    sides.push_back(side);
  }
  return sides;
}

// The boundary of the whole grid, counter-clockwise in (U, V): along u with
// the patch index, up v with it, back along u and down v against it; each
// patch's stretch cut into one or two pieces.
Sides GridBoundary(Draw& draw, const Grid& g) {
  Sides sides(4);
  auto add = [&](std::size_t side, int i, int j, double s0, double t0, double s1, double t1) {
    const auto cuts = draw.Cuts(draw.Int(1, 2));
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const Poly u{s0 + cuts[c] * (s1 - s0), (cuts[c + 1] - cuts[c]) * (s1 - s0)};
      const Poly v{t0 + cuts[c] * (t1 - t0), (cuts[c + 1] - cuts[c]) * (t1 - t0)};
      sides[side].push_back({u, v, i, j, g.at(i, j).Along(u, v)});
    }
  };
  for (int i = 0; i < g.nu; ++i) add(0, i, 0, 0, 0, 1, 0);
  for (int j = 0; j < g.nv; ++j) add(1, g.nu - 1, j, 1, 0, 1, 1);
  for (int i = g.nu - 1; i >= 0; --i) add(2, i, g.nv - 1, 1, 1, 0, 1);
  for (int j = g.nv - 1; j >= 0; --j) add(3, 0, j, 0, 1, 0, 0);
  return sides;
}

// ---- boxes ----------------------------------------------------------------------

// A flat grid over the face's rectangle, its parameters turned by a random
// quarter (the surface still faces out) and cut at random.
Grid FlatGrid(Draw& draw, const Frame& face, double w, double h, std::ostringstream& said) {
  const int turn = draw.Int(0, 3);
  Frame g = face;
  double gw = w, gh = h;
  if (turn == 1) g = Frame{Plus(face.o, Times(face.u, w)), face.v, Times(face.u, -1)};
  if (turn == 2) g = Frame{Plus(face.o, Plus(Times(face.u, w), Times(face.v, h))), Times(face.u, -1), Times(face.v, -1)};
  if (turn == 3) g = Frame{Plus(face.o, Times(face.v, h)), Times(face.v, -1), face.u};
  if (turn % 2 == 1) std::swap(gw, gh);
  Grid grid;
  grid.nu = draw.Int(1, 3);
  grid.nv = draw.Int(1, 3);
  said << " grid " << grid.nu << "x" << grid.nv << "/" << turn;
  const auto xs = draw.Cuts(grid.nu), ys = draw.Cuts(grid.nv);
  for (int j = 0; j < grid.nv; ++j)
    for (int i = 0; i < grid.nu; ++i) {
      const double x0 = xs[static_cast<std::size_t>(i)] * gw, dx = (xs[static_cast<std::size_t>(i) + 1] - xs[static_cast<std::size_t>(i)]) * gw;
      const double y0 = ys[static_cast<std::size_t>(j)] * gh, dy = (ys[static_cast<std::size_t>(j) + 1] - ys[static_cast<std::size_t>(j)]) * gh;
      Patch p;
      p.ndu = p.ndv = 2;
      const Vec3 origin = Plus(g.o, Plus(Times(g.u, x0), Times(g.v, y0)));
      for (int k = 0; k < 3; ++k)
        p.c[k] = {At(origin, k), dx * At(g.u, k), dy * At(g.v, k), 0.0};
      grid.patches.push_back(p);
    }
  return grid;
}

std::vector<Handle> BoxFaces(Draw& draw, Writer& out, Vec3 m, Vec3 size, std::ostringstream& said) {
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
  for (int k = 0; k < 6; ++k) {
    if (draw.Chance(0.4)) {
      said << " plane";
      const Handle plane = out.PlaneSupport(frames[k]);
      faces.push_back(out.Face(plane, true, PlaneRectangle(draw, frames[k], extent[k][0], extent[k][1])));
    } else {
      const Grid g = FlatGrid(draw, frames[k], extent[k][0], extent[k][1], said);
      const Handle surface = out.GridSupport(g);
      faces.push_back(out.Face(surface, false, GridBoundary(draw, g)));
    }
  }
  return faces;
}

// ---- cylinders ------------------------------------------------------------------

// The side about the z axis through `base`: four quarters around, facing
// away from the axis, in rows cut at random heights.
Grid SideGrid(Draw& draw, Vec3 base, double r, double h, std::ostringstream& said) {
  Grid g;
  g.nu = 4;
  g.nv = draw.Int(1, 3);
  said << " side rows " << g.nv;
  const auto zs = draw.Cuts(g.nv);
  for (int j = 0; j < g.nv; ++j)
    for (int q = 0; q < 4; ++q) {
      const auto arc = QuarterArc(q * kPi / 2);
      Patch p;
      p.ndu = 4;
      p.ndv = 2;
      for (auto& c : p.c) c.assign(8, 0.0);
      for (std::size_t m = 0; m < 4; ++m) {
        p.c[0][m] = r * arc[0][m];
        p.c[1][m] = r * arc[1][m];
      }
      p.c[0][0] += base.x;
      p.c[1][0] += base.y;
      p.c[2][0] = base.z + zs[static_cast<std::size_t>(j)] * h;
      p.c[2][4] = (zs[static_cast<std::size_t>(j) + 1] - zs[static_cast<std::size_t>(j)]) * h;
      g.patches.push_back(p);
    }
  return g;
}

// A disc's circle of radius r about the frame's origin, counter-clockwise in
// the frame, each quarter cut at random crossings.
Sides DiscCircle(Draw& draw, const Frame& f, double r) {
  Sides sides;
  for (int q = 0; q < 4; ++q) {
    const auto arc = QuarterArc(q * kPi / 2);
    const auto cuts = draw.Cuts(draw.Int(1, 3));
    std::vector<Piece> side;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const Poly t{cuts[c], cuts[c + 1] - cuts[c]};
      const Poly u = Scale(Compose(arc[0], t), r), v = Scale(Compose(arc[1], t), r);
      side.push_back({u, v, 0, 0, f.Image(u, v)});
    }
    sides.push_back(side);
  }
  return sides;
}

std::vector<Handle> CylinderFaces(Draw& draw, Writer& out, Vec3 base, double r, double h, std::ostringstream& said) {
  const Grid g = SideGrid(draw, base, r, h, said);
  const Handle side = out.GridSupport(g);
  AnalyticSpec analytic;
  analytic.a = base;
  analytic.b = Plus(base, {0, 0, h});
  analytic.r1 = analytic.r2 = r;
  analytic.end = 2 * kPi;
  AddAnalyticSection(out.w(), side, analytic);
  const Frame bottom{base, {0, 1, 0}, {1, 0, 0}}, top{Plus(base, {0, 0, h}), {1, 0, 0}, {0, 1, 0}};
  std::vector<Handle> faces{out.Face(side, false, GridBoundary(draw, g))};
  faces.push_back(out.Face(out.PlaneSupport(bottom), true, DiscCircle(draw, bottom, r)));
  faces.push_back(out.Face(out.PlaneSupport(top), true, DiscCircle(draw, top, r)));
  return faces;
}

// ---- placements -------------------------------------------------------------------

// A turn about a random axis, a mirror or not, and a move: the images of the
// three axes, then the origin, as a DITTO stores them.
KnownPlacement RandomPlacement(Draw& draw, bool mirror) {
  double q[4];
  double norm = 0.0;
  do {
    norm = 0.0;
    for (double& x : q) {
      x = draw.Uniform(-1, 1);
      norm += x * x;
    }
  } while (norm < 1e-2 || norm > 1.0);
  for (double& x : q) x /= std::sqrt(norm);
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  // Columns of the rotation matrix: the images of x, y and z.
  KnownPlacement p{1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),
                   2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                   2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y),
                   draw.Uniform(-300, 300), draw.Uniform(-300, 300), draw.Uniform(-300, 300)};
  if (mirror)
    for (std::size_t k = 0; k < 3; ++k) p[k] = -p[k];
  return p;
}

Vec3 Placed(const KnownPlacement& p, Vec3 v) {
  return {p[9] + v.x * p[0] + v.y * p[3] + v.z * p[6], p[10] + v.x * p[1] + v.y * p[4] + v.z * p[7],
          p[11] + v.x * p[2] + v.y * p[5] + v.z * p[8]};
}

Box3 BoxOfCorners(const KnownPlacement& p, Vec3 m, Vec3 size) {
  Box3 box{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 c = Placed(p, {m.x + (corner & 1 ? size.x : 0), m.y + (corner & 2 ? size.y : 0),
                              m.z + (corner & 4 ? size.z : 0)});
    box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y), std::min(box.min.z, c.z)};
    box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y), std::max(box.max.z, c.z)};
  }
  return box;
}

// A cylinder's box: its two end circles, each reaching r sqrt(1 - d_k^2) from
// its centre along axis k, d the placed axis.
Box3 BoxOfCylinder(const KnownPlacement& p, Vec3 base, double r, double h) {
  const Vec3 c0 = Placed(p, base), c1 = Placed(p, Plus(base, {0, 0, h}));
  const double length = std::sqrt(p[6] * p[6] + p[7] * p[7] + p[8] * p[8]);
  Box3 box;
  double* low[3] = {&box.min.x, &box.min.y, &box.min.z};
  double* high[3] = {&box.max.x, &box.max.y, &box.max.z};
  for (int k = 0; k < 3; ++k) {
    const double d = p[static_cast<std::size_t>(6 + k)] / length;
    const double reach = r * std::sqrt(std::max(0.0, 1 - d * d));
    *low[k] = std::min(At(c0, k), At(c1, k)) - reach;
    *high[k] = std::max(At(c0, k), At(c1, k)) + reach;
  }
  return box;
}

Box3 Scaled(Box3 box, double f) { return {Times(box.min, f), Times(box.max, f)}; }

}  // namespace

RandomModel MakeRandomModel(std::uint32_t seed) {
  Draw draw(seed);
  RandomModel result;
  std::ostringstream said;
  const bool inches = draw.Chance(0.25);
  const double scales[] = {1.0, 1.0, 2.5, 0.04};
  result.scaleFactor = scales[draw.Int(0, 3)];
  const bool cylinder = draw.Chance(0.4);
  said << "seed " << seed << ": " << (cylinder ? "cylinder" : "box") << (inches ? ", inches" : ", mm")
       << ", scale " << result.scaleFactor << ";";
  Writer out(draw, inches ? 25.4 : 1.0);
  ModelWriter& w = out.w();
  const double unit = (inches ? 25.4 : 1.0) * 1e-3;
  const double length = inches ? 1.0 / 25.4 : 1.0;  // a millimetre in model units

  const Handle first = w.size();
  const Vec3 corner{draw.Uniform(-50, 50) * length, draw.Uniform(-50, 50) * length, draw.Uniform(-50, 50) * length};
  const Vec3 size{draw.Uniform(5, 120) * length, draw.Uniform(5, 120) * length, draw.Uniform(5, 120) * length};
  const double r = size.x / 2;
  const std::vector<Handle> faces =
      cylinder ? CylinderFaces(draw, out, corner, r, size.z, said) : BoxFaces(draw, out, corner, size, said);
  const Handle solid = AddSolid(w, faces);

  KnownPlacement placement{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const bool ditto = draw.Chance(0.35);
  if (ditto) {
    const bool mirror = draw.Chance(0.3);
    placement = RandomPlacement(draw, mirror);
    for (std::size_t k = 9; k < 12; ++k) placement[k] *= length;
    said << " DITTO" << (mirror ? " mirrored" : "");
    const Handle owner = w.AddStructural(128);
    for (Handle h = first; h < w.size(); ++h) w.at(h).detail = 1;
    w.MoveToRing(solid, owner);
    AddDittoOf(w, owner, placement.data());
  }

  AddLineThicknesses(w, {0.13f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f});
  w.SetRecord35Ring(Record35Ring::kAfterRoot);
  AcceptanceModel& model = result.model;
  model.name = "random_" + std::to_string(seed);
  model.modelName = "RANDOM";
  model.unit = unit;
  model.file = WriteContainer({w.Entry(model.modelName)});

  const double metres = unit * result.scaleFactor;
  KnownSolid known;
  known.curved = cylinder;
  known.box = Scaled(cylinder ? BoxOfCylinder(placement, corner, r, size.z) : BoxOfCorners(placement, corner, size),
                     metres);
  known.volume = (cylinder ? kPi * r * r * size.z : size.x * size.y * size.z) * std::pow(metres, 3);
  for (Handle f : faces) known.faceNumbers.push_back(w.NumberOf(f));
  model.solids = {known};
  if (ditto) {
    for (std::size_t k = 9; k < 12; ++k) placement[k] *= metres;
    model.placements = {placement};
  }
  result.description = said.str();
  return result;
}

}  // namespace ov::catia_testing
