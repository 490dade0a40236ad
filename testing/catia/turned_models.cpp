#include "catia_testing/turned_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/laid_out_models.h"
#include "catia_testing/polynomials.h"

namespace ov::catia_testing {
namespace {

constexpr double kPi = std::numbers::pi;

// The shape: the radius as a polynomial in v over [0, 1] (the height's
// share), the height, the analytic kind of its section 51 (0: none), and
// the angle the side's grid leaves uncovered (0: a whole turn).
struct Turned {
  Poly radius;
  double height = 0.0;
  int kind = 0;
  double gap = 0.0;
  // How the side and the discs say their side (outward, written plainly, by
  // default); a side whose U x V faces the axis has its grid's u and v
  // exchanged, the turn running along v.
  FaceSense side, discs;
  // The boundary arcs each rim and disc circle is written in, each over a 3D
  // arc record (248) of its piece of the turn; 0: one arc over a 3D spline.
  int arcs = 0;
  // The solid placed by a DITTO that mirrors it (x to -x, then 100 along x).
  bool mirrored = false;
  // Each 3D arc record starts on its plane's first axis, the plane's origin
  // off the circle's centre (see ArcRecord).
  bool from_axis = false;
};

// The cubic that follows the unit circle from angle `from` over `span`
// counter-clockwise: x and y polynomials.
std::array<Poly, 2> ArcCubic(double from, double span) {
  const double to = from + span, k = 4.0 / 3.0 * std::tan(span / 4);
  const double p0[2] = {std::cos(from), std::sin(from)}, p3[2] = {std::cos(to), std::sin(to)};
  const double t0[2] = {-std::sin(from), std::cos(from)}, t3[2] = {-std::sin(to), std::cos(to)};
  std::array<Poly, 2> r;
  for (std::size_t c = 0; c < 2; ++c) {
    const double p1 = p0[c] + k * t0[c], p2 = p3[c] - k * t3[c];
    r[c] = {p0[c], 3 * (p1 - p0[c]), 3 * (p0[c] - 2 * p1 + p2), -p0[c] + 3 * p1 - 3 * p2 + p3[c]};
  }
  return r;
}

const Vec3 kBase{30, -20, 10};
// A DITTO's placement that mirrors its detail: x to -x, then 100 along x.
constexpr KnownPlacement kMirror{-1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 0, 0};

double RadiusAt(const Poly& radius, double v) {
  double r = 0.0;
  for (std::size_t i = radius.size(); i-- > 0;) r = r * v + radius[i];
  return r;
}

// A 3D spline (247) of one arc per piece, every arc of the pieces' highest
// degree.
Handle SpaceSpline(ModelWriter& w, const std::vector<Curve3>& pieces) {
  std::size_t degree = 1;
  for (const Curve3& piece : pieces)
    for (const Poly& p : piece.c)
      for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] != 0.0) degree = std::max(degree, i);
  SplineSpec spline;
  spline.last = static_cast<int>(pieces.size());
  for (const Curve3& piece : pieces) {
    SplineArc arc;
    for (int k = 0; k < 3; ++k) arc.c[k] = Padded(piece.c[k], degree + 1);
    spline.arcs.push_back(arc);
  }
  return AddCurveSplineRecord(w, spline);
}

// The centre's offset along the plane's second axis from its origin, in
// radii, of an arc record that starts on the plane's first axis: there the
// end of a whole turn, r sin(2 pi) (about -2.4e-16 r) off the start across
// the plane, rounds onto it, the two trimming points one point.
constexpr double kCentreOffAxis = 4.0;

