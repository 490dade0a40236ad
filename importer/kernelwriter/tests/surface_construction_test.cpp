// The kernel writer's surface construction, checked by evaluating the kernel
// surfaces it makes at the parameters its transforms give against the
// neutral surfaces they were made from.
#include <cmath>
#include <string>
#include <vector>

#include "caught_messages.h"
#include "surface_fixture.h"
#include "writer/writer_data.h"

namespace ov::kernelwriter_test {
namespace {

// Cox-de Boor: the value of basis function i of degree p at t over knots.
double Basis(const std::vector<double>& knots, int i, int p, double t) {
  const std::size_t n = knots.size();
  const auto k = [&](int j) { return knots[static_cast<std::size_t>(j)]; };
  if (p == 0) {
    // On the last knot every half-open span misses t, so the last non-empty span is also taken as
    // closed there; without this, every basis function would be 0 at the end of the range.
    const bool last = t == knots[n - 1] && k(i) < k(i + 1) && k(i + 1) == knots[n - 1];
    return (k(i) <= t && t < k(i + 1)) || last ? 1.0 : 0.0;
  }
  double value = 0.0;
  // A term whose knot span has zero width, as repeated knots give, is skipped, so 0 / 0 counts as
  // 0.
  if (k(i + p) > k(i)) value += (t - k(i)) / (k(i + p) - k(i)) * Basis(knots, i, p - 1, t);
  if (k(i + p + 1) > k(i + 1)) value += (k(i + p + 1) - t) / (k(i + p + 1) - k(i + 1)) * Basis(knots, i + 1, p - 1, t);
  return value;
}

// The point of surface data at (u, v), evaluated here from its definition.
GeoVector3 Evaluate(const surface_data& d, double u, double v) {
  const std::vector<double> uk(d.u_knots, d.u_knots + d.u_knot_count);
  const std::vector<double> vk(d.v_knots, d.v_knots + d.v_knot_count);
  // A rational surface stores each point as x, y, z and then its weight.
  const int stride = d.rational == 1 ? 4 : 3;
  GeoVector3 sum;
  double weights = 0.0;
  for (int j = 0; j < d.v_point_count; ++j) {
    for (int i = 0; i < d.u_point_count; ++i) {
      // The points are laid out in rows along u, one row for each v index, so the u index runs
      // fastest.
      const double* p = d.points + (j * d.u_point_count + i) * stride;
      const double w = d.rational == 1 ? p[3] : 1.0;
      // b carries the weight, so dividing the weighted sum by the sum of the b values gives the
      // rational point; for a non-rational surface that sum is 1.
      const double b = Basis(uk, i, d.u_degree, u) * Basis(vk, j, d.v_degree, v) * w;
      sum = Add3(sum, Scale3({p[0], p[1], p[2]}, b));
      weights += b;
    }
  }
  return DivScalar3(sum, weights);
}

// The knots are clamped and uniform, n + degree + 1 of them: nu = 5 and du = 3 give 0, 0, 0, 0, 1,
// 2, 2, 2, 2, so u runs over [0, nu - du].
surface_data* MakeData(int nu, int nv, int du, int dv, bool rational) {
  surface_data* d = new_surface_data(nu, nv, du, dv, rational ? 1 : 0);
  const auto uniform = [](double* knots, int n, int degree) {
    const int count = n + degree + 1;
    for (int k = 0; k < count; ++k) {
      knots[k] = k <= degree ? 0.0 : k >= n ? double(n - degree) : double(k - degree);
    }
  };
  uniform(d->u_knots, nu, du);
  uniform(d->v_knots, nv, dv);
  const int stride = rational ? 4 : 3;
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      double* p = d->points + (j * nu + i) * stride;
      // Here y bends with i squared and z waves with a sine, so the surface is neither flat nor
      // linear; the weights cycle through 1, 1.3 and 1.6.
      p[0] = i;
      p[1] = j + 0.25 * i * i;
      p[2] = std::sin(i + 2.0 * j);
      if (rational) p[3] = 1.0 + 0.3 * ((i + j) % 3);
    }
  }
  return d;
}

