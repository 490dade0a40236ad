// Patch grids, surfaces of revolution and faces converted from written
// models.
#include <cmath>
#include <numbers>

#include "catia/conversion.h"
#include "conversion_test_support.h"
#include "toolkit/curve_evaluation.h"
#include "toolkit/polynomial_rebuild.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

// Absolute tolerance for evaluated coordinates and rebuilt control points.
constexpr double kTol = 1e-9;

// Two patches along u, meeting at u = 1: x = u, y = v^2, z = 2 u v on the
// first; x = 1 + u, y = v^2 + u v, z = 2 v + 2 u v on the second (u local).
SurfaceSpec AsymmetricSurface() {
  SurfaceSpec s;
  // Two patches along u and one along v, so the grid covers u from 0 to 2 and v from 0 to 1.
  s.nu = 2;
  s.nv = 1;
  PatchSpec p;
  // ndu 2 and ndv 3 give six coefficients per coordinate: up to degree 1 in u and degree 2 in v.
  p.ndu = 2;
  p.ndv = 3;
  // [l * ndu + m] holds the coefficient of u^m v^l.
  p.c[0] = {0, 1, 0, 0, 0, 0};
  // Index 4 is l 2, m 0, so the first patch has y = v^2.
  p.c[1] = {0, 0, 0, 0, 1, 0};
  p.c[2] = {0, 0, 0, 2, 0, 0};
  s.patches.push_back(p);
  // At local u 0 the second patch gives x 1, y v^2, z 2v, the same as the first patch at u 1, so
  // the surface is continuous across the seam.
  p.c[0] = {1, 1, 0, 0, 0, 0};
  p.c[1] = {0, 0, 0, 1, 1, 0};
  p.c[2] = {0, 0, 2, 2, 0, 0};
  s.patches.push_back(p);
  return s;
}

// The unequal patch counts along u and v, and samples whose coordinates differ under a swap, show
// the rebuilt NURBS keeps u and v apart.
TEST_F(ConversionTest, PatchGridsKeepUAndVApart) {
  ModelWriter w;
  const Handle surface = AddPatchSurface(w, AsymmetricSurface());
  Load(w);
  auto* grid = new_patch_grid_surface();
  ASSERT_EQ(convert_catia_surface(w.NumberOf(surface), grid, 1), 1);
  EXPECT_EQ(grid->u_count, 2);
  EXPECT_EQ(grid->v_count, 1);
  EXPECT_EQ(grid->u_end, 2.0);
  EXPECT_EQ(grid->v_end, 1.0);
  // Patch [1][0] is the second along u and starts where the first ends.
  EXPECT_EQ(grid->patches[1][0]->u_start, 1.0);
  auto* nurbs = new_nurbs_surface();
  ASSERT_EQ(patch_grid_to_nurbs(grid, nurbs), 0);
  struct Sample {
    double u, v, x, y, z;
  };
  // (1.5, 0.2) falls in the second patch at local u 0.5: x 1.5, y 0.04 + 0.1 = 0.14, z 0.4 + 0.2 =
  // 0.6.
  for (const Sample& s : {Sample{0.25, 0.5, 0.25, 0.25, 0.25}, Sample{1.5, 0.2, 1.5, 0.14, 0.6},
                          Sample{0.0, 1.0, 0.0, 1.0, 0.0}}) {
    cartesian_point p{};
    eval_nurbs_surface_point(nurbs, s.u, s.v, &p);
    EXPECT_NEAR(p.x, s.x, kTol) << s.u << "," << s.v;
    EXPECT_NEAR(p.y, s.y, kTol) << s.u << "," << s.v;
    EXPECT_NEAR(p.z, s.z, kTol) << s.u << "," << s.v;
  }
}

