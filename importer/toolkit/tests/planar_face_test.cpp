// Planar faces rebuilt on bilinear patches, and parameter-space curves
// mapped onto surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/discretisation.h"
#include "toolkit/nurbs_conversion.h"
#include "toolkit/surface_mapping.h"

namespace ov {
namespace {

using namespace geometry_test;

// Tests plane_face_to_bspline and the routines that lift curves through a surface.
// plane_face_to_bspline swaps a curve-bounded face's plane for a bilinear patch and rescales each
// parameter-space curve into the patch's unit square. The lifting routines map 2D curves or
// composites through a surface into 3D NURBS. The fixture assembles faces from parameter-space
// segments wrapped in pcurve and surface_curve records. It samples the plane along each pcurve
// before conversion and checks the patch reproduces those 3D points afterwards. Pcurves walks
// exactly the nesting Face and OnSurface build, so the helpers must change together.
class PlanarFaceTest : public PoolTest {
 protected:
  // Resets the shared discretisation settings before each test, since one test below changes them.
  void SetUp() override { set_discretisation_settings({}); }

  // A degree 1 rational B-spline from a to b in parameter space.
  static select_ref* Segment2d(const Xyz& a, const Xyz& b) {
    // Degree 1, unit weights, knots 0 and 1 each of multiplicity 2: a straight segment with
    // parameter 0 at a and 1 at b.
    return SelectOf(MakeNurbs(1, {a, b}, {1, 1}, {0, 1}, {2, 2}));
  }

  // Nests the 2D curve as definitional_representation inside pcurve inside surface_curve, one item
  // at each level.
  static select_ref* OnSurface(select_ref* curve2d) {
    definitional_representation* d = new_definitional_representation();
    d->item_count = 1;
    d->items = PoolArray<select_ref*>(1);
    d->items[0] = curve2d;
    pcurve* p = new_pcurve();
    p->reference_to_curve = d;
    surface_curve* s = new_surface_curve();
    s->associated_count = 1;
    s->associated_geometry = PoolArray<select_ref*>(1);
    s->associated_geometry[0] = SelectOf(p);
    return SelectOf(s);
  }

  // Serves both outer_boundary_curve and boundary_curve, which share the segment_count and
  // segments fields.
  template <class Holder>
  static void SetSegments(Holder* h, const std::vector<select_ref*>& curves2d) {
    h->segment_count = static_cast<int>(curves2d.size());
    h->segments = PoolArray<composite_curve_segment*>(curves2d.size());
    for (std::size_t i = 0; i < curves2d.size(); ++i) {
      h->segments[i] = new_composite_curve_segment();
      h->segments[i]->parent_curve = OnSurface(curves2d[i]);
    }
  }

  // The rectangle's sides as parameter-space segments, counter-clockwise.
  static std::vector<select_ref*> Rectangle(double u0, double v0, double u1, double v1) {
    // The first corner is repeated so side i runs from c[i] to c[i+1].
    const Xyz c[5] = {{u0, v0, 0}, {u1, v0, 0}, {u1, v1, 0}, {u0, v1, 0}, {u0, v0, 0}};
    std::vector<select_ref*> sides;
    for (int i = 0; i < 4; ++i) sides.push_back(Segment2d(c[i], c[i + 1]));
    return sides;
  }

  // Boundary 0 is the outer one, tagged with outer_boundary_curve's code and kept in its outer
  // member. Each hole keeps its segments directly on its boundary_curve.
  static curve_bounded_surface* Face(select_ref* basis, const std::vector<select_ref*>& outer,
                                     const std::vector<std::vector<select_ref*>>& holes) {
    curve_bounded_surface* f = new_curve_bounded_surface();
    f->basis_surface = basis;
    f->boundary_count = static_cast<int>(holes.size() + 1);
    f->boundaries = PoolArray<boundary_curve*>(holes.size() + 1);
    f->boundaries[0] = new_boundary_curve();
    f->boundaries[0]->kind = outer_boundary_curve::kCode;
    f->boundaries[0]->outer = new_outer_boundary_curve();
    SetSegments(f->boundaries[0]->outer, outer);
    for (std::size_t k = 0; k < holes.size(); ++k) {
      f->boundaries[k + 1] = new_boundary_curve();
      SetSegments(f->boundaries[k + 1], holes[k]);
    }
    return f;
  }