TEST_F(SurfaceTest, SurfaceDataBecomesAKernelSurfaceOfTheSameShape) {
  struct Case {
    int nu, nv, du, dv;
    bool rational;
  };
  // The cases are cubic by linear, rational biquadratic and bilinear.
  for (const Case& c : {Case{5, 2, 3, 1, false}, Case{4, 3, 2, 2, true}, Case{2, 2, 1, 1, false}}) {
    SCOPED_TRACE(::testing::Message() << c.du << "x" << c.dv << (c.rational ? " rational" : ""));
    surface_data* data = MakeData(c.nu, c.nv, c.du, c.dv, c.rational);
    ComPtr<IOVGeoSurface3> surface = writer_->CreateKernelSurfaceFromData(*data);
    ASSERT_TRUE(surface);
    ComPtr<DMBSplineSurfaceData> info;
    ASSERT_EQ(surface->QueryInterface(IidOf<DMBSplineSurfaceData>(), info.PutVoid()), S_OK);
    LONG order[2] = {}, poles[2] = {}, knots[2] = {};
    // These outputs start at 9 so that the sum checked below can only be 0 if the call wrote every
    // one of them.
    BYTE rational = 9, closed[2] = {9, 9}, periodic[2] = {9, 9}, planar = 9;
    ASSERT_EQ(info->GetBSplineInfo(order, poles, knots, &rational, closed, periodic, &planar), S_OK);
    EXPECT_EQ(order[0], c.du + 1);
    EXPECT_EQ(order[1], c.dv + 1);
    EXPECT_EQ(poles[0], c.nu);
    EXPECT_EQ(poles[1], c.nv);
    EXPECT_EQ(closed[0] + closed[1] + periodic[0] + periodic[1], 0);
    // The parameter range ends at n - degree, which is where the knots built by MakeData end.
    const double uEnd = c.nu - c.du;
    const double vEnd = c.nv - c.dv;
    for (double u : {0.0, 0.3 * uEnd, 0.5 * uEnd, uEnd}) {
      for (double v : {0.0, 0.7 * vEnd, vEnd}) {
        ExpectNear(PointAt(surface.get(), {u, v}), Evaluate(*data, u, v), 1e-9);
      }
    }
  }
}

TEST_F(SurfaceTest, MalformedSurfaceDataMakesNoSurface) {
  surface_data* data = MakeData(3, 2, 2, 1, false);
  // Three points of degree 2 need 3 + 2 + 1 = 6 knots.
  data->u_knot_count = 5;  // one short
  EXPECT_FALSE(writer_->CreateKernelSurfaceFromData(*data));
  surface_data* few = MakeData(3, 2, 2, 1, false);
  // This count is far below the 18 doubles that the 3 by 2 points need.
  few->double_count = 3;
  EXPECT_FALSE(writer_->CreateKernelSurfaceFromData(*few));
}

// Above degree 29 the kernel holds no B-spline surface: the writer makes
// none (its face is left out, as one without surface) instead of raising;
// a face's surface is named in the messages as left out.
TEST_F(SurfaceTest, SurfacesAboveTheKernelsDegreeMakeNoSurface) {
  // Degree 29 in u still makes a surface; degree 31 in u, and degree 30 in v on a rational
  // surface, make none.
  EXPECT_TRUE(writer_->CreateKernelSurfaceFromData(*MakeData(30, 2, 29, 1, false)));
  EXPECT_FALSE(writer_->CreateKernelSurfaceFromData(*MakeData(32, 2, 31, 1, false)));
  EXPECT_FALSE(writer_->CreateKernelSurfaceFromData(*MakeData(2, 31, 1, 30, true)));

  // A 2 by 32 grid of degree 1 by 31 is given as knot values with their multiplicities; it goes
  // through the face path, which reports the loss.
  std::vector<std::vector<GeoVector3>> grid(2, std::vector<GeoVector3>(32));
  std::vector<std::vector<double>> weights(2, std::vector<double>(32, 1.0));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 32; ++j) grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = {double(i), double(j), 0};
  nurbs_surface* s = Nurbs(1, 31, grid, weights, {0, 1}, {2, 2}, {0, 1}, {32, 32});
  // Messages are caught from here on, so only those of the next call are checked.
  writer_test::CaughtMessages messages;
  EXPECT_FALSE(writer_->CreateNurbsKernelSurface(*Select(nurbs_surface::kCode, s)));
  const std::string text = messages.Text();
  EXPECT_NE(text.find("surface of face #"), std::string::npos) << text;
  EXPECT_NE(text.find("of degree 31"), std::string::npos) << text;
  EXPECT_NE(text.find("could not be converted: left out"), std::string::npos) << text;
}