// A 3D arc record (248) of radius r about `centre` in the plane of e1, e2,
// from angle `from` (from e1 towards e2) over `sweep` (negative: the other
// way): a clockwise piece is written counter-clockwise about e1 and -e2. Its
// plane's axes are turned an eighth of a turn from e1 and e2: a quarter from
// an axis then runs across the circle's own start angle, and a whole turn
// starts and ends away from it (its end's round-off falling short of its
// start). `from_axis`: turned onto the piece's start instead, the piece from
// angle 0 of a plane whose origin is off the centre (kCentreOffAxis).
Handle ArcRecord(ModelWriter& w, Vec3 centre, Vec3 e1, Vec3 e2, double r, double from, double sweep,
                 bool from_axis) {
  if (sweep < 0) {
    e2 = Times(e2, -1);
    from = -from;
    sweep = -sweep;
  }
  const double turn = from_axis ? from : kPi / 4, c = std::cos(turn), s = std::sin(turn);
  const Vec3 x = Plus(Times(e1, c), Times(e2, s)), y = Plus(Times(e1, -s), Times(e2, c));
  e1 = x;
  e2 = y;
  from -= turn;
  from -= 2 * kPi * std::floor(from / (2 * kPi));
  const double off = from_axis ? kCentreOffAxis * r : 0.0;
  const double values[7] = {0.0, 0.0, off, r, 0.0, from, from + sweep};
  return AddArcRecord(w, AddPlaneFrame(w, Plus(centre, Times(e2, -off)), e1, e2), values);
}

// A circle of radius r about `centre` in the plane of e1, e2 as pieces, each
// a 2D piece with its 3D curve, turning by `step` from angle `start`.
struct CirclePieces {
  Vec3 centre, e1, e2;
  double r = 0.0, start = 0.0, step = 0.0;
  std::vector<SplineArc> pcurve;
  std::vector<Curve3> space;
};

// The circle's pieces grouped into `arcs` boundary arcs, each over the 3D
// arc record of its pieces (ArcRecord's `from_axis`); 0: one boundary arc
// over a 3D spline of them all.
std::vector<Handle> CircleArcs(ModelWriter& w, Handle support, const CirclePieces& c, int arcs, bool from_axis) {
  const std::size_t count = c.pcurve.size();
  const std::size_t per_arc = arcs == 0 ? count : count / static_cast<std::size_t>(arcs);
  std::vector<Handle> written;
  for (std::size_t first = 0; first < count; first += per_arc) {
    SplineSpec pcurve;
    pcurve.arcs.assign(c.pcurve.begin() + static_cast<std::ptrdiff_t>(first),
                       c.pcurve.begin() + static_cast<std::ptrdiff_t>(first + per_arc));
    pcurve.last = static_cast<int>(per_arc);
    const std::vector<Curve3> space(c.space.begin() + static_cast<std::ptrdiff_t>(first),
                                    c.space.begin() + static_cast<std::ptrdiff_t>(first + per_arc));
    const double from = c.start + c.step * static_cast<double>(first);
    const double sweep = c.step * static_cast<double>(per_arc);
    const Handle curve =
        arcs == 0 ? SpaceSpline(w, space) : ArcRecord(w, c.centre, c.e1, c.e2, c.r, from, sweep, from_axis);
    written.push_back(AddBoundaryArc(w, support, pcurve, curve));
  }
  return written;
}

// Quarter q of the side, counter-clockwise seen from above, facing away from
// the axis: P(u, v) = base + R(v) arc(u) + h v z.
Patch SidePatch(const Turned& t, int q) {
  const double span = (2 * kPi - t.gap) / 4;
  const auto arc = ArcCubic(q * span, span);
  Patch p;
  p.ndu = 4;
  p.ndv = static_cast<int>(std::max<std::size_t>(t.radius.size(), 2));
  for (auto& c : p.c) c.assign(static_cast<std::size_t>(p.ndu * p.ndv), 0.0);
  for (std::size_t l = 0; l < t.radius.size(); ++l)
    for (std::size_t m = 0; m < 4; ++m)
      for (std::size_t k = 0; k < 2; ++k) p.c[k][l * 4 + m] = t.radius[l] * arc[k][m];
  p.c[0][0] += kBase.x;
  p.c[1][0] += kBase.y;
  p.c[2][0] = kBase.z;
  p.c[2][4] = t.height;
  return p;
}