  static select_ref* Plane(const Xyz& location, const Xyz& x, const Xyz& z) {
    plane* p = new_plane();
    // The colour lets the test see it carried over to the replacement patch.
    p->head.colour = 5;
    p->head.use_count = 1;  // another owner keeps it
    axis2_placement_3d* a = new_axis2_placement_3d();
    a->location = MakePoint(location);
    a->ref_direction = MakeDirection(x);
    a->axis = MakeDirection(z);
    p->position = a;
    return SelectOf(p);
  }

  static Xyz Cross(const Xyz& a, const Xyz& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  }

  // Reference map of the plane: location + u*x + v*y with y = z cross x, for comparison with the
  // patch.
  static Xyz OnPlane(const Xyz& l, const Xyz& x, const Xyz& z, double u, double v) {
    const Xyz y = Cross(z, x);
    return {l[0] + u * x[0] + v * y[0], l[1] + u * x[1] + v * y[1], l[2] + u * x[2] + v * y[2]};
  }

  static Xyz OnPatch(select_ref* patch, double u, double v) {
    int flag = -1;
    // flag is an out parameter of surface_to_nurbs and its value is not checked.
    nurbs_surface* s = surface_to_nurbs(patch, &flag);
    cartesian_point p;
    eval_nurbs_surface_point(s, u, v, &p);
    return Coordinates(&p);
  }

