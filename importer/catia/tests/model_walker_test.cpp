// Written models, loaded and inventoried by the reader, walked into a
// recording writer: golden call sequences.
#include "catia/model_walker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "catia/inventory.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/output_names.h"
#include "catia/progress.h"
#include "catia_test_support.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "catia_testing/model_writer.h"
#include "testing/ui_script.h"
#include "toolkit/conf_record.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"
#include "walker_test_support.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

// Placement layout as PlacementWriter reads it: three axes of three values each, then the origin.
// Here the axes are the unit axes and the origin is zero.
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// x = u, y = v, z = 0 over one patch of ndu x 2 coefficients.
Handle FlatSurface(ModelWriter& w, int ndu = 2) {
  SurfaceSpec s;
  PatchSpec p;
  p.ndu = ndu;
  p.ndv = 2;
  for (auto& c : p.c) c.assign(static_cast<std::size_t>(2 * ndu), 0.0);
  p.c[0][1] = 1.0;
  p.c[1][static_cast<std::size_t>(ndu)] = 1.0;
  s.patches = {p};
  return AddPatchSurface(w, s);
}

// One arc per coordinate, stored as {start, end - start}, so the coordinate at t is start + (end -
// start) * t. c[0] runs from a0 to a1 and c[1] from b0 to b1.
SplineSpec Linear(double a0, double b0, double a1, double b1) {
  SplineSpec s;
  SplineArc arc;
  arc.c[0] = {a0, a1 - a0};
  arc.c[1] = {b0, b1 - b0};
  s.arcs = {arc};
  return s;
}

// A triangle of three boundary arcs on the support, with 3D lines or without
// 3D curves.
Handle TriangleFace(ModelWriter& w, Handle support, bool with_3d = true) {
  // The fourth point repeats the first, so edge i always runs from p[i] to p[i + 1] and the third
  // edge closes the triangle.
  const double p[4][2] = {{0.1, 0.1}, {0.9, 0.1}, {0.5, 0.9}, {0.1, 0.1}};
  std::vector<Handle> arcs;
  for (int i = 0; i < 3; ++i) {
    Handle curve = -1;
    if (with_3d) {
      LineSpec line;
      line.origin = {p[i][0], p[i][1], 0};
      line.direction = {p[i + 1][0] - p[i][0], p[i + 1][1] - p[i][1], 0};
      curve = AddEdgeLine(w, line);
    }
    // The 2D arc gets the y values as its first coordinate and the x values as its second.
    arcs.push_back(AddBoundaryArc(w, support, Linear(p[i][1], p[i][0], p[i + 1][1], p[i + 1][0]), curve));
  }
  return AddBoundedFace(w, arcs, {3});
}

// A type 7 record lists its faces as references in its inline words, ended by a literal 0.
Handle Volume(ModelWriter& w, const std::vector<Handle>& faces) {
  const Handle volume = w.Add(7);
  for (Handle f : faces) w.at(volume).inline_words.push_back(Ref(f));
  w.at(volume).inline_words.push_back(Literal(0));
  return volume;
}

// A detail of its own structural record: the records go into its ring and
// carry the unit record's detail number, so that the model's own passes
// leave them to the detail.
Handle Detail(ModelWriter& w, const std::vector<Handle>& members) {
  // The structural record of type 128 becomes the detail's owner. Each member is moved into its
  // ring before being marked with detail 1.
  const Handle owner = w.AddStructural(128);
  for (Handle h : members) {
    w.MoveToRing(h, owner);
    w.at(h).detail = 1;
  }
  return owner;
}

