// A face over a whole turn of a patch grid closed on itself, bounded by its
// two rims and no seam, as a modeller writes the side of a turned part: it is
// converted into one outer boundary that runs along one rim, up the seam,
// back along the other rim and down the seam, the seam's segments lying on
// the grid in (u, v) and in space. Faces that do not cover a whole turn keep
// their boundaries.
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "catia/conversion.h"
#include "catia_testing/polynomials.h"
#include "conversion_test_support.h"
#include "toolkit/curve_ends.h"
#include "toolkit/curve_evaluation.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

constexpr double kPi = std::numbers::pi;
constexpr double kTol = 1e-9;

const Poly kBarrel{20, 24, -24};  // 20 + 24 v (1 - v): 26 half way up
const Poly kCone{20, -20};        // closing at its apex at v = 1

// A turned side about the z axis through (30, -20) from z = 10: the radius
// at height 50 v, over four patches each a quarter turn (`turn` of them; less
// than 1 leaves the grid open).
std::vector<Patch> Turned(const Poly& radius, double turn) {
  std::vector<Patch> row;
  for (int q = 0; q < 4; ++q) {
    const double span = 2 * kPi * turn / 4, from = q * span, to = from + span, k = 4.0 / 3.0 * std::tan(span / 4);
    const double p0[2] = {std::cos(from), std::sin(from)}, p3[2] = {std::cos(to), std::sin(to)};
    const double t0[2] = {-std::sin(from), std::cos(from)}, t3[2] = {-std::sin(to), std::cos(to)};
    Patch p;
    p.ndu = 4;
    p.ndv = static_cast<int>(radius.size());
    for (auto& c : p.c) c.assign(static_cast<std::size_t>(4 * p.ndv), 0.0);
    for (std::size_t c = 0; c < 2; ++c) {
      const double p1 = p0[c] + k * t0[c], p2 = p3[c] - k * t3[c];
      const double arc[4] = {p0[c], 3 * (p1 - p0[c]), 3 * (p0[c] - 2 * p1 + p2), -p0[c] + 3 * p1 - 3 * p2 + p3[c]};
      for (std::size_t l = 0; l < radius.size(); ++l)
        for (std::size_t m = 0; m < 4; ++m) p.c[c][l * 4 + m] = radius[l] * arc[m];
    }
    p.c[0][0] += 30;
    p.c[1][0] += -20;
    p.c[2][0] = 10;
    p.c[2][4] = 50;
    row.push_back(p);
  }
  return row;
}

Handle Grid(ModelWriter& w, const std::vector<Patch>& row) {
  SurfaceSpec grid;
  grid.nu = static_cast<int>(row.size());
  for (const Patch& p : row) {
    PatchSpec spec;
    spec.ndu = p.ndu;
    spec.ndv = p.ndv;
    for (int k = 0; k < 3; ++k) spec.c[k] = p.c[k];
    grid.patches.push_back(spec);
  }
  return AddPatchSurface(w, grid);
}

// The row's point at grid (u, v).
Vec3 At(const std::vector<Patch>& row, double u, double v) {
  const int i = std::min(static_cast<int>(std::floor(u)), static_cast<int>(row.size()) - 1);
  const Curve3 c = row[static_cast<std::size_t>(i)].Along({u - i}, {v});
  return {c.c[0][0], c.c[1][0], c.c[2][0]};
}

// One boundary arc along v = `v` over the patches `from` to `to` (grid u),
// a piece per patch, with the index when from < to.
Handle Rim(ModelWriter& w, Handle surface, const std::vector<Patch>& row, double v, int from, int to) {
  const int step = from < to ? 1 : -1;
  SplineSpec pcurve;
  SplineSpec space;
  for (int u = from; u != to; u += step) {
    const int i = step > 0 ? u : u - 1;
    const Poly along = step > 0 ? Poly{0, 1} : Poly{1, -1};
    SplineArc piece;
    piece.c[0] = {v, 0};  // on a surface the first list runs along v
    piece.c[1] = along;
    piece.pv = i + 1;
    pcurve.arcs.push_back(piece);
    const Curve3 c = row[static_cast<std::size_t>(i)].Along(along, {v});
    SplineArc arc;
    for (int k = 0; k < 3; ++k) arc.c[k] = Padded(c.c[k], 7);
    space.arcs.push_back(arc);
  }
  pcurve.last = space.last = static_cast<int>(pcurve.arcs.size());
  return AddBoundaryArc(w, surface, pcurve, AddCurveSplineRecord(w, space));
}

const select_ref* Parent(const composite_curve_segment* s) { return s->parent_curve; }

const bspline_curve_head* Curve2d(const composite_curve_segment* s) {
  const auto* sc = static_cast<const surface_curve*>(Parent(s)->target);
  const auto* pc = static_cast<const pcurve*>(sc->associated_geometry[0]->target);
  return static_cast<const bspline_curve_head*>(pc->reference_to_curve->items[0]->target);
}

std::array<double, 2> First(const bspline_curve_head* c) { return {c->control_points[0]->x, c->control_points[0]->y}; }
std::array<double, 2> Last(const bspline_curve_head* c) {
  const cartesian_point* p = c->control_points[c->control_point_count - 1];
  return {p->x, p->y};
}