TEST_F(SurfaceTest, NeutralNurbsSurfacesArePlacedAndScaled) {
  nurbs_surface* s = Nurbs(1, 1, {{{0, 0, 0}, {0, 1000, 0}}, {{1000, 0, 0}, {1000, 1000, 500}}}, {{1, 1}, {1, 2}},
                           {0, 1}, {2, 2}, {0, 1}, {2, 2});
  // The unit factor scales 1000 model units down to 1 before the placement's translation of 5 in
  // x: the corner (1000, 1000, 500) lands at (6, 1, 0.5).
  unit_factor = 0.001;
  GeoTransform3 placement;
  placement.translation = {5, 0, 0};
  writer_->SetTransform(placement);
  ComPtr<IOVGeoSurface3> surface = writer_->CreateNurbsKernelSurface(*Select(nurbs_surface::kCode, s));
  ASSERT_TRUE(surface);
  ExpectNear(PointAt(surface.get(), {0, 0}), {5, 0, 0});
  ExpectNear(PointAt(surface.get(), {1, 1}), {6, 1, 0.5});
  // Weights 1, 1, 1, 2: the middle leans to the heavy corner.
  const GeoVector3 middle = PointAt(surface.get(), {0.5, 0.5});
  // At the middle each bilinear basis function is 0.25, so z = 0.25 * 2 * 0.5 / (0.25 * 5) = 0.2,
  // the heavy corner's 0.5 weighted by 2 of 5.
  EXPECT_NEAR(middle.z, 0.5 * 2 / 5.0, 1e-12);
}

// A plane's source (u, v) along its X and Y in model units.
TEST_F(SurfaceTest, PlanesMapSourceParametersThroughThePlacement) {
  struct Case {
    const char* name;
    GeoMatrix3 matrix;
  };
  const Case cases[] = {
      {"no placement", Mat3Identity()},
      {"quarter turn about z", GeoMatrix3{{0, 1, 0, -1, 0, 0, 0, 0, 1}}},
      {"mirror in x", GeoMatrix3{{-1, 0, 0, 0, 1, 0, 0, 0, 1}}},
  };
  const GeoVector3 origin{10, 20, 30};
  // The plane's X lies at 45 degrees in the xy plane, and Y = z cross X completes a right-handed
  // frame.
  const GeoVector3 x = Normalized3({1, 1, 0});
  const GeoVector3 z{0, 0, 1};
  const GeoVector3 y = Cross3(z, x);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWriter writer;
    // The unit factor is set afresh for each case, before the writer builds anything.
    unit_factor = 0.01;
    GeoTransform3 placement;
    placement.matrix = c.matrix;
    placement.translation = {1, 2, 3};
    // The first case keeps the writer's default transform.
    if (&c != &cases[0]) writer.SetTransform(placement);
    ComPtr<IOVGeoSurface3> surface = writer.BuildFaceSurface(*FaceOver(Select(plane::kCode, Plane(origin, x, z))));
    ASSERT_TRUE(surface);
    EXPECT_TRUE(writer.has_parameter_transform());
    for (const GeoVector2 uv : {GeoVector2{0, 0}, GeoVector2{3, 0}, GeoVector2{0, -4}, GeoVector2{2.5, 7}}) {
      // The source point at (u, v) is origin + u X + v Y. Its kernel point is compared with the
      // kernel surface evaluated at the face transform of (u, v), so the placement and the unit
      // factor are checked together.
      const GeoVector3 source = Add3(origin, Add3(Scale3(x, uv.x), Scale3(y, uv.y)));
      ExpectNear(PointAt(surface.get(), Xform2Apply(writer.face_transform(), uv)), writer.MapWriterPoint(source));
    }
  }
}

// The source u of a revolution is a fraction of its angular range (a full
// revolution runs u over [0, 2]); v runs along the generatrix from its first
// point.
struct RevolutionCase {
  const char* name;
  GeoVector3 p1, p2, a, w;
  double u1, u2;  // the trimmed range; u1 > u2 marks a full revolution
};

