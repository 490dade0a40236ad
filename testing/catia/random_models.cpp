#include "catia_testing/random_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <random>
#include <sstream>
#include <stdexcept>

#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/laid_out_models.h"
#include "catia_testing/model_writer.h"
#include "catia_testing/polynomials.h"

namespace ov::catia_testing {

std::string RandomModelsWithout() {
  const char* without = std::getenv("OV_RANDOM_MODELS_WITHOUT");
  return without ? without : "";
}

namespace {

constexpr double kPi = std::numbers::pi;
// How far the cubic of a quarter circle strays from it, relative to its radius.
constexpr double kQuarterCubicOff = 2.7e-4;
// The highest degree of the polynomials a model stores (16 coefficients).
constexpr std::size_t kMostDegree = 15;
// On the "padded" axis, splines and boundary arcs store this many
// coefficients, zeros above their degree: more than a kernel B-spline of
// degree 29 holds, the curve a low one.
constexpr std::size_t kPaddedCoefficients = 32;
// Points each boundary piece is sampled at for its face's known box. A piece
// whose extreme falls between samples leaves the box short: 16 steps left a
// barrel's quarter 1.6e-5 of its 5.5 mm part short of the face the host drew
// (seed 11740), over the check's tolerance; 256 keep well within it.
constexpr int kBoundarySteps = 256;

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

double At(const Vec3& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

std::size_t Degree(const Poly& p) {
  std::size_t degree = 0;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] != 0.0) degree = i;
  return degree;
}

double Eval(const Poly& p, double t) {
  double r = 0.0;
  for (std::size_t i = p.size(); i-- > 0;) r = r * t + p[i];
  return r;
}

Poly Reversed(const Poly& p) { return Compose(p, {1.0, -1.0}); }

// Without the zero coefficients above its degree (a composition leaves them).
Poly Trimmed(Poly p) {
  p.resize(Degree(p) + 1);
  return p;
}

Curve3 Reversed(const Curve3& c) {
  Curve3 r;
  for (int k = 0; k < 3; ++k) r.c[k] = Reversed(c.c[k]);
  return r;
}

Curve3 Composed(const Curve3& c, const Poly& t) {
  Curve3 r;
  for (int k = 0; k < 3; ++k) r.c[k] = Compose(c.c[k], t);
  return r;
}

Vec3 EvalCurve(const Curve3& c, double t) { return {Eval(c.c[0], t), Eval(c.c[1], t), Eval(c.c[2], t)}; }

void SampleCurve(const Curve3& c, std::vector<Vec3>& samples) {
  for (int k = 0; k <= kBoundarySteps; ++k) samples.push_back(EvalCurve(c, static_cast<double>(k) / kBoundarySteps));
}

double Binomial(std::size_t n, std::size_t k) {
  double r = 1.0;
  for (std::size_t i = 1; i <= k; ++i) r = r * static_cast<double>(n - k + i) / static_cast<double>(i);
  return r;
}

// The Bezier poles of the curve over [0, 1] as one of `degree` (at least its own).
std::vector<Vec3> BezierPoles(const Curve3& c, std::size_t degree) {
  std::vector<Vec3> poles(degree + 1);
  for (std::size_t i = 0; i <= degree; ++i) {
    double x[3] = {0, 0, 0};
    for (std::size_t k = 0; k < 3; ++k) {
      const Poly a = Padded(c.c[k], degree + 1);
      for (std::size_t j = 0; j <= i; ++j) x[k] += Binomial(i, j) / Binomial(degree, j) * a[j];
    }
    poles[i] = {x[0], x[1], x[2]};
  }
  return poles;
}

// A monotone map of [0, 1] onto itself of exactly the given degree.
Poly Monotone(Draw& draw, int degree) {
  if (degree <= 1) return {0.0, 1.0};
  const double w = draw.Uniform(0.1, 0.5);
  Poly p(static_cast<std::size_t>(degree) + 1, 0.0);
  p[1] = 1 - w;
  p[static_cast<std::size_t>(degree)] += w;
  return p;
}

// ---- supports and faces ---------------------------------------------------------

struct Grid {
  int nu = 1, nv = 1;
  std::vector<Patch> patches;  // v index outer, u index inner
  const Patch& at(int i, int j) const { return patches[static_cast<std::size_t>(j * nu + i)]; }
};

Grid Transposed(const Grid& g) {
  Grid t;
  t.nu = g.nv;
  t.nv = g.nu;
  for (int j = 0; j < t.nv; ++j)
    for (int i = 0; i < t.nu; ++i) {
      const Patch& p = g.at(j, i);
      Patch q;
      q.ndu = p.ndv;
      q.ndv = p.ndu;
      for (int k = 0; k < 3; ++k) {
        q.c[k].assign(p.c[k].size(), 0.0);
        for (int l = 0; l < p.ndv; ++l)
          for (int m = 0; m < p.ndu; ++m)
            q.c[k][static_cast<std::size_t>(m * q.ndu + l)] = p.c[k][static_cast<std::size_t>(l * p.ndu + m)];
      }
      t.patches.push_back(q);
    }
  return t;
}

struct Frame {
  Vec3 o, u, v;  // orthonormal u and v
};

// A piece of a loop: (u, v) in a plane's frame, or local to patch (iu, iv)
// of a grid, and its 3D curve (model units).
struct Piece {
  Poly u, v;
  int iu = 0, iv = 0;
  Curve3 space;
  // A piece along a circle about `centre` in the plane of e1, e2 (a hole's
  // or a disc's rim), which a 3D arc record may then carry.
  bool circle = false;
  Vec3 centre, e1, e2;
};
using Side = std::vector<Piece>;
using Loop = std::vector<Side>;

Piece Reversed(Piece p) {
  p.u = Reversed(p.u);
  p.v = Reversed(p.v);
  p.space = Reversed(p.space);
  return p;
}

Piece OnCircle(Piece p, Vec3 centre, Vec3 e1, Vec3 e2) {
  p.circle = true;
  p.centre = centre;
  p.e1 = e1;
  p.e2 = e2;
  return p;
}

Loop Reversed(const Loop& loop) {
  Loop r;
  for (auto side = loop.rbegin(); side != loop.rend(); ++side) {
    Side s;
    for (auto piece = side->rbegin(); piece != side->rend(); ++piece) s.push_back(Reversed(*piece));
    r.push_back(s);
  }
  return r;
}

struct FaceDesc {
  bool plane = true;
  Frame frame;
  Grid grid;
  int section51 = 0;  // 0: none
  Vec3 axisA, axisB;
  double r1 = 0, r2 = 0;
  std::vector<Loop> loops;  // the outer one first
  // Curves on the face that bound it once converted though none of its loops
  // runs there: a side bounded only by its rims is cut open along the grid's
  // first line across them.
  Side seams;
  Vec3 reference;
  int sign = 1;
  // Above the kernel's degree: one straight piece of the outer loop gets a
  // 2D curve of this degree (0: none).
  int above_degree = 0;
};

// The same face with its support's parameters swapped: its normal turns over.
void TurnNormal(FaceDesc& f) {
  if (f.plane)
    std::swap(f.frame.u, f.frame.v);
  else
    f.grid = Transposed(f.grid);
  for (Loop& loop : f.loops)
    for (Side& side : loop)
      for (Piece& p : side) {
        std::swap(p.u, p.v);
        std::swap(p.iu, p.iv);
      }
  for (Piece& p : f.seams) {
    std::swap(p.u, p.v);
    std::swap(p.iu, p.iv);
  }
}

// A plane piece from its 3D curve: the frame's coordinates are affine in it.
Piece PlanePiece(const Frame& f, const Curve3& space) {
  Piece p;
  p.space = space;
  Poly u{-Dot(f.o, f.u)}, v{-Dot(f.o, f.v)};
  for (int k = 0; k < 3; ++k) {
    u = Add(u, Scale(space.c[k], At(f.u, k)));
    v = Add(v, Scale(space.c[k], At(f.v, k)));
  }
  p.u = u;
  p.v = v;
  return p;
}

// A grid piece along global (U, V), taken local to patch (i, j).
Piece GridPiece(const Grid& g, const Poly& U, const Poly& V, int i, int j) {
  Piece p;
  p.u = Add(U, Poly{-static_cast<double>(i)});
  p.v = Add(V, Poly{-static_cast<double>(j)});
  p.iu = i;
  p.iv = j;
  p.space = g.at(i, j).Along(p.u, p.v);
  return p;
}

Curve3 Segment(Vec3 a, Vec3 b) {
  Curve3 c;
  for (int k = 0; k < 3; ++k) c.c[k] = {At(a, k), At(b, k) - At(a, k)};
  return c;
}

// The quarter circles of radius r about `centre` in the plane of e1, e2,
// counter-clockwise about e1 x e2, each cut into 1 to 3 pieces: a side each.
std::vector<std::vector<Curve3>> Circle(Draw& draw, Vec3 centre, Vec3 e1, Vec3 e2, double r) {
  std::vector<std::vector<Curve3>> quarters;
  for (int q = 0; q < 4; ++q) {
    const auto arc = QuarterArc(q * kPi / 2);
    Curve3 whole;
    for (int k = 0; k < 3; ++k)
      whole.c[k] = Add(Scale(Add(Scale(arc[0], At(e1, k)), Scale(arc[1], At(e2, k))), r), Poly{At(centre, k)});
    const auto cuts = draw.Cuts(draw.Int(1, 3));
    std::vector<Curve3> pieces;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c)
      pieces.push_back(Composed(whole, {cuts[c], cuts[c + 1] - cuts[c]}));
    quarters.push_back(pieces);
  }
  return quarters;
}

