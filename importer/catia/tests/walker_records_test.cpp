// Neutral records written one at a time: surfaces and their knot vectors,
// faces, drawing entities, DITTO details, the integer stack and the reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catia/model_walker.h"
#include "catia/output_names.h"
#include "catia_test_support.h"
#include "testing/ui_script.h"
#include "toolkit/conf_record.h"
#include "toolkit/fatal_report.h"
#include "toolkit/int_stack.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"
#include "walker_test_support.h"

namespace ov::catia {
namespace {

using ov::testing::WriterCall;
using Doubles = std::vector<double>;

// Takes the point from the pool, so TearDown's st_free_all releases it with everything else.
cartesian_point* Point(double x, double y, double z = 0.0) {
  cartesian_point* p = new_cartesian_point();
  p->x = x;
  p->y = y;
  p->z = z;
  return p;
}

// Point (i, j) at (i, j, 10 i + j); weights 1 + i + 10 j when asked for.
void FillGrid(bspline_surface_head* s, int nu, int nv, int pu, int pv, double*** weights = nullptr) {
  // Fills control_points[i][j] with i along u and j along v, all in pool memory; point (1, 0) is
  // (1, 0, 10) with weight 2 and (0, 1) is (0, 1, 1) with weight 11. Weights go into whatever
  // array the caller names, usually the surface's own field.
  s->u_degree = pu;
  s->v_degree = pv;
  s->u_count = nu;
  s->v_count = nv;
  s->control_points = static_cast<cartesian_point***>(st_alloc(sizeof(cartesian_point**) * static_cast<std::size_t>(nu)));
  if (weights) *weights = static_cast<double**>(st_alloc(sizeof(double*) * static_cast<std::size_t>(nu)));
  for (int i = 0; i < nu; ++i) {
    s->control_points[i] = static_cast<cartesian_point**>(st_alloc(sizeof(cartesian_point*) * static_cast<std::size_t>(nv)));
    if (weights) (*weights)[i] = static_cast<double*>(st_alloc(sizeof(double) * static_cast<std::size_t>(nv)));
    for (int j = 0; j < nv; ++j) {
      s->control_points[i][j] = Point(i, j, 10 * i + j);
      if (weights) (*weights)[i][j] = 1 + i + 10 * j;
    }
  }
}

template <class T, std::size_t N>
T* PoolCopy(const T (&values)[N]) {
  // Copies a fixed array into the pool so that surface records point only at pool memory.
  T* copy = static_cast<T*>(st_alloc(sizeof(T) * N));
  std::copy(values, values + N, copy);
  return copy;
}

select_ref* Select(int code, void* target) {
  select_ref* s = new_select_ref();
  s->code = code;
  s->target = target;
  return s;
}

class WalkerRecordsTest : public ::testing::Test {
 protected:
  // Sets every global the walker reads: a default configuration, a temporary report file, the base
  // name "BASE" and an empty integer stack. TearDown resets each of them, unit_factor included, so
  // no test's state reaches the next.
  void SetUp() override {
    set_current_conf(new_conf_record());
    conf_defaults();
    writer_report_ = std::tmpfile();
    set_writer_report(writer_report_);
    std::strcpy(output_base_name, "BASE");
    stack_init();
  }
  void TearDown() override {
    unit_factor = 1.0;
    set_writer_report(nullptr);
    std::fclose(writer_report_);
    output_base_name[0] = '\0';
    stack_free();
    free_conf_record();
    st_free_all();
  }
  // Rewinds first, so the whole file is read whatever was written before, and leaves the position
  // at the end.
  static std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
  }
  ov::testing::UiScript ui_;  // a message box would fail the test
  NumberingWriter writer_;
  std::FILE* writer_report_ = nullptr;
};

// One record code with its grid counts and degrees, and the knot vectors and parameter maxima it
// should produce.
struct KnotCase {
  int code, nu, nv, pu, pv;
  Doubles u_knots, v_knots;
  double u_max, v_max;
};

TEST_F(WalkerRecordsTest, UniformPiecewiseAndBezierSurfacesGetTheirKnotVectors) {
  // 232 gives clamped knots of step 1: 5 points of degree 2 need 5 + 2 + 1 = 8 knots ending at 5 -
  // 2 = 3. 233 repeats each interior knot degree times: 7 points of degree 3 make (7 - 1) / 3 = 2
  // pieces, so 0 and 2 appear four times and 1 three. 234 is one piece each way.
  const KnotCase cases[] = {
      {232, 5, 4, 2, 1, {0, 0, 0, 1, 2, 3, 3, 3}, {0, 0, 1, 2, 3, 3}, 3, 3},
      {233, 7, 3, 3, 2, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 1, 1}, 2, 1},
      {234, 3, 2, 2, 1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, 1, 1},
      {235, 3, 3, 1, 2, {0, 0, 1, 2, 2}, {0, 0, 0, 1, 1, 1}, 2, 1},
  };
  for (const KnotCase& c : cases) {
    SCOPED_TRACE(c.code);
    writer_.ClearCalls();
    select_ref* select = nullptr;
    if (c.code == 235) {
      auto* s = new_rational_bspline_surface();
      FillGrid(s, c.nu, c.nv, c.pu, c.pv, &s->weights);
      select = Select(235, s);
    } else {
      auto* s = new_quasi_uniform_surface();  // the grid head is the same for the three forms
      FillGrid(s, c.nu, c.nv, c.pu, c.pv);
      select = Select(c.code, s);
    }
    EXPECT_EQ(write_surface_select(select, nullptr, &writer_), 1);
    const WriterCall* call = writer_.Find("CreateSurface");
    ASSERT_NE(call, nullptr);
    // Code 235 adds the weight to each point, so each point takes four numbers.
    const int stride = c.code == 235 ? 4 : 3;
    // The counts are the two degrees, the two point counts, a flag set for code 235, the number of
    // point values and the two knot counts.
    EXPECT_EQ(call->counts, (std::vector<std::int64_t>{c.pu, c.pv, c.nu, c.nv, c.code == 235 ? 1 : 0,
                                                      c.nu * c.nv * stride, c.nu + c.pu + 1, c.nv + c.pv + 1}));
    EXPECT_EQ(call->knots, c.u_knots);
    EXPECT_EQ(call->knots_v, c.v_knots);
    EXPECT_EQ(call->numbers, (Doubles{0, 0, c.u_max, c.v_max}));
    // u runs fastest: the second point is (1, 0), the (n_u + 1)-th (0, 1).
    const auto at = [&](int k) { return Doubles(call->points.begin() + stride * k, call->points.begin() + stride * (k + 1)); };
    // For 235 the second point is (1, 0, 10) followed by its weight 2, not multiplied into the
    // coordinates.
    EXPECT_EQ(at(1), c.code == 235 ? (Doubles{1, 0, 10, 2}) : (Doubles{1, 0, 10}));
    EXPECT_EQ(at(c.nu), c.code == 235 ? (Doubles{0, 1, 1, 11}) : (Doubles{0, 1, 1}));
  }
}