double Distance(const cartesian_point& p, const Vec3& q) { return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z); }

// Lengths of the part (about 100) to a billionth.
constexpr double kSpaceTol = 1e-7;

struct Case {
  const char* name;
  // The rims as boundaries, each a list of (v, from, to) arcs.
  std::vector<std::vector<std::array<int, 3>>> boundaries;
  double turn = 1.0;
  bool seamed = true;
  const Poly* radius = &kBarrel;
};

TEST_F(ConversionTest, AFaceOverAWholeTurnBoundedByItsRimsGetsTheSeam) {
  const Case cases[] = {
      {"bottom with the index, top against it", {{{0, 0, 4}}, {{1, 4, 0}}}},
      {"both rims with the index", {{{0, 0, 4}}, {{1, 0, 4}}}},
      {"top rim first", {{{1, 4, 0}}, {{0, 0, 4}}}},
      {"a rim of two arcs listed from the middle of the turn", {{{0, 2, 4}, {0, 0, 2}}, {{1, 4, 0}}}},
      {"a rim of three arcs crossing the side between two of them", {{{0, 2, 3}, {0, 3, 4}, {0, 0, 2}}, {{1, 4, 0}}}},
      {"a grid short of a whole turn: no seam", {{{0, 0, 4}}, {{1, 4, 0}}}, 0.95, false},
      {"one rim only, the other side a circle: no seam", {{{0, 0, 4}}}, 1.0, false},
      {"one rim, the other side the apex", {{{0, 0, 4}}}, 1.0, true, &kCone},
      {"one rim at the apex's side: no seam", {{{1, 4, 0}}}, 1.0, false, &kCone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Patch> row = Turned(*c.radius, c.turn);
    ModelWriter w;
    const Handle surface = Grid(w, row);
    std::vector<Handle> arcs;
    std::vector<int> counts;
    for (const auto& boundary : c.boundaries) {
      for (const auto& [v, from, to] : boundary) arcs.push_back(Rim(w, surface, row, v, from, to));
      counts.push_back(static_cast<int>(boundary.size()));
    }
    const Handle face = AddBoundedFace(w, arcs, counts);
    Load(w);
    auto* f = new_curve_bounded_surface();
    convert_catia_face(w.NumberOf(face), f, 1);
    ASSERT_EQ(f->basis_surface->code, patch_grid_surface::kCode);
    if (!c.seamed) {
      EXPECT_EQ(f->boundary_count, static_cast<int>(c.boundaries.size()));
      free_model();
      continue;
    }
    ASSERT_EQ(f->boundary_count, 1);
    const outer_boundary_curve* outer = f->boundaries[0]->outer;
    const int n = outer->segment_count;
    // Two rims and the seam twice, or one rim, the seam up to the apex, the
    // apex's side and the seam back.
    ASSERT_EQ(n, static_cast<int>(arcs.size()) + (c.boundaries.size() == 2 ? 2 : 3));
    // The loop closes in (u, v), and every curve's 3D curve runs where its
    // 2D curve lies on the grid.
    int seams = 0;
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE("segment " + std::to_string(i));
      const bspline_curve_head* curve = Curve2d(outer->segments[i]);
      const auto end = Last(curve), next = First(Curve2d(outer->segments[(i + 1) % n]));
      EXPECT_NEAR(end[0], next[0], kTol);
      EXPECT_NEAR(end[1], next[1], kTol);
      const auto* sc = static_cast<const surface_curve*>(Parent(outer->segments[i])->target);
      ASSERT_NE(sc->curve_3d, nullptr);
      const auto a = First(curve), b = Last(curve);
      double t0 = 0.0, t1 = 1.0;
      curve_param_range(sc->curve_3d, &t0, &t1);
      cartesian_point p{}, q{}, m{};
      eval_curve_point(sc->curve_3d, t0, &p);
      eval_curve_point(sc->curve_3d, t1, &q);
      const Vec3 pa = At(row, a[0], a[1]), pb = At(row, b[0], b[1]);
      if (a[0] != b[0]) {
        // A rim: its arc's 3D curve, which the 2D curve's ordering leaves
        // running either way.
        EXPECT_LE(std::min(std::max(Distance(p, pa), Distance(q, pb)), std::max(Distance(p, pb), Distance(q, pa))),
                  kSpaceTol);
        continue;
      }
      // A seam: up or down a side of the grid, the way its 2D curve runs,
      // its middle where the grid's is.
      ++seams;
      EXPECT_TRUE(a[0] == 0.0 || a[0] == 4.0) << a[0];
      EXPECT_NEAR(std::abs(b[1] - a[1]), 1.0, kTol);
      EXPECT_LE(Distance(p, pa), kSpaceTol);
      EXPECT_LE(Distance(q, pb), kSpaceTol);
      eval_curve_point(sc->curve_3d, (t0 + t1) / 2, &m);
      EXPECT_LE(Distance(m, At(row, a[0], 0.5)), kSpaceTol);
    }
    EXPECT_EQ(seams, 2);
    free_model();
  }
}

}  // namespace
}  // namespace ov::catia