// The layouts a seed may use at all, drawn once for the file, so that a
// failing seed names few of them; each one it allows is then drawn afresh
// per face, arc or piece.
// A sweep may leave layouts out (RandomModelsWithout) to find which of them
// a failing seed needs; the seed is then drawn again without them.
struct Allowed {
  bool normal_in, loops_reversed, against, partial_s, partial_e, skipped, anywhere, holes, thin;
  bool periodic = true, mirrored_assemblies = true, mirrors = true, degrees = true;
  explicit Allowed(Draw& draw)
      : normal_in(draw.Chance(0.4)), loops_reversed(draw.Chance(0.4)), against(draw.Chance(0.4)),
        partial_s(draw.Chance(0.3)), partial_e(draw.Chance(0.3)), skipped(draw.Chance(0.3)),
        anywhere(draw.Chance(0.4)), holes(draw.Chance(0.3)), thin(draw.Chance(0.25)) {
    const std::string without = RandomModelsWithout();
    auto left_out = [&without](const char* name) { return ("," + without + ",").find("," + std::string(name) + ",") != std::string::npos; };
    if (left_out("sense")) normal_in = loops_reversed = false;
    if (left_out("arc:against")) against = false;
    if (left_out("arc:partial")) partial_s = partial_e = false;
    if (left_out("arc:skipped-leading")) skipped = false;
    if (left_out("crossing")) anywhere = false;
    if (left_out("hole")) holes = false;
    if (left_out("thin")) thin = false;
    if (left_out("side:periodic")) periodic = false;
    if (left_out("nested:mirrored-assembly")) mirrored_assemblies = false;
    if (left_out("detail:mirrored")) mirrors = false;
    if (left_out("degree")) degrees = false;
  }
};

// The axes drawn from an engine of their own, each allowed per file and
// then drawn afresh per arc, piece or solid; seeds up to kFirstExtendedSeed
// - 1 draw none of them, so that they keep the models their sweeps and
// regression cases were made with.
constexpr std::uint32_t kFirstExtendedSeed = 4001;

struct Extras {
  bool curves = false;    // 3D curves of other kinds: none, a B-spline record, a 3D arc
  bool lines = false;     // line records over another parameter range, or stored backwards
  bool warped = false;    // pieces run at another pace, in the 2D and 3D curves alike
  bool shuffled = false;  // a solid listing its faces in another order
  bool padded = false;    // patches and curves holding higher powers with zero coefficients
  bool hole51 = false;    // a hole's side carrying its cylinder
  Extras() = default;
  explicit Extras(Draw& more) {
    const std::string without = "," + RandomModelsWithout() + ",";
    auto allow = [&](const char* name) {
      const bool drawn = more.Chance(0.5);
      return drawn && without.find("," + std::string(name) + ",") == std::string::npos;
    };
    curves = allow("curve");
    lines = allow("line");
    warped = allow("warped");
    shuffled = allow("shuffled");
    padded = allow("padded");
    hole51 = allow("section51:hole");
    arcs = without.find(",curve:arc,") == std::string::npos;
    none = without.find(",curve:none,") == std::string::npos;
    bsplines = without.find(",curve:bspline,") == std::string::npos;
  }
  // Which kinds of 3D curve `curves` may draw (each left out on its own).
  bool arcs = true, none = true, bsplines = true;
};

// From this seed on a third engine of the seed's draws, now and then, a box
// face one of whose 2D curves is above the kernel's degree; the seeds below
// keep their models (and seeds from here that do not draw it theirs).
constexpr std::uint32_t kFirstDegreeSeed = 6001;
// How often a file from kFirstDegreeSeed on holds such a face (on its first
// box; a file of no box holds none).
constexpr double kAboveKernelChance = 1.0 / 32;
// The kernel takes B-splines up to this degree.
constexpr int kKernelDegree = 29;

struct Context {
  Draw& draw;
  std::set<std::string>& axes;
  std::ostringstream& said;
  Allowed allowed;
  Draw* more = nullptr;  // the extended axes' engine, null below kFirstExtendedSeed
  Extras extras;
  bool arcs = false;     // 3D arc records may be written (their data is in millimetres)
  double metres = 1.0;   // metres per model length, once imported
  const char* side = "";  // the layout of the turned side drawn last, for labels
  // The engine of the face above the kernel's degree, while the file's first
  // box is still to take it (null otherwise).
  Draw* above = nullptr;
};

// A rectangle w x h of the frame (e1 x e2 outward), on a plane or a patch
// grid, with at most one round hole (centre in frame coordinates).
struct Hole {
  double x = 0, y = 0, r = 0;
};

FaceDesc RectangleFace(Context& cx, const Frame& f, double w, double h, const std::vector<Hole>& holes) {
  Draw& draw = cx.draw;
  FaceDesc face;
  const bool plane = draw.Chance(0.35);
  face.plane = plane;
  face.frame = f;
  auto point = [&](double x, double y) { return Plus(f.o, Plus(Times(f.u, x), Times(f.v, y))); };
  Loop outer;
  Poly phi_u{0, 1}, phi_v{0, 1};
  if (plane) {
    cx.axes.insert("plane");
    const std::array<std::array<double, 2>, 4> corners{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
    for (std::size_t k = 0; k < 4; ++k) {
      const Curve3 whole = Segment(point(corners[k][0], corners[k][1]), point(corners[(k + 1) % 4][0], corners[(k + 1) % 4][1]));
      const auto cuts = draw.Cuts(draw.Int(1, 3));
      Side side;
      for (std::size_t c = 0; c + 1 < cuts.size(); ++c)
        side.push_back(PlanePiece(f, Composed(whole, {cuts[c], cuts[c + 1] - cuts[c]})));
      outer.push_back(side);
    }
  } else {
    Grid& g = face.grid;
    g.nu = draw.Int(1, 4);
    g.nv = draw.Int(1, 4);
    int du = holes.empty() ? draw.Int(1, 7) : 1, dv = holes.empty() ? draw.Int(1, 7) : 1;
    if (!cx.allowed.degrees) du = dv = 1;
    cx.axes.insert("grid:" + std::to_string(g.nu) + "x" + std::to_string(g.nv));
    cx.axes.insert("degree:" + std::to_string(du));
    cx.axes.insert("degree:" + std::to_string(dv));
    cx.said << " grid " << g.nu << "x" << g.nv << " d" << du << "," << dv;
    phi_u = Monotone(draw, du);
    phi_v = Monotone(draw, dv);
    // x = w phi_u(U / nu), y = h phi_v(V / nv): patch (i, j) holds it in U = i + u, V = j + v.
    for (int j = 0; j < g.nv; ++j)
      for (int i = 0; i < g.nu; ++i) {
        const Poly x = Scale(Compose(phi_u, {i / static_cast<double>(g.nu), 1.0 / g.nu}), w);
        const Poly y = Scale(Compose(phi_v, {j / static_cast<double>(g.nv), 1.0 / g.nv}), h);
        Patch p;
        p.ndu = static_cast<int>(x.size());
        p.ndv = static_cast<int>(y.size());
        for (int k = 0; k < 3; ++k) {
          p.c[k].assign(static_cast<std::size_t>(p.ndu * p.ndv), 0.0);
          p.c[k][0] = At(f.o, k);
          for (int m = 0; m < p.ndu; ++m) p.c[k][static_cast<std::size_t>(m)] += x[static_cast<std::size_t>(m)] * At(f.u, k);
          for (int l = 0; l < p.ndv; ++l) p.c[k][static_cast<std::size_t>(l * p.ndu)] += y[static_cast<std::size_t>(l)] * At(f.v, k);
        }
        g.patches.push_back(p);
      }
    // The sides in (U, V), cut at patch lines or anywhere (a piece may then
    // run across patch lines, taken local to the patch it starts in).
    const std::array<std::array<int, 2>, 4> corners{{{0, 0}, {g.nu, 0}, {g.nu, g.nv}, {0, g.nv}}};
    const bool anywhere = cx.allowed.anywhere && draw.Chance(0.5);
    for (std::size_t k = 0; k < 4; ++k) {
      const auto a = corners[k], b = corners[(k + 1) % 4];
      const int steps = std::max(std::abs(b[0] - a[0]), std::abs(b[1] - a[1]));
      std::vector<double> cuts;
      if (anywhere) {
        cuts = draw.Cuts(draw.Int(1, 3));
      } else {
        cuts = {0.0};
        for (int s = 0; s < steps; ++s) {
          const auto sub = draw.Cuts(draw.Int(1, 2));
          for (std::size_t c = 1; c < sub.size(); ++c) cuts.push_back((s + sub[c]) / steps);
        }
      }
      Side side;
      for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const double t0 = cuts[c], t1 = cuts[c + 1];
        const Poly U{a[0] + t0 * (b[0] - a[0]), (t1 - t0) * (b[0] - a[0])};
        const Poly V{a[1] + t0 * (b[1] - a[1]), (t1 - t0) * (b[1] - a[1])};
        // The patch the piece starts in, on the grid's side of the line.
        const double mu = Eval(U, 0.5), mv = Eval(V, 0.5);
        const int i = std::clamp(static_cast<int>(std::floor(Eval(U, 0.0) + (b[0] < a[0] ? -1e-9 : 1e-9))), 0, g.nu - 1);
        const int j = std::clamp(static_cast<int>(std::floor(Eval(V, 0.0) + (b[1] < a[1] ? -1e-9 : 1e-9))), 0, g.nv - 1);
        const int ii = b[0] == a[0] ? std::clamp(static_cast<int>(std::floor(mu - 1e-9)), 0, g.nu - 1) : i;
        const int jj = b[1] == a[1] ? std::clamp(static_cast<int>(std::floor(mv - 1e-9)), 0, g.nv - 1) : j;
        const double lo = b[0] != a[0] ? std::min(Eval(U, 0), Eval(U, 1)) : std::min(Eval(V, 0), Eval(V, 1));
        const double hi = b[0] != a[0] ? std::max(Eval(U, 0), Eval(U, 1)) : std::max(Eval(V, 0), Eval(V, 1));
        if (std::floor(lo + 1e-9) + 1 < hi - 1e-9) cx.axes.insert("crossing:patch-line");
        side.push_back(GridPiece(g, U, V, ii, jj));
      }
      outer.push_back(side);
    }
  }
  face.loops.push_back(outer);
  for (const Hole& hole : holes) {
    // Clockwise about the normal: the circle's quarters run the other way.
    Loop inner;
    const Vec3 centre = point(hole.x, hole.y);
    for (const auto& pieces : Circle(draw, centre, f.u, f.v, hole.r)) {
      Side side;
      for (const Curve3& c : pieces) {
        if (plane) {
          side.push_back(OnCircle(PlanePiece(f, c), centre, f.u, f.v));
          continue;
        }
        // Degree one along both: U = nu x / w, V = nv y / h.
        const Grid& g = face.grid;
        const Piece local = PlanePiece(f, c);
        const Poly U = Scale(local.u, g.nu / w), V = Scale(local.v, g.nv / h);
        const int i = std::clamp(static_cast<int>(std::floor(Eval(U, 0.5))), 0, g.nu - 1);
        const int j = std::clamp(static_cast<int>(std::floor(Eval(V, 0.5))), 0, g.nv - 1);
        side.push_back(OnCircle(GridPiece(g, U, V, i, j), centre, f.u, f.v));
      }
      inner.push_back(side);
    }
    if (!plane) {
      const Grid& g = face.grid;
      const double U0 = (hole.x - hole.r) * g.nu / w, U1 = (hole.x + hole.r) * g.nu / w;
      const double V0 = (hole.y - hole.r) * g.nv / h, V1 = (hole.y + hole.r) * g.nv / h;
      if (std::floor(U0) == std::floor(U1) && std::floor(V0) == std::floor(V1)) {
        cx.axes.insert("trim:in-one-patch");
        // Every piece local to that one patch.
        for (Side& side : inner)
          for (Piece& p : side) {
            const Poly U = Add(p.u, Poly{static_cast<double>(p.iu)}), V = Add(p.v, Poly{static_cast<double>(p.iv)});
            p = OnCircle(GridPiece(g, U, V, static_cast<int>(std::floor(U0)), static_cast<int>(std::floor(V0))), centre,
                         f.u, f.v);
          }
      } else {
        cx.axes.insert("crossing:patch-line");
      }
      const double cu = hole.x * g.nu / w, cv = hole.y * g.nv / h;
      if (std::abs(cu - std::round(cu)) < 1e-9 && std::abs(cv - std::round(cv)) < 1e-9) cx.axes.insert("crossing:patch-corner");
    }
    face.loops.push_back(Reversed(inner));
  }
  return face;
}