TEST_F(WalkerRecordsTest, StoredKnotsGoByMultiplicityAndBadShapesAreNotWritten) {
  // Stored knots expand by multiplicity: {3, 1, 3} over {0, 0.5, 1} gives the seven knots 4 points
  // of degree 2 need, and {2, 2} the four v needs; the weights set the flag in counts[4].
  auto* knotted = new_nurbs_surface();
  FillGrid(knotted, 4, 2, 2, 1, &knotted->weights);
  const int u_mult[] = {3, 1, 3}, v_mult[] = {2, 2};
  const double u_values[] = {0, 0.5, 1}, v_values[] = {-1, 1};
  knotted->u_knot_count = 3;
  knotted->u_multiplicities = PoolCopy(u_mult);
  knotted->u_knots = PoolCopy(u_values);
  knotted->v_knot_count = 2;
  knotted->v_multiplicities = PoolCopy(v_mult);
  knotted->v_knots = PoolCopy(v_values);
  EXPECT_EQ(write_surface_select(Select(236, knotted), nullptr, &writer_), 1);
  const WriterCall* call = writer_.Find("CreateSurface");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->knots, (Doubles{0, 0, 0, 0.5, 1, 1, 1}));
  EXPECT_EQ(call->knots_v, (Doubles{-1, -1, 1, 1}));
  EXPECT_EQ(call->counts[4], 1);

  // Knots that do not add up, and a piecewise form whose points do not make
  // whole pieces, write nothing.
  knotted->u_multiplicities[1] = 2;
  // Six points of degree 3 leave (6 - 1) / 3 pieces along u, not a whole number.
  auto* pieces = new_piecewise_bezier_surface();
  FillGrid(pieces, 6, 4, 3, 3);
  writer_.ClearCalls();
  // The raised middle multiplicity gives eight u knots where seven are needed.
  EXPECT_EQ(write_surface_select(Select(236, knotted), nullptr, &writer_), 0);
  EXPECT_EQ(write_surface_select(Select(233, pieces), nullptr, &writer_), 0);
  EXPECT_EQ(writer_.Count("CreateSurface"), 0u);
}