// The patch with its u and v exchanged: its U x V the other way.
Patch Transposed(const Patch& p) {
  Patch q;
  q.ndu = p.ndv;
  q.ndv = p.ndu;
  for (int k = 0; k < 3; ++k) {
    q.c[k].assign(p.c[k].size(), 0.0);
    for (int l = 0; l < p.ndv; ++l)
      for (int m = 0; m < p.ndu; ++m)
        q.c[k][static_cast<std::size_t>(m * q.ndu + l)] = p.c[k][static_cast<std::size_t>(l * p.ndu + m)];
  }
  return q;
}

// A rim of the side as boundary arcs (one, unless the shape asks for 3D arc
// records): a piece per patch at v, each in its patch's own (u, v), with the
// patch index (up) or against it; on the exchanged grid (`transposed`) the
// same pieces with u and v swapped.
std::vector<Handle> Rim(ModelWriter& w, Handle surface, const Turned& t, const std::vector<Patch>& row, double v, bool up,
                        bool transposed) {
  CirclePieces rim{Plus(kBase, {0, 0, t.height * v}), {1, 0, 0}, {0, 1, 0}, RadiusAt(t.radius, v), up ? 0.0 : 2 * kPi,
                   (up ? 1 : -1) * kPi / 2, {}, {}};
  for (std::size_t k = 0; k < row.size(); ++k) {
    const std::size_t i = up ? k : row.size() - 1 - k;
    const Poly u = up ? Poly{0, 1} : Poly{1, -1};
    SplineArc piece;
    // On a surface the first list runs along v and its index counts along v.
    piece.c[0] = Padded({v}, 2);
    piece.c[1] = u;
    piece.pu = 1;
    piece.pv = static_cast<int>(i) + 1;
    if (transposed) {
      std::swap(piece.c[0], piece.c[1]);
      std::swap(piece.pu, piece.pv);
    }
    rim.pcurve.push_back(piece);
    rim.space.push_back(row[i].Along(u, {v}));
  }
  return CircleArcs(w, surface, rim, t.arcs, t.from_axis);
}

// The side's seam on patch i at u (0 or 1) as one boundary arc from v = from
// to the other end, over its 3D line.
Handle Seam(ModelWriter& w, Handle surface, const std::vector<Patch>& row, std::size_t i, double u, double from) {
  const Poly v = from == 0.0 ? Poly{0, 1} : Poly{1, -1};
  SplineArc piece;
  piece.c[0] = v;
  piece.c[1] = Padded({u}, 2);
  piece.pu = 1;
  piece.pv = static_cast<int>(i) + 1;
  SplineSpec pcurve;
  pcurve.arcs = {piece};
  return AddBoundaryArc(w, surface, pcurve, SpaceSpline(w, {row[i].Along({u}, v)}));
}

// A disc: a plane face whose boundary (one arc of four pieces, or `arcs`
// arcs over 3D arc records) is the circle of radius r about the frame's
// origin, counter-clockwise about U x V from the frame's angle `start` (u x v
// its outward normal), written as `sense` says: its frame's u and v
// exchanged, its circle clockwise.
Handle Disc(ModelWriter& w, Vec3 o, Vec3 u, Vec3 v, double r, double start, FaceSense sense, int arcs,
            bool from_axis) {
  if (sense.uvInward) {
    std::swap(u, v);
    start = kPi / 2 - start;
  }
  const int turning = sense.clockwise ? -1 : 1;
  const Handle plane = AddPlaneFrame(w, o, u, v);
  CirclePieces circle{o, u, v, r, start, turning * kPi / 2, {}, {}};
  for (int q = 0; q < 4; ++q) {
    const auto arc = QuarterArc(start + turning * q * kPi / 2, turning);
    SplineArc piece;
    piece.c[0] = Scale(arc[0], r);
    piece.c[1] = Scale(arc[1], r);
    circle.pcurve.push_back(piece);
    Curve3 c;
    const double oo[3] = {o.x, o.y, o.z}, uu[3] = {u.x, u.y, u.z}, vv[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k) c.c[k] = Add(Add(Scale(piece.c[0], uu[k]), Scale(piece.c[1], vv[k])), Poly{oo[k]});
    circle.space.push_back(c);
  }
  const std::vector<Handle> sides = CircleArcs(w, plane, circle, arcs, from_axis);
  return AddBoundedFace(w, sides, {static_cast<int>(sides.size())});
}