// Each override writes a count that disagrees with the patch data that follows: 30000 patches
// along u, -1 along v, and 3000 coefficients along u.
TEST_F(ConversionTest, PatchCountsBeyondTheDataFailWithTheSurfaceMessage) {
  SurfaceSpec many = AsymmetricSurface();
  many.nu_override = 30000;
  SurfaceSpec negative = AsymmetricSurface();
  negative.nv_override = -1;
  SurfaceSpec wide = AsymmetricSurface();
  wide.ndu_override = 3000;
  ModelWriter w;
  const Handle bad[] = {AddPatchSurface(w, many), AddPatchSurface(w, negative)};
  const Handle wide_patch = AddPatchSurface(w, wide);
  Load(w);
  for (Handle h : bad) {
    auto* grid = new_patch_grid_surface();
    // A refused surface answers 0, leaves patches null, and its message names the record number.
    EXPECT_EQ(convert_catia_surface(w.NumberOf(h), grid, 1), 0);
    EXPECT_EQ(grid->patches, nullptr);
    EXPECT_NE(Report().find("Surface #" + std::to_string(w.NumberOf(h)) + " Incorrect DATA Value"), std::string::npos);
  }
  // The wide patch also answers 0 with no patches; its message is not checked.
  auto* grid = new_patch_grid_surface();
  EXPECT_EQ(convert_catia_surface(w.NumberOf(wide_patch), grid, 1), 0);
  EXPECT_EQ(grid->patches, nullptr);
}

TEST_F(ConversionTest, AnalyticSurfacesBecomeSurfacesOfRevolution) {
  ModelWriter w;
  const double pi = std::numbers::pi;
  const Handle full = AddPatchSurface(w, AsymmetricSurface());
  // The expected values fit a first axis point (1,2,3) and a second (1,2,13), whose difference
  // (0,0,10) is the axis, and a generator from x 1 + 2 = 3 to 1 + 4 = 5 along (1,0,0), that is
  // from (3,2,3) to (5,2,13), of length sqrt(4 + 100).
  AddAnalyticSection(w, full, {7, {1, 2, 3}, {1, 2, 13}, 2.0, 4.0, {1, 0, 0}, 0.0, 2 * pi});
  const Handle half = AddPatchSurface(w, AsymmetricSurface());
  // This half-turn section of kind 9 comes back as a code 221 trim over u 0 to pi around a code
  // 212 surface.
  AddAnalyticSection(w, half, {9, {}, {0, 0, 1}, 1.0, 1.0, {0, 1, 0}, 0.0, pi});
  const Handle other = AddPatchSurface(w, AsymmetricSurface());
  AddAnalyticSection(w, other, {3, {}, {0, 0, 1}, 1.0, 1.0, {0, 1, 0}, 0.0, pi});
  const Handle plain = AddPatchSurface(w, AsymmetricSurface());
  Load(w);

  select_ref s{};
  ASSERT_EQ(convert_catia_revolution_surface(w.NumberOf(full), &s, 1), 0);
  ASSERT_EQ(s.code, 212);
  auto* r = static_cast<surface_of_revolution*>(s.target);
  EXPECT_EQ(r->axis_position->location->z, 3.0);
  EXPECT_EQ(r->axis_position->axis->z, 10.0);
  ASSERT_EQ(r->swept_curve->code, 100);
  auto* generator = static_cast<line*>(r->swept_curve->target);
  EXPECT_EQ(generator->first_point->x, 3.0);
  EXPECT_EQ(generator->second_point->x, 5.0);
  EXPECT_NEAR(generator->line_vector->magnitude, std::sqrt(104.0), kTol);
  EXPECT_EQ(s.head.source_number, w.NumberOf(full));

  select_ref t{};
  ASSERT_EQ(convert_catia_revolution_surface(w.NumberOf(half), &t, 1), 0);
  ASSERT_EQ(t.code, 221);
  auto* trimmed = static_cast<rectangular_trimmed_surface*>(t.target);
  EXPECT_EQ(trimmed->basis_surface->code, 212);
  EXPECT_EQ(trimmed->u1, 0.0);
  EXPECT_EQ(trimmed->u2, pi);

  select_ref u{}, v{};
  // Kind 3 answers -1 and a surface without an analytic section -2; both leave the select's code
  // at 0.
  EXPECT_EQ(convert_catia_revolution_surface(w.NumberOf(other), &u, 1), -1);
  EXPECT_EQ(convert_catia_revolution_surface(w.NumberOf(plain), &v, 1), -2);
  EXPECT_EQ(u.code, 0);
  EXPECT_EQ(v.code, 0);
}