// A turned side about the axis through `base` along z: four quarter columns
// around, nv rows up; radius rho(s) and height z0 + h s for s = psi(V / nv).
struct Turned {
  Vec3 base;
  double h = 1, r1 = 1, r2 = 1, bulge = 0;  // barrel: r1 (1 + 4 bulge s (1 - s))
  int section51 = 0;
};

std::vector<FaceDesc> TurnedSide(Context& cx, const Turned& t, bool hole) {
  Draw& draw = cx.draw;
  Grid g;
  g.nu = 4;
  g.nv = draw.Int(1, 4);
  int dv = draw.Int(1, 7);
  if (!cx.allowed.degrees) dv = 1;
  cx.axes.insert("grid:4x" + std::to_string(g.nv));
  cx.axes.insert("degree:" + std::to_string(dv));
  const Poly psi = Monotone(draw, dv);
  for (int j = 0; j < g.nv; ++j) {
    const Poly s = Compose(psi, {j / static_cast<double>(g.nv), 1.0 / g.nv});
    Poly rho;
    if (t.bulge != 0.0)
      rho = Scale(Add(Poly{1.0}, Scale(Mul(s, Add(Poly{1.0}, Scale(s, -1.0))), 4 * t.bulge)), t.r1);
    else
      rho = Add(Poly{t.r1}, Scale(s, t.r2 - t.r1));
    const Poly z = Add(Poly{t.base.z}, Scale(s, t.h));
    for (int q = 0; q < 4; ++q) {
      const auto arc = QuarterArc(q * kPi / 2);
      Patch p;
      p.ndu = 4;
      p.ndv = static_cast<int>(std::max(rho.size(), z.size()));
      for (auto& c : p.c) c.assign(static_cast<std::size_t>(p.ndu * p.ndv), 0.0);
      for (int l = 0; l < p.ndv; ++l)
        for (int m = 0; m < 4; ++m) {
          const double r = l < static_cast<int>(rho.size()) ? rho[static_cast<std::size_t>(l)] : 0.0;
          p.c[0][static_cast<std::size_t>(l * 4 + m)] = r * arc[0][static_cast<std::size_t>(m)];
          p.c[1][static_cast<std::size_t>(l * 4 + m)] = r * arc[1][static_cast<std::size_t>(m)];
        }
      p.c[0][0] += t.base.x;
      p.c[1][0] += t.base.y;
      for (int l = 0; l < static_cast<int>(z.size()); ++l) p.c[2][static_cast<std::size_t>(l * 4)] = z[static_cast<std::size_t>(l)];
      g.patches.push_back(p);
    }
  }
  // Pieces along a rim (V fixed) inside a column, or up a column line.
  auto rim = [&](int q, double v, bool forward) {
    Side side;
    const auto cuts = draw.Cuts(draw.Int(1, 2));
    const int j = std::min(static_cast<int>(v), g.nv - 1);
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const Poly U = forward ? Poly{q + cuts[c], cuts[c + 1] - cuts[c]} : Poly{q + 1 - cuts[c], -(cuts[c + 1] - cuts[c])};
      const Vec3 centre{t.base.x, t.base.y, t.base.z + (v > 0 ? t.h : 0.0)};
      side.push_back(OnCircle(GridPiece(g, U, {v, 0.0}, q, j), centre, {1, 0, 0}, {0, 1, 0}));
    }
    return side;
  };
  auto line = [&](int at, bool up) {
    // Up or down the line U = at, local to the column on its left or right.
    const int q = at == 0 ? 0 : at == 4 ? 3 : (draw.Chance(0.5) ? at - 1 : at);
    Side side;
    const auto cuts = draw.Cuts(draw.Int(1, 3));
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
      const double v0 = cuts[c] * g.nv, v1 = cuts[c + 1] * g.nv;
      const Poly V = up ? Poly{v0, v1 - v0} : Poly{g.nv - v0, -(v1 - v0)};
      const int j = std::clamp(static_cast<int>(std::floor(Eval(V, 0.5))), 0, g.nv - 1);
      if (std::floor(std::min(Eval(V, 0), Eval(V, 1)) + 1e-9) + 1 < std::max(Eval(V, 0), Eval(V, 1)) - 1e-9)
        cx.axes.insert("crossing:patch-line");
      side.push_back(GridPiece(g, {static_cast<double>(at), 0.0}, V, q, j));
    }
    return side;
  };
  int layout = draw.Int(0, 2);
  if (layout == 0 && !cx.allowed.periodic) layout = 1;
  std::vector<FaceDesc> faces;
  FaceDesc base;
  base.plane = false;
  base.grid = g;
  base.section51 = t.section51;
  base.axisA = t.base;
  base.axisB = Plus(t.base, {0, 0, t.h});
  base.r1 = t.r1;
  base.r2 = t.r2;
  base.reference = Plus(t.base, {0, 0, t.h / 2});
  base.sign = hole ? -1 : 1;
  if (layout == 0) {
    cx.axes.insert("side:periodic");
    cx.said << " periodic side";
    cx.side = "periodic";
    FaceDesc f = base;
    Loop bottom, top;
    for (int q = 0; q < 4; ++q) bottom.push_back(rim(q, 0, true));
    for (int q = 3; q >= 0; --q) top.push_back(rim(q, g.nv, false));
    f.loops = {bottom, top};
    for (int j = 0; j < g.nv; ++j) f.seams.push_back(GridPiece(g, {0.0, 0.0}, {static_cast<double>(j), 1.0}, 0, j));
    faces.push_back(f);
  } else if (layout == 1) {
    cx.axes.insert("side:seam");
    cx.said << " seamed side";
    cx.side = "seamed";
    FaceDesc f = base;
    Loop loop;
    Side bottom, top;
    for (int q = 0; q < 4; ++q)
      for (const Piece& p : rim(q, 0, true)) bottom.push_back(p);
    for (int q = 3; q >= 0; --q)
      for (const Piece& p : rim(q, g.nv, false)) top.push_back(p);
    f.loops = {{bottom, line(4, true), top, line(0, false)}};
    faces.push_back(f);
  } else {
    cx.axes.insert("side:quarters");
    cx.said << " quarter sides";
    cx.side = "quarters";
    for (int q = 0; q < 4; ++q) {
      FaceDesc f = base;
      f.loops = {{rim(q, 0, true), line(q + 1, true), rim(q, g.nv, false), line(q, false)}};
      faces.push_back(f);
    }
  }
  // A hole's side faces its axis: the grid's own normal points away from it.
  if (hole)
    for (FaceDesc& f : faces) TurnNormal(f);
  return faces;
}