TEST_F(SurfaceTest, RevolutionsOfLinesBecomeCylindersAndCones) {
  const double pi = kPi;
  const RevolutionCase cases[] = {
      {"cylinder, full", {3, 0, 1}, {3, 0, 5}, {0, 0, 0}, {0, 0, 1}, 1, 0},
      {"cylinder, trimmed", {0, 2, 1}, Add3({0, 2, 1}, Scale3(Normalized3({1, 1, 1}), -4)), {1, 1, 0},
       Normalized3({1, 1, 1}), 0.5, 2.0},
      {"cylinder, trimmed across the seam", {3, 0, 0}, {3, 0, 2}, {0, 0, 0}, {0, 0, 1}, -pi / 2, pi / 2},
      {"cone, widening along the axis", {1, 0, 0}, {2, 0, 3}, {0, 0, -2}, {0, 0, 1}, 1, 0},
      {"cone, narrowing along the axis", {2, 0, 0}, {1, 0, 3}, {0, 0, 0}, {0, 0, 1}, 1, 0},
      {"cone, running against the axis", {1, 0, 0}, {1 + std::tan(pi / 6) * 2, 0, -2}, {0, 0, 0}, {0, 0, 1}, 1, 0},
      {"cone from its apex", {0, 0, 1}, {2, 0, 4}, {0, 0, 0}, {0, 0, 1}, 1, 0},
      {"cone, trimmed, narrowing", {2, 0, 0}, {1, 0, 3}, {0, 0, 0}, {0, 0, 1}, 0.25, 3.0},
      {"cone, trimmed across the seam", {1, 0, 0}, {2, 0, 3}, {0, 0, 0}, {0, 0, 1}, -1.0, 1.0},
  };
  for (const RevolutionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestWriter writer;
    // In this data a full revolution is marked by u1 > u2; a trimmed case wraps the revolution in
    // a rectangular trimmed surface over [u1, u2] by [0, 1].
    const bool full = c.u1 > c.u2;
    select_ref* revolution = Select(surface_of_revolution::kCode, Revolution(c.p1, c.p2, c.a, c.w));
    select_ref* basis = full ? revolution : Select(rectangular_trimmed_surface::kCode, Trimmed(revolution, c.u1, c.u2, 0, 1));
    ComPtr<IOVGeoSurface3> surface = writer.BuildFaceSurface(*FaceOver(basis));
    ASSERT_TRUE(surface);
    ASSERT_TRUE(writer.has_parameter_transform());
    // A full revolution runs source u over [0, 2], so each unit of u is pi radians. A trimmed one
    // maps u in [0, 1] onto [u1, u2]: for "cylinder, trimmed", u = 0.5 gives 0.5 + 0.5 * 1.5 =
    // 1.25 radians.
    const double first = full ? 0.0 : c.u1;
    const double sweep = full ? pi : c.u2 - c.u1;  // per unit of source u
    for (double u : {0.0, 0.25, 0.5, 1.0}) {
      for (double v : {0.0, 0.5, 1.0}) {
        // The expected point is the generatrix's point at fraction v, turned about the axis
        // through a along w by the angle the source u gives.
        const GeoVector3 onLine = Lerp3(c.p1, c.p2, v);
        const GeoVector3 expected = Rotate(onLine, c.a, Normalized3(c.w), first + u * sweep);
        ExpectNear(PointAt(surface.get(), Xform2Apply(writer.face_transform(), {u, v})), expected, 1e-9);
      }
    }
  }
}

TEST_F(SurfaceTest, TrimmedRangeAcrossTheSeamTurnsTheSeamToItsStart) {
  select_ref* revolution = Select(surface_of_revolution::kCode, Revolution({3, 0, 0}, {3, 0, 2}, {0, 0, 0}, {0, 0, 1}));
  ComPtr<IOVGeoSurface3> surface = writer_->BuildFaceSurface(
      *FaceOver(Select(rectangular_trimmed_surface::kCode, Trimmed(revolution, -kPi / 2, kPi / 2, 0, 1))));
  ASSERT_TRUE(surface);
  // The range [-pi/2, pi/2] starts at kernel parameter 0 with no shift in u, and that start is the
  // point at angle -pi/2 on radius 3.
  EXPECT_EQ(writer_->face_transform().translation.x, 0.0);
  ExpectNear(PointAt(surface.get(), {0, 0}), {0, -3, 0});
}

TEST_F(SurfaceTest, RevolutionsThatAreNoCylinderOrConeGetNoSurface) {
  // A flat ring: the line is perpendicular to the axis.
  EXPECT_FALSE(writer_->BuildFaceSurface(
      *FaceOver(Select(surface_of_revolution::kCode, Revolution({1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 1})))));
  // A line on the axis sweeps nothing.
  EXPECT_FALSE(writer_->BuildFaceSurface(
      *FaceOver(Select(surface_of_revolution::kCode, Revolution({0, 0, 0}, {0, 0, 2}, {0, 0, 0}, {0, 0, 1})))));
  // Failed builds leave no parameter transform set.
  EXPECT_FALSE(writer_->has_parameter_transform());
}