  // Every parameter-space curve of the face, in boundary order.
  static std::vector<select_ref*> Pcurves(curve_bounded_surface* f) {
    std::vector<select_ref*> r;
    for (int b = 0; b < f->boundary_count; ++b) {
      const boundary_curve* bc = f->boundaries[b];
      // Outer and inner boundaries keep their segments in different members, so the kind decides
      // where to read.
      const int n = bc->kind == outer_boundary_curve::kCode ? bc->outer->segment_count : bc->segment_count;
      composite_curve_segment** segs = bc->kind == outer_boundary_curve::kCode ? bc->outer->segments : bc->segments;
      for (int i = 0; i < n; ++i) {
        // The casts assume the exact chain built by OnSurface.
        const auto* s = static_cast<const surface_curve*>(segs[i]->parent_curve->target);
        const auto* p = static_cast<const pcurve*>(s->associated_geometry[0]->target);
        r.push_back(p->reference_to_curve->items[0]);
      }
    }
    return r;
  }
};

TEST_F(PlanarFaceTest, FacesInAnyOrientationBecomePatchesThatMatchThePlane) {
  const double r = std::sqrt(0.5);
  struct Case {
    std::string name;
    Xyz location, x, z;
  } cases[] = {
      {"canonical", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
      {"moved", {3, -2, 7}, {1, 0, 0}, {0, 0, 1}},
      {"turned in its plane", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"upside down", {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
      {"tilted", {4, 5, 6}, {r, 0, -r}, {r, 0, r}},
      {"oblique", {-1, 2, 0.5}, {0.5, 0.5, -r}, {r, -r, 0}},
  };
  for (const Case& c : cases) {
    curve_bounded_surface* face =
        Face(Plane(c.location, c.x, c.z), Rectangle(10, 5, 30, 25), {Rectangle(15, 10, 20, 15)});
    const std::vector<select_ref*> pcurves = Pcurves(face);
    std::vector<std::vector<Xyz>> before;  // the plane's points at every sample of every pcurve
    for (select_ref* p : pcurves) {
      before.emplace_back();
      for (int i = 0; i <= 8; ++i) {
        const Xyz uv = Evaluate(p, i / 8.0);
        before.back().push_back(OnPlane(c.location, c.x, c.z, uv[0], uv[1]));
      }
    }
    // A return of 0 means converted. The basis record becomes code 232.
    ASSERT_EQ(plane_face_to_bspline(face), 0) << c.name;
    ASSERT_EQ(face->basis_surface->code, 232) << c.name;
    const auto* patch = static_cast<const quasi_uniform_surface*>(face->basis_surface->target);
    EXPECT_EQ(patch->head.colour, 5);
    // The patch starts unshared: the plane's use count of 1 does not carry over.
    EXPECT_EQ(patch->head.use_count, 0);
    EXPECT_EQ(patch->u_degree, 1);
    EXPECT_EQ(patch->u_closed, 0);
    EXPECT_EQ(patch->self_intersect, 0);
    // Corners sit on the plane at the rectangle's corners, with the first subscript along u and
    // the second along v.
    EXPECT_XYZ_NEAR(Coordinates(patch->control_points[0][0]), OnPlane(c.location, c.x, c.z, 10, 5), 1e-12) << c.name;
    EXPECT_XYZ_NEAR(Coordinates(patch->control_points[1][0]), OnPlane(c.location, c.x, c.z, 30, 5), 1e-12) << c.name;
    EXPECT_XYZ_NEAR(Coordinates(patch->control_points[0][1]), OnPlane(c.location, c.x, c.z, 10, 25), 1e-12) << c.name;
    EXPECT_XYZ_NEAR(Coordinates(patch->control_points[1][1]), OnPlane(c.location, c.x, c.z, 30, 25), 1e-12) << c.name;
    for (std::size_t k = 0; k < pcurves.size(); ++k)
      for (int i = 0; i <= 8; ++i) {
        const Xyz uv = Evaluate(pcurves[k], i / 8.0);
        // Rescaled u must lie in [0, 1], with 1e-12 slack.
        EXPECT_GE(uv[0], -1e-12);
        EXPECT_LE(uv[0], 1 + 1e-12);
        EXPECT_XYZ_NEAR(OnPatch(face->basis_surface, uv[0], uv[1]), before[k][static_cast<std::size_t>(i)], 1e-9)
            << c.name << " curve " << k << " sample " << i;
      }
    // The hole lands at [0.25, 0.5] by [0.25, 0.5].
    EXPECT_XYZ_NEAR(Evaluate(pcurves[4], 0), (Xyz{0.25, 0.25, 0}), 1e-12);
    // Pcurves 4 to 7 are the hole's sides. Side 6 starts at (20, 15), which maps to ((20-10)/20,
    // (15-5)/20) = (0.5, 0.5).
    EXPECT_XYZ_NEAR(Evaluate(pcurves[6], 0), (Xyz{0.5, 0.5, 0}), 1e-12);
  }
}

TEST_F(PlanarFaceTest, ASharedParameterCurveIsRescaledOnce) {
  // The box is 4 by 2, so (4, 0) maps to (1, 0) and (4, 2) to (1, 1).
  std::vector<select_ref*> sides = Rectangle(0, 0, 4, 2);
  // A hole bounded by the same record as the outer boundary's first side.
  select_ref* shared = MakeSelect(nurbs_curve::kCode, sides[0]->target);
  curve_bounded_surface* face = Face(Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), sides, {{shared}});
  ASSERT_EQ(plane_face_to_bspline(face), 0);
  // Side 0 ends at (1, 0). A second rescale through the hole would have left it at (0.25, 0).
  EXPECT_XYZ_NEAR(Evaluate(sides[0], 1), (Xyz{1, 0, 0}), 1e-12);
  // Side 2 is a separate record and starts at (4, 2) mapped to (1, 1).
  EXPECT_XYZ_NEAR(Evaluate(sides[2], 0), (Xyz{1, 1, 0}), 1e-12);
}

// Trimmed and circle pcurves once counted in the box, stayed in the old
// parameters, and the face still answered success.
TEST_F(PlanarFaceTest, EveryPcurveIsRescaledOrTheFaceKeepsItsPlane) {
  const auto bezier_side = [] {
    // A quadratic Bezier east side bulging in to u = 29, still inside the box.
    bezier_curve* c = MakeCurve<bezier_curve>(2, {{30, 5, 0}, {29, 15, 0}, {30, 25, 0}});
    return SelectOf(c);
  };
  const auto trimmed_side = [] {
    // A straight line from (30, 5) to (30, 25), trimmed by parameter values 0 and 20.
    trimmed_curve* t = new_trimmed_curve();
    t->basis_curve = SelectOf(MakeLine({30, 5, 0}, {30, 25, 0}));
    t->trim1[0].kind = 1;
    t->trim1[0].parameter = 0;
    t->trim2[0].kind = 1;
    t->trim2[0].parameter = 20;
    return SelectOf(t);
  };
  // A circle of radius 2 centred at (20, 15), used as a hole.
  const auto circle_hole = [] { return SelectOf(MakeCircle({20, 15, 0}, {1, 0, 0}, {0, 0, 1}, 2)); };
  struct Case {
    const char* name;
    select_ref* (*east)();  // the side from (30, 5) to (30, 25)
    select_ref* (*hole)();
    int expected;
  } cases[] = {
      {"piecewise Bezier side (122)", +bezier_side, nullptr, 0},
      {"trimmed side", +trimmed_side, nullptr, -1},
      {"circle hole", nullptr, +circle_hole, -1},
  };
  // Only the Bezier side converts. A trimmed or circle pcurve makes the whole face return -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<select_ref*> sides = Rectangle(10, 5, 30, 25);
    // Only the east side is replaced; the other three stay straight segments.
    if (c.east) sides[1] = c.east();
    std::vector<std::vector<select_ref*>> holes;
    if (c.hole) holes.push_back({c.hole()});
    curve_bounded_surface* face = Face(Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), sides, holes);
    const std::vector<select_ref*> pcurves = Pcurves(face);
    std::vector<Xyz> before;
    for (select_ref* p : pcurves) before.push_back(Evaluate(p, 0.5));
    ASSERT_EQ(plane_face_to_bspline(face), c.expected);
    // On failure the plane (code 201) must remain and every pcurve must read exactly as before, at
    // zero tolerance, so nothing is left half rescaled.
    if (c.expected != 0) {
      EXPECT_EQ(face->basis_surface->code, 201);
      for (std::size_t k = 0; k < pcurves.size(); ++k) EXPECT_XYZ_NEAR(Evaluate(pcurves[k], 0.5), before[k], 0) << k;
      continue;
    }
    // Each pcurve, read on the patch, lies where the old one lay on the plane.
    for (std::size_t k = 0; k < pcurves.size(); ++k) {
      // Each new pcurve, read on the patch, must land where the old one lay on the plane.
      const Xyz uv = Evaluate(pcurves[k], 0.5);
      EXPECT_XYZ_NEAR(OnPatch(face->basis_surface, uv[0], uv[1]), before[k], 1e-9) << k;
    }
  }
}

TEST_F(PlanarFaceTest, FacesOutsideTheRuleAreLeftUntouched) {
  curve_bounded_surface* cylinder_face = Face(SelectOf(new_cylindrical_surface()), Rectangle(0, 0, 1, 1), {});
  // A cylinder basis (code 202) is refused and kept.
  EXPECT_EQ(plane_face_to_bspline(cylinder_face), -1);
  EXPECT_EQ(cylinder_face->basis_surface->code, 202);

  // Both sides lie on v = 0, so the boundary box has no height.
  std::vector<select_ref*> flat = {Segment2d({0, 0, 0}, {5, 0, 0}), Segment2d({5, 0, 0}, {0, 0, 0})};
  curve_bounded_surface* flat_face = Face(Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), flat, {});
  EXPECT_EQ(plane_face_to_bspline(flat_face), -1);
  EXPECT_EQ(flat_face->basis_surface->code, 201);
  // The refused flat face keeps its pcurves unscaled: side 0 still ends at (5, 0).
  EXPECT_XYZ_NEAR(Evaluate(flat[0], 1), (Xyz{5, 0, 0}), 0);