// A disc at the end of a turned side: its circle counter-clockwise about the
// outward normal (+z on top, -z below).
FaceDesc Disc(Context& cx, Vec3 centre, double r, bool top) {
  FaceDesc face;
  face.frame = top ? Frame{centre, {1, 0, 0}, {0, 1, 0}} : Frame{centre, {0, 1, 0}, {1, 0, 0}};
  Loop loop;
  for (const auto& pieces : Circle(cx.draw, centre, {1, 0, 0}, {0, 1, 0}, r)) {
    Side side;
    for (const Curve3& c : pieces) side.push_back(OnCircle(PlanePiece(face.frame, c), centre, {1, 0, 0}, {0, 1, 0}));
    loop.push_back(side);
  }
  face.loops = {top ? loop : Reversed(loop)};
  return face;
}

// ---- writing -----------------------------------------------------------------------

// The patch holding `more_u` and `more_v` higher powers, their coefficients 0.
PatchSpec WithHigherPowers(const PatchSpec& p, int more_u, int more_v) {
  PatchSpec r;
  r.ndu = p.ndu + more_u;
  r.ndv = p.ndv + more_v;
  for (std::size_t k = 0; k < 3; ++k) {
    r.c[k].assign(static_cast<std::size_t>(r.ndu * r.ndv), 0.0);
    for (int l = 0; l < p.ndv; ++l)
      for (int m = 0; m < p.ndu; ++m)
        r.c[k][static_cast<std::size_t>(l * r.ndu + m)] = p.c[k][static_cast<std::size_t>(l * p.ndu + m)];
  }
  return r;
}

class Writer {
 public:
  Writer(Context& cx, ModelWriter& w) : cx_(cx), w_(w) {}

  // The face with its sense drawn: its normal turned, its loops turned, both.
  Handle Face(FaceDesc face, std::vector<Vec3>* samples, bool* curved) {
    Draw& draw = cx_.draw;
    const bool turn_normal = cx_.allowed.normal_in && draw.Chance(0.4);
    const bool turn_loops = cx_.allowed.loops_reversed && draw.Chance(0.4);
    if (turn_normal) TurnNormal(face);
    if (turn_loops)
      for (Loop& loop : face.loops) loop = Reversed(loop);
    const int sense = (turn_normal ? 1 : 0) + (turn_loops ? 2 : 0);
    senses_.insert(sense);
    if (sense == 1) cx_.axes.insert("sense:normal-in");
    if (sense == 2) cx_.axes.insert("sense:loop-reversed");
    if (sense == 3) cx_.axes.insert("sense:both");
    if (face.above_degree > 0 && !RaisePiece(face))
      throw std::logic_error("a face above the kernel's degree needs a straight piece");
    for (const Loop& loop : face.loops)
      for (const Side& side : loop)
        for (const Piece& p : side) {
          SampleCurve(p.space, *samples);
          for (const Poly& c : p.space.c)
            if (Degree(c) > 1) *curved = true;
        }
    for (const Piece& p : face.seams)
      SampleCurve(p.space, *samples);
    Handle support;
    if (face.plane) {
      support = AddPlaneFrame(w_, face.frame.o, face.frame.u, face.frame.v);
    } else {
      SurfaceSpec s;
      s.nu = face.grid.nu;
      s.nv = face.grid.nv;
      const bool padded = cx_.more && cx_.extras.padded && cx_.more->Chance(0.4);
      for (const Patch& p : face.grid.patches) {
        PatchSpec spec;
        spec.ndu = p.ndu;
        spec.ndv = p.ndv;
        for (std::size_t k = 0; k < 3; ++k) spec.c[k] = p.c[k];
        if (padded) spec = WithHigherPowers(spec, cx_.more->Int(0, 2), cx_.more->Int(0, 2));
        if (spec.ndu != p.ndu || spec.ndv != p.ndv) cx_.axes.insert("patch:padded");
        s.patches.push_back(spec);
      }
      support = AddPatchSurface(w_, s);
      if (face.section51) {
        AnalyticSpec a;
        a.kind = face.section51;
        a.a = face.axisA;
        a.b = face.axisB;
        a.r1 = face.r1;
        a.r2 = face.r2;
        a.end = 2 * kPi;
        AddAnalyticSection(w_, support, a);
        cx_.axes.insert("section51:" + std::to_string(face.section51));
      }
    }
    std::vector<Handle> arcs;
    std::vector<int> counts;
    for (const Loop& loop : face.loops) {
      std::vector<Handle> loop_arcs;
      for (const Side& side : loop) {
        const int style = draw.Int(0, 2);
        std::vector<Piece> group;
        for (std::size_t k = 0; k < side.size(); ++k) {
          group.push_back(side[k]);
          if (k + 1 == side.size() || style == 1 || (style == 2 && draw.Chance(0.5))) {
            loop_arcs.push_back(Arc(support, face.plane, group));
            group.clear();
          }
        }
      }
      std::rotate(loop_arcs.begin(), loop_arcs.begin() + draw.Int(0, static_cast<int>(loop_arcs.size()) - 1),
                  loop_arcs.end());
      counts.push_back(static_cast<int>(loop_arcs.size()));
      arcs.insert(arcs.end(), loop_arcs.begin(), loop_arcs.end());
    }
    return AddBoundedFace(w_, arcs, counts);
  }

  const std::set<int>& senses() const { return senses_; }
  void ClearSenses() { senses_.clear(); }

 private:
  // The outer loop's first straight piece run at an uneven pace of the
  // face's above_degree in its 2D curve: the same points, a 2D curve the
  // kernel cannot take, so the import leaves the face out. Its 3D curve keeps
  // its pace: a 3D curve of that degree would be left out with a line of its
  // own, and the face's edges are its neighbours' too.
  bool RaisePiece(FaceDesc& face) {
    for (Side& side : face.loops.front())
      for (Piece& p : side) {
        if (std::max(Degree(p.u), Degree(p.v)) != 1) continue;
        const Poly pace = Monotone(*cx_.above, face.above_degree);
        p.u = Trimmed(Compose(p.u, pace));
        p.v = Trimmed(Compose(p.v, pace));
        cx_.axes.insert("pcurve:above-29");
        return true;
      }
    return false;
  }