// A one-arc parameter-space spline of two linear lists.
SplineSpec Linear(double a0, double a1, double b0, double b1) {
  // Each list is stored as a start and a slope, so the arc runs from a0 to a1 in the first list
  // and from b0 to b1 in the second as its parameter goes from 0 to 1.
  SplineSpec s;
  SplineArc arc;
  arc.c[0] = {a0, a1 - a0};
  arc.c[1] = {b0, b1 - b0};
  s.arcs = {arc};
  return s;
}

// A triangle (0.1, 0.1), (0.9, 0.1), (0.5, 0.9) in (u, v); on a surface the
// first list is v, on a plane u. The second arc is stored backwards.
std::vector<Handle> Triangle(ModelWriter& w, Handle support, bool on_plane) {
  // The last corner repeats the first, so arc i always runs from corner i to corner i + 1 before
  // any swap.
  const double pts[4][2] = {{0.1, 0.1}, {0.9, 0.1}, {0.5, 0.9}, {0.1, 0.1}};
  std::vector<Handle> arcs;
  for (int i = 0; i < 3; ++i) {
    const double* p = pts[i];
    const double* q = pts[i + 1];
    // Swapping for the second arc makes it run from (0.5, 0.9) to (0.9, 0.1), against the
    // direction of the loop.
    if (i == 1) std::swap(p, q);
    // Picks which coordinate goes to the first list: u on a plane, v on a surface.
    const int first = on_plane ? 0 : 1;
    arcs.push_back(AddBoundaryArc(w, support, Linear(p[first], q[first], p[1 - first], q[1 - first])));
  }
  return arcs;
}

// Follows a segment to its first associated pcurve and that pcurve's first item, without checking
// codes; ExpectTriangle checks them before calling.
const bspline_curve_head* SegmentCurve(const composite_curve_segment* segment) {
  auto* sc = static_cast<surface_curve*>(segment->parent_curve->target);
  auto* pc = static_cast<pcurve*>(sc->associated_geometry[0]->target);
  return static_cast<piecewise_bezier_curve*>(pc->reference_to_curve->items[0]->target);
}

void ExpectTriangle(const curve_bounded_surface* face) {
  ASSERT_GE(face->boundary_count, 1);
  const boundary_curve* outer = face->boundaries[0];
  ASSERT_EQ(outer->kind, 163);
  ASSERT_EQ(outer->outer->segment_count, 3);
  // Each segment's last control point must be the next corner; (0.5, 0.9) for the second only
  // holds if the backwards arc was turned round, and (u, v) order holds whichever list carried u.
  const double ends[3][2] = {{0.9, 0.1}, {0.5, 0.9}, {0.1, 0.1}};
  for (int i = 0; i < 3; ++i) {
    const composite_curve_segment* segment = outer->outer->segments[i];
    ASSERT_EQ(segment->parent_curve->code, 190);
    auto* sc = static_cast<surface_curve*>(segment->parent_curve->target);
    ASSERT_EQ(sc->associated_geometry[0]->code, 140);
    auto* rep = static_cast<pcurve*>(sc->associated_geometry[0]->target)->reference_to_curve;
    EXPECT_STREQ(rep->context->context_identifier, "Pcurve 2D");
    EXPECT_STREQ(rep->context->context_type, "surface restreinte");
    EXPECT_EQ(rep->items[0]->code, 122);
    const bspline_curve_head* c = SegmentCurve(segment);
    const cartesian_point* last = c->control_points[c->control_point_count - 1];
    EXPECT_NEAR(last->x, ends[i][0], kTol) << i;
    EXPECT_NEAR(last->y, ends[i][1], kTol) << i;
    EXPECT_EQ(last->z, 0.0);
  }
}

TEST_F(ConversionTest, FaceOnASurfaceGetsItsLoopInUAndV) {
  ModelWriter w;
  const Handle surface = AddPatchSurface(w, AsymmetricSurface());
  const std::vector<Handle> arcs = Triangle(w, surface, false);
  const Handle face = AddBoundedFace(w, arcs, {3});
  Load(w);
  // With both options off, the basis is the patch surface itself, code 245.
  current_conf()->super_surface = 0;
  current_conf()->read_analytique_surf = 0;
  auto* f = new_curve_bounded_surface();
  convert_catia_face(w.NumberOf(face), f, 1);
  ASSERT_NE(f->basis_surface, nullptr);
  EXPECT_EQ(f->basis_surface->code, 245);
  EXPECT_EQ(f->boundary_count, 1);
  ExpectTriangle(f);
}

