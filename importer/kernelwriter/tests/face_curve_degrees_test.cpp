// A face's 2D curves weighed against the kernel's degree before its loops are
// built: a face with one above 29 is left out whole, the body going on
// without it.
#include <algorithm>
#include <string>
#include <vector>

#include "caught_messages.h"
#include "degree_bound.h"
#include "toolkit/face_boundaries.h"
#include "writer_topology_fixture.h"

namespace ov::writer_test {
namespace {

using FaceCurveDegreesTest = WriterTopologyTest;

// A straight 2D piece from a to b as a Bezier curve of the given degree.
select_ref* Bezier2(const Xyz& a, const Xyz& b, int degree) {
  std::vector<Xyz> points;
  for (int i = 0; i <= degree; ++i) {
    const double t = static_cast<double>(i) / degree;
    points.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), 0.0});
  }
  return geometry_test::SelectOf(geometry_test::MakeCurve<bezier_curve>(degree, points));
}

pcurve* PCurveOf(select_ref* curve_2d) {
  definitional_representation* d = new_definitional_representation();
  d->item_count = 1;
  d->items = geometry_test::PoolArray<select_ref*>(1);
  d->items[0] = curve_2d;
  pcurve* p = new_pcurve();
  p->reference_to_curve = d;
  return p;
}

// A surface curve: the 3D line from a to b on z = 0, its pcurve's curve `curve_2d`.
select_ref* OnSurface(select_ref* curve_2d, const Xyz& a, const Xyz& b) {
  surface_curve* s = new_surface_curve();
  s->curve_3d = WriterTopologyTest::Line3(a, b);
  s->associated_count = 1;
  s->associated_geometry = geometry_test::PoolArray<select_ref*>(1);
  s->associated_geometry[0] = geometry_test::SelectOf(PCurveOf(curve_2d));
  return geometry_test::SelectOf(s);
}

// A surface curve's 2D curve select, its first pcurve's first item.
select_ref* PCurveCurve(select_ref* on_surface) {
  return static_cast<pcurve*>(static_cast<surface_curve*>(on_surface->target)->associated_geometry[0]->target)
      ->reference_to_curve->items[0];
}

template <class Holder>
void SetSegments(Holder* h, const std::vector<select_ref*>& curves) {
  const composite_curve* c = WriterTopologyTest::Composite(curves);
  h->segment_count = c->segment_count;
  h->segments = c->segments;
}

boundary_curve* Boundary(const std::vector<select_ref*>& curves, bool outer) {
  boundary_curve* b = new_boundary_curve();
  if (!outer) {
    SetSegments(b, curves);
    return b;
  }
  b->kind = outer_boundary_curve::kCode;
  b->outer = new_outer_boundary_curve();
  SetSegments(b->outer, curves);
  return b;
}

void SetBoundaries(curve_bounded_surface* face, const std::vector<boundary_curve*>& boundaries) {
  face->boundary_count = static_cast<int>(boundaries.size());
  face->boundaries = geometry_test::PoolArray<boundary_curve*>(boundaries.size());
  std::copy(boundaries.begin(), boundaries.end(), face->boundaries);
}

// The square's sides (from corner lo to hi, counter-clockwise) as surface
// curves; side `odd` of degree `degree`, the others straight of degree 1.
std::vector<select_ref*> SquareSides(double lo, double hi, int odd, int degree) {
  const Xyz c[5] = {{lo, lo, 0}, {hi, lo, 0}, {hi, hi, 0}, {lo, hi, 0}, {lo, lo, 0}};
  std::vector<select_ref*> sides;
  for (int i = 0; i < 4; ++i) sides.push_back(OnSurface(Bezier2(c[i], c[i + 1], i == odd ? degree : 1), c[i], c[i + 1]));
  return sides;
}

