// Polynomial arcs and patch grids rebuilt as piecewise Bezier B-splines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/polynomial_rebuild.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

// Checks rebuilding polynomial curves and grids of polynomial patches as piecewise Bezier
// B-splines and NURBS surfaces, and the coefficient helpers beneath them. Local helpers build
// segments and patches from power-basis coefficient lists. They evaluate them by Horner's rule or
// a direct double sum, giving a reference independent of the rebuild. Each test compares rebuilt
// points with that reference at a few parameters. It also checks degree, point counts, header
// fields, and that source coefficients are not rewritten. Patch matrices are indexed row then
// column, with rows as powers of v and columns as powers of u.
class PolynomialTest : public PoolTest {};

// Coefficients run in ascending powers, so x[i] multiplies t^i. coefficient_count is taken from x,
// so y and z should be as long.
polynomial_segment* Segment(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                            double t0, double t1) {
  polynomial_segment* s = new_polynomial_segment();
  s->coefficient_count = static_cast<int>(x.size());
  s->x = PoolCopy(x);
  s->y = PoolCopy(y);
  s->z = PoolCopy(z);
  s->t_start = t0;
  s->t_end = t1;
  return s;
}

polynomial_curve* Curve(std::initializer_list<polynomial_segment*> segments) {
  polynomial_curve* c = new_polynomial_curve();
  c->segment_count = static_cast<int>(segments.size());
  c->segments = PoolArray<polynomial_segment*>(segments.size());
  int i = 0;
  for (polynomial_segment* s : segments) c->segments[i++] = s;
  return c;
}

// Horner's rule from the top coefficient: for {1, 2, 3} at t = 2, (3*2 + 2)*2 + 1 = 17.
double Power(const double* c, int count, double t) {
  double sum = 0;
  for (int i = count - 1; i >= 0; --i) sum = sum * t + c[i];
  return sum;
}

// local is measured from the segment start, so Arc(s1, local) is the point at global 1 + local.
Xyz Arc(const polynomial_segment* s, double local) {
  return {Power(s->x, s->coefficient_count, local), Power(s->y, s->coefficient_count, local),
          Power(s->z, s->coefficient_count, local)};
}

TEST(PolynomialMath, Reparametrise) {
  // P(t) = 1 + 2t + 3t^2 over [1, 3]: P(1 + 2s) = 6 + 16s + 12s^2.
  double c[] = {1, 2, 3};
  // Rewrites c in place so s in [0, 1] covers [1, 3]. The third argument is the degree, one less
  // than the coefficient count.
  reparametrise_polynomial(1, 3, 2, c);
  EXPECT_DOUBLE_EQ(c[0], 6);
  EXPECT_DOUBLE_EQ(c[1], 16);
  EXPECT_DOUBLE_EQ(c[2], 12);
  double rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
  double* r[] = {rows[0], rows[1]};
  double column[2];
  // Reads column 1 of the two rows, {2, 5}.
  matrix_column_get(2, column, 1, r);
  EXPECT_EQ(column[1], 5);
  column[1] = 9;
  // Writes the edited column back as column 2, so rows[1][2] becomes 9.
  matrix_column_put(2, column, 2, r);
  EXPECT_EQ(rows[1][2], 9);
}

TEST_F(PolynomialTest, CubicBecomesItsBezierPoints) {
  // x = t^3, y = 1, z = 3t over [0, 1]. The Bezier x values are (0, 0, 0, 1) and z is spread
  // evenly as (0, 1, 2, 3).
  polynomial_curve* c = Curve({Segment({0, 0, 0, 1}, {1, 0, 0, 0}, {0, 3, 0, 0}, 0, 1)});
  piecewise_bezier_curve* b = new_piecewise_bezier_curve();
  ASSERT_EQ(polynomial_curve_to_bspline(c, b), 0);
  ASSERT_EQ(b->degree, 3);
  ASSERT_EQ(b->control_point_count, 4);
  const double x[] = {0, 0, 0, 1};
  const double z[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(b->control_points[i]->x, x[i], 1e-15);
    EXPECT_NEAR(b->control_points[i]->y, 1.0, 1e-15);
    EXPECT_NEAR(b->control_points[i]->z, z[i], 1e-15);
  }
  EXPECT_EQ(b->closed, 0);
}