  // On a plane the lists are u then v; on a patch grid v then u, each piece
  // with its patch's indices. The arc may run against the loop, start or
  // end inside a stored piece, and follow stored pieces it skips.
  Handle Arc(Handle support, bool plane, std::vector<Piece> pieces) {
    Draw& draw = cx_.draw;
    if (pieces.size() > 1) cx_.axes.insert("arc:several-pieces");
    if (cx_.more && cx_.extras.warped)
      for (Piece& p : pieces)
        if (cx_.more->Chance(0.3)) {
          // The same pace along the 2D and the 3D curve: the same points,
          // within the degree 15 a model's polynomials keep to.
          const Poly pace = Monotone(*cx_.more, cx_.more->Int(2, 3));
          std::size_t degree = std::max(Degree(p.u), Degree(p.v));
          for (const Poly& c : p.space.c) degree = std::max(degree, Degree(c));
          if (degree * Degree(pace) > kMostDegree) continue;
          p.u = Trimmed(Compose(p.u, pace));
          p.v = Trimmed(Compose(p.v, pace));
          for (Poly& c : p.space.c) c = Trimmed(Compose(c, pace));
          cx_.axes.insert("param:warped");
        }
    if (cx_.allowed.against && draw.Chance(0.4)) {
      std::reverse(pieces.begin(), pieces.end());
      for (Piece& p : pieces) p = Reversed(p);
      cx_.axes.insert("arc:against");
    }
    std::vector<Curve3> space;
    for (const Piece& p : pieces) space.push_back(p.space);
    const std::vector<Piece> truth = pieces;  // before any is stretched
    SplineSpec pcurve;
    const int skipped = cx_.allowed.skipped && draw.Chance(0.3) ? draw.Int(1, 2) : 0;
    double s = 0.0, e = 1.0;
    if (cx_.allowed.partial_s && draw.Chance(0.3)) s = draw.Uniform(0.1, 0.6);
    if (cx_.allowed.partial_e && draw.Chance(0.3)) e = draw.Uniform(0.4, 0.9);
    if (pieces.size() == 1 && s > 0 && e < 1 && e - s < 0.2) e = std::min(0.95, s + 0.3);
    // The stored first piece runs over [s, 1] what the true one runs over [0, 1];
    // the last over [0, e].
    auto stretch = [&](const Poly& p, bool first, bool last) {
      const double from = first ? s : 0.0, to = last ? e : 1.0;
      return Compose(p, {-from / (to - from), 1.0 / (to - from)});
    };
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const bool first = k == 0, last = k + 1 == pieces.size();
      if (!(first && s > 0) && !(last && e < 1)) continue;
      pieces[k].u = stretch(pieces[k].u, first, last);
      pieces[k].v = stretch(pieces[k].v, first, last);
      for (int c = 0; c < 3; ++c) space[k].c[c] = stretch(space[k].c[c], first, last);
    }
    if (s > 0) cx_.axes.insert("arc:partial-s");
    if (e < 1) cx_.axes.insert("arc:partial-e");
    if (skipped) cx_.axes.insert("arc:skipped-leading");
    std::size_t size = 2;
    for (const Piece& p : pieces) size = std::max({size, p.u.size(), p.v.size()});
    size = PaddedSize(size);
    pcurve.first = skipped + 1;
    pcurve.last = skipped + static_cast<int>(pieces.size());
    pcurve.start = s;
    pcurve.end = e;
    for (int k = 0; k < skipped; ++k) {
      // Stored before the arc's first piece and never read as its own.
      SplineArc junk;
      junk.c[0] = Padded({draw.Uniform(0, 1), draw.Uniform(-1, 1)}, size);
      junk.c[1] = Padded({draw.Uniform(0, 1), draw.Uniform(-1, 1)}, size);
      junk.pu = junk.pv = 1;
      pcurve.arcs.push_back(junk);
    }
    for (const Piece& p : pieces) {
      SplineArc arc;
      arc.c[0] = Padded(plane ? p.u : p.v, size);
      arc.c[1] = Padded(plane ? p.v : p.u, size);
      arc.pu = (plane ? p.iu : p.iv) + 1;
      arc.pv = (plane ? p.iv : p.iu) + 1;
      pcurve.arcs.push_back(arc);
    }
    return AddBoundaryArc(w_, support, pcurve, Curve3D(truth, space, pcurve, skipped));
  }

  // The arc's 3D curve: its pieces as stored (SpaceCurve) or, on the
  // extended axes, none, a B-spline record (which a face's boundary does
  // not take: the 2D curve alone bounds it) or a 3D arc on a plane.
  Handle Curve3D(const std::vector<Piece>& truth, const std::vector<Curve3>& stored, const SplineSpec& pcurve,
                 int skipped) {
    if (cx_.more && cx_.extras.curves) {
      const double which = cx_.more->Uniform(0, 1);
      if (which < 0.2 && cx_.extras.none) {
        cx_.axes.insert("curve:none");
        return -1;
      }
      if (which >= 0.2 && which < 0.4 && cx_.extras.bsplines) return BSplineCurve(truth);
      if (which >= 0.4 && which < 0.7 && cx_.arcs && cx_.extras.arcs)
        if (const Handle arc = ArcCurve(truth); arc >= 0) return arc;
    }
    return SpaceCurve(stored, pcurve, skipped);
  }

  // The pieces as one B-spline of Bezier segments, rational or not (equal
  // weights other than 1: the same curve).
  Handle BSplineCurve(const std::vector<Piece>& pieces) {
    std::size_t degree = 1;
    for (const Piece& p : pieces)
      for (const Poly& c : p.space.c) degree = std::max(degree, Degree(c));
    NurbsSpec spec;
    spec.degree = static_cast<int>(degree);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const auto poles = BezierPoles(pieces[k].space, degree);
      spec.points.insert(spec.points.end(), poles.begin() + (k == 0 ? 0 : 1), poles.end());
      spec.knots.push_back(static_cast<double>(k));
      spec.multiplicities.push_back(k == 0 ? spec.degree + 1 : spec.degree);
    }
    spec.knots.push_back(static_cast<double>(pieces.size()));
    spec.multiplicities.push_back(spec.degree + 1);
    const bool rational = cx_.more->Chance(0.5);
    spec.weights.assign(spec.points.size(), rational ? cx_.more->Uniform(0.5, 2.0) : 1.0);
    cx_.axes.insert(rational ? "curve:rational" : "curve:bspline");
    return AddNurbsCurveData(w_, spec);
  }

  // The pieces as a 3D arc record when they run along one circle with
  // their ends on it (whole quarters: a cut lies off it) and the faces'
  // cubics, 2.7e-4 of the radius off the circle, stay within 10 um of it
  // (else -1): counter-clockwise in its plane's frame,
  // the plane's second direction turned over for a clockwise run, the
  // centre anywhere in the plane's coordinates.
  Handle ArcCurve(const std::vector<Piece>& pieces) {
    const Piece& first = pieces.front();
    for (const Piece& p : pieces)
      if (!p.circle || Dot(Plus(p.centre, Times(first.centre, -1)), Plus(p.centre, Times(first.centre, -1))) != 0.0)
        return -1;
    const Vec3 c = first.centre, e1 = first.e1;
    Vec3 e2 = first.e2;
    auto angle = [&](Vec3 p, Vec3 second) {
      const Vec3 d = Plus(p, Times(c, -1));
      return std::atan2(Dot(d, second), Dot(d, e1));
    };
    double sweep = 0.0;
    for (const Piece& p : pieces) {
      double step = angle(EvalCurve(p.space, 1), e2) - angle(EvalCurve(p.space, 0), e2);
      step -= 2 * kPi * std::round(step / (2 * kPi));
      sweep += step;
    }
    const Vec3 start = Plus(EvalCurve(first.space, 0), Times(c, -1));
    const Vec3 end = Plus(EvalCurve(pieces.back().space, 1), Times(c, -1));
    const double r = std::sqrt(Dot(start, start));
    if (std::abs(std::sqrt(Dot(end, end)) - r) > 1e-9 * r || std::abs(sweep) < 1e-6) return -1;
    if (kQuarterCubicOff * r * cx_.metres > 1e-5) return -1;
    if (sweep < 0) e2 = Times(e2, -1);
    double from = angle(EvalCurve(first.space, 0), e2);
    if (from < 0) from += 2 * kPi;
    Draw& more = *cx_.more;
    const double a = more.Uniform(-1, 1) * r, b = more.Uniform(-1, 1) * r;
    const Handle plane = AddPlaneFrame(w_, Plus(c, Plus(Times(e1, -a), Times(e2, -b))), e1, e2);
    const double values[7] = {0.0, a, b, r, 0.0, from, from + std::abs(sweep)};
    cx_.axes.insert("curve:arc");
    return AddArcRecord(w_, plane, values);
  }

  // A line record for one straight piece read whole, else a spline of an
  // arc per piece with the boundary's own first arc and ends.
  Handle SpaceCurve(const std::vector<Curve3>& pieces, const SplineSpec& pcurve, int skipped) {
    std::size_t degree = 1;
    for (const Curve3& p : pieces)
      for (const Poly& c : p.c) degree = std::max(degree, Degree(c));
    if (degree <= 1 && pieces.size() == 1 && skipped == 0 && pcurve.start == 0.0 && pcurve.end == 1.0) {
      const auto& c = pieces.front().c;
      LineSpec line;
      line.origin = {Padded(c[0], 2)[0], Padded(c[1], 2)[0], Padded(c[2], 2)[0]};
      line.direction = {Padded(c[0], 2)[1], Padded(c[1], 2)[1], Padded(c[2], 2)[1]};
      if (cx_.more && cx_.extras.lines && cx_.more->Chance(0.5)) {
        // The same segment over [t1, t2] of another length, or stored from
        // its end (t1 > t2): it still runs along its direction.
        Draw& more = *cx_.more;
        const double length = more.Uniform(0.25, 4.0);
        line.t1 = more.Uniform(-2.0, 2.0);
        line.t2 = more.Chance(0.5) ? line.t1 - length : line.t1 + length;
        const Vec3 from = line.origin;
        line.direction = Times(line.direction, 1.0 / length);
        line.origin = Plus(from, Times(line.direction, -std::min(line.t1, line.t2)));
        cx_.axes.insert(line.t1 > line.t2 ? "line:reversed" : "line:range");
      }
      return AddCurveLineRecord(w_, line);
    }
    const std::size_t stored = PaddedSize(degree + 1);
    SplineSpec spline;
    spline.first = pcurve.first;
    spline.last = pcurve.last;
    spline.start = pcurve.start;
    spline.end = pcurve.end;
    for (int k = 0; k < skipped; ++k) {
      SplineArc junk;
      for (auto& c : junk.c) c.assign(stored, 0.0);
      spline.arcs.push_back(junk);
    }
    for (const Curve3& p : pieces) {
      SplineArc arc;
      for (std::size_t k = 0; k < 3; ++k) arc.c[k] = Padded(p.c[k], stored);
      spline.arcs.push_back(arc);
    }
    return AddCurveSplineRecord(w_, spline);
  }

  // The count of coefficients an arc of `size` stores: on the padded axis,
  // kPaddedCoefficients (no draw: the models drawn otherwise stay).
  std::size_t PaddedSize(std::size_t size) {
    if (!cx_.more || !cx_.extras.padded || size >= kPaddedCoefficients) return size;
    cx_.axes.insert("curve:padded");
    return kPaddedCoefficients;
  }

  Context& cx_;
  ModelWriter& w_;
  std::set<int> senses_;
};

// ---- solids --------------------------------------------------------------------------

struct Built {
  std::vector<Handle> faces;
  RandomSolid solid;  // in model units until the model is written
};

void AddFace(Writer& out, Built& b, const FaceDesc& face) {
  RandomFace rf;
  rf.reference = face.reference;
  rf.sign = face.sign;
  rf.leftOut = face.above_degree > kKernelDegree;
  b.faces.push_back(out.Face(face, &rf.boundary, &rf.curved));
  b.solid.faces.push_back(rf);
}

