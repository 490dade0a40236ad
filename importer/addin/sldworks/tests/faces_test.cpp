// Faces and free surfaces written straight into the host body.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>

#include "kernelwriter/kernel_calls.h"
#include "sldworks_fixture.h"
#include "toolkit/curve_records.h"
#include "toolkit/nurbs_conversion.h"
#include "toolkit/pool_arrays.h"
#include "toolkit/surface_records.h"
#include "writer/writer_data.h"

namespace ov::sldworks_test {
namespace {

using Uv = std::pair<double, double>;

// Wraps a record in a select_ref tagged with its entity code, so the writer can pick the record's
// kind from the code before reading the target.
select_ref* MakeSelect(entity_code code, void* target) {
  select_ref* select = new_select_ref();
  select->code = code;
  select->target = target;
  return select;
}

// The dimension is 3 for the patch's control points and 2 for the parameter-space points of a
// loop, where z stays 0.
cartesian_point* MakePoint(double x, double y, double z, int dimension) {
  cartesian_point* point = new_cartesian_point();
  point->dimension = dimension;
  point->x = x;
  point->y = y;
  point->z = z;
  return point;
}

// A bilinear patch over (0, 0, 0) to (1, 1, 0) seen through the parameter box
// u 0.2 to 0.8, v 0.1 to 0.9.
select_ref* MakeBasisSurface() {
  // Control point [i][j] sits at (i, j, 0), so the four corners of the unit square make a degree-1
  // patch with two poles each way.
  bezier_surface* patch = new_bezier_surface();
  patch->u_degree = patch->v_degree = 1;
  patch->u_count = patch->v_count = 2;
  patch->control_points = pool_array<cartesian_point**>(2);
  for (int i = 0; i < 2; ++i) {
    patch->control_points[i] = pool_array<cartesian_point*>(2);
    for (int j = 0; j < 2; ++j) patch->control_points[i][j] = MakePoint(i, j, 0.0, 3);
  }
  // These bounds are what the writer reports as the face box, u 0.2 and v 0.9 in
  // FaceSurfaceIsRational, and what a face that fails to trim is kept over: {0.2, 0.8, 0.1, 0.9}
  // in RefusedTrimming.
  rectangular_trimmed_surface* trimmed = new_rectangular_trimmed_surface();
  trimmed->basis_surface = MakeSelect(bezier_surface::kCode, patch);
  trimmed->u1 = 0.2;
  trimmed->u2 = 0.8;
  trimmed->v1 = 0.1;
  trimmed->v2 = 0.9;
  return MakeSelect(rectangular_trimmed_surface::kCode, trimmed);
}

curve_bounded_surface* MakeFace(const char* label) {
  curve_bounded_surface* face = new_curve_bounded_surface();
  // The copy is bounded by the size of the label buffer, so a long label is cut short. The label
  // is the "#F1" that appears in the error reports.
  std::snprintf(face->head.label, sizeof face->head.label, "%s", label);
  face->basis_surface = MakeBasisSurface();
  return face;
}

// A chain of one parameter-space curve of degree 1 through the points, as the
// reader makes them.
composite_curve* MakeChain(const std::vector<Uv>& points) {
  polyline* path = new_polyline();
  path->point_count = static_cast<int>(points.size());
  path->points = pool_array<cartesian_point*>(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) path->points[k] = MakePoint(points[k].first, points[k].second, 0.0, 2);
  quasi_uniform_curve* curve = new_quasi_uniform_curve();
  // A non-zero result fails the running test, but the chain is still built and returned.
  EXPECT_EQ(polyline_to_bspline(path, curve), 0);
  composite_curve* chain = new_composite_curve();
  chain->segment_count = 1;
  chain->segments = pool_array<composite_curve_segment*>(1);
  chain->segments[0] = new_composite_curve_segment();
  chain->segments[0]->parent_curve = MakeSelect(quasi_uniform_curve::kCode, curve);
  return chain;
}

// Counter-clockwise in (u, v): a negative area.
const std::vector<Uv> kCounterClockwise{{0.3, 0.2}, {0.7, 0.2}, {0.7, 0.8}, {0.3, 0.8}, {0.3, 0.2}};
// The same rectangle as kCounterClockwise, visited the other way round. The two share their first
// and last point.
const std::vector<Uv> kClockwise{{0.3, 0.2}, {0.3, 0.8}, {0.7, 0.8}, {0.7, 0.2}, {0.3, 0.2}};
// Along v = 0 and back: no area at all.
const std::vector<Uv> kFlat{{0.3, 0.0}, {0.5, 0.0}, {0.7, 0.0}, {0.3, 0.0}};

// The constructor opens a part, then a part document, then a body, in that order. Every test
// therefore writes its faces into the body of the last opened document.
class FacesTest : public SldWorksTest {
 protected:
  FacesTest() : writer_(MakeWriter()) {
    writer_->BeginPart();
    writer_->NewPartDocument();
    writer_->BeginBody();
  }