// Fixture for walks. SetUp installs the default configuration, temporary reader and writer
// reports, and the output and log names. TearDown undoes all of it and frees the inventory, model,
// configuration and pool.
class WalkerModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_current_conf(new_conf_record());
    conf_defaults();
    reader_ = std::tmpfile();
    writer_report_ = std::tmpfile();
    set_reader_report(reader_);
    set_writer_report(writer_report_);
    // The backslash in the base name shows up in every traced path, e.g. "OUT\\WALK_1.sldprt".
    std::strcpy(output_base_name, "OUT\\WALK");
    // log_base_name points into this fixture's own buffer, so TearDown resets it to null before
    // the fixture goes away.
    log_base_name = short_name_;
  }
  void TearDown() override {
    close_progress_dialog();
    // cancel_flag is global. Tests that abort or cancel set it, so it is cleared for the next
    // walk.
    cancel_flag = 0;
    set_reader_report(nullptr);
    set_writer_report(nullptr);
    std::fclose(reader_);
    std::fclose(writer_report_);
    log_base_name = nullptr;
    output_base_name[0] = '\0';
    free_inventory();
    free_model();
    free_conf_record();
    st_free_all();
  }
  // The order matters: load model 1, then create and build the inventory, then link the DITTO
  // details, which the inventory must already list.
  void Load(ModelWriter& w) {
    const std::string path = dir_.Write("walk.model", WriteContainer({w.Entry("WALK")}));
    int count = 0, error = 0, model = 1;
    gimnum_scan(path.c_str(), &count, &error);
    ASSERT_EQ(gimrea_load(&model, path.c_str(), 0, 0, 0, &error), 0);
    ASSERT_EQ(error, 0);
    ASSERT_NE(new_inventory(), nullptr);
    ASSERT_EQ(build_inventory(), 0);
    link_ditto_details();
  }
  // Rewinds before reading and leaves the file open. A test can call it several times and see the
  // whole report each time.
  static std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
    return text;
  }
  // Log lines name entities by inventory index, which differs from the record number that
  // ModelWriter hands out.
  int IndexOf(int number) const { return inventory_find(number); }

  // Scripts answers to dialogs and records their transcript, which the progress tests read.
  ov::testing::UiScript ui_;
  catia_test::TempDir dir_;
  std::FILE* reader_ = nullptr;
  std::FILE* writer_report_ = nullptr;
  char short_name_[8] = "WALK";
};

// The head and tail every model walk has.
std::string Model(const std::string& parts, const std::string& last_part) {
  return "Init(1,1) BeginAssembly(OUT\\WALK,WALK,-1) " + parts + (parts.empty() ? "" : " ") + "EndAssembly(" +
         last_part + ",1) BeginPart";
}

const std::string kTriangle = "BeginLoop AddLoopCurves(2d,3d,1) EndLoopCurves EndLoop EndFace";

// Each plain part sits in a component of -1 and is saved as OUT\\WALK_<number>.sldprt. The flag
// after the name is 1 only when the part is the model's only one.
std::string Part(const std::string& body, int number, int only) {
  return "BeginPart BeginComponent(-1) NewPartDocument BeginBody " + body + (body.empty() ? "" : " ") +
         "EndBody SavePart(OUT\\WALK_" +
         std::to_string(number) + ".sldprt," + std::to_string(only) + ") EndComponent";
}

// A case builds its entities, may adjust the configuration after loading, and gives the whole call
// trace expected from write_model.
struct GoldenCase {
  const char* label;
  std::function<void(ModelWriter&)> build;
  std::function<void(conf_record&)> configure;
  std::string trace;
};