// A log-uniform draw between low and high.
double LogUniform(Draw& draw, double low, double high) {
  return std::exp(draw.Uniform(std::log(low), std::log(high)));
}

Built Box(Context& cx, Writer& out, Vec3 m, double size) {
  Draw& draw = cx.draw;
  Vec3 d{size * draw.Uniform(0.3, 1.0), size * draw.Uniform(0.3, 1.0), size * draw.Uniform(0.3, 1.0)};
  if (cx.allowed.thin && draw.Chance(0.4)) {
    const int k = draw.Int(0, 2);
    const double ratio = LogUniform(draw, 1e-4, 3e-2);
    (k == 0 ? d.x : k == 1 ? d.y : d.z) = ratio * std::max({d.x, d.y, d.z});
    cx.axes.insert("thin:face");
    cx.said << " thin " << ratio;
  }
  const double a = d.x, b = d.y, c = d.z;
  const Frame frames[6] = {
      {m, {0, 1, 0}, {1, 0, 0}},                    // bottom, -z
      {Plus(m, {0, 0, c}), {1, 0, 0}, {0, 1, 0}},   // top, +z
      {m, {1, 0, 0}, {0, 0, 1}},                    // front, -y
      {Plus(m, {0, b, 0}), {0, 0, 1}, {1, 0, 0}},   // back, +y
      {m, {0, 0, 1}, {0, 1, 0}},                    // left, -x
      {Plus(m, {a, 0, 0}), {0, 1, 0}, {0, 0, 1}},   // right, +x
  };
  const double extent[6][2] = {{b, a}, {a, b}, {a, c}, {c, a}, {c, b}, {b, c}};
  // A hole along z, clear of the sides.
  Hole hole;
  const bool holed = cx.allowed.holes && std::min(a, b) > 0.2 * size && draw.Chance(0.6);
  if (holed) {
    const double largest = std::min(a, b) / 4;
    hole.r = cx.allowed.thin && draw.Chance(0.4) ? LogUniform(draw, 1e-4 * size, 1e-2 * size) : draw.Uniform(0.1, 1.0) * largest;
    if (hole.r < 1e-2 * size) cx.axes.insert("thin:hole");
    // In the middle now and then, where a grid of even counts has a corner.
    const bool middle = draw.Chance(0.3);
    hole.x = middle ? a / 2 : draw.Uniform(0.3, 0.7) * a;
    hole.y = middle ? b / 2 : draw.Uniform(0.3, 0.7) * b;
    cx.axes.insert("hole");
    cx.said << " hole " << hole.r;
  }
  const Vec3 centre = Plus(m, {a / 2, b / 2, c / 2});
  // The file's first box holds the face above the kernel's degree, when the
  // file draws one.
  int above_face = -1, above_degree = 0;
  if (cx.above) {
    above_face = cx.above->Int(0, 5);
    above_degree = cx.above->Int(kKernelDegree + 1, kKernelDegree + 2);
    cx.said << " face " << above_face << " with a 2D curve of degree " << above_degree;
  }
  Built built;
  for (int k = 0; k < 6; ++k) {
    std::vector<Hole> holes;
    if (holed && k < 2) {
      // In the face's frame: the top's is (x, y), the bottom's (y, x); a
      // hole at a patch corner when the draw asks for it.
      Hole h = k == 0 ? Hole{hole.y, hole.x, hole.r} : hole;
      holes.push_back(h);
    }
    FaceDesc face = RectangleFace(cx, frames[k], extent[k][0], extent[k][1], holes);
    face.reference = centre;
    if (k == above_face) face.above_degree = above_degree;
    AddFace(out, built, face);
  }
  cx.above = nullptr;  // one box of the file takes it
  if (holed) {
    Turned t;
    t.base = Plus(m, {hole.x, hole.y, 0});
    t.h = c;
    t.r1 = t.r2 = hole.r;
    if (cx.more && cx.extras.hole51 && cx.more->Chance(0.5)) {
      t.section51 = 7;
      cx.axes.insert("section51:hole");
    }
    for (FaceDesc& f : TurnedSide(cx, t, true)) AddFace(out, built, f);
  }
  KnownSolid& known = built.solid.known;
  known.volume = a * b * c - (holed ? kPi * hole.r * hole.r * c : 0.0);
  known.curved = holed;
  known.genus = holed ? 1 : 0;
  for (int corner = 0; corner < 8; ++corner)
    built.solid.extremePoints.push_back({m.x + (corner & 1 ? a : 0), m.y + (corner & 2 ? b : 0), m.z + (corner & 4 ? c : 0)});
  // What a failing seed's message names the solid by.
  std::ostringstream label;
  label << "box " << a << " x " << b << " x " << c;
  if (holed) label << " holed r " << hole.r << " " << cx.side;
  built.solid.label = label.str();
  return built;
}

Built TurnedSolid(Context& cx, Writer& out, Vec3 base, double size) {
  Draw& draw = cx.draw;
  Turned t;
  t.base = base;
  t.h = size * draw.Uniform(0.3, 1.0);
  t.r1 = t.r2 = size * draw.Uniform(0.15, 0.5);
  if (cx.allowed.thin && draw.Chance(0.3)) {
    t.r1 = t.r2 = LogUniform(draw, 1e-4, 3e-2) * t.h;
    cx.axes.insert("thin:face");
    cx.said << " pin";
  }
  const int kind = draw.Int(0, 2);  // cylinder, frustum, barrel
  const char* names[] = {"cylinder", "frustum", "barrel"};
  if (kind == 1) t.r2 = t.r1 * draw.Uniform(0.3, 0.8) * (draw.Chance(0.5) ? 1 : 1 / 0.55);
  if (kind == 2) {
    t.bulge = draw.Uniform(0.1, 0.4);
    cx.axes.insert("barrel");
  }
  if (kind < 2) {
    const double which = draw.Uniform(0, 1);
    t.section51 = which < 0.6 ? (kind == 0 ? 7 : 9) : which < 0.75 ? 8 : 0;
  }
  cx.said << " " << names[kind];
  Built built;
  for (FaceDesc& f : TurnedSide(cx, t, false)) AddFace(out, built, f);
  const double top_r = kind == 2 ? t.r1 : t.r2;
  FaceDesc bottom = Disc(cx, base, t.r1, false), top = Disc(cx, Plus(base, {0, 0, t.h}), top_r, true);
  bottom.reference = top.reference = Plus(base, {0, 0, t.h / 2});
  AddFace(out, built, bottom);
  AddFace(out, built, top);
  KnownSolid& known = built.solid.known;
  known.curved = true;
  if (kind == 2) {
    const double b = t.bulge;
    known.volume = kPi * t.r1 * t.r1 * t.h * (1 + 4 * b / 3 + 16 * b * b / 30);
    built.solid.extremeBarrels.push_back({base, {0, 0, 1}, t.h, t.r1, b});
  } else {
    known.volume = kPi * t.h * (t.r1 * t.r1 + t.r1 * t.r2 + t.r2 * t.r2) / 3;
  }
  built.solid.extremeCircles.push_back({base, {0, 0, 1}, t.r1});
  built.solid.extremeCircles.push_back({Plus(base, {0, 0, t.h}), {0, 0, 1}, top_r});
  std::ostringstream label;
  label << names[kind] << " r " << t.r1 << " h " << t.h << " " << cx.side << (t.section51 ? " section51" : "");
  built.solid.label = label.str();
  return built;
}

// A flat face of no solid: a rectangle of one of the box's frames.
Built FreeFace(Context& cx, Writer& out, Vec3 m, double size) {
  Draw& draw = cx.draw;
  const double w = size * draw.Uniform(0.3, 1.0), h = size * draw.Uniform(0.3, 1.0);
  const Frame frames[3] = {{m, {1, 0, 0}, {0, 1, 0}}, {m, {0, 0, 1}, {1, 0, 0}}, {m, {0, 1, 0}, {0, 0, 1}}};
  const Frame& f = frames[draw.Int(0, 2)];
  std::vector<Hole> holes;
  if (cx.allowed.holes && draw.Chance(0.5)) holes.push_back({w / 2, h / 2, std::min(w, h) / 5});
  FaceDesc face = RectangleFace(cx, f, w, h, holes);
  face.sign = 0;  // a sheet has no outside
  Built built;
  AddFace(out, built, face);
  KnownSolid& known = built.solid.known;
  known.closed = false;
  known.volume = 0.0;
  known.curved = !holes.empty();
  for (int corner = 0; corner < 4; ++corner)
    built.solid.extremePoints.push_back(
        Plus(f.o, Plus(Times(f.u, corner & 1 ? w : 0), Times(f.v, corner & 2 ? h : 0))));
  built.solid.label = "free face";
  cx.axes.insert("free-face");
  return built;
}

// ---- placements -------------------------------------------------------------------

// A turn about a random axis, a mirror or not, and a move: the images of the
// three axes, then the origin, as a DITTO stores them.
KnownPlacement RandomPlacement(Draw& draw, bool mirror, double reach) {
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
  KnownPlacement p{1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),
                   2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                   2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y),
                   draw.Uniform(-reach, reach), draw.Uniform(-reach, reach), draw.Uniform(-reach, reach)};
  if (mirror)
    for (std::size_t k = 0; k < 3; ++k) p[k] = -p[k];
  return p;
}

