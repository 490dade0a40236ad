// Faces, loops and edges written through the kernel writer's part facet:
// the kernel sheets they give, their labels, 2D curves, fill-ins and edge
// curves.
#include <algorithm>

#include "kernel/appearance_interfaces.h"
#include "kernel/geo_constants.h"
#include "toolkit/face_boundaries.h"
#include "writer/writer_data.h"
#include "writer_topology_fixture.h"

namespace ov::writer_test {
namespace {

using FaceWritingTest = WriterTopologyTest;

// The unit square on z = 0, counter-clockwise, its 2D curves numbered 11 to
// 14 and its 3D curves 21 to 24.
std::vector<Segment> Square() {
  // Corners of the unit square in counter-clockwise order; the fourth side closes back to the
  // first corner through the index (i + 1) % 4.
  const Xyz p[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<Segment> loop;
  for (int i = 0; i < 4; ++i) {
    const Xyz& a = p[i];
    const Xyz& b = p[(i + 1) % 4];
    // Side i gets 2D number 11 + i and 3D number 21 + i, so the last side, from (0, 1) back to (0,
    // 0), carries 14 and 24; coedges take their labels from the 2D numbers and edges from the 3D
    // ones.
    loop.push_back({WriterTopologyTest::Line2(a[0], a[1], b[0], b[1], 11 + i),
                    WriterTopologyTest::Line3(a, b, 21 + i)});
  }
  return loop;
}

// Takes its argument by value and sorts that copy, so the checks below do not depend on the order
// in which the loop's coedges are walked.
std::vector<LONG> Sorted(std::vector<LONG> values) {
  std::sort(values.begin(), values.end());
  return values;
}

// One planar face labelled 7 with the square as its only loop should give a sheet that passes the
// solid's own Check.
TEST_F(FaceWritingTest, PlanarSquareGivesALabelledSheetTheSolidCheckAccepts) {
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  WriteFace(writer, PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 7), Square());
  writer.EndBody();

  ASSERT_EQ(owner.solids.size(), 1u);
  IOVSolid* solid = owner.solids[0].get();
  EXPECT_EQ(solid->Check(), S_OK);
  const testing::SolidReport report = testing::InspectSolid(solid);
  EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  EXPECT_EQ(report.faces, 1u);
  EXPECT_EQ(report.coedges, 4u);
  // Four vertices, not eight: each corner is shared by the two sides that meet there.
  EXPECT_EQ(report.vertices, 4u);

  const auto faces = Faces(solid);
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(LabelsOf(faces[0].get()), std::vector<LONG>{7});
  std::vector<LONG> coedge_labels, edge_labels;
  // Collects every coedge label and the label of each coedge's edge, then compares them as sorted
  // sets against 11 to 14 and 21 to 24.
  for (const auto& coedge : Coedges(Loops(faces[0].get())[0].get())) {
    for (LONG l : LabelsOf(coedge.get())) coedge_labels.push_back(l);
    for (LONG l : LabelsOf(EdgeOf(coedge.get()).get())) edge_labels.push_back(l);
  }
  EXPECT_EQ(Sorted(coedge_labels), (std::vector<LONG>{11, 12, 13, 14}));
  EXPECT_EQ(Sorted(edge_labels), (std::vector<LONG>{21, 22, 23, 24}));
}

// The half cylinder of radius 1 around z between heights 0 and 1, its 2D
// curves running u over [0, 1] for the half turn as the neutral model gives them.
std::vector<Segment> HalfCylinder() {
  // Bottom arc, right-hand vertical line, top arc, left-hand vertical line; the two lines run at
  // the arc ends (-1, 0) and (1, 0).
  return {{WriterTopologyTest::Line2(0, 0, 1, 0), WriterTopologyTest::Arc3({0, 0, 0}, 1, {1, 0, 0}, {-1, 0, 0})},
          {WriterTopologyTest::Line2(1, 0, 1, 1), WriterTopologyTest::Line3({-1, 0, 0}, {-1, 0, 1})},
          // The top arc's edge runs against the loop.
          {WriterTopologyTest::Line2(1, 1, 0, 1), WriterTopologyTest::Arc3({0, 0, 1}, 1, {1, 0, 1}, {-1, 0, 1})},
          {WriterTopologyTest::Line2(0, 1, 0, 0), WriterTopologyTest::Line3({1, 0, 1}, {1, 0, 0})}};
}

TEST_F(FaceWritingTest, CylinderFaceRunsInTheSurfacesAngleAndHeight) {
  struct Case {
    int convert_3d_curves;
    const IID* arc_kind;
    const IID* line_kind;
  } cases[] = {{0, &IID_DMCircle3Data, &IID_DMLine3Data},
               {1, &IID_DMBSplineCurve3Data, &IID_DMBSplineCurve3Data}};
  // Each case sets the 3D curve option. With 0 the arcs stay circles and the lines stay lines.
  // With 1 both kinds of edge come out as B-spline curves.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convert_3d_curves);
    SetOption(kConvert3DCurves, c.convert_3d_curves);
    // Reorientation is turned off so the face keeps the orientation it was written with while its
    // ranges are checked.
    SetOption(kUseOLEDMReorientate, 0);
    SolidList owner;
    COleDMWriter writer(&owner, false);
    writer.BeginPart();
    writer.BeginBody();
    WriteFace(writer, RevolutionFace({1, 0, 0}, {1, 0, 1}), HalfCylinder());
    writer.EndBody();

    ASSERT_EQ(owner.solids.size(), 1u);
    EXPECT_EQ(owner.solids[0]->Check(), S_OK);
    const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
    EXPECT_EQ(report.coedges, 4u);

    const auto face = Faces(owner.solids[0].get())[0];
    EXPECT_TRUE(As<DMCylinderData>(face.get()));
    // The neutral u range [0, 1] must come out on the kernel cylinder as an angle range [0, pi],
    // and v must reach the height 1.
    double min[2] = {}, max[2] = {};
    ASSERT_EQ(As<DMSurfaceEval>(face.get())->GetParamRange(min, max), S_OK);
    EXPECT_NEAR(min[0], 0.0, 1e-9);
    EXPECT_NEAR(max[0], kPi, 1e-9);
    EXPECT_NEAR(max[1], 1.0, 1e-9);
    int arcs = 0;
    for (const auto& coedge : Coedges(Loops(face.get())[0].get())) {
      // Every pcurve end must stay inside the angle range, to within 1e-9 at either side.
      for (const GeoVector2& end : PCurveEnds(coedge.get())) {
        EXPECT_GE(end.x, -1e-9);
        EXPECT_LE(end.x, kPi + 1e-9);
      }
      const ComPtr<IUnknown> edge = EdgeOf(coedge.get());
      GUID kind{};
      ASSERT_EQ(As<DMCurve3Eval>(edge.get())->GetTypeIID(&kind), S_OK);
      // An arc runs at constant height, so both pcurve ends share y; the vertical lines change y.
      // The half cylinder must therefore give exactly two arcs.
      const bool is_arc = PCurveEnds(coedge.get())[0].y == PCurveEnds(coedge.get())[1].y;
      arcs += is_arc;
      EXPECT_EQ(kind, is_arc ? *c.arc_kind : *c.line_kind);
    }
    EXPECT_EQ(arcs, 2);
  }
}

TEST_F(FaceWritingTest, CreateSurfaceGivesOneUnlabelledFaceAroundItsBox) {
  // The points and knots filled in below make a patch with corners (0, 0), (2, 0), (0, 3) and (2,
  // 3) on z = 0, with clamped knots {0, 0, 1, 1} in both directions.
  surface_data* data = new_surface_data(2, 2, 1, 1, 0);
  const double points[] = {0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 3, 0};
  std::copy(std::begin(points), std::end(points), data->points);
  const double knots[] = {0, 0, 1, 1};
  std::copy(std::begin(knots), std::end(knots), data->u_knots);
  std::copy(std::begin(knots), std::end(knots), data->v_knots);
  // With both parameter ends at 1, the face's box in (u, v) is the unit square.
  data->u_max = data->v_max = 1.0;

  SetOption(kUseOLEDMReorientate, 0);  // which turns a lone face over
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  EXPECT_TRUE(writer.CreateSurface(data));
  writer.EndBody();
  free_surface_data(data);

  ASSERT_EQ(owner.solids.size(), 1u);
  EXPECT_EQ(owner.solids[0]->Check(), S_OK);
  const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
  EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  const auto face = Faces(owner.solids[0].get())[0];
  // A face made by CreateSurface has no source number, so the face and each of its coedges carry
  // no label.
  EXPECT_TRUE(LabelsOf(face.get()).empty());
  const auto coedges = Coedges(Loops(face.get())[0].get());
  ASSERT_EQ(coedges.size(), 4u);
  // Around the box, counter-clockwise in (u, v), whichever side the ring starts at.
  double turning = 0.0;
  for (const auto& coedge : coedges) {
    EXPECT_TRUE(LabelsOf(coedge.get()).empty());
    const auto ends = PCurveEnds(coedge.get());
    // Sums (x1 - x0) * (y1 + y0) / 2 over the ring, which is minus its signed area. For the
    // counter-clockwise unit box, only the top side contributes: dx = -1 and y sum 2 give -1. A
    // clockwise ring would give +1.
    turning += (ends[1].x - ends[0].x) * (ends[1].y + ends[0].y) / 2.0;
  }
  EXPECT_NEAR(turning, -1.0, 1e-12);
}

TEST_F(FaceWritingTest, WideGapGetsABlueFillInAndANarrowOneIsJoined) {
  struct Case {
    double gap;
    std::size_t coedges;
  } cases[] = {{0.2, 5}, {1e-3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    // The left side starts c.gap below where the top side ends; no 3D curves.
    const std::vector<Segment> loop = {{Line2(0, 0, 1, 0)},
                                       {Line2(1, 0, 1, 1)},
                                       {Line2(1, 1, 0, 1)},
                                       {Line2(0, 1 - c.gap, 0, 0)}};
    SolidList owner;
    COleDMWriter writer(&owner, false);
    writer.BeginPart();
    writer.BeginBody();
    WriteFace(writer, PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), loop);
    writer.EndBody();

    const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
    EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
    const auto coedges = Coedges(Loops(Faces(owner.solids[0].get())[0].get())[0].get());
    ASSERT_EQ(coedges.size(), c.coedges);
    int fill_ins = 0;
    for (const auto& coedge : coedges) {
      // Edges without 3D curve: no curve, an empty range, no label.
      ComPtr<DMCurve3Eval> curve;
      // A missing 3D curve is not an error: GetGeometry still returns S_OK, but hands back a null
      // curve.
      EXPECT_EQ(As<IOVEdge>(EdgeOf(coedge.get()).get())->GetGeometry(curve.Put()), S_OK);
      EXPECT_FALSE(curve);
      EXPECT_TRUE(LabelsOf(EdgeOf(coedge.get()).get()).empty());
      ComPtr<IEnumUnknown> materials;
      ASSERT_EQ(As<IOVAttributeHolder>(coedge.get())->EnumAttributes(IID_IOVMaterialAspectDefinition,
                                                                      materials.Put()),
                S_OK);
      // Each material attribute on a coedge marks it as a fill-in, and its emissive colour must be
      // pure blue (0, 0, 1).
      for (const auto& material : Drain(materials.get())) {
        ++fill_ins;
        VARIANT colour;
        VariantInit(&colour);
        ASSERT_EQ(As<IOVMaterialAspectDefinition>(material.get())->get_emissiveColor(&colour), S_OK);
        ASSERT_EQ(colour.vt, VT_ARRAY | VT_R8);
        const auto* rgb = static_cast<const double*>(colour.parray->pvData);
        EXPECT_EQ(rgb[0], 0.0);
        EXPECT_EQ(rgb[1], 0.0);
        EXPECT_EQ(rgb[2], 1.0);
        VariantClear(&colour);
      }
    }
    // Only the wide-gap case may have a fill-in, and then exactly one.
    EXPECT_EQ(fill_ins, c.coedges == 5 ? 1 : 0);
    // Every 2D curve ends where the next one starts: filled or joined.
    for (std::size_t i = 0; i < coedges.size(); ++i) {
      // Compares the end of coedge i with the start of the next one, wrapping from the last coedge
      // to the first.
      const GeoVector2 end = PCurveEnds(coedges[i].get())[1];
      const GeoVector2 next = PCurveEnds(coedges[(i + 1) % coedges.size()].get())[0];
      EXPECT_NEAR(end.x, next.x, 1e-12) << i;
      EXPECT_NEAR(end.y, next.y, 1e-12) << i;
    }
  }
}

// A loop with no area gets no joining, even for a gap as small as 1e-9, unlike the 1e-3 gap joined
// above. Up, fill-in, down makes three coedges.
TEST_F(FaceWritingTest, LoopWithoutWidthFillsEveryJunctionThatDoesNotMeetExactly) {
  SetOption(kUseOLEDMReorientate, 0);
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  // Up and down the line u = 0; the way down starts 1e-9 above the way up's end.
  WriteFace(writer, PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), {{Line2(0, 0, 0, 1)}, {Line2(0, 1 + 1e-9, 0, 0)}});
  writer.EndBody();
  const auto coedges = Coedges(Loops(Faces(owner.solids[0].get())[0].get())[0].get());
  EXPECT_EQ(coedges.size(), 3u);  // one fill-in; the exact closing junction gets none
}