TEST_F(WalkerRecordsTest, SurfacePointsAreScaledThenPlacedAndARefusalIsReported) {
  auto* s = new_bezier_surface();
  FillGrid(s, 2, 2, 1, 1);
  std::strcpy(s->head.label, "S7");
  // Points are scaled before the placement is added: (1, 0, 10) becomes (2, 0, 20) and then (102,
  // 0, 20), the second point in the expected list.
  unit_factor = 2.0;
  GeoTransform3 placement;
  placement.translation = {100, 0, 0};
  writer_.SetTransform(placement);
  // When the writer refuses, the call is still made with all its data, the result is 0 and the
  // report names the surface by its label.
  writer_.set_create_surface_result(false);
  EXPECT_EQ(write_bezier_surface(s, nullptr, &writer_), 0);
  const WriterCall* call = writer_.Find("CreateSurface");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->points, (Doubles{100, 0, 0, 102, 0, 20, 100, 2, 2, 102, 2, 22}));
  EXPECT_EQ(ReadAll(writer_report_), "Error : can't create surface #S7 \n");
}

TEST_F(WalkerRecordsTest, BoundedSurfacesAreWrittenAsTheSurfaceTheyWrap) {
  auto* inner = new_bezier_surface();
  FillGrid(inner, 2, 2, 1, 1);
  auto* wrapper = new_bspline_surface();
  // With kind 234 and the inner bezier as subtype, code 230 writes the wrapper once as that
  // bezier, whose two points of degree 1 give knots 0, 0, 1, 1.
  wrapper->kind = 234;
  wrapper->subtype = inner;
  EXPECT_EQ(write_surface_select(Select(230, wrapper), nullptr, &writer_), 1);
  ASSERT_EQ(writer_.Count("CreateSurface"), 1u);
  EXPECT_EQ(writer_.Find("CreateSurface")->knots, (Doubles{0, 0, 1, 1}));
}