  curve_bounded_surface* no_boundary = new_curve_bounded_surface();
  no_boundary->basis_surface = Plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  // A face with no boundaries is refused, as is a null face.
  EXPECT_EQ(plane_face_to_bspline(no_boundary), -1);
  EXPECT_EQ(plane_face_to_bspline(nullptr), -1);
}

// --- curves on surfaces ---------------------------------------------------------

class CurveOnSurfaceTest : public PlanarFaceTest {
 protected:
  // A rational saddle-like surface over [0, 1] x [0, 1].
  static select_ref* Surface() {
    // A bilinear rational patch with weights 1 + i + j, that is 1, 2, 2 and 3 at the corners, so
    // points differ from the plain bilinear blend.
    nurbs_surface* s = make_record<nurbs_surface>();
    s->u_degree = 1;
    s->v_degree = 1;
    s->u_count = 2;
    s->v_count = 2;
    s->control_points = PoolArray<cartesian_point**>(2);
    s->weights = PoolArray<double*>(2);
    const Xyz grid[2][2] = {{{0, 0, 0}, {0, 2, 1}}, {{3, 0, 1}, {3, 2, 0}}};
    for (int i = 0; i < 2; ++i) {
      s->control_points[i] = PoolArray<cartesian_point*>(2);
      s->weights[i] = PoolArray<double>(2);
      for (int j = 0; j < 2; ++j) {
        s->control_points[i][j] = MakePoint(grid[i][j]);
        s->weights[i][j] = 1.0 + i + j;
      }
    }
    // Both directions get knots 0 and 1, each of multiplicity 2: the clamped degree 1 vector.
    for (auto* k : {&s->u_knots, &s->v_knots}) *k = PoolCopy<double>({0, 1});
    for (auto* m : {&s->u_multiplicities, &s->v_multiplicities}) *m = PoolCopy<int>({2, 2});
    s->u_knot_count = 2;
    s->v_knot_count = 2;
    return SelectOf(s);
  }
};

TEST_F(CurveOnSurfaceTest, AParameterLineBecomesADegreeOneCurveThroughSurfacePoints) {
  // With these settings the diagonal below yields 7 samples, as the counts checked later show.
  set_discretisation_settings({7, 10, 1e-5, 1e-7});
  select_ref* surface = Surface();
  select_ref* target = new_select_ref();
  ::testing::internal::CaptureStdout();
  // The line from (0, 0) to (1, 1) in parameter space is the surface's diagonal.
  ASSERT_EQ(curve_on_surface_to_3d(SelectOf(MakeLine({0, 0, 0}, {1, 1, 0})), surface, target), 0);
  // Each stage prints a line to stdout, and the captured text fixes their order.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "conversion de la curve 2d en nurbs \nconversion de la nurbs 2d en polyline \n"
            "conversion de la polyline 2d en polyline 3d \nconversion de la polyline 3d en nurbs 3d \n"
            "fin de la conversion \n");
  ASSERT_EQ(target->code, 126);
  const auto* c = static_cast<const nurbs_curve*>(target->target);
  EXPECT_EQ(c->degree, 1);
  // Seven points on knots 0 to 6 correspond to u = v = i/6 on the surface.
  ASSERT_EQ(c->control_point_count, 7);
  EXPECT_EQ(c->knots[0], 0);
  EXPECT_EQ(c->knots[c->knot_count - 1], 6);
  int flag = -1;
  const nurbs_surface* rational = surface_to_nurbs(surface, &flag);
  for (int i = 0; i < 7; ++i) {
    cartesian_point expected;
    // Each control point must lie on the rational surface at (i/6, i/6), not on the unweighted
    // blend.
    eval_nurbs_surface_point(rational, i / 6.0, i / 6.0, &expected);
    EXPECT_XYZ_NEAR(Coordinates(c->control_points[i]), Coordinates(&expected), 1e-12) << i;
  }
}