TEST_F(PolynomialTest, MixedDegreesAndRangesReproduceEveryArc) {
  // Segment 0 quadratic over [0, 1]; segment 1 cubic over [1, 2] (no
  // rescaling); segment 2 over [2, 2.5], re-expressed over half its unit.
  polynomial_segment* s0 = Segment({0, 1, 1}, {0, 0, 2}, {1, 0, 0}, 0, 1);
  polynomial_segment* s1 = Segment({2, 3, 0, -1}, {2, 4, 0, 0}, {1, 0, 1, 0}, 1, 2);
  polynomial_segment* s2 = Segment({4, 0, 0, 3}, {6, 1, 0, 0}, {2, 2, 0, 0}, 2, 2.5);
  polynomial_curve* c = Curve({s0, s1, s2});
  // Header values that show the rebuild copies source_number but starts use_count at 0.
  c->head.source_number = 12;
  c->head.use_count = 2;
  // A copy of s2's coefficients, to show afterwards that the rebuild did not rescale them in
  // place.
  const std::vector<double> s2x(s2->x, s2->x + 4);
  piecewise_bezier_curve* b = new_piecewise_bezier_curve();
  ASSERT_EQ(polynomial_curve_to_bspline(c, b), 0);
  EXPECT_EQ(b->degree, 3);
  // All spans are raised to degree 3. Three cubic pieces sharing their ends give 3*3 + 1 = 10
  // control points.
  EXPECT_EQ(b->control_point_count, 10);
  EXPECT_EQ(b->head.source_number, 12);
  EXPECT_EQ(b->head.use_count, 0);
  select_ref* rebuilt = SelectOf(b);
  for (double local : {0.0, 0.2, 0.6, 1.0}) {
    EXPECT_XYZ_NEAR(Evaluate(rebuilt, local), Arc(s0, local), 1e-12);
    EXPECT_XYZ_NEAR(Evaluate(rebuilt, 1 + local), Arc(s1, local), 1e-12);
    // The third span is one unit long but covers half a unit of s2's parameter, so local maps to
    // 0.5*local.
    EXPECT_XYZ_NEAR(Evaluate(rebuilt, 2 + local), Arc(s2, 0.5 * local), 1e-12);
  }
  // The source is read, never rewritten.
  EXPECT_EQ(s0->coefficient_count, 3);
  EXPECT_EQ(std::vector<double>(s2->x, s2->x + 4), s2x);

  piecewise_bezier_curve* unscaled = new_piecewise_bezier_curve();
  ASSERT_EQ(polynomial_curve_to_piecewise_bezier(c, unscaled, 1), 0);
  // Here parameter 2.5 reaches s2 at local 0.5, the end of its stored range [2, 2.5].
  EXPECT_XYZ_NEAR(Evaluate(SelectOf(unscaled), 2.5), Arc(s2, 0.5), 1e-12);
  ASSERT_EQ(polynomial_curve_to_bspline_unscaled(c, unscaled = new_piecewise_bezier_curve()), 0);
  // The unscaled rebuild gives s2 a unit span in raw local parameter, so 3.0 evaluates s2 at local
  // 1.0.
  EXPECT_XYZ_NEAR(Evaluate(SelectOf(unscaled), 3.0), Arc(s2, 1.0), 1e-12);
}

TEST_F(PolynomialTest, RefusesUnusableSources) {
  piecewise_bezier_curve* b = new_piecewise_bezier_curve();
  // A curve with no segments is refused.
  EXPECT_EQ(polynomial_curve_to_bspline(new_polynomial_curve(), b), -1);
  polynomial_segment* hollow = new_polynomial_segment();
  hollow->coefficient_count = 3;  // no arrays
  EXPECT_EQ(polynomial_curve_to_bspline(Curve({hollow}), b), -1);
  EXPECT_EQ(polynomial_curve_degree(new_polynomial_curve()), -1);
  EXPECT_EQ(polynomial_curve_degree(Curve({hollow})), -1);
  // Failed calls leave the output with no control points.
  EXPECT_EQ(b->control_points, nullptr);
  // An empty patch grid is refused too.
  EXPECT_EQ(patch_grid_to_bspline_surface(new_patch_grid_surface(), new_piecewise_bezier_surface()), -1);
}

// Fills rows-by-columns matrices for x, y and z with sine values of seed, row and column, so equal
// seeds give equal leading entries.
polynomial_patch* Patch(int rows, int columns, double u0, double u1, double v0, double v1, double seed) {
  polynomial_patch* p = new_polynomial_patch();
  p->first_count = rows;
  p->second_count = columns;
  double** m[3];
  for (int k = 0; k < 3; ++k) {
    m[k] = PoolArray<double*>(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      m[k][r] = PoolArray<double>(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) m[k][r][c] = std::sin(seed + k * 7 + r * 3 + c) * 2;
    }
  }
  p->x = m[0];
  p->y = m[1];
  p->z = m[2];
  p->u_start = u0;
  p->u_end = u1;
  p->v_start = v0;
  p->v_end = v1;
  return p;
}

