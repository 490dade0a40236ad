// Surfaces of several patches and splines of several arcs, each one known
// polynomial cut into pieces: what the conversion rebuilds is that
// polynomial, through every patch corner and arc end and everywhere between.
#include <cmath>
#include <vector>

#include "catia/conversion.h"
#include "catia_testing/polynomial_grid.h"
#include "conversion_test_support.h"
#include "toolkit/curve_evaluation.h"
#include "toolkit/entity_release.h"
#include "toolkit/face_boundaries.h"
#include "toolkit/polynomial_rebuild.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

struct GridCase {
  int nu, nv;
};

class PatchGridFidelityTest : public ConversionTest, public ::testing::WithParamInterface<GridCase> {
 protected:
  void ExpectAt(const cartesian_point& got, const Vec3& want, double tolerance, double u, double v) {
    EXPECT_NEAR(got.x, want.x, tolerance) << "at " << u << ", " << v;
    EXPECT_NEAR(got.y, want.y, tolerance) << "at " << u << ", " << v;
    EXPECT_NEAR(got.z, want.z, tolerance) << "at " << u << ", " << v;
  }
};

// The neutral patch at local (u, v): row r multiplies v^r, column c u^c.
cartesian_point PatchAt(const polynomial_patch* patch, double u, double v) {
  cartesian_point out{};
  double* xyz[3] = {&out.x, &out.y, &out.z};
  double** grids[3] = {patch->x, patch->y, patch->z};
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < patch->first_count; ++r)
      for (int c = 0; c < patch->second_count; ++c) *xyz[k] += grids[k][r][c] * std::pow(v, r) * std::pow(u, c);
  return out;
}

TEST_P(PatchGridFidelityTest, EveryPatchLiesInItsPlaceAndTheBSplineIsThePolynomial) {
  const PolynomialGrid known(GetParam().nu, GetParam().nv);
  const double tolerance = 1e-9 * known.Size();
  ModelWriter w;
  const Handle surface = AddPatchSurface(w, known.Spec());
  Load(w);
  auto* grid = new_patch_grid_surface();
  ASSERT_EQ(convert_catia_surface(w.NumberOf(surface), grid, 1), 1);
  ASSERT_EQ(grid->u_count, known.nu);
  ASSERT_EQ(grid->v_count, known.nv);
  EXPECT_EQ(grid->u_end, known.nu);
  EXPECT_EQ(grid->v_end, known.nv);

  // The neutral record: patch [i][j] is P over [i, i + 1] x [j, j + 1].
  for (int i = 0; i < known.nu; ++i)
    for (int j = 0; j < known.nv; ++j) {
      const polynomial_patch* patch = grid->patches[i][j];
      EXPECT_EQ(patch->u_start, i);
      EXPECT_EQ(patch->v_start, j);
      for (double a : {0.0, 0.3, 1.0})
        for (double b : {0.0, 0.7, 1.0}) ExpectAt(PatchAt(patch, a, b), known.At(i + a, j + b), tolerance, i + a, j + b);
    }

  // Rebuilt: every patch corner is a pole, and the surface is P everywhere.
  auto* nurbs = new_nurbs_surface();
  ASSERT_EQ(patch_grid_to_nurbs(grid, nurbs), 0);
  ASSERT_EQ(nurbs->u_degree, 3);
  ASSERT_EQ(nurbs->v_degree, 3);
  ASSERT_EQ(nurbs->u_count, 3 * known.nu + 1);
  ASSERT_EQ(nurbs->v_count, 3 * known.nv + 1);
  for (int i = 0; i <= known.nu; ++i)
    for (int j = 0; j <= known.nv; ++j) ExpectAt(*nurbs->control_points[3 * i][3 * j], known.At(i, j), tolerance, i, j);
  for (double u = 0.0; u <= known.nu; u += 0.25)
    for (double v = 0.0; v <= known.nv; v += 0.2) {
      cartesian_point p{};
      eval_nurbs_surface_point(nurbs, u, v, &p);
      ExpectAt(p, known.At(u, v), tolerance, u, v);
    }
}

