// Model information, unit, colours, thicknesses and the neutral file header.
#include "catia/model_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/progress.h"
#include "catia_test_support.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/model_writer.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"
#include "toolkit/tables.h"

namespace ov::catia {
namespace {

using catia_testing::Bytes;
using catia_testing::Content;
using catia_testing::Handle;
using catia_testing::ModelWriter;
using catia_testing::Record35Ring;
using catia_testing::SectionData;

// Fixture for header tests: each test builds a model with ModelWriter, and Load writes it as the
// only entry of a temporary container, scans that container and loads it as model 1 before any
// query is made.
class ModelHeaderTest : public ::testing::Test {
 protected:
  // Releases the loaded model, the colour table that a header read can leave set, and the pool, so
  // no test sees what an earlier one loaded.
  void TearDown() override {
    free_model();
    colour_table_free();
    st_free_all();
  }
  void Load(ModelWriter& w, const std::string& name = "HEADER") {
    const std::string path = dir_.Write("header.model", catia_testing::WriteContainer({w.Entry(name)}));
    int count = 0, error = 0;
    gimnum_scan(path.c_str(), &count, &error);
    // current_model_number is a reader global; Load sets it to 1 and passes its address, which
    // fits because the container holds one entry.
    current_model_number = 1;
    gimrea_load(&current_model_number, path.c_str(), 0, 0, 0, &error);
    ASSERT_EQ(error, 0);
  }
  // A colour record on the root's ring with the given sections.
  static Handle AddColourRecord(ModelWriter& w, std::vector<SectionData> sections) {
    const Handle h = w.Add(202, 0, w.root());
    w.at(h).sections = std::move(sections);
    return h;
  }
  // Section 117 content: a 10-character text, then a two-digit year "00", one separator, the
  // three-digit day "060" and an 8-character text, followed by two 24-character texts. Year 00,
  // day 60 is read back as "29/ 2/2000".
  static Bytes Information() {
    Content c;
    c.Text("AUTHOR0001", 10).Text("00", 2).Text(" ", 1).Text("060", 3).Text("RELEASE8", 8);
    c.Text("FOURTH TEXT OF 24 CHARS.", 24).Text("FIFTH TEXT", 24);
    return c.bytes();
  }
  catia_test::TempDir dir_;
};

// The cases pin the date rules. Years 0 to 80 fall in the 2000s and 81 to 99 in the 1900s (80
// gives 2080, 81 gives 1981). Days above the year's length give 31/12, and days of 0 or less give
// 1/1. Day 60 is 29/2 in leap 2000 but 1/3 in 1999. Day and month are padded to two characters
// with a space.
TEST(DayOfYear, DatesOfTwoDigitYears) {
  const struct {
    int year, day;
    const char* date;
  } cases[] = {{0, 60, "29/ 2/2000"},   {99, 60, " 1/ 3/1999"}, {80, 1, " 1/ 1/2080"},
               {81, 365, "31/12/1981"}, {4, 366, "31/12/2004"}, {99, 366, "31/12/1999"},
               {0, 999, "31/12/2000"},  {5, 0, " 1/ 1/2005"},   {96, -7, " 1/ 1/1996"}};
  for (const auto& k : cases) EXPECT_EQ(day_of_year_to_date(k.year, k.day), k.date) << k.year << " " << k.day;
}

TEST_F(ModelHeaderTest, InformationTextsAndDate) {
  ModelWriter w;
  w.at(w.root()).sections = {SectionData(117, Information())};
  Load(w);
  char t10[11], date[11], t8[9], t24a[25], t24b[25];
  int error = -1;
  // error starts at -1, so reading 0 afterwards shows the call wrote it.
  model_information(nullptr, t10, date, t8, t24a, t24b, &error);
  EXPECT_EQ(error, 0);
  EXPECT_STREQ(t10, "AUTHOR0001");
  EXPECT_STREQ(date, "29/ 2/2000");
  EXPECT_STREQ(t8, "RELEASE8");
  EXPECT_STREQ(t24a, "FOURTH TEXT OF 24 CHARS.");
  // The fifth text comes back with its padding kept, filled to 24 characters with 14 trailing
  // spaces.
  EXPECT_EQ(std::string(t24b), "FIFTH TEXT" + std::string(14, ' '));
}

// Without section 117 the call reports 8002. With a section of 64 '1' characters it reports 8009.
// In both cases the first text is left empty.
TEST_F(ModelHeaderTest, InformationErrors) {
  for (const bool present : {false, true}) {
    ModelWriter w;
    if (present) w.at(w.root()).sections = {SectionData(117, Bytes(64, '1'))};
    Load(w);
    char t10[11], date[11], t8[9], t24a[25], t24b[25];
    int error = 0;
    model_information(nullptr, t10, date, t8, t24a, t24b, &error);
    EXPECT_EQ(error, present ? 8009 : 8002);
    EXPECT_STREQ(t10, "");
    // Each pass of the loop loads again, so the model from the previous pass is freed first.
    free_model();
  }
}

// Only a unit within the reader's tolerance of 25.4 counts as inches (flag "1"). 25.4 + 2e-5 is
// already outside it and reads as MM (flag "2"), like 1.0.
TEST_F(ModelHeaderTest, UnitDecidesInchesWithinTheTolerance) {
  const struct {
    double unit;
    const char *flag, *name;
  } cases[] = {{25.4, "1", "INCH"}, {25.4 + 2e-5, "2", "MM"}, {1.0, "2", "MM"}};
  for (const auto& k : cases) {
    ModelWriter w;
    w.SetUnit(k.unit);
    Load(w);
    model_header* header = new_model_header();
    EXPECT_EQ(read_model_header(header), 0);
    EXPECT_STREQ(header->unit_flag, k.flag) << k.unit;
    EXPECT_STREQ(header->unit_name, k.name) << k.unit;
    free_model_header(header);
    free_model();
  }
}

// The colour record's section 17 begins with four zero words and carries 0x0F3 for every later
// word. Those words give red nibble 3 and green nibble 15.
TEST_F(ModelHeaderTest, HeaderFieldsAndReaderReport) {
  ModelWriter w;
  w.at(w.root()).sections = {SectionData(117, Information())};
  Content colours;
  for (int i = 0; i < 4; ++i) colours.Short(0);  // first 8 bytes: colours defined
  for (int i = 4; i < 256; ++i) colours.Short(static_cast<std::int16_t>(0x0F3));
  AddColourRecord(w, {SectionData(17, colours.bytes())});
  Load(w);
  // The reader report goes to a temporary file only while the header is read. It is detached
  // before the file is rewound and checked.
  std::FILE* report = std::tmpfile();
  set_reader_report(report);
  model_header* header = new_model_header();
  read_model_header(header);
  set_reader_report(nullptr);
  EXPECT_STREQ(header->name, "HEADER");
  EXPECT_EQ(header->description.count, 0);
  // The description count stays 0 even though entries[0] holds the fixed conversion text.
  EXPECT_STREQ(header->description.entries[0], "Conversion VEXA CATIA lecture ---");
  ASSERT_EQ(header->author.count, 1);
  EXPECT_STREQ(header->author.entries[0], "AUTHOR0001");
  EXPECT_STREQ(header->further_text[0], "");
  EXPECT_STREQ(header->unit_name, "MM");
  // The header read writes the author text and then the date to the report, one per line.
  std::rewind(report);
  char line[64];
  ASSERT_NE(std::fgets(line, sizeof line, report), nullptr);
  EXPECT_STREQ(line, "AUTHOR0001\n");
  ASSERT_NE(std::fgets(line, sizeof line, report), nullptr);
  EXPECT_STREQ(line, "29/ 2/2000\n");
  std::fclose(report);
  // The colour table holds 128 entries numbered by index. Its values are the percentages times
  // 20/3, so red nibble 3 gives 20 % and 133.3, and green nibble 15 gives 100 % and 666.7.
  ASSERT_NE(colour_table, nullptr);
  ASSERT_EQ(colour_table->count, 128);
  EXPECT_EQ(colour_table->entries[6].number, 6);
  EXPECT_DOUBLE_EQ(colour_table->entries[6].red, 3 * 100.0 / 15.0 * 20.0 / 3.0);
  EXPECT_DOUBLE_EQ(colour_table->entries[6].green, 100.0 * 20.0 / 3.0);
  free_model_header(header);
}

// Section 5 (eight zero bytes) comes before section 17, whose word i holds i. The cases show which
// word each colour index reads. Indexes 1 to 5 read words 4, 6, 2, 1 and 14; index 6 reads word
// 17; index 125 reads word 255; 126 and 133 read word 0; and 139 reads word 17 again.
TEST_F(ModelHeaderTest, ColourWordsByIndex) {
  ModelWriter w;
  Content c;
  for (int i = 0; i < 256; ++i) c.Short(static_cast<std::int16_t>(i));  // word at byte d holds d / 2
  AddColourRecord(w, {SectionData(5, Bytes(8, 0)), SectionData(17, c.bytes())});
  Load(w);
  int flag = 0, error = 0;
  model_has_colours(nullptr, &flag, &error);
  EXPECT_EQ(flag, 1);
  const struct {
    int index, word;
  } cases[] = {{0, 0}, {1, 4}, {2, 6}, {3, 2}, {4, 1}, {5, 14}, {6, 17}, {125, 255}, {126, 0}, {133, 0}, {139, 17}};
  for (const auto& k : cases) {
    double r = 0, g = 0, b = 0;
    model_colour(nullptr, &k.index, &r, &g, &b, &error);
    EXPECT_EQ(error, 0);
    // Red is the low nibble and green the next one, each scaled from 0..15 to 0..100. Word 17
    // (0x11) gives 6.67 for both.
    EXPECT_DOUBLE_EQ(r, (k.word & 0xF) * 100.0 / 15.0) << k.index;
    EXPECT_DOUBLE_EQ(g, ((k.word >> 4) & 0xF) * 100.0 / 15.0) << k.index;
  }
}

// Section 17 is only 16 bytes long. Index 125 needs word 255 at byte 510, so it is refused rather
// than read past the section.
TEST_F(ModelHeaderTest, ColoursOutsideTheirSectionAreRefused) {
  ModelWriter w;
  AddColourRecord(w, {SectionData(17, Bytes(16, 1))});  // first 8 bytes all 1: no colours
  Load(w);
  int flag = 1, error = 0;
  model_has_colours(nullptr, &flag, &error);
  EXPECT_EQ(flag, 0);
  const int index = 125;
  double r = 0, g = 0, b = 0;
  model_colour(nullptr, &index, &r, &g, &b, &error);
  EXPECT_EQ(error, kValueOutsideSection);
}

// Six thicknesses of `step`, `2 step`, ... as section 16 of a colour record.
SectionData ThicknessSection(float step) {
  // Thickness i is stored as the single i * step, for i from 1 to 6; step 0.25 gives 0.25, 0.5,
  // ... 1.5.
  Content thick;
  for (int i = 1; i <= 6; ++i) thick.Single(static_cast<float>(i) * step);
  return SectionData(16, thick.bytes());
}

// The colour record lies on the root's ring, which the load joins into the
// entity ring when the 0/35 record shares it: found on every layout.
TEST_F(ModelHeaderTest, ThicknessesColoursAndTwoValuesOnEveryLayout) {
  for (const Record35Ring ring35 : catia_testing::kEveryRecord35Ring) {
    SCOPED_TRACE(catia_testing::Record35RingName(ring35));
    ModelWriter w;
    w.SetRecord35Ring(ring35);
    Content two, colours;
    // Section 2: 48 zero bytes, six singles of 9.0, then 1.5 and -2.0 at bytes 72 to 79.
    // model_two_values must return those last two.
    two.Raw(Bytes(48, 0));
    for (int i = 0; i < 6; ++i) two.Single(9.0f);
    two.Single(1.5f).Single(-2.0f);
    for (int i = 0; i < 8; ++i) colours.Short(static_cast<std::int16_t>(0x0F3));
    w.Add(1, 0, w.main_ring());
    AddColourRecord(w, {ThicknessSection(0.25f), SectionData(2, two.bytes()), SectionData(17, colours.bytes())});
    Load(w);
    // Indexes 0 and 7 fall outside 1..6 and are refused. Every other index returns index * step,
    // so index 3 gives 0.75.
    for (int index = 0; index <= 7; ++index) {
      double value = -1;
      int error = 0;
      line_thickness(nullptr, &index, &value, &error);
      if (index < 1 || index > 6) {
        EXPECT_EQ(error, kBadThicknessIndex);
      } else {
        EXPECT_EQ(error, 0);
        EXPECT_DOUBLE_EQ(value, index * 0.25);
      }
    }
    double a = 0, b = 0;
    int error = 0;
    model_two_values(nullptr, &a, &b, &error);
    EXPECT_EQ(error, 0);
    EXPECT_DOUBLE_EQ(a, 1.5);
    EXPECT_DOUBLE_EQ(b, -2.0);
    int flag = 0;
    model_has_colours(nullptr, &flag, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(flag, 1);
    // Each layout loads a fresh model, so the one from this pass is freed.
    free_model();
  }
}

// The bundled sample, as the main job imports it: its line weights are read
// (its 0/35 record shares the root's ring with the record that holds them).
TEST_F(ModelHeaderTest, LineWeightsOfTheBundledSample) {
  // OV_CATIA_SAMPLE names the bundled sample file, which holds one model.
  int count = 0, error = 0;
  gimnum_scan(OV_CATIA_SAMPLE, &count, &error);
  ASSERT_EQ(count, 1);
  current_model_number = 1;
  gimrea_load(&current_model_number, OV_CATIA_SAMPLE, 0, 0, 0, &error);
  ASSERT_EQ(error, 0);
  // The expected values are floats widened to double, as the reader returns them from
  // single-precision data.
  const float expected[6] = {0.13f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f};
  for (int index = 1; index <= 6; ++index) {
    double value = -1;
    line_thickness(nullptr, &index, &value, &error);
    EXPECT_EQ(error, 0) << index;
    EXPECT_DOUBLE_EQ(value, expected[index - 1]) << index;
  }
}

// Two models of one file read after one scan: each load reads its own
// thicknesses, and a model without them says so.
TEST_F(ModelHeaderTest, ThicknessesBelongToTheLoadedModel) {
  // The third model has no colour record at all.
  ModelWriter first, second, third;
  AddColourRecord(first, {ThicknessSection(0.25f)});
  AddColourRecord(second, {ThicknessSection(0.5f)});
  const std::string path = dir_.Write(
      "three.model", catia_testing::WriteContainer({first.Entry("ONE"), second.Entry("TWO"), third.Entry("THREE")}));
  int count = 0, error = 0;
  gimnum_scan(path.c_str(), &count, &error);
  ASSERT_EQ(count, 3);
  const struct {
    int model;
    double second_value;
    int error;
  } cases[] = {{1, 0.5, 0}, {2, 1.0, 0}, {3, 0.0, kNoColourRecord}, {1, 0.5, 0}};
  for (const auto& k : cases) {
    gimrea_load(&k.model, path.c_str(), 0, 0, 0, &error);
    ASSERT_EQ(error, 0);
    const int index = 2;
    double value = -1;
    line_thickness(nullptr, &index, &value, &error);
    EXPECT_EQ(error, k.error) << "model " << k.model;
    EXPECT_DOUBLE_EQ(value, k.second_value) << "model " << k.model;
  }
}

// A colour record that is not on the root's ring is missed once; the miss is
// remembered for the loaded model, so a later lookup does not walk the model
// again (a link changed behind the reader's back is not seen).
TEST_F(ModelHeaderTest, AMissedColourRecordIsNotSoughtAgainWithinOneLoad) {
  ModelWriter w;
  // The colour record goes on no ring (-1), so the root-ring lookup misses it.
  const Handle colour = w.Add(202, 0, -1);
  w.at(colour).sections = {ThicknessSection(0.25f)};
  Load(w);
  const int index = 1;
  double value = -1;
  int error = 0;
  line_thickness(nullptr, &index, &value, &error);
  EXPECT_EQ(error, kNoColourRecord);
  // Hang the record on the root's ring of the loaded model.
  catia_dir_entry& root = entry_at(find_entry(w.NumberOf(w.root())));
  catia_dir_entry& record = entry_at(find_entry(w.NumberOf(colour)));
  record.next = root.next;
  root.next = record.number;
  // The lookup is refused again although the record is now reachable: the first miss is kept for
  // this load.
  line_thickness(nullptr, &index, &value, &error);
  EXPECT_EQ(error, kNoColourRecord);
  double a = 0, b = 0;
  // model_two_values uses the same remembered miss.
  model_two_values(nullptr, &a, &b, &error);
  EXPECT_EQ(error, kNoColourRecord);
}

// First a model with no colour record at all, then one whose section 16 holds 8 bytes. Index 1 is
// refused there even though its four bytes exist, so the whole block of six values has to fit.
TEST_F(ModelHeaderTest, ThicknessErrors) {
  {
    ModelWriter w;
    Load(w);
    const int index = 1;
    double value = 0;
    int error = 0;
    line_thickness(nullptr, &index, &value, &error);
    EXPECT_EQ(error, kNoColourRecord);
    free_model();
  }
  ModelWriter w;
  AddColourRecord(w, {SectionData(16, Bytes(8, 0))});  // two singles of six
  Load(w);
  const int index = 1;
  double value = 0;
  int error = 0;
  line_thickness(nullptr, &index, &value, &error);
  EXPECT_EQ(error, kValueOutsideSection);
  double a = 0, b = 0;
  model_two_values(nullptr, &a, &b, &error);
  // The colour record has no section 2, and model_two_values answers 8002, the same code
  // model_information gives when its section is absent.
  EXPECT_EQ(error, 8002);
}

}  // namespace
}  // namespace ov::catia