// The second EndLoop must leave the loop built by the first one unchanged, with the same four
// coedges and four vertices.
TEST_F(FaceWritingTest, LoopEndedTwiceIsLeftAsTheFirstEndMadeIt) {
  SetOption(kUseOLEDMReorientate, 0);
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  writer.BeginFace(PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), false);
  writer.BeginLoop();
  std::vector<select_ref*> curves_2d;
  for (const Segment& s : Square()) curves_2d.push_back(s.curve_2d);
  // With no 3D composite, the edges are placed from the 2D curves alone.
  writer.AddLoopCurves(Composite(curves_2d), nullptr, true);  // edges placed from the 2D curves
  writer.EndLoop();
  writer.EndLoop();
  writer.EndFace();
  writer.EndBody();
  const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
  EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  EXPECT_EQ(report.coedges, 4u);
  EXPECT_EQ(report.vertices, 4u);
}

// Two faces that cannot be made are each dropped while the body goes on. A revolution face with no
// kernel surface is one. CreateSurface data that does not hold together is the other. Only the
// square face should remain.
TEST_F(FaceWritingTest, FaceWithoutKernelSurfaceIsLeftOutAndTheBodyGoesOn) {
  SolidList owner;
  COleDMWriter writer(&owner, false);
  writer.BeginPart();
  writer.BeginBody();
  // A flat ring: the line swept round the z axis is perpendicular to it.
  WriteFace(writer, RevolutionFace({1, 0, 0}, {2, 0, 0}), {{Line2(0, 0, 1, 0)}, {Line2(1, 0, 1, 1)},
                                                         {Line2(1, 1, 0, 1)}, {Line2(0, 1, 0, 0)}});
  surface_data* data = new_surface_data(2, 2, 1, 1, 0);
  data->u_point_count = 0;  // data that does not hold together
  EXPECT_FALSE(writer.CreateSurface(data));
  // The count is put back before freeing, so free_surface_data sees the count the data was
  // allocated with.
  data->u_point_count = 2;
  free_surface_data(data);
  WriteFace(writer, PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), Square());
  writer.EndBody();
  ASSERT_EQ(owner.solids.size(), 1u);
  const testing::SolidReport report = testing::InspectSolid(owner.solids[0].get());
  EXPECT_TRUE(testing::IsSoundShell(report)) << report.Describe();
  EXPECT_EQ(report.faces, 1u);
  EXPECT_EQ(report.coedges, 4u);
}