// A face over the whole grid, each side of its outer boundary an arc on the
// patch it runs along, in that patch's local parameters: the arcs must meet
// the rebuilt surface at its corners and along its sides.
TEST_P(PatchGridFidelityTest, BoundaryArcsOnTheirPatchesRunAlongTheSurfacesSides) {
  const PolynomialGrid known(GetParam().nu, GetParam().nv);
  const double tolerance = 1e-9 * known.Size();
  const int nu = known.nu, nv = known.nv;
  // The outer boundary's corners in (U, V), counter-clockwise, a unit apart.
  std::vector<std::pair<int, int>> corners;
  for (int i = 0; i < nu; ++i) corners.push_back({i, 0});
  for (int j = 0; j < nv; ++j) corners.push_back({nu, j});
  for (int i = nu; i > 0; --i) corners.push_back({i, nv});
  for (int j = nv; j > 0; --j) corners.push_back({0, j});
  corners.push_back({0, 0});

  ModelWriter w;
  const Handle support = AddPatchSurface(w, known.Spec());
  std::vector<Handle> arcs;
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    const auto [u0, v0] = corners[k];
    const auto [u1, v1] = corners[k + 1];
    const int i = std::min({u0, u1, nu - 1}), j = std::min({v0, v1, nv - 1});
    SplineArc arc;
    // On a surface the first list runs along v and its patch index counts
    // along v; the second along u.
    arc.c[0] = {double(v0 - j), double(v1 - v0)};
    arc.c[1] = {double(u0 - i), double(u1 - u0)};
    arc.pu = j + 1;
    arc.pv = i + 1;
    SplineSpec pcurve;
    pcurve.arcs = {arc};
    arcs.push_back(AddBoundaryArc(w, support, pcurve));
  }
  const Handle face = AddBoundedFace(w, arcs, {static_cast<int>(arcs.size())});
  Load(w);

  auto* record = new_curve_bounded_surface();
  convert_catia_face(w.NumberOf(face), record, 1);
  ASSERT_NE(record->basis_surface, nullptr);
  ASSERT_EQ(record->basis_surface->code, patch_grid_surface::kCode);
  auto* nurbs = new_nurbs_surface();
  ASSERT_EQ(patch_grid_to_nurbs(static_cast<patch_grid_surface*>(record->basis_surface->target), nurbs), 0);
  composite_curve* outer = outer_boundary_pcurves(record);
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->segment_count, static_cast<int>(arcs.size()));
  for (int k = 0; k < outer->segment_count; ++k) {
    const select_ref* curve = boundary_segment_curve(outer, k);
    ASSERT_NE(curve, nullptr);
    for (double t : {0.0, 0.5, 1.0}) {
      cartesian_point uv{};
      eval_curve_point(curve, t, &uv);
      const auto [u0, v0] = corners[static_cast<std::size_t>(k)];
      const auto [u1, v1] = corners[static_cast<std::size_t>(k) + 1];
      EXPECT_NEAR(uv.x, u0 + t * (u1 - u0), 1e-12) << "arc " << k << " at " << t;
      EXPECT_NEAR(uv.y, v0 + t * (v1 - v0), 1e-12) << "arc " << k << " at " << t;
      cartesian_point p{};
      eval_nurbs_surface_point(nurbs, uv.x, uv.y, &p);
      ExpectAt(p, known.At(uv.x, uv.y), tolerance, uv.x, uv.y);
    }
  }
  libere_composite_curve(outer);
}

INSTANTIATE_TEST_SUITE_P(Grids, PatchGridFidelityTest,
                         ::testing::Values(GridCase{1, 1}, GridCase{1, 2}, GridCase{2, 1}, GridCase{2, 2},
                                           GridCase{1, 3}),
                         [](const auto& param_info) {
                           return std::to_string(param_info.param.nu) + "x" + std::to_string(param_info.param.nv);
                         });

// One cubic C(T) cut at T = 1 and T = 2 into three arcs, each stored in its
// own local parameter, the chain starting at T = 0.25 and ending at 2.5.
TEST_F(ConversionTest, SplineOfSeveralArcsIsItsPolynomialThroughEveryJoint) {
  const double a[3][4] = {{1.0, 10.0, -2.0, 0.5}, {-3.0, 0.7, 4.0, -1.25}, {2.0, -1.0, 0.3, 0.9}};
  const auto at = [&](double t) {
    cartesian_point p{};
    double* xyz[3] = {&p.x, &p.y, &p.z};
    for (int k = 0; k < 3; ++k) *xyz[k] = a[k][0] + t * (a[k][1] + t * (a[k][2] + t * a[k][3]));
    return p;
  };
  SplineSpec spline;
  spline.first = 1;
  spline.last = 3;
  spline.start = 0.25;
  spline.end = 0.5;
  for (int s = 0; s < 3; ++s) {
    SplineArc arc;
    for (int k = 0; k < 3; ++k) {
      // C(s + t) in powers of t.
      const double* c = a[k];
      arc.c[k] = {c[0] + s * (c[1] + s * (c[2] + s * c[3])), c[1] + s * (2 * c[2] + 3 * s * c[3]), c[2] + 3 * s * c[3],
                  c[3]};
    }
    spline.arcs.push_back(arc);
  }
  ModelWriter w;
  const Handle curve = AddSplineCurve(w, spline);
  Load(w);
  select_ref select{};
  ASSERT_EQ(convert_catia_curve(w.NumberOf(curve), &select, 1), 1);
  ASSERT_EQ(select.code, 122);
  const auto* bezier = static_cast<piecewise_bezier_curve*>(select.target);
  ASSERT_EQ(bezier->control_point_count, 10);
  // Chain parameter t in [0, 3]: segment 0 is T in [0.25, 1], 1 is [1, 2],
  // 2 is [2, 2.5].
  const auto chain_t = [](double t) { return t < 1 ? 0.25 + 0.75 * t : t < 2 ? t : 2 + 0.5 * (t - 2); };
  for (int joint = 0; joint <= 3; ++joint) {
    const cartesian_point want = at(chain_t(joint));
    const cartesian_point* pole = bezier->control_points[3 * joint];
    EXPECT_NEAR(pole->x, want.x, 1e-12) << joint;
    EXPECT_NEAR(pole->y, want.y, 1e-12) << joint;
    EXPECT_NEAR(pole->z, want.z, 1e-12) << joint;
  }
  for (double t = 0.0; t <= 3.0; t += 0.125) {
    cartesian_point got{};
    eval_curve_point(&select, t, &got);
    const cartesian_point want = at(chain_t(t));
    EXPECT_NEAR(got.x, want.x, 1e-12) << t;
    EXPECT_NEAR(got.y, want.y, 1e-12) << t;
    EXPECT_NEAR(got.z, want.z, 1e-12) << t;
  }
}

}  // namespace
}  // namespace ov::catia