TEST_F(CurveOnSurfaceTest, CurvesAndSurfacesWithoutAConversionFail) {
  select_ref* target = new_select_ref();
  ::testing::internal::CaptureStdout();
  // A circle gets no 2D NURBS form here, so only the first stage message appears and the target
  // keeps code 0.
  EXPECT_EQ(curve_on_surface_to_3d(SelectOf(MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1)), Surface(), target), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "conversion de la curve 2d en nurbs \n");
  EXPECT_EQ(target->code, 0);
  // A cylinder basis also fails, and target->target stays null.
  EXPECT_EQ(curve_on_surface_to_3d(Segment2d({0, 0, 0}, {1, 0, 0}), SelectOf(new_cylindrical_surface()), target), -1);
  EXPECT_EQ(target->target, nullptr);
}

TEST_F(CurveOnSurfaceTest, CompositesMapSegmentBySegmentAndKeepWhatWasDone) {
  composite_curve* source = new_composite_curve();
  source->segment_count = 3;
  source->segments = PoolArray<composite_curve_segment*>(3);
  // An edge along v = 0, then one along u = 1, then a circle that cannot be converted.
  select_ref* curves[3] = {Segment2d({0, 0, 0}, {1, 0, 0}), Segment2d({1, 0, 0}, {1, 1, 0}),
                           SelectOf(MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 1))};
  for (int i = 0; i < 3; ++i) {
    source->segments[i] = new_composite_curve_segment();
    source->segments[i]->parent_curve = curves[i];
  }
  composite_curve* target = new_composite_curve();
  ::testing::internal::CaptureStdout();
  // The third segment fails with -1, but the two already mapped stay in target.
  EXPECT_EQ(composite_on_surface_to_3d(source, Surface(), target), -1);
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(target->segment_count, 2);
  const auto* second = static_cast<const nurbs_curve*>(target->segments[1]->parent_curve->target);
  // The second segment ends at parameter (1, 1), the surface corner (3, 2, 0).
  EXPECT_XYZ_NEAR(Coordinates(second->control_points[second->control_point_count - 1]), (Xyz{3, 2, 0}), 1e-12);

  // Dropping the circle lets both segments convert, so the call returns 0.
  source->segment_count = 2;
  composite_curve* whole = new_composite_curve();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(composite_on_surface_to_3d(source, Surface(), whole), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(whole->segment_count, 2);
  // Releasing the rebuilt composite returns null.
  EXPECT_EQ(libere_composite_curve(whole), nullptr);
}

}  // namespace
}  // namespace ov