// A quarter of a unit-radius circle as a rational quadratic, from angle
// start, for a cylinder of height h along z: grid [around][along].
std::vector<std::vector<GeoVector3>> QuarterTurns(int quarters, double start, double h) {
  // Each quarter adds two poles: the even ones lie on the unit circle and the odd ones at radius
  // sqrt 2, 45 degrees between. Quarters = 1 from angle 0 gives (1, 0), (1, 1) and (0, 1), each as
  // a bottom and a top pole h apart.
  std::vector<std::vector<GeoVector3>> grid;
  for (int k = 0; k <= 2 * quarters; ++k) {
    const double angle = start + k * kPi / 4;
    const double r = k % 2 == 1 ? std::sqrt(2.0) : 1.0;
    const GeoVector3 p{r * std::cos(angle), r * std::sin(angle), 0};
    grid.push_back({p, Add3(p, {0, 0, h})});
  }
  return grid;
}
std::vector<std::vector<double>> QuarterWeights(int quarters) {
  std::vector<std::vector<double>> weights;
  for (int k = 0; k <= 2 * quarters; ++k) {
    // The middle weight sqrt(0.5) is cos 45 degrees, which makes each quadratic span an exact
    // circular quarter.
    const double w = k % 2 == 1 ? std::sqrt(0.5) : 1.0;
    weights.push_back({w, w});
  }
  return weights;
}
std::vector<std::vector<GeoVector3>> Transposed(const std::vector<std::vector<GeoVector3>>& grid) {
  // Swapping the indices makes the circle run along the second parameter.
  std::vector<std::vector<GeoVector3>> result(grid[0].size());
  for (const auto& row : grid) {
    for (std::size_t j = 0; j < row.size(); ++j) result[j].push_back(row[j]);
  }
  return result;
}

// The alternative form of a face: a cylinder recognised in a B-spline patch.
select_ref* CylinderAlternative(nurbs_surface* source, double h) {
  // The analytic form is the unit cylinder of height h about z, and the original keeps the
  // B-spline patch it was recognised in.
  surface_alternatives* alternatives = new_surface_alternatives();
  alternatives->analytic = Select(surface_of_revolution::kCode, Revolution({1, 0, 0}, {1, 0, h}, {0, 0, 0}, {0, 0, 1}));
  alternatives->original = Select(nurbs_surface::kCode, source);
  return Select(surface_alternatives::kCode, alternatives);
}

TEST_F(SurfaceTest, AlternativeFormsTakeTheirParametersFromTheSourcePatch) {
  const double h = 2.0;
  struct Case {
    const char* name;
    double start;      // angle of the first pole
    bool aroundInU;    // the source u runs around the axis
  };
  for (const Case& c : {Case{"u around", 0.0, true}, Case{"v around", 0.0, false},
                        Case{"across the seam", 7 * kPi / 4, true}}) {
    SCOPED_TRACE(c.name);
    TestWriter writer;
    const auto grid = QuarterTurns(1, c.start, h);
    const auto weights = QuarterWeights(1);
    // The patch is quadratic around the axis, with knots 0 and 1 each of multiplicity 3, and
    // linear along it; for "v around", the weights are given already transposed.
    nurbs_surface* source =
        c.aroundInU ? Nurbs(2, 1, grid, weights, {0, 1}, {3, 3}, {0, 1}, {2, 2})
                    : Nurbs(1, 2, Transposed(grid), {{1, std::sqrt(0.5), 1}, {1, std::sqrt(0.5), 1}}, {0, 1}, {2, 2},
                            {0, 1}, {3, 3});
    ComPtr<IOVGeoSurface3> surface = writer.BuildFaceSurface(*FaceOver(CylinderAlternative(source, h)));
    ASSERT_TRUE(surface);
    // One quarter needs one parameter piece, so no split parameter is set.
    EXPECT_EQ(writer.split_count(), 1);
    EXPECT_FALSE(writer.split_parameter());
    ComPtr<DMSurfaceEval> eval;
    ASSERT_EQ(surface->QueryInterface(IidOf<DMSurfaceEval>(), eval.PutVoid()), S_OK);
    // swapped starts as the opposite of the expected answer, so the check below shows that the
    // call sets it.
    bool swapped = !c.aroundInU;
    std::int32_t split = 0;
    GeoTransform2 transforms[2];
    writer.MatchAnalyticParameters(*Select(nurbs_surface::kCode, source), {0, 0, 1}, eval.get(), swapped, split,
                                   transforms);
    EXPECT_EQ(swapped, c.aroundInU);
    EXPECT_EQ(split, 1);
    // At the ends and in the middle of a rational quarter the angle is exact.
    for (double around : {0.0, 0.5, 1.0}) {
      for (double along : {0.0, 1.0}) {
        const GeoVector2 uv = c.aroundInU ? GeoVector2{around, along} : GeoVector2{along, around};
        const double angle = c.start + around * kPi / 2;
        ExpectNear(PointAt(surface.get(), Xform2Apply(writer.face_transform(), uv)),
                   {std::cos(angle), std::sin(angle), along * h}, 1e-9);
      }
    }
  }
}

