/*
 * Checks the recording writer that the builder tests also use. It keeps each call's name and
 * arguments in call order, copies surface and spline arrays at call time, and tracks which DITTO
 * details were written. Its common state moves as Init, SetTransform, EndTransform and NewDrawing
 * require. Calls are read back with Names for the order, Find(name, n) for the n-th call of a name
 * (null past the last), and Count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/recording_model_writer.h"
#include "toolkit/pool.h"
#include "writer/model_writer.h"

namespace ov {
namespace {

using testing::RecordingModelWriter;
using testing::WriterCall;
using Names = std::vector<std::string>;

TEST(RecordingModelWriter, CommonStateStartsAsEveryWriterDoes) {
  RecordingModelWriter writer;
  EXPECT_EQ(writer.writer_kind(), 0);
  EXPECT_EQ(writer.mode(), kWriterModePart);
  EXPECT_EQ(writer.open_part_flag(), 1);
  EXPECT_FALSE(writer.placement_active());
  EXPECT_EQ(writer.part_number(), 0);
  EXPECT_TRUE(writer.plane_flag());
  EXPECT_TRUE(writer.analytic_flag());
  const GeoTransform3& identity = writer.placement();
  // i % 4 == 0 picks elements 0, 4 and 8, the diagonal of a column-major 3x3, so the placement
  // starts as the identity.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(identity.matrix.m[i], i % 4 == 0 ? 1.0 : 0.0) << i;
  EXPECT_EQ(identity.translation.x, 0.0);
  EXPECT_EQ(identity.translation.z, 0.0);
}

TEST(RecordingModelWriter, RecordsAPartInCallOrderWithItsArguments) {
  RecordingModelWriter writer;
  // Calls go through a CModelWriter reference, reaching the recording by virtual dispatch as the
  // walker does.
  CModelWriter& model = writer;
  curve_bounded_surface face;
  composite_curve outer_2d, outer_3d, hole_2d;

  model.Init(false, true);
  model.BeginAssembly("out/model", "model", -1);
  model.BeginPart();
  // Starts true so the test can see BeginComponent clear it for a part that is no DITTO instance.
  bool already_written = true;
  model.BeginComponent(-1, nullptr, &already_written);
  model.NewPartDocument();
  model.BeginBody();
  model.BeginFace(&face, true);
  model.BeginLoop();
  model.AddLoopCurves(&outer_2d, &outer_3d, true);
  model.EndLoopCurves();
  model.EndLoop();
  model.BeginLoop();
  model.AddLoopCurves(&hole_2d, nullptr, false);
  model.EndLoopCurves();
  model.EndLoop();
  model.EndFace();
  model.EndBody();
  model.SavePart("model_1.sldprt", true);
  model.EndComponent();
  model.EndAssembly(nullptr, 1);

  EXPECT_EQ(writer.Names(),
            (Names{"Init", "BeginAssembly", "BeginPart", "BeginComponent", "NewPartDocument", "BeginBody",
                   "BeginFace", "BeginLoop", "AddLoopCurves", "EndLoopCurves", "EndLoop", "BeginLoop",
                   "AddLoopCurves", "EndLoopCurves", "EndLoop", "EndFace", "EndBody", "SavePart", "EndComponent",
                   "EndAssembly"}));
  EXPECT_FALSE(writer.plane_flag());
  EXPECT_TRUE(writer.analytic_flag());
  // Flags are recorded as integers: false 0, true 1.
  EXPECT_EQ(writer.Find("Init")->integers, (std::vector<std::int64_t>{0, 1}));
  const WriterCall* assembly = writer.Find("BeginAssembly");
  EXPECT_EQ(assembly->texts[0], "out/model");
  EXPECT_EQ(assembly->texts[1], "model");
  EXPECT_EQ(assembly->integers, (std::vector<std::int64_t>{-1}));
  EXPECT_FALSE(already_written);
  EXPECT_EQ(writer.Find("BeginComponent")->integers, (std::vector<std::int64_t>{-1}));
  EXPECT_EQ(writer.Find("BeginComponent")->records, (std::vector<const void*>{nullptr}));
  EXPECT_EQ(writer.Find("BeginFace")->records, (std::vector<const void*>{&face}));
  EXPECT_EQ(writer.Find("BeginFace")->integers, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(writer.Find("AddLoopCurves")->records, (std::vector<const void*>{&outer_2d, &outer_3d}));
  EXPECT_EQ(writer.Find("AddLoopCurves")->integers, (std::vector<std::int64_t>{1}));
  // The second loop has no 3D chain, recorded as a null record; index 1 is the second call, and
  // index 2 finds none.
  EXPECT_EQ(writer.Find("AddLoopCurves", 1)->records, (std::vector<const void*>{&hole_2d, nullptr}));
  EXPECT_EQ(writer.Find("AddLoopCurves", 1)->integers, (std::vector<std::int64_t>{0}));
  EXPECT_EQ(writer.Find("AddLoopCurves", 2), nullptr);
  EXPECT_EQ(writer.Find("SavePart")->texts[0], "model_1.sldprt");
  EXPECT_EQ(writer.Find("SavePart")->integers, (std::vector<std::int64_t>{1}));
  // A null name is recorded as an empty optional rather than an empty string.
  EXPECT_FALSE(writer.Find("EndAssembly")->texts[0].has_value());
  EXPECT_EQ(writer.Count("BeginLoop"), 2u);
}

TEST(RecordingModelWriter, SurfaceDataIsCopiedBeforeItsOwnerFreesIt) {
  st_free_all();
  RecordingModelWriter writer;
  // CreateSurface answers whatever this sets, here false.
  writer.set_create_surface_result(false);
  // 2 × 2 points at stride 4 give 16 doubles, and each direction gets 2 + 1 + 1 = 4 knots.
  surface_data* surface = new_surface_data(2, 2, 1, 1, 1);
  ASSERT_NE(surface, nullptr);
  for (int i = 0; i < surface->double_count; ++i) surface->points[i] = i + 0.5;
  // i / 2 is integer division, so both knot vectors become 0, 0, 1, 1; v's last knot is then set
  // to 7 to tell them apart.
  for (int i = 0; i < 4; ++i) surface->u_knots[i] = surface->v_knots[i] = i / 2;
  surface->v_knots[3] = 7.0;
  surface->u_min = 0.0;
  surface->v_min = 0.25;
  surface->u_max = 1.0;
  surface->v_max = 0.75;

  EXPECT_FALSE(writer.CreateSurface(surface));
  // Freeing before any check means the assertions pass only if the call copied the arrays.
  free_surface_data(surface);

  const WriterCall* call = writer.Find("CreateSurface");
  ASSERT_NE(call, nullptr);
  // Integers come in the struct's order: degrees 1 and 1, counts 2 and 2, rational 1, 16 doubles,
  // then 4 and 4 knots. The numbers follow as u_min, v_min, u_max, v_max.
  EXPECT_EQ(call->counts, (std::vector<std::int64_t>{1, 1, 2, 2, 1, 16, 4, 4}));
  EXPECT_EQ(call->numbers, (std::vector<double>{0.0, 0.25, 1.0, 0.75}));
  ASSERT_EQ(call->points.size(), 16u);
  EXPECT_EQ(call->points[0], 0.5);
  EXPECT_EQ(call->points[15], 15.5);
  EXPECT_EQ(call->knots, (std::vector<double>{0.0, 0.0, 1.0, 1.0}));
  EXPECT_EQ(call->knots_v, (std::vector<double>{0.0, 0.0, 1.0, 7.0}));
}

TEST(RecordingModelWriter, DittoDetailIsWrittenOnlyOnce) {
  RecordingModelWriter writer;
  transformation_operator_3d first, second;
  bool written = true;
  // The first instance of detail 12 is reported as not yet written; the second is reported as
  // written.
  writer.BeginComponent(12, &first, &written);
  EXPECT_FALSE(written);
  writer.BeginComponent(12, &second, &written);
  EXPECT_TRUE(written);
  // MarkDetailWritten marks detail 40 ahead of any BeginComponent for it.
  writer.MarkDetailWritten(40);
  writer.BeginComponent(40, &first, &written);
  EXPECT_TRUE(written);
  // Parts that are no DITTO instance are never reported as written.
  writer.BeginComponent(-1, nullptr, &written);
  writer.BeginComponent(-1, nullptr, &written);
  EXPECT_FALSE(written);
  // The repeated detail's call is still recorded, with its own operator.
  EXPECT_EQ(writer.Find("BeginComponent", 1)->records, (std::vector<const void*>{&second}));
  EXPECT_EQ(writer.Find("BeginComponent", 1)->integers, (std::vector<std::int64_t>{12}));
}

TEST(RecordingModelWriter, PlacementFollowsSetAndEndTransform) {
  RecordingModelWriter writer;
  GeoTransform3 placement;
  placement.matrix.m[1] = 2.0;
  placement.translation = {1.0, 2.0, 3.0};
  writer.SetTransform(placement);
  EXPECT_TRUE(writer.placement_active());
  EXPECT_EQ(writer.placement().matrix.m[1], 2.0);
  EXPECT_EQ(writer.placement().translation.z, 3.0);
  ASSERT_TRUE(writer.Find("SetTransform")->transform.has_value());
  EXPECT_EQ(writer.Find("SetTransform")->transform->translation.y, 2.0);
  writer.EndTransform();
  EXPECT_FALSE(writer.placement_active());
  // Only the two transform calls are recorded; the state getters leave no trace.
  EXPECT_EQ(writer.Names(), (Names{"SetTransform", "EndTransform"}));
}

TEST(RecordingModelWriter, DrawingCallsAndSplineArrays) {
  RecordingModelWriter writer;
  // EndEntity answers the value set here, 7.
  writer.set_end_entity_result(7);
  line segment;
  circle arc;
  cartesian_point from, to;
  // Order 2 and 2 points give 2 + 2 = 4 knots and 2 × 3 = 6 doubles.
  const std::int32_t header[4] = {3, 2, 2, 0};
  const double knots[4] = {0.0, 0.0, 1.0, 1.0};
  const double points[6] = {1, 2, 3, 4, 5, 6};

  writer.NewDrawing();
  EXPECT_EQ(writer.mode(), kWriterModeDrawing);
  writer.SetLayer(0);
  writer.AddLine(&segment);
  EXPECT_EQ(writer.EndEntity(), 7);
  writer.AddArc(&arc, &from, &to);
  writer.AddSpline(header, knots, points);
  writer.AddNote("note", 1.0, 2.0, 3.0, 4.0, nullptr, 9);

  EXPECT_EQ(writer.Names(), (Names{"NewDrawing", "SetLayer", "AddLine", "EndEntity", "AddArc", "AddSpline", "AddNote"}));
  EXPECT_EQ(writer.Find("SetLayer")->integers, (std::vector<std::int64_t>{0}));
  EXPECT_EQ(writer.Find("AddArc")->records, (std::vector<const void*>{&arc, &from, &to}));
  const WriterCall* spline = writer.Find("AddSpline");
  EXPECT_EQ(spline->counts, (std::vector<std::int64_t>{3, 2, 2, 0}));
  EXPECT_EQ(spline->knots, (std::vector<double>(knots, knots + 4)));
  EXPECT_EQ(spline->points, (std::vector<double>(points, points + 6)));
  const WriterCall* note = writer.Find("AddNote");
  EXPECT_EQ(note->texts[0], "note");
  // The null second text is recorded as an empty optional, and the trailing value 9 as an integer.
  EXPECT_FALSE(note->texts[1].has_value());
  EXPECT_EQ(note->numbers, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ(note->integers, (std::vector<std::int64_t>{9}));
}

}  // namespace
}  // namespace ov