AcceptanceModel TurnedModel(const std::string& name, const Turned& t) {
  ModelWriter w;
  std::vector<Patch> row;
  for (int q = 0; q < 4; ++q) row.push_back(SidePatch(t, q));
  const bool transposed = t.side.uvInward;
  SurfaceSpec grid;
  grid.nu = transposed ? 1 : 4;
  grid.nv = transposed ? 4 : 1;
  for (const Patch& side : row) {
    const Patch p = transposed ? Transposed(side) : side;
    PatchSpec spec;
    spec.ndu = p.ndu;
    spec.ndv = p.ndv;
    for (int k = 0; k < 3; ++k) spec.c[k] = p.c[k];
    grid.patches.push_back(spec);
  }
  const Handle surface = AddPatchSurface(w, grid);
  const double r0 = RadiusAt(t.radius, 0.0), r1 = RadiusAt(t.radius, 1.0);
  if (t.kind != 0) {
    AnalyticSpec a;
    a.kind = t.kind;
    a.a = kBase;
    a.b = Plus(kBase, {0, 0, t.height});
    a.r1 = r0;
    a.r2 = r1;
    a.d = {1, 0, 0};
    a.start = 0.0;
    a.end = 2 * kPi;
    AddAnalyticSection(w, surface, a);
  }
  // A side that closes at its apex has no top rim and no top disc.
  const bool apex = r1 == 0.0;
  // The rims run counter-clockwise round the side in its (u, v), unless
  // its sense asks otherwise.
  const bool up = !t.side.clockwise;
  std::vector<Handle> rims = Rim(w, surface, t, row, 0.0, up, transposed);
  std::vector<int> counts = {static_cast<int>(rims.size())};
  if (!apex && t.arcs > 0) {
    // One loop: up the seam where the bottom rim ends, back along the top
    // rim, down the seam where the bottom rim starts.
    rims.push_back(Seam(w, surface, row, row.size() - 1, 1.0, 0.0));
    const std::vector<Handle> top = Rim(w, surface, t, row, 1.0, !up, transposed);
    rims.insert(rims.end(), top.begin(), top.end());
    rims.push_back(Seam(w, surface, row, 0, 0.0, 1.0));
    counts = {static_cast<int>(rims.size())};
  } else if (!apex) {
    const std::vector<Handle> top = Rim(w, surface, t, row, 1.0, !up, transposed);
    rims.insert(rims.end(), top.begin(), top.end());
    counts.push_back(static_cast<int>(top.size()));
  }
  std::vector<Handle> faces = {
      AddBoundedFace(w, rims, counts),
      // The bottom's U runs along y: the world's x is its angle pi / 2.
      Disc(w, kBase, {0, 1, 0}, {1, 0, 0}, r0, kPi / 2, t.discs, t.arcs, t.from_axis),
  };
  if (!apex)
    faces.push_back(
        Disc(w, Plus(kBase, {0, 0, t.height}), {1, 0, 0}, {0, 1, 0}, r1, 0.0, t.discs, t.arcs, t.from_axis));
  const Handle solid_record = AddSolid(w, faces);
  if (t.mirrored) {
    const Handle owner = w.AddStructural(128);
    for (Handle h = 0; h < w.size(); ++h) w.at(h).detail = 1;
    w.MoveToRing(solid_record, owner);
    AddDittoOf(w, owner, kMirror.data());
  }

  AcceptanceModel model;
  model.name = name;
  model.modelName = "TURNED";
  model.file = OneModelFile(w, model.modelName);
  const double unit = model.unit;
  // The volume of the turned radius, by Simpson's rule (exact for the
  // polynomials of degree 4 and less that the squared radii are), and the
  // widest radius, sampled finely.
  constexpr int kSteps = 1000;
  double volume = 0.0, widest = 0.0;
  for (int i = 0; i <= kSteps; ++i) {
    const double v = static_cast<double>(i) / kSteps;
    const double r = RadiusAt(t.radius, v);
    const double weight = i == 0 || i == kSteps ? 1.0 : (i % 2 ? 4.0 : 2.0);
    volume += weight * r * r;
    widest = std::max(widest, r);
  }
  volume *= kPi * t.height / (3.0 * kSteps);
  KnownSolid solid;
  Vec3 low{kBase.x - widest, kBase.y - widest, kBase.z}, high{kBase.x + widest, kBase.y + widest, kBase.z + t.height};
  if (t.mirrored) {
    const double mirrored_low = kMirror[9] - high.x;
    high.x = kMirror[9] - low.x;
    low.x = mirrored_low;
  }
  solid.box = {Times(low, unit), Times(high, unit)};
  solid.volume = volume * unit * unit * unit;
  solid.curved = true;
  solid.bulges = widest > std::max(r0, r1);
  solid.pointSides = apex ? 1 : 0;
  for (const Handle f : faces) solid.faceNumbers.push_back(w.NumberOf(f));
  model.solids = {solid};
  return model;
}

}  // namespace