// An outer loop leaves AddLoopCurves with a negative area and a hole with a
// positive one; a loop is turned only when every segment of what would turn
// has a curve.
TEST_F(FaceWritingTest, LoopsAreTurnedToTheirSideUnlessASegmentLacksItsCurve) {
  // positive_area is the loop's area sign before AddLoopCurves, and area_positive_after is its
  // sign afterwards. segment_without_3d takes away the third segment's 3D curve.
  struct Case {
    const char* what;
    bool positive_area, outer, segment_without_3d;
    bool area_positive_after;
  } const cases[] = {
      {"outer loop of positive area: turned", true, true, false, false},
      {"outer loop of negative area: kept", false, true, false, false},
      {"hole of negative area: turned", false, false, false, true},
      {"hole of positive area: kept", true, false, false, true},
      {"outer loop of positive area with a 3D segment missing: kept", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The area is measured on B-spline curves: the sides as degree-1 NURBS.
    const Xyz corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<select_ref*> curves_2d, curves_3d;
    for (int i = 0; i < 4; ++i) {
      curves_2d.push_back(geometry_test::SelectOf(
          geometry_test::MakeNurbs(1, {corners[i], corners[(i + 1) % 4]}, {1, 1}, {0, 1}, {2, 2})));
      curves_3d.push_back(Line3(corners[i], corners[(i + 1) % 4]));
    }
    composite_curve* boundary_2d = Composite(curves_2d);
    composite_curve* boundary_3d = Composite(curves_3d);
    // The 2D and 3D composites are reversed together so that each 3D segment stays paired with its
    // 2D segment.
    if ((composite_curve_area(boundary_2d) > 0.0) != c.positive_area) {
      reverse_composite_curve(boundary_2d);
      reverse_composite_curve(boundary_3d);
    }
    if (c.segment_without_3d) boundary_3d->segments[2]->parent_curve = nullptr;
    // Checks the test's own setup: the 2D loop has the wanted area sign before the writer sees it.
    ASSERT_EQ(composite_curve_area(boundary_2d) > 0.0, c.positive_area);
    COleDMWriter writer(nullptr, true);
    writer.BeginPart();
    writer.BeginBody();
    writer.BeginFace(PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), false);
    writer.BeginLoop();
    writer.AddLoopCurves(boundary_2d, boundary_3d, c.outer);
    // AddLoopCurves turns the caller's composite in place, so its area sign is read straight after
    // the call.
    EXPECT_EQ(composite_curve_area(boundary_2d) > 0.0, c.area_positive_after);
    writer.EndLoop();
    writer.EndFace();
    writer.BeginPart();
  }
}

// BeginFace without a preceding BeginBody must throw ComError.
TEST_F(FaceWritingTest, FaceWithoutBodyIsRefused) {
  COleDMWriter writer(nullptr, true);
  writer.BeginPart();
  EXPECT_THROW(writer.BeginFace(PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), false), ComError);
}

TEST_F(FaceWritingTest, TwoDCurveWithoutBSplineFormFailsTheFace) {
  COleDMWriter writer(nullptr, true);
  writer.BeginPart();
  writer.BeginBody();
  writer.BeginFace(PlaneFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1}), false);
  writer.BeginLoop();
  // A select with no target offers no B-spline form, so AddLoopCurves must throw ComError on it.
  select_ref* nothing = geometry_test::MakeSelect(0, nullptr);
  EXPECT_THROW(writer.AddLoopCurves(Composite({nothing}), nullptr, true), ComError);
}

}  // namespace
}  // namespace ov::writer_test