// A face whose one outer segment carries a 3D curve of two segments.
curve_bounded_surface* FaceWithSplit3dCurve() {
  // The 2D side is one line through a pcurve and the 3D side a composite of two lines; one surface
  // curve links them under a single outer segment, so the two sides' segment counts disagree.
  auto* line2d = new_line();
  line2d->first_point = Point(0, 0);
  line2d->second_point = Point(1, 0);
  auto* rep = new_definitional_representation();
  rep->item_count = 1;
  rep->items = static_cast<select_ref**>(st_alloc(sizeof(select_ref*)));
  rep->items[0] = Select(100, line2d);
  auto* p = new_pcurve();
  p->reference_to_curve = rep;
  auto* chain3d = new_composite_curve();
  chain3d->segment_count = 2;
  chain3d->segments = static_cast<composite_curve_segment**>(st_alloc(2 * sizeof(composite_curve_segment*)));
  for (int k = 0; k < 2; ++k) {
    auto* l = new_line();
    l->first_point = Point(k, 0, 0);
    l->second_point = Point(k + 1, 0, 0);
    chain3d->segments[k] = new_composite_curve_segment();
    chain3d->segments[k]->parent_curve = Select(100, l);
  }
  auto* sc = new_surface_curve();
  sc->curve_3d = Select(160, chain3d);
  sc->associated_count = 1;
  sc->associated_geometry = static_cast<select_ref**>(st_alloc(sizeof(select_ref*)));
  sc->associated_geometry[0] = Select(140, p);
  auto* outer = new_outer_boundary_curve();
  outer->segment_count = 1;
  outer->segments = static_cast<composite_curve_segment**>(st_alloc(sizeof(composite_curve_segment*)));
  outer->segments[0] = new_composite_curve_segment();
  outer->segments[0]->parent_curve = Select(190, sc);
  auto* boundary = new_boundary_curve();
  boundary->kind = 163;
  boundary->outer = outer;
  auto* face = new_curve_bounded_surface();
  face->boundary_count = 1;
  face->boundaries = static_cast<boundary_curve**>(st_alloc(sizeof(boundary_curve*)));
  face->boundaries[0] = boundary;
  return face;
}

TEST_F(WalkerRecordsTest, ABoundaryWhose3dChainHasAnotherSegmentCountGoesWithout3d) {
  curve_bounded_surface* face = FaceWithSplit3dCurve();
  write_face(face, &writer_);
  // The "-" in the trace shows the loop is written from 2D curves alone when the counts disagree.
  EXPECT_EQ(Trace(writer_), "BeginFace(1) BeginLoop AddLoopCurves(2d,-,1) EndLoopCurves EndLoop EndFace");
  EXPECT_EQ(writer_.Find("BeginFace")->records[0], face);
  // The face's own records outlive the walk.
  auto* chain3d = static_cast<surface_curve*>(face->boundaries[0]->outer->segments[0]->parent_curve->target)->curve_3d;
  EXPECT_EQ(static_cast<composite_curve*>(chain3d->target)->segment_count, 2);
  EXPECT_EQ(static_cast<composite_curve*>(chain3d->target)->head.use_count, 0);
}