std::string TurnedArcsModelName(int arcs, bool mirrored, bool from_axis) {
  return std::string(arcs == 1 ? "turned_cylinder_whole_turn_arcs" : "turned_cylinder_quarter_arcs") +
         (from_axis ? "_from_axis" : "") + (mirrored ? "_mirrored" : "");
}

std::vector<std::string> TurnedModelNames() {
  return {"turned_cylinder", "turned_frustum", "turned_barrel", "turned_cone"};
}

AcceptanceModel MakeSensedTurnedModel(const std::string& shape, const std::string& name, FaceSense side,
                                      FaceSense discs) {
  Turned t = shape == "turned_cylinder" ? Turned{{20}, 50, 7, 0.0, {}, {}}
             : shape == "turned_frustum" ? Turned{{30, -15}, 40, 9, 0.0, {}, {}}
             : shape == "turned_barrel"  ? Turned{{20, 24, -24}, 50, 0, 0.0, {}, {}}
                                         : throw std::invalid_argument("no sensed turned model " + shape);
  t.side = side;
  t.discs = discs;
  return TurnedModel(name, t);
}

AcceptanceModel MakeTurnedModel(const std::string& name) {
  if (name == "turned_cylinder") return TurnedModel(name, {{20}, 50, 7, 0.0, {}, {}});
  if (name == "turned_frustum") return TurnedModel(name, {{30, -15}, 40, 9, 0.0, {}, {}});
  // 20 + 24 v (1 - v): 26 half way up.
  if (name == "turned_barrel") return TurnedModel(name, {{20, 24, -24}, 50, 0, 0.0, {}, {}});
  if (name == "turned_cone") return TurnedModel(name, {{20, -20}, 40, 9, 0.0, {}, {}});
  if (name == "turned_open_side") return TurnedModel(name, {{20}, 50, 0, 0.3, {}, {}});
  for (const int arcs : {1, 4})
    for (const bool mirrored : {false, true})
      for (const bool from_axis : {false, true})
        if (name == TurnedArcsModelName(arcs, mirrored, from_axis))
          return TurnedModel(name, {{20}, 50, 7, 0.0, {}, {}, arcs, mirrored, from_axis});
  throw std::invalid_argument("no turned model " + name);
}

}  // namespace ov::catia_testing