TEST_F(ConversionTest, FaceOnAPlaneKeepsThePlaneAndItsInnerBoundaries) {
  ModelWriter w;
  const Handle plane = AddPlaneFrame(w, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<Handle> arcs = Triangle(w, plane, true);
  const std::vector<Handle> hole = Triangle(w, plane, true);
  arcs.insert(arcs.end(), hole.begin(), hole.end());
  // Two loops of three arcs each: the second triangle becomes a code 162 boundary after the outer
  // code 163 one.
  const Handle face = AddBoundedFace(w, arcs, {3, 3});
  Load(w);
  // With convert_plan_to_bspline at 0 the plane is kept and the basis is code 201.
  current_conf()->convert_plan_to_bspline = 0;
  auto* f = new_curve_bounded_surface();
  convert_catia_face(w.NumberOf(face), f, 1);
  ASSERT_NE(f->basis_surface, nullptr);
  EXPECT_EQ(f->basis_surface->code, 201);
  ASSERT_EQ(f->boundary_count, 2);
  ExpectTriangle(f);
  EXPECT_EQ(f->boundaries[1]->kind, 162);
  EXPECT_EQ(f->boundaries[1]->segment_count, 3);
}

TEST_F(ConversionTest, SurfaceOptionsChooseTheFaceBasis) {
  ModelWriter w;
  const Handle surface = AddPatchSurface(w, AsymmetricSurface());
  AddAnalyticSection(w, surface, {7, {}, {0, 0, 1}, 1.0, 1.0, {1, 0, 0}, 0.0, 2 * std::numbers::pi});
  const Handle face = AddBoundedFace(w, Triangle(w, surface, false), {3});
  Load(w);
  struct Case {
    int super_surface, analytic, basis;
  };
  // With the analytic section read, the basis is code 212; with super_surface as well, it becomes
  // code 251 holding both the 245 original and the 212 analytic form; with both off, only 245. The
  // loop comes out the same in all three cases.
  for (const Case& c : {Case{1, 1, 251}, Case{0, 1, 212}, Case{0, 0, 245}}) {
    current_conf()->super_surface = c.super_surface;
    current_conf()->read_analytique_surf = c.analytic;
    auto* f = new_curve_bounded_surface();
    convert_catia_face(w.NumberOf(face), f, 1);
    ASSERT_NE(f->basis_surface, nullptr);
    EXPECT_EQ(f->basis_surface->code, c.basis);
    if (c.basis == 251) {
      auto* alt = static_cast<surface_alternatives*>(f->basis_surface->target);
      EXPECT_EQ(alt->original->code, 245);
      ASSERT_NE(alt->analytic, nullptr);
      EXPECT_EQ(alt->analytic->code, 212);
    }
    ExpectTriangle(f);
  }
}

TEST_F(ConversionTest, FacesWhoseCountsOrSupportDoNotHoldAreSkipped) {
  ModelWriter w;
  const Handle surface = AddPatchSurface(w, AsymmetricSurface());
  // {4} asks for more arcs than the three given, {1, 1} covers two of them, and {5, -2} sums to
  // three but holds a negative count; the last face rests on a point instead of a surface.
  const Handle too_many = AddBoundedFace(w, Triangle(w, surface, false), {4});
  const Handle too_few = AddBoundedFace(w, Triangle(w, surface, false), {1, 1});
  const Handle negative = AddBoundedFace(w, Triangle(w, surface, false), {5, -2});
  const Handle point = AddPoint(w, 0, 0, 0);
  const Handle unsupported = AddBoundedFace(w, Triangle(w, point, false), {3});
  Load(w);
  for (Handle h : {too_many, too_few, negative, unsupported}) {
    auto* f = new_curve_bounded_surface();
    convert_catia_face(w.NumberOf(h), f, 1);
    // Each refused face keeps its source number but gets no basis and no boundaries.
    EXPECT_EQ(f->basis_surface, nullptr);
    EXPECT_EQ(f->boundary_count, 0);
    EXPECT_EQ(f->head.source_number, w.NumberOf(h));
  }
  // At least one refusal writes the inconsistent-data message; which one is not checked.
  EXPECT_NE(Report().find("inconsistent data"), std::string::npos);
}

}  // namespace
}  // namespace ov::catia