// At the kernel's degree a face's 2D curve is taken; one above it leaves
// the face out, named with its curve in one left-out line and counted
// among what the conversion left out. (Which curves count is the chains'
// walk's: toolkit/face_boundary_degrees_test.cpp.)
TEST_F(FaceCurveDegreesTest, FacesAreTakenUpToTheKernelsDegreeAndLeftOutAbove) {
  struct Case {
    int degree;
    bool taken;
  };
  for (const Case c : {Case{29, true}, Case{30, false}, Case{31, false}}) {
    SCOPED_TRACE(c.degree);
    curve_bounded_surface* face = PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 5);
    std::vector<select_ref*> hole = SquareSides(1, 2, 3, c.degree);
    static_cast<bezier_curve*>(PCurveCurve(hole[3])->target)->head.source_number = 53;
    SetBoundaries(face, {Boundary(SquareSides(0, 3, -1, 1), true), Boundary(hole, false)});
    catia::clear_writer_left_out();
    CaughtMessages messages;
    EXPECT_EQ(KernelTakesFaceCurves(*face), c.taken);
    const std::string line = "face #5, its 2D curve #53 of degree " + std::to_string(c.degree) +
                             " (the kernel takes up to 29) could not be converted: left out";
    EXPECT_EQ(messages.Text().find(line) != std::string::npos, !c.taken) << messages.Text();
    EXPECT_EQ(messages.Text().find("could not be converted") != std::string::npos, !c.taken) << messages.Text();
    EXPECT_EQ(catia::writer_left_out(), c.taken ? 0 : 1);
  }
}

// Its loops written as the walker writes them: each 2D chain with its 3D one.
void WriteBoundedFace(COleDMWriter& writer, curve_bounded_surface* face) {
  writer.BeginFace(face, false);
  const int inner = inner_boundary_count(face);
  for (int i = -1; i < inner; ++i) {
    writer.BeginLoop();
    composite_curve* curves_2d = i < 0 ? outer_boundary_pcurves(face) : inner_boundary_pcurves(face, i);
    composite_curve* curves_3d = i < 0 ? outer_boundary_curves(face) : inner_boundary_curves(face, i);
    writer.AddLoopCurves(curves_2d, curves_3d, i < 0);
    writer.EndLoopCurves();
    writer.EndLoop();
  }
  writer.EndFace();
}

// A plate with a hole one of whose sides has a 2D curve of degree 31: the
// face is left out before its outer loop is begun (the hole's curve would
// fail the loop half built), named in the messages with its curve; the body
// goes on with the face after it, whole.
TEST_F(FaceCurveDegreesTest, FaceWithA2DCurveAboveTheKernelsDegreeIsLeftOutBeforeItsLoops) {
  SolidList owner;
  COleDMWriter writer(&owner, false);
  CaughtMessages messages;
  writer.BeginPart();
  writer.BeginBody();
  curve_bounded_surface* holed = PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7);
  std::vector<select_ref*> hole = SquareSides(1, 2, 0, 31);
  static_cast<bezier_curve*>(PCurveCurve(hole[0])->target)->head.source_number = 71;
  SetBoundaries(holed, {Boundary(SquareSides(0, 3, -1, 1), true), Boundary(hole, false)});
  WriteBoundedFace(writer, holed);
  curve_bounded_surface* plain = PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 8);
  SetBoundaries(plain, {Boundary(SquareSides(0, 3, -1, 1), true)});
  WriteBoundedFace(writer, plain);
  writer.EndBody();

  ASSERT_EQ(owner.solids.size(), 1u);
  const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
  EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  EXPECT_EQ(report.faces, 1u);
  EXPECT_EQ(report.loops, 1u);
  EXPECT_EQ(report.coedges, 4u);
  const auto faces = Faces(owner.solids[0].get());
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(LabelsOf(faces[0].get()), std::vector<LONG>{8});
  const std::string text = messages.Text();
  EXPECT_NE(text.find("face #7, its 2D curve #71 of degree 31 (the kernel takes up to 29) could not be converted: left out"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace ov::writer_test