TEST_F(WalkerModelTest, GoldenSequences) {
  const std::string face = "BeginFace(0) " + kTriangle;
  const GoldenCase cases[] = {
      {"one volume: one part, the only one",
       [](ModelWriter& w) { Volume(w, {TriangleFace(w, FlatSurface(w))}); }, {},
       Model(Part(face, 1, 1), "OUT\\WALK_1.sldprt")},
      {"a volume of two faces and a free face: the extra part never passes the flag",
       [](ModelWriter& w) {
         // Two faces in one volume make part 1. The third face belongs to no volume and becomes
         // extra part 2, whose flag stays 0, so part 1 is saved with flag 1.
         const Handle s = FlatSurface(w);
         Volume(w, {TriangleFace(w, s), TriangleFace(w, s)});
         TriangleFace(w, s);
       },
       {}, Model(Part(face + " " + face, 1, 1) + " " + Part(face, 2, 0), "OUT\\WALK_2.sldprt")},
      {"surfaces only: no first-pass part, one extra part",
       [](ModelWriter& w) {
         // No volume means no first-pass part. Both surfaces go into the single extra part, which
         // is saved with flag 0.
         FlatSurface(w);
         FlatSurface(w);
       },
       [](conf_record& c) { c.params_to_bspline = 1; },
       Model(Part("CreateSurface(2x2) CreateSurface(2x2)", 1, 0), "OUT\\WALK_1.sldprt")},
      // The rebuild raises both directions to the higher degree.
      {"a surface of 4 coefficients in u, PARAMS_TO_BSPLINE clear: not written",
       [](ModelWriter& w) { FlatSurface(w, 4); }, [](conf_record& c) { c.params_to_bspline = 0; },
       Model(Part("", 1, 0), "OUT\\WALK_1.sldprt")},
      {"a surface of 4 coefficients in u, PARAMS_TO_BSPLINE set",
       [](ModelWriter& w) { FlatSurface(w, 4); }, [](conf_record& c) { c.params_to_bspline = 1; },
       Model(Part("CreateSurface(4x4)", 1, 0), "OUT\\WALK_1.sldprt")},
      {"a surface of 6 coefficients in u, PARAMS_TO_BSPLINE clear",
       [](ModelWriter& w) { FlatSurface(w, 6); }, [](conf_record& c) { c.params_to_bspline = 0; },
       Model(Part("CreateSurface(6x6)", 1, 0), "OUT\\WALK_1.sldprt")},
      {"a face without 3D curves: flag 1",
       [](ModelWriter& w) { TriangleFace(w, FlatSurface(w), false); }, {},
       Model(Part("BeginFace(1) " + kTriangle, 1, 0), "OUT\\WALK_1.sldprt")},
      {"two volumes: neither is the only part",
       [](ModelWriter& w) {
         // Two volumes make two first-pass parts, and each is saved with flag 0.
         const Handle s = FlatSurface(w);
         Volume(w, {TriangleFace(w, s)});
         Volume(w, {TriangleFace(w, s)});
       },
       {}, Model(Part(face, 1, 0) + " " + Part(face, 2, 0), "OUT\\WALK_2.sldprt")},
      {"SOLID set: no first pass",
       [](ModelWriter& w) { Volume(w, {TriangleFace(w, FlatSurface(w))}); },
       [](conf_record& c) { c.solid = 1; }, Model("", "")},
      {"nothing to write", [](ModelWriter&) {}, {}, Model("", "")},
  };
  // Every case runs on a freshly loaded model with its own NumberingWriter.
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.label);
    ModelWriter w;
    c.build(w);
    Load(w);
    // The adjustment goes to the current configuration after Load and before write_model.
    if (c.configure) c.configure(*current_conf());
    NumberingWriter writer;
    EXPECT_EQ(write_model(&writer), 0);
    EXPECT_EQ(Trace(writer), c.trace);
    // Reset by hand so the next case starts with new report files, configuration and inventory.
    // gtest still calls TearDown once more after the test.
    TearDown();
    SetUp();
  }
}

// A DITTO's detail part has no component of its own around it and is always saved with flag 1.
std::string DittoPart(const std::string& body, int number) {
  return "BeginPart NewPartDocument BeginBody " + body + " EndBody SavePart(OUT\\WALK_" + std::to_string(number) +
         ".sldprt,1)";
}