// outer after inner: the placement of a leaf placed by `inner` inside a
// detail that `outer` places.
KnownPlacement Compose2(const KnownPlacement& outer, const KnownPlacement& inner) {
  KnownPlacement r{};
  for (int col = 0; col < 3; ++col) {
    const Vec3 v = PlacedDirection(outer, {inner[static_cast<std::size_t>(3 * col)], inner[static_cast<std::size_t>(3 * col + 1)],
                                           inner[static_cast<std::size_t>(3 * col + 2)]});
    r[static_cast<std::size_t>(3 * col)] = v.x;
    r[static_cast<std::size_t>(3 * col + 1)] = v.y;
    r[static_cast<std::size_t>(3 * col + 2)] = v.z;
  }
  const Vec3 o = PlacedPoint(outer, {inner[9], inner[10], inner[11]});
  r[9] = o.x;
  r[10] = o.y;
  r[11] = o.z;
  return r;
}

double Determinant(const KnownPlacement& p) {
  return p[0] * (p[4] * p[8] - p[5] * p[7]) - p[3] * (p[1] * p[8] - p[2] * p[7]) + p[6] * (p[1] * p[5] - p[2] * p[4]);
}

Vec3 Scaled(Vec3 v, double f) { return Times(v, f); }

void ScaleSolid(RandomSolid& s, double f) {
  s.known.volume *= f * f * f;
  for (RandomFace& face : s.faces) {
    for (Vec3& p : face.boundary) p = Scaled(p, f);
    face.reference = Scaled(face.reference, f);
  }
  for (Vec3& p : s.extremePoints) p = Scaled(p, f);
  for (auto& c : s.extremeCircles) {
    c.centre = Scaled(c.centre, f);
    c.radius *= f;
  }
  for (auto& b : s.extremeBarrels) {
    b.base = Scaled(b.base, f);
    b.h *= f;
    b.r1 *= f;
  }
}

Box3 BoxOf(const RandomSolid& s, const KnownPlacement& p) {
  Box3 box{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  auto take = [&box](Vec3 c, Vec3 reach) {
    box.min = {std::min(box.min.x, c.x - reach.x), std::min(box.min.y, c.y - reach.y), std::min(box.min.z, c.z - reach.z)};
    box.max = {std::max(box.max.x, c.x + reach.x), std::max(box.max.y, c.y + reach.y), std::max(box.max.z, c.z + reach.z)};
  };
  for (const Vec3& v : s.extremePoints) take(PlacedPoint(p, v), {0, 0, 0});
  for (const auto& c : s.extremeCircles) {
    const Vec3 centre = PlacedPoint(p, c.centre), axis = PlacedDirection(p, c.axis);
    const double length = std::sqrt(Dot(axis, axis));
    Vec3 reach;
    for (int k = 0; k < 3; ++k) {
      const double d = At(axis, k) / length;
      (k == 0 ? reach.x : k == 1 ? reach.y : reach.z) = c.radius * std::sqrt(std::max(0.0, 1 - d * d));
    }
    take(centre, reach);
  }
  for (const auto& b : s.extremeBarrels) {
    // Along each coordinate the side reaches s h d + r(s) sqrt(1 - d^2) at
    // most (d: the axis's share of it), a parabola in s: its top, or an end.
    const Vec3 base = PlacedPoint(p, b.base), axis = PlacedDirection(p, b.axis);
    const double length = std::sqrt(Dot(axis, axis));
    Vec3 low, high;
    for (int k = 0; k < 3; ++k) {
      const double d = At(axis, k) / length, across = std::sqrt(std::max(0.0, 1 - d * d));
      auto reach = [&](double along) {  // the most of s h along + r(s) across
        const double curve = 4 * b.r1 * b.bulge * across;
        const double top = curve > 0 ? std::clamp(0.5 + b.h * along / (2 * curve), 0.0, 1.0) : along > 0 ? 1.0 : 0.0;
        double best = -1e300;
        for (const double at : {0.0, 1.0, top}) best = std::max(best, at * b.h * along + b.r1 * (1 + 4 * b.bulge * at * (1 - at)) * across);
        return best;
      };
      (k == 0 ? high.x : k == 1 ? high.y : high.z) = At(base, k) + reach(d);
      (k == 0 ? low.x : k == 1 ? low.y : low.z) = At(base, k) - reach(-d);
    }
    take(low, {0, 0, 0});
    take(high, {0, 0, 0});
  }
  return box;
}

// The faces the import leaves out (a 2D curve above the kernel's degree)
// go from the solid into `left_out` by number: the solid comes out without
// them, open.
void LeaveOutFaces(RandomSolid& s, std::vector<int>& left_out) {
  std::vector<RandomFace> kept;
  std::vector<int> numbers;
  for (const RandomFace& face : s.faces) {
    if (face.leftOut) {
      left_out.push_back(face.number);
      s.leftOut.push_back(face.number);
      continue;
    }
    kept.push_back(face);
    numbers.push_back(face.number);
  }
  if (kept.size() == s.faces.size()) return;
  s.faces = kept;
  s.known.faceNumbers = numbers;
  s.known.closed = false;
  s.known.volume = 0.0;
}

// One model of the file: solids and free faces in the model, and DITTO
// levels of details down to the solids they place.
struct ModelDraw {
  std::vector<Built> built;
  std::vector<RandomLeaf> leaves;  // solid indices local to `built`
};

ModelDraw DrawModel(Context& cx, ModelWriter& w, double size) {
  Draw& draw = cx.draw;
  Writer out(cx, w);
  ModelDraw result;
  auto solid = [&](Vec3 at) {
    const double which = draw.Uniform(0, 1);
    Built b = which < 0.5 ? Box(cx, out, at, size) : TurnedSolid(cx, out, at, size);
    if (out.senses().size() > 1) cx.axes.insert("sense:mixed");
    out.ClearSenses();
    if (cx.more && cx.extras.shuffled && cx.more->Chance(0.5)) {
      // The solid lists its faces in another order (its face numbers follow).
      for (std::size_t k = b.faces.size(); k > 1; --k) {
        const auto other = static_cast<std::size_t>(cx.more->Int(0, static_cast<int>(k) - 1));
        std::swap(b.faces[k - 1], b.faces[other]);
        std::swap(b.solid.faces[k - 1], b.solid.faces[other]);
      }
      cx.axes.insert("faces:shuffled");
    }
    b.faces.push_back(AddSolid(w, b.faces));  // the solid record last
    return b;
  };
  auto somewhere = [&] { return Vec3{draw.Uniform(-1, 1) * size, draw.Uniform(-1, 1) * size, draw.Uniform(-1, 1) * size}; };

  const int depth = draw.Chance(0.45) ? draw.Int(1, 3) : 0;
  int in_model = draw.Int(depth ? 0 : 1, 2);
  const int free_faces = draw.Chance(0.2) ? 1 : 0;
  if (in_model + free_faces > 1) cx.axes.insert("solids:several");

  // The details, innermost first: level 1 holds solids, level L DITTOs of level L - 1.
  std::vector<std::pair<std::size_t, KnownPlacement>> below;  // (solid, placement in the detail)
  std::vector<int> mirrors_below;
  Handle last_owner = -1;
  // Whether the detail of the level below is an assembly in a host: it
  // holds several members, or DITTOs.
  bool assembly_below = false;
  for (int level = 1; level <= depth; ++level) {
    const Handle owner = w.AddStructural(128);
    const Handle first = w.size();
    std::vector<std::pair<std::size_t, KnownPlacement>> here;
    std::vector<int> mirrors_here;
    std::vector<Handle> members;
    if (level == 1) {
      const int count = draw.Int(1, 2);
      for (int k = 0; k < count; ++k) {
        Built b = solid(somewhere());
        members.push_back(b.faces.back());
        b.faces.pop_back();
        result.built.push_back(b);
        here.push_back({result.built.size() - 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}});
        mirrors_here.push_back(0);
      }
    } else {
      const int count = draw.Int(1, 2);
      for (int k = 0; k < count; ++k) {
        const bool mirror =
            draw.Chance(0.4) && cx.allowed.mirrors && (!assembly_below || cx.allowed.mirrored_assemblies);
        const KnownPlacement p = RandomPlacement(draw, mirror, 2 * size);
        if (mirror && assembly_below) cx.axes.insert("nested:mirrored-assembly");
        const Handle ditto = AddDitto(w, "D" + std::to_string(level - 1), p.data());
        w.at(w.at(ditto).inline_words[0].handle).inline_words = {Literal(0), Ref(last_owner)};
        members.push_back(ditto);
        for (std::size_t b = 0; b < below.size(); ++b) {
          here.push_back({below[b].first, Compose2(p, below[b].second)});
          mirrors_here.push_back(mirrors_below[b] + (mirror ? 1 : 0));
        }
      }
    }
    for (Handle h = first; h < w.size(); ++h)
      if (w.at(h).type != 0) w.at(h).detail = 1;
    for (Handle h : members) w.MoveToRing(h, owner);
    last_owner = owner;
    assembly_below = level > 1 || members.size() > 1;
    below = here;
    mirrors_below = mirrors_here;
  }
  int dittos = 0;
  if (depth > 0) {
    dittos = draw.Int(1, 2);
    if (dittos == 2) cx.axes.insert("detail:twice");
    if (depth > 1) cx.axes.insert("nested:" + std::to_string(depth));
    for (int k = 0; k < dittos; ++k) {
      const bool mirror =
          draw.Chance(0.4) && cx.allowed.mirrors && (!assembly_below || cx.allowed.mirrored_assemblies);
      const KnownPlacement p = RandomPlacement(draw, mirror, 2 * size);
      if (mirror && assembly_below) cx.axes.insert("nested:mirrored-assembly");
      const Handle ditto = AddDitto(w, "D" + std::to_string(depth), p.data());
      w.at(w.at(ditto).inline_words[0].handle).inline_words = {Literal(0), Ref(last_owner)};
      for (std::size_t b = 0; b < below.size(); ++b) {
        RandomLeaf leaf;
        leaf.solid = below[b].first;
        leaf.placement = Compose2(p, below[b].second);
        leaf.mirrored = Determinant(leaf.placement) < 0;
        leaf.depth = depth;
        if (leaf.mirrored || mirror || mirrors_below[b]) cx.axes.insert("detail:mirrored");
        if (mirrors_below[b] + (mirror ? 1 : 0) >= 2) cx.axes.insert("nested:mirror-inside");
        result.leaves.push_back(leaf);
      }
    }
  }
  if (depth > 0 && dittos == 1 && in_model == 0 && free_faces == 0) cx.axes.insert("ditto:lone");
  for (int k = 0; k < in_model; ++k) {
    Built b = solid(somewhere());
    b.faces.pop_back();
    result.built.push_back(b);
    result.leaves.push_back({result.built.size() - 1});
  }
  for (int k = 0; k < free_faces; ++k) {
    result.built.push_back(FreeFace(cx, out, somewhere(), size));
    result.leaves.push_back({result.built.size() - 1});
  }
  return result;
}

}  // namespace

