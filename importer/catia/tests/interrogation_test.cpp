/*
 * Builds sample models with the test writer, packs one to three of them into a container in each
 * float format, then scans the file and loads each model by its number before CheckSample calls
 * every interrogation routine on it and compares the answers with what was written. SampleModel
 * keeps the writer and its handles, and N turns a handle into the entity number that the routines
 * take. The loaded model is shared global state. gimnum_scan runs before gimrea_load, the load
 * comes before any query, and TearDown frees the model so the next load starts empty. The last
 * test checks the line layout of dump_bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "catia/error_codes.h"
#include "catia/interrogation.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/reader_cursors.h"
#include "catia/value_decoding.h"
#include "catia_test_support.h"
#include "catia_testing/entity_builders.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

// Given to AddArc and expected back from arc_definition value for value, in this order.
constexpr double kArc[7] = {0, 1.5, -2.5, 3, 0, 0.25, 1.75};
// Given to AddDitto and expected back unchanged from ditto_definition, all twelve values.
constexpr double kMatrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};

// One model of every kind the interrogation reads; `seed` varies the values
// from model to model.
struct SampleModel {
  // The seed sets the point's first value, its layer and its identifier suffix, and seed 2 picks
  // the unit 25.4, so models loaded from one file can be told apart.
  SampleModel(FloatFormat format, int model_seed) : w(format), seed(model_seed) {
    point = AddPoint(w, seed, 2.5, -3);
    AddIdentifier(w, point, "POINT" + std::to_string(seed));
    w.at(point).layer = static_cast<std::uint8_t>(seed);
    w.at(point).detail = 7;
    w.at(point).colour = 12;
    w.at(point).thickness = 0x05;  // thickness 3, line type +16
    w.at(point).line = 0x20;       // line type 3 + 16
    w.at(point).short_attribute = -3;
    const double from[3] = {0, 0, 0}, to[3] = {1, 2, 3};
    line = AddLine(w, from, to);
    plane = AddPlane(w);
    arc = AddArc(w, plane, kArc);
    surface = AddSurface(w);
    face = AddFace(w, surface, 2);
    second_face = AddFace(w, plane, 1);
    // The edge takes the handle in inline word 1 of the arc and of the line, so both must be added
    // first; CheckSample expects its segment curves in this order, 248 then 246.
    edge = AddEdge(w, {w.at(arc).inline_words[1].handle, w.at(line).inline_words[1].handle});
    skin = AddSkin(w, {face, second_face});
    solid = AddSolid(w, {face, second_face});
    ditto = AddDitto(w, "DITTO-NAME", kMatrix);
    set = AddSet(w);
    nurbs = AddNurbsCurve(w, 5, 3);
    nurbs_surface = AddNurbsSurface(w, 5, 4, 2, 2);
    // A type 1 record with status 0x40, for which graphic_attributes answers show 0.
    hidden = w.Add(1);
    w.at(hidden).status = 0x40;
    // A further detail record, which next_detail_record reaches after the unit record's detail.
    second_detail = w.AddDetail(2);
    // model_unit must give this back within 1e-4, in either float format.
    w.SetUnit(seed == 2 ? 25.4 : 1.0);
  }
  ModelWriter w;
  int seed;
  Handle point, line, plane, arc, surface, face, second_face, edge, skin, solid, ditto, set, nurbs, nurbs_surface,
      hidden, second_detail;
  // Every routine takes these numbers, never writer handles.
  int N(Handle h) const { return w.NumberOf(h); }
};

class InterrogationTest : public ::testing::Test {
 protected:
  // Frees the loaded model so each test's load starts from nothing.
  void TearDown() override { free_model(); }
  catia_test::TempDir dir_;
  const int model_ = 1;
};

// Every routine on one loaded sample.
void CheckSample(const SampleModel& s) {
  // Every call below passes a null model pointer and is expected to answer about the model just
  // loaded.
  const int* m = nullptr;
  int error = 0, a = 0, b = 0, c = 0;
  const auto n = [&s](Handle h) { return s.N(h); };
  const int point = n(s.point), line = n(s.line), arc = n(s.arc), face = n(s.face), edge = n(s.edge);

  // attributes
  entity_layer(m, &point, &a, &error);
  EXPECT_EQ(a, s.seed);
  entity_detail_number(m, &point, &a, &error);
  EXPECT_EQ(a, 7);
  entity_short_attribute(m, &point, &a, &error);
  EXPECT_EQ(a, -3);
  int show, second, colour, zero, thickness, line_type;
  graphic_attributes(m, &point, &show, &second, &colour, &zero, &thickness, &line_type, &error);
  // Colour 12 passes through unchanged; the thickness byte 0x05 gives 3 and the line byte 0x20
  // gives 19, that is 3 + 16.
  EXPECT_EQ(std::vector<int>({show, second, colour, zero, thickness, line_type}), std::vector<int>({1, 0, 12, 0, 3, 19}));
  const int hidden = n(s.hidden);
  graphic_attributes(m, &hidden, &show, &second, &colour, &zero, &thickness, &line_type, &error);
  EXPECT_EQ(show, 0);
  curve_kind(m, &arc, &a, &b, &error);
  // Packs both results into one number: the arc answers 3 and 248.
  EXPECT_EQ(a * 1000 + b, 3248);
  curve_kind(m, &line, &a, &b, &error);
  EXPECT_EQ(a * 1000 + b, 2000);  // only curves name their holder's type
  EXPECT_EQ(error, 0);

  // identifiers and data
  char text[kIdentifierMax + 1];
  entity_identifier(m, &point, &a, text, &error);
  EXPECT_STREQ(text, ("POINT" + std::to_string(s.seed)).c_str());
  EXPECT_EQ(a, static_cast<int>(std::strlen(text)));
  entity_data_words(m, &point, &a, &error);
  // The point's data is its three 8-byte values.
  EXPECT_EQ(a, 3);
  std::vector<std::uint8_t> content(3 * 8);
  read_entity_sections(m, &point, &a, content.data(), &error);
  // The bytes are decoded with the format the load reports, so IBM and IEEE models give the same
  // doubles; the first value is the seed.
  section_cursor().Set(content, loaded_float_format());
  EXPECT_EQ(section_cursor().LengthDouble(), s.seed);
  EXPECT_EQ(section_cursor().RawDouble(), 2.5);
  EXPECT_EQ(section_cursor().RawDouble(), -3.0);
  EXPECT_TRUE(section_cursor().ok());
  entity_data_words(m, &line, &a, &error);  // the holder's, not the line's own word
  EXPECT_EQ(a, 6);
  // Section 1 of the point holds one word; section 9 does not exist and gives -6002.
  section_words(m, &point, 1, &a, &error);
  EXPECT_EQ(a, 1);
  section_words(m, &point, 9, &a, &error);
  EXPECT_EQ(error, -6002);
  std::vector<std::uint8_t> section(32, 0xAB);
  int expected = 2;
  // Asking for 2 words of a 3-word section gives -6004 and leaves the buffer as it was (0xAB),
  // while asking for 3 succeeds.
  read_section(m, &point, &expected, section.data(), 3, &error);
  EXPECT_EQ(error, -6004);
  EXPECT_EQ(section[0], 0xAB);
  expected = 3;
  read_section(m, &point, &expected, section.data(), 3, &error);
  EXPECT_EQ(error, 0);
  last_section_number(m, &point, &a, &error);
  EXPECT_EQ(a, 2);
  entity_data_length(m, &point, &a, &error);
  EXPECT_EQ(a, 2 + 2 + 3 + 1);  // head, identifier section, point section
  std::vector<std::uint8_t> block(static_cast<std::size_t>(a) * 8);
  read_entity_data(m, &point, block.data(), &error);
  // The length is 8 words, here 64 bytes, and that length appears in the low byte of the block's
  // first word.
  EXPECT_EQ(block[7], a);
  int bits[256];
  entity_identification(m, &point, bits, &a, text, &error);
  EXPECT_EQ(error, -5009);  // three words only
  const int nurbs_number = n(s.nurbs);
  entity_identification(m, &nurbs_number, bits, &a, text, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(bits[5 * 8 + 6], 1);  // degree 2: byte 5 is 0x02
  EXPECT_EQ(bits[5 * 8 + 7], 0);

  // members
  member_count(m, &face, &a, &error);
  // A face has two members and the solid one, and next_member gives the solid's member as type
  // 254.
  EXPECT_EQ(a, 2);
  const int solid = n(s.solid);
  member_count(m, &solid, &a, &error);
  EXPECT_EQ(a, 1);
  const int zero_member = 0;
  // Member 0 starts the walk; b is 0 on the first member and 1 on the second and last.
  next_member(m, &face, &zero_member, &a, &b, &error);
  EXPECT_EQ(b, 0);
  int next = a;
  next_member(m, &face, &next, &a, &b, &error);
  EXPECT_EQ(b, 1);
  next_member(m, &solid, &zero_member, &a, &b, &error);
  EXPECT_EQ(entity_type(a, &error), 254);
  // The point is not a member of the face, so the walk refuses it with -5004.
  next_member(m, &face, &point, &a, &b, &error);
  EXPECT_EQ(error, -5004);
  const int skin = n(s.skin);
  next_member(m, &skin, &zero_member, &a, &b, &error);
  EXPECT_EQ(a, face);
  int words[8];
  inline_words(m, &skin, words, &a, &error);
  EXPECT_EQ(a, 2);
  inline_word_total(m, &skin, &a, &error);
  EXPECT_EQ(a, 2);
  // The face on the surface answers the surface's number and type 5, while the face on the plane
  // answers type 4.
  face_support_surface(m, &face, &a, &b, &error);
  EXPECT_EQ(a, n(s.surface));
  EXPECT_EQ(b, 5);
  const int second_face = n(s.second_face);
  face_support_surface(m, &second_face, &a, &b, &error);
  EXPECT_EQ(b, 4);
  // Resume 0 starts the iteration and 1 continues it; the loop counts calls until b reports the
  // end, capped at 10 so that a wrong answer cannot spin forever.
  int resume = 0;
  inline_word_iter(m, &face, &resume, &a, &b, &error);
  resume = 1;
  int iterated = 1;
  while (!b && iterated < 10) inline_word_iter(m, &face, &resume, &a, &b, &error), ++iterated;
  EXPECT_EQ(iterated, 2);

  // edges
  int segment = 0, type = 0, last = 0, count = 0;
  // Each call starts from the last segment returned (0 first) and sets last on the final one; the
  // edge has exactly two segments.
  do {
    const int current = segment;
    next_edge_segment(m, &edge, &current, &segment, &type, &last, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(type, 249);
    edge_segment_curve(m, &segment, &a, &b, &error);
    EXPECT_EQ(b, count == 0 ? 248 : 246);
    ++count;
  } while (!last && count < 10);
  EXPECT_EQ(count, 2);

  // walks
  int current = 0, end = 0;
  // With a null type filter every live entity is walked from 0 until end is set, capped at 1000.
  int entities = 0;
  do {
    const int from = current;
    next_entity(m, nullptr, &from, &current, &end, &error);
    ASSERT_EQ(error, 0);
    entities += end ? 0 : 1;
  } while (!end && entities < 1000);
  EXPECT_EQ(entities, 14);  // live entities of types 1-110, the one not shown included
  current = 0;
  // Type 6 is the face type, so the two faces are the only matches.
  const int wanted = 6;
  count = 0;
  do {
    const int from = current;
    next_entity_of_type(m, &wanted, &from, &current, &end, &error);
    count += end ? 0 : 1;
  } while (!end && count < 100);
  EXPECT_EQ(count, 2);
  current = 0;
  // From 0 the walk meets the one set; from the set it reports the end.
  next_set(m, &current, &a, &end, &error);
  EXPECT_EQ(a, n(s.set));
  next_set(m, &a, &b, &end, &error);
  EXPECT_EQ(end, 1);
  // The detail walk gives the unit record's detail first, then the second detail, then the end.
  next_detail_record(m, &current, &a, &end, &error);
  EXPECT_EQ(a, detail_start());
  next_detail_record(m, &a, &b, &end, &error);
  EXPECT_EQ(b, n(s.second_detail));
  next_detail_record(m, &b, &c, &end, &error);
  EXPECT_EQ(end, 1);

  // geometry
  double values[12];
  // Besides its seven values the arc answers its plane's number.
  arc_definition(m, &arc, values, &a, &error);
  EXPECT_EQ(std::vector<double>(values, values + 7), std::vector<double>(kArc, kArc + 7));
  EXPECT_EQ(a, n(s.plane));
  const int ditto = n(s.ditto);
  char name[kDittoNameMax + 1];
  ditto_definition(m, &ditto, values, name, &a, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::vector<double>(values, values + 12), std::vector<double>(kMatrix, kMatrix + 12));
  EXPECT_STREQ(name, "DITTO-NAME");
  EXPECT_EQ(a, s.N(s.w.main_ring()));
  // The free function is attached so the data is released even when an ASSERT leaves early.
  std::unique_ptr<nurbs_curve_data, void (*)(nurbs_curve_data*)> curve(read_nurbs_curve_data(m, &nurbs_number, &error),
                                                                       free_nurbs_curve_data);
  ASSERT_NE(curve, nullptr);
  // AddNurbsCurve(w, 5, 3) writes knots 0 to 4 and a rational curve.
  EXPECT_EQ(curve->knots, std::vector<double>({0, 1, 2, 3, 4}));
  EXPECT_EQ(curve->rational, 1);
  const int surface_number = n(s.nurbs_surface);
  std::unique_ptr<nurbs_surface_data, void (*)(nurbs_surface_data*)> patch(
      read_nurbs_surface_data(m, &surface_number, &error), free_nurbs_surface_data);
  ASSERT_NE(patch, nullptr);
  // AddNurbsSurface(w, 5, 4, 2, 2) gives 5 and 4 knots, starting at 10, and 4 weights.
  EXPECT_EQ(patch->knots1, std::vector<double>({10, 11, 12, 13, 14}));
  EXPECT_EQ(patch->knots2, std::vector<double>({10, 11, 12, 13}));
  EXPECT_EQ(patch->weights.size(), 4u);
  double unit = 0;
  model_unit(m, &unit, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(unit, s.seed == 2 ? 25.4 : 1.0, 1e-4);
}

// Loads each of one to three models from one file, in both float formats, and checks each against
// its own sample.
TEST_F(InterrogationTest, WrittenModelsLoadAndAnswerEveryRoutine) {
  for (FloatFormat format : {FloatFormat::kIeee, FloatFormat::kIbm}) {
    for (int models = 1; models <= 3; ++models) {
      // The trace says DATA for IBM floats and ASCI for IEEE.
      SCOPED_TRACE(std::to_string(models) + (format == FloatFormat::kIbm ? " DATA" : " ASCI"));
      // The samples stay alive through every load, since CheckSample reads numbers from each
      // sample's writer.
      std::vector<std::unique_ptr<SampleModel>> samples;
      std::vector<ContainerEntry> entries;
      for (int i = 1; i <= models; ++i) {
        samples.push_back(std::make_unique<SampleModel>(format, i));
        entries.push_back(samples.back()->w.Entry("MODEL" + std::to_string(i)));
      }
      const std::string path = dir_.Write("sample.model", WriteContainer(entries));
      for (int i = 1; i <= models; ++i) {
        int count = 0, error = 0;
        // The file is scanned again before every load, and it must report every model packed into
        // it.
        gimnum_scan(path.c_str(), &count, &error);
        ASSERT_EQ(count, models);
        EXPECT_EQ(gimrea_load(&i, path.c_str(), 0, 0, 0, &error), 0);
        ASSERT_EQ(error, 0);
        // The loaded format must follow the container entry's float format.
        EXPECT_EQ(loaded_float_format(), format == FloatFormat::kIbm ? kFloatIbm : kFloatIeee);
        CheckSample(*samples[static_cast<std::size_t>(i - 1)]);
      }
    }
  }
}

// A model whose only added record is a non-live type 12 record whose inline words name itself and
// then a literal 0.
TEST_F(InterrogationTest, WalksThatEndAtOnce) {
  ModelWriter w;  // structural records only
  const Handle edge = w.Add(12);
  w.at(edge).inline_words = {Ref(edge), Literal(0)};
  w.at(edge).status = 0;  // not live: the entity walk still meets nothing
  const std::string path = dir_.Write("bare.model", WriteContainer({w.Entry("BARE")}));
  int count = 0, error = 0;
  gimnum_scan(path.c_str(), &count, &error);
  ASSERT_EQ(gimrea_load(&model_, path.c_str(), 0, 0, 0, &error), 0);
  ASSERT_EQ(error, 0);
  const int* m = nullptr;
  const int zero = 0, number = w.NumberOf(edge);
  int next = -1, end = 0, type = -1, last = 0;
  // Starting from 0 the walk ends at once: no error, next 0 and end 1.
  next_entity(m, nullptr, &zero, &next, &end, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(next, 0);
  EXPECT_EQ(end, 1);
  // The edge's segment walk fails with -5007 and still reports last 1 and next 0, so a caller's
  // loop stops.
  next_edge_segment(m, &number, &zero, &next, &type, &last, &error);
  EXPECT_EQ(error, -5007);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(next, 0);
}

// 45 signed bytes, each printed as " %3d", with brackets closing after indices 20 and 40, give
// lines of 21, 20 and 4 bytes.
TEST(DumpBytes, TwentyOneBytesOnTheFirstLineThenTwentyALine) {
  std::vector<std::int8_t> bytes(45);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int value = static_cast<int>(i);
    // Odd positions are negative, so the width covers values such as -43.
    bytes[i] = static_cast<std::int8_t>(i % 2 ? -value : value);
  }
  std::string expected = "[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    expected += vx_format(" %3d", static_cast<int>(bytes[i]));
    if (i == 20 || i == 40) expected += "]\n[";
  }
  expected += "]\n";
  ::testing::internal::CaptureStdout();
  // Stdout is captured around the call so the printed text can be compared exactly.
  dump_bytes(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
}

}  // namespace
}  // namespace ov::catia
