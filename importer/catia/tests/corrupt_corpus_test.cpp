/*
 * Builds a small model with entities of many kinds and damages its container in four ways:
 * truncations, lengths, records and random bytes. For each damaged file it scans, loads every
 * model the scan reports, and calls every interrogation routine on every entity of what loaded.
 * The walk routines go through ExpectWalkEnds, which fails the test if a walk neither ends nor
 * errors within its call limit. A load that reports an error must leave no model loaded. Each
 * damaged file must be handled within a second. TearDown frees the model after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "catia/interrogation.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_test_support.h"
#include "catia_testing/corrupter.h"
#include "catia_testing/entity_builders.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

// The sample holds a point with an identifier, an arc on a plane, a surface with a face, an edge,
// a skin, a solid, a ditto, a set, a NURBS curve and surface, a structural record with a record
// that refers to it, and a detail. Damage therefore meets records of each of these kinds.
std::unique_ptr<ModelWriter> SmallSample() {
  auto w = std::make_unique<ModelWriter>();
  const Handle point = AddPoint(*w, 1, 2, 3);
  AddIdentifier(*w, point, "P");
  const Handle plane = AddPlane(*w);
  const double arc_values[7] = {0, 1, 1, 2, 0, 0, 1};
  const Handle arc = AddArc(*w, plane, arc_values);
  const Handle surface = AddSurface(*w);
  const Handle face = AddFace(*w, surface, 2);
  // The edge takes the handle held in the arc's second inline word.
  AddEdge(*w, {w->at(arc).inline_words[1].handle});
  AddSkin(*w, {face});
  AddSolid(*w, {face});
  const double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  AddDitto(*w, "D", matrix);
  AddSet(*w);
  AddNurbsCurve(*w, 5, 3);
  AddNurbsSurface(*w, 4, 4, 2, 2);
  const Handle zero = w->AddStructural(0);
  w->Add(1, 0, zero);
  w->AddDetail(2);
  return w;
}

// A walk of at most `limit` calls must end or fail.
template <class Call>
void ExpectWalkEnds(const char* what, int limit, Call call) {
  // The walk starts from 0 and feeds each returned next back in. It stops on end, error or a next
  // of 0, so a loop in damaged links shows up only as reaching the limit.
  int current = 0;
  for (int calls = 0; calls < limit; ++calls) {
    int next = 0, end = 0, error = 0;
    call(current, &next, &end, &error);
    if (end || error || next == 0) return;
    current = next;
  }
  ADD_FAILURE() << what << " does not end";
}

// Every interrogation routine on every entity of the loaded model.
void ExerciseLoadedModel() {
  const int* m = nullptr;
  // A walk that visits each entry once needs at most entry_count() + 1 calls, so reaching this
  // limit means the walk repeats itself.
  const int limit = entry_count() + 2;
  ExpectWalkEnds("next_entity", limit, [&](int c, int* n, int* e, int* err) { next_entity(m, nullptr, &c, n, e, err); });
  ExpectWalkEnds("next_set", limit, [&](int c, int* n, int* e, int* err) { next_set(m, &c, n, e, err); });
  ExpectWalkEnds("next_detail_record", limit,
                 [&](int c, int* n, int* e, int* err) { next_detail_record(m, &c, n, e, err); });
  double unit = 0;
  int error = 0;
  model_unit(m, &unit, &error);
  for (int i = 0; i < entry_count(); ++i) {
    const int number = entry_at(i).number;
    const int type = entry_at(i).type;
    ExpectWalkEnds("next_entity_of_type", limit,
                   [&](int c, int* n, int* e, int* err) { next_entity_of_type(m, &type, &c, n, e, err); });
    ExpectWalkEnds("next_entity from an entity", limit,
                   [&](int c, int* n, int* e, int* err) { next_entity(m, &number, &c, n, e, err); });
    ExpectWalkEnds("next_member", limit, [&](int c, int* n, int* e, int* err) {
      next_member(m, &number, &c, n, e, err);
    });
    ExpectWalkEnds("next_edge_segment", limit, [&](int c, int* n, int* e, int* err) {
      int segment_type = 0;
      next_edge_segment(m, &number, &c, n, &segment_type, e, err);
    });
    // These are scratch outputs whose values are never checked; only that each call returns
    // matters.
    int a = 0, b = 0, c = 0, d = 0, f = 0, g = 0;
    char text[kIdentifierMax + 1];
    int bits[256];
    double values[12];
    curve_kind(m, &number, &a, &b, &error);
    graphic_attributes(m, &number, &a, &b, &c, &d, &f, &g, &error);
    entity_identifier(m, &number, &a, text, &error);
    entity_identification(m, &number, bits, &a, text, &error);
    member_count(m, &number, &a, &error);
    face_support_surface(m, &number, &a, &b, &error);
    edge_segment_curve_deep(m, &number, &a, &b, &error);
    arc_definition(m, &number, values, &a, &error);
    ditto_definition(m, &number, values, text, &a, &error);
    entity_axis_data(m, &number, values, &a, &error);
    entity_four_values(m, &number, values, &a, &error);
    free_nurbs_curve_data(read_nurbs_curve_data(m, &number, &error));
    free_nurbs_surface_data(read_nurbs_surface_data(m, &number, &error));
    find_ring_record(number, &error);
    int words = 0;
    entity_data_words(m, &number, &words, &error);
    // The buffer is sized from the word count the previous call reported, at 8 bytes per word plus
    // 8 spare; for example, 3 words give 32 bytes. It is resized after each count because the
    // routines may report different counts.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(words) * 8 + 8);
    read_entity_sections(m, &number, &words, buffer.data(), &error);
    entity_data_length(m, &number, &words, &error);
    buffer.assign(static_cast<std::size_t>(words) * 8 + 8, 0);
    read_entity_data(m, &number, buffer.data(), &error);
    section_words(m, &number, 3, &words, &error);
    buffer.assign(static_cast<std::size_t>(words) * 8 + 8, 0);
    read_section(m, &number, &words, buffer.data(), 3, &error);
    int total = 0;
    inline_word_total(m, &number, &total, &error);
    // The one extra int keeps the pointer valid when the total is 0.
    std::vector<int> list(static_cast<std::size_t>(total) + 1);
    inline_words(m, &number, list.data(), &a, &error);
  }
}

class CorruptCorpusTest : public ::testing::Test {
 protected:
  void TearDown() override { free_model(); }

  // Scans, loads every model and interrogates what loaded; the case must end
  // within a second.
  void Run(const std::vector<DamagedFile>& corpus) {
    for (const auto& damaged : corpus) {
      SCOPED_TRACE(damaged.label);
      const auto started = std::chrono::steady_clock::now();
      int count = 0, error = 0;
      // This first scan only learns how many models the damaged file holds.
      gimnum_scan(dir_.Write("damaged.model", damaged.bytes).c_str(), &count, &error);
      for (int model = 1; model <= count; ++model) {
        // Each model is loaded right after a fresh scan of the same file.
        gimnum_scan(dir_.Path("damaged.model").c_str(), &count, &error);
        // With a null path, the model comes from the file just scanned, as in
        // TheSampleItselfLoads.
        gimrea_load(&model, nullptr, 0, 0, 0, &error);
        if (error == 0) ExerciseLoadedModel();
        else EXPECT_FALSE(model_loaded());
      }
      // The time covers the scans, loads and interrogations of all models of one damaged file.
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    }
  }

  catia_test::TempDir dir_;
};

TEST_F(CorruptCorpusTest, TheSampleItselfLoads) {
  auto w = SmallSample();
  int count = 0, error = 0;
  gimnum_scan(dir_.Write("sound.model", WriteContainer({w->Entry("SOUND")})).c_str(), &count, &error);
  const int model = 1;
  EXPECT_EQ(gimrea_load(&model, nullptr, 0, 0, 0, &error), 0);
  EXPECT_EQ(error, 0);
  ExerciseLoadedModel();
}

TEST_F(CorruptCorpusTest, TruncatedAtEveryByte) {
  // A stride of 7 meets every offset within a block and within a word.
  Run(Truncations(WriteContainer({SmallSample()->Entry("CUT")}), 7));
}

TEST_F(CorruptCorpusTest, DamagedLengths) { Run(LengthDamage(SmallSample()->Entry("LENGTHS"))); }

// RecordDamage receives the builder itself rather than a built model.
TEST_F(CorruptCorpusTest, DamagedRecords) { Run(RecordDamage(SmallSample)); }

TEST_F(CorruptCorpusTest, RandomBytesInDirectoryAndData) {
  const auto entry = SmallSample()->Entry("RANDOM");
  const Bytes file = WriteContainer({entry});
  // The offsets locate the entry's directory and data in the file, so the damage stays first
  // within the directory bytes and then within the data bytes.
  const auto offsets = ExpectedOffsets({entry}).front();
  const auto data_from = static_cast<std::size_t>(offsets.data_offset);
  const auto directory_from = static_cast<std::size_t>(offsets.directory_offset);
  Run(ByteDamage(file, directory_from, directory_from + entry.directory.size(), 150, 3, 17));
  Run(ByteDamage(file, data_from, data_from + entry.data.size(), 100, 4, 23));
}

}  // namespace
}  // namespace ov::catia