TEST_F(WalkerRecordsTest, DrawingModeDrawsCurvesAndPartModeNothing) {
  auto* c = new_circle();
  c->radius = 2.0;
  auto* trimmed = new_trimmed_curve();
  trimmed->basis_curve = Select(111, c);
  // The trim points lie 5e-9 apart on both axes; in drawing mode this arc is written as a whole
  // circle.
  trimmed->trim1[0].kind = trimming_select::kPoint;
  trimmed->trim1[0].point = Point(2, 0);
  trimmed->trim2[0].kind = trimming_select::kPoint;
  trimmed->trim2[0].point = Point(2 + 5e-9, -5e-9);
  select_ref* select = Select(130, trimmed);

  // Before NewDrawing the writer is in part mode, where curves write nothing and the answer is 0.
  EXPECT_EQ(write_entity(select, nullptr, &writer_), 0);
  EXPECT_EQ(writer_.calls().size(), 0u);  // part mode

  writer_.NewDrawing();
  // In drawing mode write_entity answers whatever EndEntity returns.
  writer_.set_end_entity_result(7);
  writer_.ClearCalls();
  EXPECT_EQ(write_entity(select, nullptr, &writer_), 7);
  // Moving the second trim point to y 1 opens the arc, which is written with the circle and both
  // trim points as its records.
  trimmed->trim2[0].point->y = 1.0;
  write_entity(select, nullptr, &writer_);
  EXPECT_EQ(Trace(writer_), "SetLayer(0) AddCircle EndEntity SetLayer(0) AddArc EndEntity");
  EXPECT_EQ(writer_.Find("AddArc")->records, (std::vector<const void*>{c, trimmed->trim1[0].point, trimmed->trim2[0].point}));

  // A spline: one order-3 piece through three points, scaled.
  auto* bezier = new_bezier_curve();
  bezier->degree = 2;
  bezier->control_point_count = 3;
  bezier->control_points = static_cast<cartesian_point**>(st_alloc(3 * sizeof(cartesian_point*)));
  for (int i = 0; i < 3; ++i) bezier->control_points[i] = Point(i, i * i, 1);
  // unit_factor 10 scales the points (1, 1, 1) and (2, 4, 1) to (10, 10, 10) and (20, 40, 10).
  unit_factor = 10.0;
  writer_.ClearCalls();
  write_entity(Select(123, bezier), nullptr, &writer_);
  const WriterCall* spline = writer_.Find("AddSpline");
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->counts, (std::vector<std::int64_t>{3, 3, 3, 0}));
  EXPECT_EQ(spline->knots, (Doubles{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(spline->points, (Doubles{0, 0, 10, 10, 10, 10, 20, 40, 10}));
}

TEST_F(WalkerRecordsTest, PatchGridsWithFewCoefficientsWaitForParamsToBspline) {
  // One patch of two rows: with four coefficients it is written only when params_to_bspline is 1,
  // with six always, and counts[2] carries the coefficient count.
  for (const int coefficients : {4, 6}) {
    for (const int params : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << coefficients << " coefficients, PARAMS_TO_BSPLINE " << params);
      current_conf()->params_to_bspline = params;
      auto* patch = new_polynomial_patch();
      patch->first_count = 2;
      patch->second_count = coefficients;
      for (double*** grid : {&patch->x, &patch->y, &patch->z}) {
        *grid = static_cast<double**>(st_alloc(2 * sizeof(double*)));
        for (int r = 0; r < 2; ++r) (*grid)[r] = static_cast<double*>(st_alloc(sizeof(double) * static_cast<std::size_t>(coefficients)));
      }
      patch->x[0][1] = 1.0;
      patch->y[1][0] = 1.0;
      patch->u_end = patch->v_end = 1.0;
      auto* grid = new_patch_grid_surface();
      grid->u_count = grid->v_count = 1;
      grid->patches = static_cast<polynomial_patch***>(st_alloc(sizeof(polynomial_patch**)));
      grid->patches[0] = static_cast<polynomial_patch**>(st_alloc(sizeof(polynomial_patch*)));
      grid->patches[0][0] = patch;
      grid->u_end = grid->v_end = 1.0;
      writer_.ClearCalls();
      const bool written = coefficients > 4 || params == 1;
      EXPECT_EQ(write_patch_grid_surface(grid, &writer_), written ? 1 : 0);
      ASSERT_EQ(writer_.Count("CreateSurface"), written ? 1u : 0u);
      if (written) {
        EXPECT_EQ(writer_.Find("CreateSurface")->counts[2], coefficients);
      }
    }
  }
}

TEST_F(WalkerRecordsTest, AWrappedSurfaceTakesItsAux1FromTheStackOnlyWhenItHoldsOne) {
  auto* inner = new_bezier_surface();
  FillGrid(inner, 2, 2, 1, 1);
  auto* replica = new_surface_replica();
  replica->parent_surface = Select(234, inner);
  replica->parent_surface->head.aux1 = 5;
  // Nothing on the stack: no stack error (whose box would fail this test).
  EXPECT_EQ(write_wrapped_surface(replica, &writer_), 1);
  // With the stack empty the parent keeps its own aux1.
  EXPECT_EQ(replica->parent_surface->head.aux1, 5);
  EXPECT_EQ(first_error_code(), 0);
  // The pushed 9 replaces aux1 and is popped, leaving the stack empty.
  stack_push(9);
  EXPECT_EQ(write_wrapped_surface(replica, &writer_), 1);
  EXPECT_EQ(replica->parent_surface->head.aux1, 9);
  EXPECT_EQ(stack_empty(), 1);
  // A code without a rule leaves a 0 on the stack and answers the depth.
  auto* offset = new_offset_curve_2d();
  // Code 180 writes nothing of its own and answers the depth, 1, with a 0 on top of the stack.
  EXPECT_EQ(write_entity(Select(180, offset), nullptr, &writer_), 1);
  EXPECT_EQ(stack_top(), 0);
}

// A detail of one face, under a base name far longer than the old 256-byte
// part-name buffer.
TEST_F(WalkerRecordsTest, DetailPartNamesAreNotCutOrOverrun) {
  // A 400-character base name; with part number 41 set, the saved name carries 42 after the whole
  // base and an underscore.
  const std::string base(400, 'B');
  std::strcpy(output_base_name, base.c_str());
  auto* map = new_representation_map();
  map->kind = 262;
  map->item_count = 1;
  map->items = static_cast<select_ref**>(st_alloc(sizeof(select_ref*)));
  map->items[0] = Select(222, new_curve_bounded_surface());
  writer_.set_part_number(41);
  EXPECT_EQ(write_assembly(map, &writer_), 0);
  EXPECT_EQ(Trace(writer_), "BeginPart NewPartDocument BeginBody BeginFace(1) BeginLoop AddLoopCurves(2d,3d,1) "
                            "EndLoopCurves EndLoop EndFace EndBody SavePart(" + base + "_42.sldprt,1)");
  // Drawing mode writes no detail.
  writer_.NewDrawing();
  writer_.ClearCalls();
  EXPECT_EQ(write_assembly(map, &writer_), 0);
  EXPECT_TRUE(writer_.calls().empty());
}

TEST_F(WalkerRecordsTest, SelectsPassTheirAttributesToTheirRecords) {
  // A face: aux2 and aux4; the face count goes up and the part is open.
  auto* face = new_curve_bounded_surface();
  face->head.aux1 = 6;
  select_ref* face_select = Select(222, face);
  // The select's aux1 of 1 is not passed on, so the face keeps its own 6, while aux2 and aux4 are
  // copied to it.
  face_select->head.aux1 = 1;
  face_select->head.aux2 = 2;
  face_select->head.aux4 = 4;
  // write_entity answers the face count here, so writing the same face again answers one more.
  const int before = write_entity(face_select, nullptr, &writer_);
  EXPECT_EQ(write_entity(face_select, nullptr, &writer_), before + 1);
  EXPECT_EQ(face->head.aux1, 6);
  EXPECT_EQ(face->head.aux2, 2);
  EXPECT_EQ(face->head.aux4, 4);
  EXPECT_EQ(writer_.open_part_flag(), 0);

  // A point: aux1 unless the record's is negative, colour and layer with XALDE.
  for (const int xalde : {0, 1}) {
    // aux1 8 is copied unless the point's own is negative; colour 5 and layer 12 are copied only
    // with xalde 1, and otherwise stay at the point's 0.
    current_conf()->xalde = xalde;
    for (const int own_aux1 : {3, -3}) {
      auto* point = Point(1, 2, 3);
      point->head.aux1 = own_aux1;
      select_ref* select = Select(30, point);
      select->head.aux1 = 8;
      select->head.colour = 5;
      select->head.layer = 12;
      write_entity(select, nullptr, &writer_);
      EXPECT_EQ(point->head.aux1, own_aux1 < 0 ? own_aux1 : 8);
      EXPECT_EQ(point->head.colour, xalde ? 5 : 0);
      EXPECT_EQ(point->head.layer, xalde ? 12 : 0);
    }
  }
}

TEST_F(WalkerRecordsTest, MergedReportsTakeTheReaderReportFirst) {
  // The log keeps its own head, then receives the reader report and the writer report after it;
  // the 250-character line arrives whole.
  std::FILE* log = std::tmpfile();
  std::FILE* reader = std::tmpfile();
  std::fputs("log head\n", log);
  std::fputs("reader line 1\nreader line 2\n", reader);
  const std::string long_line(250, 'w');
  std::fputs((long_line + "\nwriter end").c_str(), writer_report_);
  merge_reports(log, reader, writer_report_);
  EXPECT_EQ(ReadAll(log), "log head\nreader line 1\nreader line 2\n" + long_line + "\nwriter end");
  // The reports stay open at their end for what follows.
  std::fputs("more\n", reader);
  EXPECT_EQ(ReadAll(reader), "reader line 1\nreader line 2\nmore\n");
  std::fclose(log);
  std::fclose(reader);
}

TEST_F(WalkerRecordsTest, CompositeSegmentsInheritFromTheirComposite) {
  // With fils_de_102 at 1 each segment takes colour, weight, font, aux2 and aux5 from the
  // composite, and aux4 only when the composite has a single segment; the array has room for two
  // either way.
  current_conf()->fils_de_102 = 1;
  for (const int count : {1, 2}) {
    SCOPED_TRACE(count);
    auto* composite = new_composite_curve();
    composite->head.colour = 3;
    composite->head.line_weight = 250;
    composite->head.line_font = 2;
    composite->head.aux2 = 20;
    composite->head.aux4 = 40;
    composite->head.aux5 = 50;
    composite->segment_count = count;
    composite->segments = static_cast<composite_curve_segment**>(st_alloc(sizeof(composite_curve_segment*) * 2));
    for (int k = 0; k < count; ++k) composite->segments[k] = new_composite_curve_segment();
    write_composite_segments(composite, &writer_);
    const entity_header& head = composite->segments[0]->head;
    EXPECT_EQ(head.colour, 3);
    EXPECT_EQ(head.line_weight, 250);
    EXPECT_EQ(head.line_font, 2);
    EXPECT_EQ(head.aux2, 20);
    EXPECT_EQ(head.aux5, 50);
    EXPECT_EQ(head.aux4, count == 1 ? 40 : 0);
  }
  auto* boundary = new_boundary_curve();
  boundary->head.aux2 = 7;
  boundary->segment_count = 1;
  boundary->segments = static_cast<composite_curve_segment**>(st_alloc(sizeof(composite_curve_segment*)));
  boundary->segments[0] = new_composite_curve_segment();
  // A boundary's segments take its aux2, and neither call writes anything to the writer.
  write_boundary_segments(boundary, &writer_);
  EXPECT_EQ(boundary->segments[0]->head.aux2, 7);
  EXPECT_TRUE(writer_.calls().empty());
}

TEST_F(WalkerRecordsTest, DumpsAppendUnderTheirHeadings) {
  catia_test::TempDir dir;
  const std::string path = dir.Path("dump.txt");
  // With flag 1 each point takes four values, so the second point is (4, 5, 6) with weight 1; the
  // plain call passes six values with flag 0.
  const double weighted[] = {1, 2, 3, 0.5, 4, 5, 6, 1};
  dump_points(path.c_str(), weighted, 2, 1);
  const double plain[] = {1, 2, 3, 4, 5, 6};
  dump_points(path.c_str(), plain, 2, 0);
  auto* line = new_polyline();
  line->point_count = 2;
  line->points = static_cast<cartesian_point**>(st_alloc(2 * sizeof(cartesian_point*)));
  line->points[0] = Point(1, 2, 3);
  line->points[1] = Point(-1.25, 0, 7);
  dump_polyline(path.c_str(), line, "P");
  std::FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  // Each dump appends under its own heading and ends with " \n"; the plain values come out two to
  // a line, and the polyline block starts with its label.
  EXPECT_EQ(ReadAll(file),
            "     x           y           z           h\n1.0  2.0  3.0  0.5\n4.0  5.0  6.0  1.0\n \n"
            "     x            y           z\n1.0 2.0 \n3.0 4.0 \n5.0 6.0 \n \n"
            "P \n     x            y           z\n1.0  2.0  3.0\n-1.25  0.0  7.0\n \n");
  std::fclose(file);
}

}  // namespace
}  // namespace ov::catia