// Sums m[r][c] * dv^r * du^c. du and dv are offsets from the patch start, not normalised
// parameters.
Xyz PatchPoint(const polynomial_patch* p, double du, double dv) {
  Xyz out{0, 0, 0};
  double** m[3] = {p->x, p->y, p->z};
  for (std::size_t k = 0; k < 3; ++k)
    for (int r = 0; r < p->first_count; ++r)
      for (int c = 0; c < p->second_count; ++c) out[k] += m[k][r][c] * std::pow(dv, r) * std::pow(du, c);
  return out;
}

TEST_F(PolynomialTest, LowerDegreePatchIsRaised) {
  patch_grid_surface* g = new_patch_grid_surface();
  g->u_count = g->v_count = 1;
  g->patches = PoolArray<polynomial_patch**>(1);
  g->patches[0] = PoolArray<polynomial_patch*>(1);
  // The patch is linear in u and quadratic in v, over u in [1, 3] and v in [-1, 0].
  polynomial_patch* p = g->patches[0][0] = Patch(3, 2, 1, 3, -1, 0, 1.7);
  nurbs_surface* n = new_nurbs_surface();
  ASSERT_EQ(patch_grid_to_nurbs(g, n), 0);
  // The u direction comes out raised to degree 2, with 3 control points across.
  EXPECT_EQ(n->u_degree, 2);
  EXPECT_EQ(n->u_count, 3);
  for (double a : {0.0, 0.3, 1.0})
    for (double c : {0.0, 0.6, 1.0}) {
      cartesian_point q;
      eval_nurbs_surface_point(n, a, c, &q);
      // NURBS parameters run over [0, 1] while the patch's u span is 2, so du = 2a. The v span is
      // 1, so dv = c.
      EXPECT_XYZ_NEAR(Coordinates(&q), PatchPoint(p, 2 * a, c), 1e-11);
    }
}

TEST_F(PolynomialTest, PatchGridBecomesAControlGridThatReproducesEveryPatch) {
  patch_grid_surface* g = new_patch_grid_surface();
  g->u_count = 2;
  g->v_count = 1;
  g->patches = PoolArray<polynomial_patch**>(2);
  for (int i = 0; i < 2; ++i) g->patches[i] = PoolArray<polynomial_patch*>(1);
  // One bicubic polynomial over u in [0, 1], cut at u = 0.5: the second
  // patch holds it in its local parameter u - 0.5.
  g->patches[0][0] = Patch(4, 4, 0, 0.5, 0, 2, 0.1);
  g->patches[1][0] = Patch(4, 4, 0.5, 1, 0, 2, 0.1);
  // Shifts each row's u polynomial by 0.5 in place, so patch 1 continues patch 0's polynomial
  // across u = 0.5.
  for (double** m : {g->patches[1][0]->x, g->patches[1][0]->y, g->patches[1][0]->z})
    for (int r = 0; r < 4; ++r) reparametrise_polynomial(0.5, 1.5, 3, m[r]);
  // Kept to show the rebuild reads patches without rescaling them.
  const double before = g->patches[1][0]->x[1][1];
  piecewise_bezier_surface* b = new_piecewise_bezier_surface();
  ASSERT_EQ(patch_grid_to_bspline_surface(g, b), 0);
  // Two bicubic pieces sharing an edge give 3*2 + 1 = 7 control columns in u and 4 in v.
  EXPECT_EQ(b->u_count, 7);
  EXPECT_EQ(b->v_count, 4);
  EXPECT_EQ(b->u_degree, 3);
  EXPECT_EQ(g->patches[1][0]->x[1][1], before);
  nurbs_surface* n = new_nurbs_surface();
  ASSERT_EQ(patch_grid_to_nurbs(g, n), 0);
  for (int i = 0; i < 2; ++i) {
    const polynomial_patch* p = g->patches[i][0];
    for (double a : {0.0, 0.3, 1.0})
      for (double c : {0.0, 0.6, 1.0}) {
        cartesian_point q;
        // Patch i covers NURBS u in [i, i+1]. Local offsets scale back by the patch's own spans,
        // 0.5 in u and 2 in v.
        eval_nurbs_surface_point(n, i + a, c, &q);
        EXPECT_XYZ_NEAR(Coordinates(&q), PatchPoint(p, a * (p->u_end - p->u_start), c * (p->v_end - p->v_start)), 1e-11);
      }
  }
}

}  // namespace