  // Reads the body of the most recently opened document in the recording session. It needs that
  // document to hold a body.
  const host::Body& Body() const { return *session_->open.back()->body; }

  // Each pair holds a loop's points and whether the loop is the outer one. Each loop runs
  // BeginLoop, AddLoopCurves, EndLoopCurves and EndLoop, all between BeginFace and EndFace.
  void WriteFace(const char* label, const std::vector<std::pair<std::vector<Uv>, bool>>& loops) {
    writer_->BeginFace(MakeFace(label), false);
    for (const auto& [points, outer] : loops) {
      writer_->BeginLoop();
      writer_->AddLoopCurves(MakeChain(points), nullptr, outer);
      writer_->EndLoopCurves();
      writer_->EndLoop();
    }
    writer_->EndFace();
  }

  std::unique_ptr<CSldWorksWriter> writer_;
};

// Five closed points make four straight segments. Each one becomes its own order-2, 2D,
// non-periodic entry with knots {0,0,1,1} and two poles, and the entries' knots and poles are laid
// end to end (4 × 4 = 16 each). With two values per pole, poles[2..3] is the first entry's second
// pole (0.7, 0.2), poles[4] starts the second entry at 0.7, and poles[14..15] is the last entry's
// end (0.3, 0.2).
TEST_F(FacesTest, ClosedPolylineTrimsAsOneStraightEntryPerSegment) {
  WriteFace("F1", {{kCounterClockwise, true}});
  ASSERT_EQ(Body().surfaces.size(), 1u);
  const host::Surface& surface = *Body().surfaces[0];
  ASSERT_EQ(surface.loops.size(), 1u);
  const host::TrimLoop& loop = surface.loops[0];
  EXPECT_EQ(loop.count, 4);
  EXPECT_EQ(loop.orders, (std::vector<LONG>{2, 2, 2, 2}));
  EXPECT_EQ(loop.dimensions, (std::vector<LONG>{2, 2, 2, 2}));
  EXPECT_EQ(loop.periodic, (std::vector<LONG>{0, 0, 0, 0}));
  EXPECT_EQ(loop.knotCounts, (std::vector<LONG>{4, 4, 4, 4}));
  EXPECT_EQ(loop.poleCounts, (std::vector<LONG>{2, 2, 2, 2}));
  ASSERT_EQ(loop.knots.size(), 16u);
  EXPECT_EQ((std::vector<double>(loop.knots.begin(), loop.knots.begin() + 4)), (std::vector<double>{0, 0, 1, 1}));
  ASSERT_EQ(loop.poles.size(), 16u);
  EXPECT_DOUBLE_EQ(loop.poles[2], 0.7);
  EXPECT_DOUBLE_EQ(loop.poles[4], 0.7);
  EXPECT_DOUBLE_EQ(loop.poles[14], 0.3);
  EXPECT_DOUBLE_EQ(loop.poles[15], 0.2);
  ASSERT_EQ(Body().faces.size(), 1u);
  // A face whose trimming succeeded carries no fallback box. The box appears only when trimming
  // fails, as the later tests show.
  EXPECT_FALSE(Body().faces[0]->box.has_value());
  EXPECT_TRUE(ReportLines().empty());
}

TEST_F(FacesTest, FaceSurfaceIsRationalWithTheVOrderFirst) {
  WriteFace("F1", {{kCounterClockwise, true}});
  const host::Surface& surface = *Body().surfaces[0];
  // The 2×2 patch has order 2 and two poles each way, so the first four values are all 2. The 16
  // poles are four poles of four values each, against 3 in the seventh value for the free surface
  // below.
  EXPECT_EQ(surface.header, (std::vector<LONG>{2, 2, 2, 2, 0, 0, 4, 0}));
  EXPECT_EQ(surface.poles.size(), 16u);
  EXPECT_EQ(writer_->face_box().u_min, 0.2);
  EXPECT_EQ(writer_->face_box().v_max, 0.9);
}

// Which loops are turned: the second pole of the single polyline says in which
// sense the host received it. An outer loop keeps the way the file runs it
// (the face's side is its surface's normal times that turning); a hole runs
// the other way round from the outer loop, clockwise after none.
struct ReversalCase {
  // The test compares this pointer with &kFlat, so it must point at one of the constants, not a
  // copy.
  const char* name;
  const std::vector<Uv>* points;
  bool outer;
  bool reversed;
};

class LoopReversalTest : public FacesTest, public ::testing::WithParamInterface<ReversalCase> {};

TEST_P(LoopReversalTest, OuterLoopsKeepTheirTurningHolesRunTheOtherWay) {
  const ReversalCase& c = GetParam();
  WriteFace("F1", {{*c.points, c.outer}});
  const std::vector<Uv>& points = *c.points;
  // A reversed closed loop starts at the same point, so its second pole is the original's
  // second-to-last point. For kCounterClockwise that is (0.3, 0.8) instead of (0.7, 0.2).
  const Uv expected = c.reversed ? points[points.size() - 2] : points[1];
  if (c.points == &kFlat) {
    // A loop that bounds nothing: sent as it came, refused by the host as a
    // real host refuses it, and the face kept over its box.
    const auto& entries = session_->journal.Entries();
    // Searches from the newest journal entry for the last trimming call that was sent.
    const auto sent = std::find_if(entries.rbegin(), entries.rend(), [](const host::JournalEntry& e) {
      return e.line.starts_with("HostSurface.AddTrimmingLoop");
    });
    ASSERT_NE(sent, entries.rend());
    EXPECT_NE(sent->refusal.find("bounds no area"), std::string::npos) << sent->refusal;
    // With default stream formatting, the unreversed kFlat case expects the text
    // "poles=[0.3,0,0.5,0,".
    std::ostringstream poles;
    poles << "poles=[" << points[0].first << "," << points[0].second << "," << expected.first << ","
          << expected.second << ",";
    EXPECT_NE(sent->line.find(poles.str()), std::string::npos) << sent->line;
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Error : can't create trim surface #F1 "}));
    return;
  }
  // poles[2] and poles[3] are the x and y of the second pole of the loop's first entry.
  const host::TrimLoop& loop = Body().surfaces[0]->loops.at(0);
  EXPECT_DOUBLE_EQ(loop.poles.at(2), expected.first);
  EXPECT_DOUBLE_EQ(loop.poles.at(3), expected.second);
}

// Outer loops are never turned. An inner counter-clockwise loop is turned, an inner clockwise one
// is kept, and flat loops go as they came in either role. Each name becomes the suffix of its
// test's name.
INSTANTIATE_TEST_SUITE_P(Senses, LoopReversalTest,
                         ::testing::Values(ReversalCase{"OuterCounterClockwise", &kCounterClockwise, true, false},
                                           ReversalCase{"OuterClockwise", &kClockwise, true, false},
                                           ReversalCase{"InnerCounterClockwise", &kCounterClockwise, false, true},
                                           ReversalCase{"InnerClockwise", &kClockwise, false, false},
                                           ReversalCase{"OuterFlat", &kFlat, true, false},
                                           ReversalCase{"InnerFlat", &kFlat, false, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A face whose outer loop runs clockwise (its outside against its surface's
// normal): its holes are sent counter-clockwise, whichever way they came.
TEST_F(FacesTest, HolesOfAClockwiseOuterLoopRunCounterClockwise) {
  // The loops arrive in the order written: the outer loop, then the clockwise hole, then the
  // counter-clockwise hole.
  WriteFace("F2", {{kClockwise, true}, {kClockwise, false}, {kCounterClockwise, false}});
  const auto& loops = Body().surfaces[0]->loops;
  ASSERT_EQ(loops.size(), 3u);
  const Uv outerSecond = kClockwise[1], holeSecond = kClockwise[kClockwise.size() - 2];
  EXPECT_DOUBLE_EQ(loops[0].poles.at(2), outerSecond.first);
  EXPECT_DOUBLE_EQ(loops[0].poles.at(3), outerSecond.second);
  EXPECT_DOUBLE_EQ(loops[1].poles.at(2), holeSecond.first) << "the clockwise hole is turned";
  EXPECT_DOUBLE_EQ(loops[1].poles.at(3), holeSecond.second);
  EXPECT_DOUBLE_EQ(loops[2].poles.at(2), kCounterClockwise[1].first) << "the counter-clockwise hole is kept";
  EXPECT_DOUBLE_EQ(loops[2].poles.at(3), kCounterClockwise[1].second);
}

TEST_F(FacesTest, RefusedTrimmingIsReportedAndTheFaceKeptOverItsBox) {
  session_->journal.Refuse("HostSurface.AddTrimmingLoop", E_FAIL, 0, 1);
  WriteFace("F7", {{kCounterClockwise, true}, {kClockwise, false}});
  // The writer records that trimming failed for the face just ended.
  EXPECT_FALSE(writer_->trimming_succeeded());
  ASSERT_EQ(Body().faces.size(), 1u);
  ASSERT_TRUE(Body().faces[0]->box.has_value());
  // The fallback box is the trimmed surface's u1, u2, v1 and v2, in that order.
  EXPECT_EQ(*Body().faces[0]->box, (std::array<double, 4>{0.2, 0.8, 0.1, 0.9}));
  // A face that failed to trim gets 0 here, while an untrimmed free surface gets -1.
  EXPECT_EQ(Body().faces[0]->uFlag, 0);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Error : can't create trim surface #F7 "}));

  // The next face trims on its own.
  WriteFace("F8", {{kCounterClockwise, true}});
  ASSERT_EQ(Body().faces.size(), 2u);
  EXPECT_FALSE(Body().faces[1]->box.has_value());
  // F8 adds no report line, so the single line is still F7's.
  EXPECT_EQ(ReportLines().size(), 1u);
}

TEST_F(FacesTest, LoopCurveWithoutBSplineFormLeavesTheFaceUntrimmed) {
  // Swapping the segment for an empty polyline leaves the loop with a curve that has no B-spline
  // form.
  composite_curve* chain = MakeChain(kCounterClockwise);
  // A bare polyline has no B-spline form of its own.
  chain->segments[0]->parent_curve->code = polyline::kCode;
  chain->segments[0]->parent_curve->target = new_polyline();
  writer_->BeginFace(MakeFace("F5"), false);
  writer_->BeginLoop();
  writer_->AddLoopCurves(chain, nullptr, true);
  writer_->EndLoopCurves();
  writer_->EndLoop();
  writer_->EndFace();
  // No trimming call reaches the host at all. The face is still made, and it falls back on its
  // box.
  EXPECT_TRUE(Journal("HostSurface.AddTrimmingLoop").empty());
  ASSERT_EQ(Body().faces.size(), 1u);
  EXPECT_TRUE(Body().faces[0]->box.has_value());
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Error : can't create trim surface #F5 "}));
}

TEST_F(FacesTest, FaceTheHostCannotMakeIsReported) {
  // The host gives no face back, and the report reads "surface" rather than "trim surface".
  session_->journal.AnswerNothing("HostBody.CreateFace");
  WriteFace("F2", {{kCounterClockwise, true}});
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Error : can't create surface #F2 "}));
}

TEST_F(FacesTest, FaceWithoutBSplineFormIsReportedAndLeftOut) {
  curve_bounded_surface* face = MakeFace("F4");
  // Without a basis the writer makes neither surface nor face. The loop calls that follow still
  // complete without throwing.
  face->basis_surface = nullptr;
  writer_->BeginFace(face, false);
  writer_->BeginLoop();
  writer_->AddLoopCurves(MakeChain(kCounterClockwise), nullptr, true);
  writer_->EndLoopCurves();
  writer_->EndLoop();
  writer_->EndFace();
  EXPECT_TRUE(Body().surfaces.empty());
  EXPECT_TRUE(Body().faces.empty());
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Error : can't create surface #F4 "}));
}

TEST_F(FacesTest, RefusedSurfaceRaises) {
  // A refused surface call throws from BeginFace, with the HRESULT and the host body's interface
  // id, rather than being reported as the cases above are.
  session_->journal.Refuse("HostBody.CreateBSplineSurface", E_FAIL);
  try {
    writer_->BeginFace(MakeFace("F3"), false);
    FAIL() << "no error";
  } catch (const KernelCallError& error) {
    EXPECT_EQ(error.hr(), E_FAIL);
    EXPECT_EQ(error.iid(), IidOf<HostBody>());
  }
}

// Sends the surface data back through free_surface_data when the unique_ptr goes out of scope.
struct SurfaceDataFree {
  void operator()(surface_data* data) const { free_surface_data(data); }
};

std::unique_ptr<surface_data, SurfaceDataFree> MakeSurfaceData() {
  std::unique_ptr<surface_data, SurfaceDataFree> data(new_surface_data(5, 3, 3, 1, 0));
  // The u knots, clamped with multiplicity 4 and one inner knot, give order 4 and 5 poles. The v
  // knots, with multiplicity 2, give order 2 and 3 poles.
  const double u_knots[] = {0, 0, 0, 0, 1, 2, 2, 2, 2}, v_knots[] = {0, 0, 1, 2, 2};
  std::copy(std::begin(u_knots), std::end(u_knots), data->u_knots);
  std::copy(std::begin(v_knots), std::end(v_knots), data->v_knots);
  data->u_min = 0.0;
  data->u_max = 2.0;
  data->v_min = 0.5;
  data->v_max = 1.5;
  return data;
}

TEST_F(FacesTest, FreeSurfaceReachesTheHostVFirst) {
  const auto data = MakeSurfaceData();
  EXPECT_TRUE(writer_->CreateSurface(data.get()));
  ASSERT_EQ(Body().surfaces.size(), 1u);
  // From the knots: v order 2, u order 4, v poles 3 and u poles 5. Here the v values come before
  // the u values.
  EXPECT_EQ(Body().surfaces[0]->header, (std::vector<LONG>{2, 4, 3, 5, 0, 0, 3, 0}));
  EXPECT_EQ(Body().surfaces[0]->uKnots.size(), 9u);
  EXPECT_EQ(Body().surfaces[0]->vKnots.size(), 5u);
  ASSERT_EQ(Body().faces.size(), 1u);
  // The box comes from u_min, u_max, v_min and v_max, with both flags at -1 for a free surface.
  EXPECT_EQ(*Body().faces[0]->box, (std::array<double, 4>{0.0, 2.0, 0.5, 1.5}));
  EXPECT_EQ(Body().faces[0]->uFlag, -1);
  EXPECT_EQ(Body().faces[0]->vFlag, -1);
}

TEST_F(FacesTest, FreeSurfaceWithoutAnswerIsNotMade) {
  const auto data = MakeSurfaceData();
  session_->journal.AnswerNothing("HostBody.CreateBSplineSurface");
  EXPECT_FALSE(writer_->CreateSurface(data.get()));
  // Clears the earlier no-answer, so the second call gets past surface creation and fails at the
  // untrimmed face instead.
  session_->journal.ClearFaults();
  session_->journal.Refuse("HostBody.CreateUntrimmedFace", E_FAIL);
  EXPECT_FALSE(writer_->CreateSurface(data.get()));
  // A null surface_data gives false instead of throwing.
  EXPECT_FALSE(writer_->CreateSurface(nullptr));
}

}  // namespace
}  // namespace ov::sldworks_test