Vec3 PlacedPoint(const KnownPlacement& p, Vec3 v) {
  return {p[9] + v.x * p[0] + v.y * p[3] + v.z * p[6], p[10] + v.x * p[1] + v.y * p[4] + v.z * p[7],
          p[11] + v.x * p[2] + v.y * p[5] + v.z * p[8]};
}

Vec3 PlacedDirection(const KnownPlacement& p, Vec3 v) {
  return {v.x * p[0] + v.y * p[3] + v.z * p[6], v.x * p[1] + v.y * p[4] + v.z * p[7], v.x * p[2] + v.y * p[5] + v.z * p[8]};
}

KnownSolid RandomModel::Placed(const RandomLeaf& leaf) const {
  const RandomSolid& s = solids[leaf.solid];
  KnownSolid known = s.known;
  known.box = BoxOf(s, leaf.placement);
  return known;
}

std::vector<KnownSolid> RandomModel::PlacedSolids() const {
  std::vector<KnownSolid> placed;
  for (const RandomLeaf& leaf : leaves) placed.push_back(Placed(leaf));
  return placed;
}

RandomModel MakeRandomModel(std::uint32_t seed) {
  Draw draw(seed);
  RandomModel result;
  std::ostringstream said;
  Context cx{draw, result.axes, said, Allowed(draw), nullptr, Extras{}, false, 1.0, ""};
  Draw more(seed ^ 0x5EED5EEDu);
  if (seed >= kFirstExtendedSeed) {
    cx.more = &more;
    cx.extras = Extras(more);
  }
  Draw above(seed ^ 0xDE6DE6DEu);
  if (seed >= kFirstDegreeSeed && above.Chance(kAboveKernelChance) &&
      (("," + RandomModelsWithout() + ",").find(",pcurve,") == std::string::npos))
    cx.above = &above;
  const double scales[] = {1.0, 1.0, 2.5, 0.04};
  result.scaleFactor = scales[draw.Int(0, 3)];
  if (result.scaleFactor != 1.0) result.axes.insert("scale");
  // The part's size in metres once imported: 10 um to 10 km, mostly
  // between a millimetre and a metre.
  const double which = draw.Uniform(0, 1);
  const double metres_size = which < 0.1 ? LogUniform(draw, 1e-5, 1e-3) : which < 0.2 ? LogUniform(draw, 1.0, 1e4)
                                                                                       : LogUniform(draw, 1e-3, 1.0);
  if (metres_size < 1e-3) result.axes.insert("size:micro");
  if (metres_size > 1.0) result.axes.insert("size:kilo");
  result.models = draw.Chance(0.2) ? draw.Int(2, 3) : 1;
  if (result.models > 1) result.axes.insert("models:several");
  said << "seed " << seed << ": " << result.models << " model(s), size " << metres_size << " m, scale "
       << result.scaleFactor << ";";
  std::vector<ContainerEntry> entries;
  for (int model = 0; model < result.models; ++model) {
    const bool ibm = draw.Chance(0.3);
    const bool inches = draw.Chance(0.25);
    result.axes.insert(ibm ? "float:ibm" : "float:ieee");
    if (inches) result.axes.insert("unit:inch");
    said << " [model " << model << (ibm ? " ibm" : " ieee") << (inches ? " in" : " mm");
    ModelWriter w(ibm ? FloatFormat::kIbm : FloatFormat::kIeee);
    cx.arcs = !inches;
    cx.metres = (inches ? 25.4 : 1.0) * 1e-3 * result.scaleFactor;
    const double unit = (inches ? 25.4 : 1.0) * 1e-3;  // metres per model length
    if (inches) w.SetUnit(25.4);
    const double metres = unit * result.scaleFactor;
    ModelDraw drawn = DrawModel(cx, w, metres_size / metres);
    LayOutAsAModeller(w);
    const std::string name = "RANDOM" + std::to_string(model + 1);
    entries.push_back(w.Entry(name));
    const std::size_t base = result.solids.size();
    for (Built& b : drawn.built) {
      for (std::size_t f = 0; f < b.faces.size(); ++f) {
        b.solid.faces[f].number = w.NumberOf(b.faces[f]);
        b.solid.known.faceNumbers.push_back(w.NumberOf(b.faces[f]));
      }
      LeaveOutFaces(b.solid, result.leftOut);
      ScaleSolid(b.solid, metres);
      b.solid.model = model;
      b.solid.known.box = BoxOf(b.solid, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
      said << " " << b.solid.label;
      result.solids.push_back(b.solid);
    }
    for (RandomLeaf leaf : drawn.leaves) {
      leaf.solid += base;
      for (std::size_t k = 9; k < 12; ++k) leaf.placement[k] *= metres;
      result.leaves.push_back(leaf);
    }
    said << "]";
  }
  result.file = WriteContainer(entries);
  result.description = said.str();
  return result;
}

std::vector<std::uint32_t> RandomPinnedSeeds() {
  std::set<std::uint32_t> seeds;
  for (const RandomAxisSeed& pinned : RandomAxisSeeds()) seeds.insert(pinned.seed);
  return {seeds.begin(), seeds.end()};
}

// Found by drawing seeds 1 to 3000 and covering every axis with few seeds of
// few faces; the axes drawn from seed 4001 on by one seed of 4001 to 6000
// that draws them all; the one from seed 6001 on by a seed of two solids.
const std::vector<RandomAxisSeed>& RandomAxisSeeds() {
  static const std::vector<RandomAxisSeed> seeds = {
      {"arc:against", 1420},
      {"arc:partial-e", 586},
      {"arc:partial-s", 2260},
      {"arc:several-pieces", 1420},
      {"arc:skipped-leading", 1420},
      {"barrel", 1420},
      {"crossing:patch-corner", 2260},
      {"crossing:patch-line", 2260},
      {"degree:1", 586},
      {"degree:2", 586},
      {"degree:3", 650},
      {"degree:4", 650},
      {"degree:5", 586},
      {"degree:6", 586},
      {"degree:7", 1420},
      {"detail:mirrored", 1420},
      {"detail:twice", 1225},
      {"ditto:lone", 1420},
      {"float:ibm", 650},
      {"float:ieee", 1420},
      {"free-face", 650},
      {"grid:1x1", 1055},
      {"grid:1x2", 2260},
      {"grid:1x3", 586},
      {"grid:1x4", 650},
      {"grid:2x1", 586},
      {"grid:2x2", 586},
      {"grid:2x3", 2260},
      {"grid:2x4", 2260},
      {"grid:3x1", 2260},
      {"grid:3x2", 1055},
      {"grid:3x3", 2260},
      {"grid:3x4", 586},
      {"grid:4x1", 1420},
      {"grid:4x2", 650},
      {"grid:4x3", 1055},
      {"grid:4x4", 586},
      {"hole", 586},
      {"models:several", 1055},
      {"nested:2", 1225},
      {"nested:3", 1420},
      {"nested:mirror-inside", 1420},
      {"nested:mirrored-assembly", 1420},
      {"plane", 586},
      {"scale", 586},
      {"section51:7", 1225},
      {"section51:8", 1225},
      {"section51:9", 1225},
      {"sense:both", 2260},
      {"sense:loop-reversed", 586},
      {"sense:mixed", 586},
      {"sense:normal-in", 586},
      {"side:periodic", 650},
      {"side:quarters", 1055},
      {"side:seam", 1420},
      {"size:kilo", 1225},
      {"size:micro", 1055},
      {"solids:several", 650},
      {"thin:face", 586},
      {"thin:hole", 586},
      {"trim:in-one-patch", 586},
      {"unit:inch", 650},
      {"curve:none", 5717},
      {"curve:bspline", 5717},
      {"curve:rational", 5717},
      {"curve:arc", 5717},
      {"line:range", 5717},
      {"line:reversed", 5717},
      {"param:warped", 5717},
      {"patch:padded", 5717},
      {"curve:padded", 5717},
      {"faces:shuffled", 5717},
      {"section51:hole", 5717},
      {"pcurve:above-29", 6016},
  };
  return seeds;
}

}  // namespace ov::catia_testing