// A detail's part holds the faces of the detail's own ring only: the free
// face of the model's ring goes to the extra part, not into every instance.
TEST_F(WalkerModelTest, DittosWriteTheirDetailOnceAndOnlyTheDetailsOwnRing) {
  ModelWriter w;
  const Handle s = FlatSurface(w);
  const Handle owner = Detail(w, {TriangleFace(w, s)});
  // Both DITTOs point at the same owner. The trace shows the first writes the detail part and the
  // second opens an empty component.
  const Handle first = AddDittoOf(w, owner, kIdentity);
  const Handle second = AddDittoOf(w, owner, kIdentity);
  // This free face lies in the model's ring, outside the detail, so it goes to extra part 2.
  TriangleFace(w, s);
  Load(w);
  NumberingWriter writer;
  EXPECT_EQ(write_model(&writer), 0);
  const std::string face = "BeginFace(0) " + kTriangle;
  EXPECT_EQ(Trace(writer), Model("BeginComponent(D,op) " + DittoPart(face, 1) +
                                     " EndComponent BeginComponent(D,op) EndComponent " + Part(face, 2, 0),
                                 "OUT\\WALK_2.sldprt"));
  // Both components are opened with the owner's record number as their detail number.
  EXPECT_EQ(writer.Find("BeginComponent", 0)->integers[0], w.NumberOf(owner));
  EXPECT_EQ(writer.Find("BeginComponent", 1)->integers[0], w.NumberOf(owner));
  // The dialog counts the instances among the solids, volumes and DITTOs.
  EXPECT_THAT(ui_.Transcript(), ::testing::Contains("\"Catia ->SolidWorks\": edit 1045 \"2/2\" read-only"));
  // The DITTOs reach the second pass too, whose log line says what became of
  // them: placed, not "not process".
  const std::string report = ReadAll(reader_);
  // Each DITTO's log line uses its inventory index and type 28. It must read as placed, never as
  // "not process".
  for (const Handle ditto : {first, second}) {
    const std::string entity = "entity #" + std::to_string(IndexOf(w.NumberOf(ditto))) + " type 28 ";
    EXPECT_NE(report.find("\ntraitement data : " + entity + "placed as a component by the first pass\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find(entity + "not process"), std::string::npos) << report;
  }
}

// Details without a face of their own. A detail of points yields an empty component. A detail
// holding another DITTO yields an OUT\\WALK_DETAIL sub-assembly around the inner detail's
// component, with no part for the outer detail.
TEST_F(WalkerModelTest, DetailsWithoutGeometryOrWithInstancesOnly) {
  const std::string face = "BeginFace(0) " + kTriangle;
  const GoldenCase cases[] = {
      {"a detail of points: the instance alone",
       [](ModelWriter& w) { AddDittoOf(w, Detail(w, {AddPoint(w, 1, 2, 3)}), kIdentity); }, {},
       Model("BeginComponent(D,op) EndComponent", "")},
      {"a detail of an instance: an assembly level and no part of its own",
       [](ModelWriter& w) {
         const Handle inner = Detail(w, {TriangleFace(w, FlatSurface(w))});
         const Handle nested = AddDittoOf(w, inner, kIdentity);
         // The outer detail's only member is the DITTO of the inner detail.
         AddDittoOf(w, Detail(w, {nested}), kIdentity);
       },
       {},
       Model("BeginComponent(D,op) BeginAssembly(OUT\\WALK_DETAIL,OUT\\WALK_DETAIL,-1) BeginComponent(D,op) " +
                 DittoPart(face, 1) + " EndComponent EndAssembly(null,1) EndComponent",
             "")},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.label);
    ModelWriter w;
    c.build(w);
    Load(w);
    NumberingWriter writer;
    EXPECT_EQ(write_model(&writer), 0);
    EXPECT_EQ(Trace(writer), c.trace);
    TearDown();
    SetUp();
  }
}

// The solids bar runs once over all the solids: every point from 1 to 100
// once, in order, whatever the number of faces of each.
TEST_F(WalkerModelTest, SolidsBarFollowsTheWholeFirstPass) {
  // Three volumes with 2, 1 and 3 faces. The solids bar must still step through 1 to 100 exactly
  // once each.
  ModelWriter w;
  const Handle s = FlatSurface(w);
  Volume(w, {TriangleFace(w, s), TriangleFace(w, s)});
  Volume(w, {TriangleFace(w, s)});
  Volume(w, {TriangleFace(w, s), TriangleFace(w, s), TriangleFace(w, s)});
  Load(w);
  NumberingWriter writer;
  EXPECT_EQ(write_model(&writer), 0);
  std::vector<std::string> points;
  const std::string kSolidsText = "\"Catia ->SolidWorks\": edit 1007 \"";
  for (const std::string& line : ui_.Transcript())
    if (line.starts_with(kSolidsText)) points.push_back(line.substr(kSolidsText.size()));
  // Exactly 100 updates, one per percent, matched in order below.
  ASSERT_EQ(points.size(), 100u);
  for (int k = 0; k < 100; ++k)
    EXPECT_EQ(points[static_cast<std::size_t>(k)], std::to_string(k + 1) + " %\" read-only") << k;
}

// A free surface whose data is short beside a volume: the volume's part is
// written, the surface left out with a line in the log, and no extra part
// of nothing is opened for it.
TEST_F(WalkerModelTest, AFreeSurfaceThatCannotBeConvertedIsLeftOut) {
  ModelWriter w;
  const Handle s = FlatSurface(w);
  Volume(w, {TriangleFace(w, s)});
  SurfaceSpec short_data;
  short_data.patches = {PatchSpec{}};
  short_data.patches[0].ndu = short_data.patches[0].ndv = 1;
  for (auto& c : short_data.patches[0].c) c = {0.0};
  // The written u count is overridden with 30000 while the patch holds a single coefficient, which
  // leaves the data short.
  short_data.nu_override = 30000;
  const Handle bad = AddPatchSurface(w, short_data);
  Load(w);
  NumberingWriter writer;
  EXPECT_EQ(write_model(&writer), 0);
  const std::string face = "BeginFace(0) " + kTriangle;
  EXPECT_EQ(Trace(writer), Model(Part(face, 1, 1), "OUT\\WALK_1.sldprt"));
  const std::string report = ReadAll(reader_);
  // The surface message names the record number, while the "left out" line names the inventory
  // index.
  EXPECT_THAT(report, ::testing::HasSubstr("Surface #" + std::to_string(w.NumberOf(bad)) + " Incorrect DATA Value"));
  EXPECT_THAT(report, ::testing::HasSubstr("entity #" + std::to_string(IndexOf(w.NumberOf(bad))) +
                                              " type 5 could not be converted: left out"));
  // The walk's tally counts the left-out surface.
  EXPECT_EQ(last_walk_tally().left_out, 1);
}

// With SOLID clear, the solid's two faces make first-pass part 1 with flag 1 and the free face
// becomes part 2. With SOLID set, only the free face's part 1 is written. Either way the second
// pass logs the solid as "not process".
TEST_F(WalkerModelTest, SolidsMakeFirstPassPartsAndAreNotProcessedInTheSecond) {
  for (const int solid_key : {0, 1}) {
    SCOPED_TRACE(solid_key ? "SOLID set" : "SOLID clear");
    ModelWriter w;
    const Handle s = FlatSurface(w);
    const Handle solid = AddSolid(w, {TriangleFace(w, s), TriangleFace(w, s)});
    TriangleFace(w, s);
    Load(w);
    current_conf()->solid = solid_key;
    // The counter is read before the walk, so the check below can expect exactly two more entries.
    const int unprocessed = current_inventory()->counters[0][0];
    NumberingWriter writer;
    EXPECT_EQ(write_model(&writer), 0);
    const std::string face = "BeginFace(0) " + kTriangle;
    const std::string extra = Part(face, solid_key ? 1 : 2, 0);
    EXPECT_EQ(Trace(writer), Model(solid_key ? extra : Part(face + " " + face, 1, 1) + " " + extra,
                                   solid_key ? "OUT\\WALK_1.sldprt" : "OUT\\WALK_2.sldprt"));
    const int index = IndexOf(w.NumberOf(solid));
    EXPECT_NE(ReadAll(reader_).find("entity #" + std::to_string(index) + " type 17 not process"), std::string::npos);
    // The solid and the first record of the detail ring, which no pass writes.
    EXPECT_NE(ReadAll(reader_).find("entity #0 type 1002 not process"), std::string::npos);
    EXPECT_EQ(current_inventory()->counters[0][0], unprocessed + 2);
    TearDown();
    SetUp();
  }
}

// The scripted dialog presses Cancel at its first pump. write_model returns 1, and the trace ends
// after the first face with no closing calls.
TEST_F(WalkerModelTest, AbortInTheProgressDialogStopsTheWalkWithoutFurtherCalls) {
  ModelWriter w;
  const Handle s = FlatSurface(w);
  Volume(w, {TriangleFace(w, s), TriangleFace(w, s)});
  Load(w);
  ui_.Answer(DialogAnswer("Catia ->SolidWorks").AfterPumps(0).Press(IDCANCEL));
  NumberingWriter writer;
  EXPECT_EQ(write_model(&writer), 1);
  EXPECT_EQ(Trace(writer),
            "Init(1,1) BeginAssembly(OUT\\WALK,WALK,-1) BeginPart BeginComponent(-1) NewPartDocument BeginBody "
            "BeginFace(0) " + kTriangle);
}

// Keeps what each face said of itself when it was written.
class FaceNotingWriter : public NumberingWriter {
 public:
  // The base call runs first so the trace is still recorded; then the face's label, layer and
  // blank flag are kept.
  void BeginFace(curve_bounded_surface* face, bool no_3d_boundary) override {
    NumberingWriter::BeginFace(face, no_3d_boundary);
    faces.push_back(std::string(face->head.label) + " layer " + std::to_string(face->head.layer) + " blank " +
                    std::to_string(face->head.blank));
  }
  std::vector<std::string> faces;
};

// The hidden face has status 0x40, and the free face falls under layer_other_entities 9 with
// activation on. The expected labels "1-0", "1-1" and "2-0" are the faces of the volume and then
// of the solid, all on layer -100 with blank 0.
TEST_F(WalkerModelTest, PartFacesAreLabelledAndLayeredByTheirSolid) {
  ModelWriter w;
  const Handle s = FlatSurface(w);
  const Handle hidden = TriangleFace(w, s);
  w.at(hidden).status = 0x40;
  Volume(w, {TriangleFace(w, s), hidden});
  AddSolid(w, {TriangleFace(w, s)});
  TriangleFace(w, s);
  Load(w);
  conf_record& c = *current_conf();
  c.activate = 1;
  c.layer_other_entities = 9;
  FaceNotingWriter writer;
  EXPECT_EQ(write_model(&writer), 0);
  // Volume faces are shown whatever their own flag; the free face takes the
  // layer of the other entities.
  EXPECT_EQ(writer.faces, (std::vector<std::string>{"1-0 layer -100 blank 0", "1-1 layer -100 blank 0",
                                                    "2-0 layer -100 blank 0", " layer 9 blank 0"}));
}

// Cancels as the first DITTO instance opens, as a user pressing Abort then.
class CancellingWriter : public NumberingWriter {
 public:
  // Plain parts open components with -1, so a detail number of 0 or more marks a DITTO instance.
  // The flag is set after the base call, so that component still appears in the trace.
  void BeginComponent(std::int32_t detail_number, transformation_operator_3d* placement,
                      bool* already_written) override {
    NumberingWriter::BeginComponent(detail_number, placement, already_written);
    if (detail_number >= 0) cancel_flag = 1;
  }
};

TEST_F(WalkerModelTest, ACancelInsideADetailStopsAtOnce) {
  ModelWriter w;
  const Handle s = FlatSurface(w);
  const Handle owner = Detail(w, {TriangleFace(w, s), TriangleFace(w, s)});
  AddDittoOf(w, owner, kIdentity);
  AddDittoOf(w, owner, kIdentity);
  TriangleFace(w, s);
  Load(w);
  CancellingWriter writer;
  EXPECT_EQ(write_model(&writer), 1);
  EXPECT_EQ(Trace(writer),
            "Init(1,1) BeginAssembly(OUT\\WALK,WALK,-1) BeginComponent(D,op) BeginPart NewPartDocument BeginBody");
}

// Keeps each component's placement as it is handed over: axes 1 to 3, then
// the origin (empty for none).
class PlacementWriter : public NumberingWriter {
 public:
  // A null placement is recorded as an empty vector, so a test can tell "no placement" apart from
  // identity.
  void BeginComponent(std::int32_t detail_number, transformation_operator_3d* placement,
                      bool* already_written) override {
    NumberingWriter::BeginComponent(detail_number, placement, already_written);
    std::vector<double> values;
    if (placement) {
      for (const direction* d : {placement->axis1, placement->axis2, placement->axis3})
        values.insert(values.end(), {d->x, d->y, d->z});
      values.insert(values.end(), {placement->local_origin->x, placement->local_origin->y, placement->local_origin->z});
    }
    placements.push_back(values);
  }
  std::vector<std::vector<double>> placements;
};

// A detail whose solid has several faces reaches the writer as one body of
// all of them, inside the DITTO's component, placed by the DITTO.
TEST_F(WalkerModelTest, ADittoOfASolidOfSeveralFacesWritesOneBodyOfAllItsFaces) {
  ModelWriter w;
  const Handle s = FlatSurface(w);
  const Handle a = TriangleFace(w, s), b = TriangleFace(w, s);
  // The detail's ring holds the two faces and also the solid made of them.
  const Handle owner = Detail(w, {a, b, AddSolid(w, {a, b})});
  // The axes map x to (0,1,0) and y to (-1,0,0), a quarter turn about z, and the origin moves 200
  // along x.
  constexpr double kMoved[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 200, 0, 0};
  AddDittoOf(w, owner, kMoved);
  Load(w);
  PlacementWriter writer;
  EXPECT_EQ(write_model(&writer), 0);
  // Once inside the solid's part; the faces beside the solid in the detail's
  // ring once reached the instance a second time as a part of their own.
  const std::string face = "BeginFace(0) " + kTriangle;
  EXPECT_EQ(Trace(writer),
            Model("BeginComponent(D,op) BeginAssembly(OUT\\WALK_DETAIL,OUT\\WALK_DETAIL,-1) BeginComponent(-1) " +
                      DittoPart(face + " " + face, 1) + " EndComponent EndAssembly(null,1) EndComponent",
                  ""));
  // Two components: the DITTO's, carrying kMoved, and the solid's own one inside the detail
  // assembly, carrying none.
  ASSERT_EQ(writer.placements.size(), 2u);
  EXPECT_EQ(writer.placements[0], (std::vector<double>{0, 1, 0, -1, 0, 0, 0, 0, 1, 200, 0, 0}));
  EXPECT_TRUE(writer.placements[1].empty()) << "the solid's own component sits where the DITTO puts the detail";
}

}  // namespace
}  // namespace ov::catia