TEST_F(SurfaceTest, TwoHalfTurnsGiveTwoTransformsSplitAtOne) {
  const double h = 1.5;
  // There are five poles in u, and knots 0, 1, 2 of multiplicities 3, 2, 3 make two quadratic
  // quarter spans joined at u = 1.
  nurbs_surface* source = Nurbs(2, 1, QuarterTurns(2, 0.0, h), QuarterWeights(2), {0, 1, 2}, {3, 2, 3}, {0, 1}, {2, 2});
  ComPtr<IOVGeoSurface3> surface = writer_->BuildFaceSurface(*FaceOver(CylinderAlternative(source, h)));
  ASSERT_TRUE(surface);
  EXPECT_EQ(writer_->split_count(), 2);
  EXPECT_TRUE(writer_->split_parameter());
  for (double u : {0.0, 0.5, 1.0, 1.5, 2.0}) {
    // Below 1 the lower transform applies, and from 1 upward the upper one.
    const GeoTransform2& t = u < 1.0 ? writer_->lower_split_transform() : writer_->upper_split_transform();
    const double angle = u * kPi / 2;
    ExpectNear(PointAt(surface.get(), Xform2Apply(t, {u, 1.0})), {std::cos(angle), std::sin(angle), h}, 1e-9);
  }
}

TEST_F(SurfaceTest, AlternativesWithoutAnAnalyticFormUseTheirSource) {
  nurbs_surface* source = Nurbs(2, 1, QuarterTurns(1, 0.0, 1.0), QuarterWeights(1), {0, 1}, {3, 3}, {0, 1}, {2, 2});
  select_ref* basis = CylinderAlternative(source, 1.0);
  // Dropping the analytic form leaves only the original patch to build from.
  static_cast<surface_alternatives*>(basis->target)->analytic = nullptr;
  writer_->set_no_3d_boundary(true);
  ComPtr<IOVGeoSurface3> surface = writer_->BuildFaceSurface(*FaceOver(basis));
  ASSERT_TRUE(surface);
  // The source's own B-spline: its corner at (1, 1) is the quarter's end.
  ExpectNear(PointAt(surface.get(), {1, 1}), {0, 1, 1});
  EXPECT_TRUE(writer_->split_parameter());  // no usable 3D boundary
  EXPECT_FALSE(writer_->has_parameter_transform());
}

TEST_F(SurfaceTest, OtherBasesBecomeNurbsSurfaces) {
  nurbs_surface* s = Nurbs(1, 1, {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 1}}}, {{1, 1}, {1, 1}}, {0, 1}, {2, 2},
                           {0, 1}, {2, 2});
  // A plain B-spline basis is built as it stands: source parameters are kernel parameters, and no
  // transform is set.
  ComPtr<IOVGeoSurface3> surface = writer_->BuildFaceSurface(*FaceOver(Select(nurbs_surface::kCode, s)));
  ASSERT_TRUE(surface);
  ExpectNear(PointAt(surface.get(), {1, 1}), {1, 1, 1});
  EXPECT_FALSE(writer_->has_parameter_transform());
  // Without a basis there is nothing to build.
  EXPECT_FALSE(writer_->BuildFaceSurface(*FaceOver(nullptr)));
}

}  // namespace
}  // namespace ov::kernelwriter_test