// Files store arcs with more coefficients than their degree asks, zeros (or
// round-off against the curve's size) above it: past the degree kernels take,
// the rebuild keeps the real degree and the same points. A small term is round-off only where the arc's
// parameter reach leaves it small: t^31 at 1e-30 over [0, 10] is no zero.
TEST_F(PolynomialTest, HigherTermsBelowRoundOffAreLeftOut) {
  struct Case {
    const char* name;
    double tail;     // every stored coefficient above the cubic's, up to t^31
    double t_end;    // the arc runs over [0, t_end]
    int degree;      // the rebuild's
  };
  const Case cases[] = {
      {"zeros", 0.0, 1.0, 3},
      {"round-off", 1e-18, 1.0, 3},
      {"small but far-reaching", 1e-30, 10.0, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> x = {1, 2, 0, 0.5}, y = {-3, 0, 4, 0}, z = {0.25, -1, 0, 0};
    // Pads each list to 32 coefficients, t^0 to t^31, with the case's tail above the given cubic.
    for (std::vector<double>* list : {&x, &y, &z}) list->resize(32, c.tail);
    polynomial_segment* s = Segment(x, y, z, 0, c.t_end);
    piecewise_bezier_curve* b = new_piecewise_bezier_curve();
    const polynomial_curve* curve = Curve({s});
    // The rebuilt degree follows the case: 3 when the tail counts as round-off, 31 when it does
    // not.
    ASSERT_EQ(polynomial_curve_to_bspline(curve, b), 0);
    EXPECT_EQ(b->degree, c.degree);
    // A single Bezier piece has degree + 1 points.
    EXPECT_EQ(b->control_point_count, c.degree + 1);
    // Read off the coefficients, without a rebuild, as a face's 2D curves are
    // weighed before the face is written.
    EXPECT_EQ(polynomial_curve_degree(curve), c.degree);
    const select_ref* rebuilt = SelectOf(b);
    for (double f : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      // Rebuilt parameter f in [0, 1] covers the arc's [0, t_end].
      const Xyz want = Arc(s, f * c.t_end);
      // The tolerance grows with the point's size. In the far-reaching case the tail term 1e-30 *
      // 10^31 = 10 is no round-off.
      const double size = std::max({1.0, std::fabs(want[0]), std::fabs(want[1]), std::fabs(want[2])});
      EXPECT_XYZ_NEAR(Evaluate(rebuilt, f), want, 1e-12 * size) << "at " << f;
    }
  }
}

// A patch stored with 32 rows and columns, zeros above its bicubic terms,
// is rebuilt bicubic through the same points.
TEST_F(PolynomialTest, PaddedPatchIsRebuiltAtItsRealDegree) {
  patch_grid_surface* g = new_patch_grid_surface();
  g->u_count = g->v_count = 1;
  g->patches = PoolArray<polynomial_patch**>(1);
  g->patches[0] = PoolArray<polynomial_patch*>(1);
  const polynomial_patch* bicubic = Patch(4, 4, 0, 2, 0, 1, 0.4);
  // Entries beyond the bicubic's 4x4 block are set to zero below, leaving the same polynomial
  // stored at 32 by 32.
  polynomial_patch* padded = g->patches[0][0] = Patch(32, 32, 0, 2, 0, 1, 0.4);
  double** from[3] = {bicubic->x, bicubic->y, bicubic->z};
  double** into[3] = {padded->x, padded->y, padded->z};
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < 32; ++r)
      for (int col = 0; col < 32; ++col) into[k][r][col] = r < 4 && col < 4 ? from[k][r][col] : 0.0;
  nurbs_surface* n = new_nurbs_surface();
  ASSERT_EQ(patch_grid_to_nurbs(g, n), 0);
  // The zero padding is dropped, so both directions come out cubic.
  EXPECT_EQ(n->u_degree, 3);
  EXPECT_EQ(n->v_degree, 3);
  for (double a : {0.0, 0.3, 1.0})
    for (double c : {0.0, 0.6, 1.0}) {
      cartesian_point q;
      eval_nurbs_surface_point(n, a, c, &q);
      // Compared with the unpadded bicubic, whose u span is 2 and v span is 1.
      EXPECT_XYZ_NEAR(Coordinates(&q), PatchPoint(bicubic, 2 * a, c), 1e-11);
    }
}
