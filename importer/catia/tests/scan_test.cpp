/*
 * Writes container files with the test writer and checks what gimnum_scan and wgimnum_scan record
 * for each model: number, name, float format, and the offsets and lengths of its data and
 * directory sections. A table of cases drives the main test. Other tests cover name lookup after a
 * scan, a missing file, block rounding in skip_section, the EBCDIC conversion, and that repeated
 * scans keep a single file open. TearDown calls free_model, so each test starts with no list and
 * no open file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "catia/catia_file.h"
#include "catia/ebcdic.h"
#include "catia/error_codes.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_test_support.h"
#include "reader_state.h"
#include "catia_testing/container_writer.h"

namespace ov::catia {
namespace {

using catia_testing::Bytes;
using catia_testing::ContainerEntry;

// A model entry whose default sections of 24 and 40 bytes give the 24 and 40 lengths seen in the
// expected cases.
ContainerEntry Model(const std::string& name, Bytes data = Bytes(24, 1), Bytes directory = Bytes(40, 2)) {
  ContainerEntry entry;
  entry.name = name;
  entry.data = std::move(data);
  entry.directory = std::move(directory);
  return entry;
}

// An entry that is not a model, with three sections (the last one empty). The scan must step over
// it without giving it a model number.
ContainerEntry Other(const std::string& name) {
  ContainerEntry entry;
  entry.name = name;
  entry.is_model = false;
  entry.sections = {Bytes(100, 7), Bytes(80, 0xFF), Bytes(0)};
  return entry;
}

// Expected values for one catia_model_entry, given in list order.
struct ExpectedModel {
  std::string name;
  int float_format;
  std::int32_t data_offset, data_length, directory_offset, directory_length;
};

// keep_bytes, when set, cuts the written file to that many bytes before scanning. error is the
// scan's expected error, and models are expected in list order.
struct ScanCase {
  const char* label;
  std::vector<ContainerEntry> entries;
  std::optional<std::size_t> keep_bytes;  // cut the file there
  int error;
  std::vector<ExpectedModel> models;
};

// The cases show that "ASCI" written in EBCDIC gives float format 1, "DATA" written in EBCDIC
// gives 2, and either word written in ASCII gives 0.
ContainerEntry WithFloatWord(const std::string& word, bool ascii) {
  ContainerEntry entry = Model("M");
  entry.float_word = word;
  entry.float_word_in_ascii = ascii;
  return entry;
}

// A section 0 of the given length placed ahead of the data. 160 bytes fill exactly two blocks,
// moving the data from 400 to 560; 161 bytes need three, moving it to 640.
ContainerEntry WithSection0(std::size_t length) {
  ContainerEntry entry = Model("S0");
  entry.section0 = Bytes(length, 9);
  return entry;
}

// Puts the end marker 0xFF in the given byte and adds two extra blocks after the model, which
// moves SECOND's data to 1280.
ContainerEntry EndingAtByte(int byte) {
  ContainerEntry entry = Model("FIRST");
  entry.end_marker_byte = byte;
  entry.extra_blocks = 2;
  return entry;
}

// A first model's data starts at 4 × 80 + 80 = 400. Its 24 bytes fill one block, so after the
// directory's length block the directory starts at 400 + 80 + 80 = 560. A file cut at 480 keeps
// the data but leaves the directory's offset and length at 0.
std::vector<ScanCase> ScanCases() {
  // Header blocks 4 x 80; a length block 80; sections filled to blocks.
  return {
      {"fewer than four blocks", {Model("M")}, 240, kScanNoModel, {}},
      {"ASCI in EBCDIC", {WithFloatWord("ASCI", false)}, {}, 0, {{"M", 1, 400, 24, 560, 40}}},
      {"DATA in EBCDIC", {WithFloatWord("DATA", false)}, {}, 0, {{"M", 2, 400, 24, 560, 40}}},
      {"ASCI in ASCII", {WithFloatWord("ASCI", true)}, {}, 0, {{"M", 0, 400, 24, 560, 40}}},
      {"DATA in ASCII", {WithFloatWord("DATA", true)}, {}, 0, {{"M", 0, 400, 24, 560, 40}}},
      {"section of 160 skips two blocks", {WithSection0(160)}, {}, 0, {{"S0", 1, 560, 24, 720, 40}}},
      {"section of 161 skips three blocks", {WithSection0(161)}, {}, 0, {{"S0", 1, 640, 24, 800, 40}}},
      {"0xFF in byte 2 ends a model",
       {EndingAtByte(2), Model("SECOND")},
       {},
       0,
       {{"FIRST", 1, 400, 24, 560, 40}, {"SECOND", 1, 1280, 24, 1440, 40}}},
      {"0xFF in byte 3 ends a model",
       {EndingAtByte(3), Model("SECOND")},
       {},
       0,
       {{"FIRST", 1, 400, 24, 560, 40}, {"SECOND", 1, 1280, 24, 1440, 40}}},
      {"an entry that is not a model takes no number",
       {Other("NOTES"), Model("A"), Other("MORE"), Model("B")},
       {},
       0,
       {{"A", 1, 1280, 24, 1440, 40}, {"B", 1, 2880, 24, 3040, 40}}},
      {"only other entries", {Other("NOTES")}, {}, kScanNoModel, {}},
      {"model cut inside its data section",
       {Model("CUT", Bytes(400, 3))},
       480,
       0,
       {{"CUT", 1, 400, 400, 0, 0}}},
      {"negative section length ends the scan",
       [] {
         // A directory length of -800 ends the scan. NEG keeps the length as read, and LOST is
         // never listed.
         ContainerEntry first = Model("NEG");
         first.directory_length = -800;
         return std::vector<ContainerEntry>{first, Model("LOST")};
       }(),
       {},
       0,
       {{"NEG", 1, 400, 24, 560, -800}}},
  };
}

class ScanTest : public ::testing::Test {
 protected:
  void TearDown() override { free_model(); }
  catia_test::TempDir dir_;
};

// count and error start at -7, so a scan that fails to set them shows up. The list is walked
// through next, model numbers must run 1, 2, … in order, and the list must end right after the
// last expected model.
TEST_F(ScanTest, FindsModelsAndSections) {
  for (const auto& c : ScanCases()) {
    SCOPED_TRACE(c.label);
    Bytes bytes = catia_testing::WriteContainer(c.entries);
    if (c.keep_bytes) bytes.resize(*c.keep_bytes);
    int count = -7, error = -7;
    gimnum_scan(dir_.Write("scan.model", bytes).c_str(), &count, &error);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(count, static_cast<int>(c.models.size()));
    const catia_model_entry* entry = model_list();
    for (std::size_t i = 0; i < c.models.size(); ++i, entry = entry->next) {
      const auto& want = c.models[i];
      ASSERT_NE(entry, nullptr);
      EXPECT_STREQ(entry->name, want.name.c_str());
      EXPECT_EQ(entry->model_number, static_cast<int>(i + 1));
      EXPECT_EQ(entry->float_format, want.float_format);
      EXPECT_EQ(entry->data_offset, want.data_offset);
      EXPECT_EQ(entry->data_length, want.data_length);
      EXPECT_EQ(entry->directory_offset, want.directory_offset);
      EXPECT_EQ(entry->directory_length, want.directory_length);
    }
    EXPECT_EQ(entry, nullptr);
  }
}

// Checks the writer's own offset sums against the scan on sections that do not fill whole blocks
// (1234, 961, 79 and 8 bytes), with a non-model entry first.
TEST_F(ScanTest, WriterOffsetsAgreeWithTheScanOnLargerFiles) {
  std::vector<ContainerEntry> entries{Other("X"), Model("A", Bytes(1234, 1), Bytes(961, 2)), WithSection0(79),
                                      Model("C", Bytes(80, 1), Bytes(8, 2))};
  const auto expected = catia_testing::ExpectedOffsets(entries);
  int count = 0, error = 0;
  gimnum_scan(dir_.Write("big.model", catia_testing::WriteContainer(entries)).c_str(), &count, &error);
  ASSERT_EQ(count, 3);
  const catia_model_entry* entry = model_list();
  for (const auto& want : expected) {
    EXPECT_EQ(entry->data_offset, want.data_offset);
    EXPECT_EQ(entry->directory_offset, want.directory_offset);
    EXPECT_EQ(entry->directory_length, want.directory_length);
    entry = entry->next;
  }
}

// A lookup without a model list: error -1 and an empty name.
void ExpectNoModelList() {
  char name[80] = "x";
  int lookup_error = 0;
  const int model = 1;
  gimnam_lookup(&model, 0, name, &lookup_error);
  EXPECT_EQ(lookup_error, -1);
  EXPECT_STREQ(name, "");
}

// A missing file prints a French message on standard output, sets kScanCannotOpen, resets count
// from 5 to 0, and leaves no list behind.
TEST_F(ScanTest, MissingFileSaysSoOnStandardOutput) {
  const std::string path = dir_.Path("absent.model");
  int count = 5, error = 0;
  ::testing::internal::CaptureStdout();
  gimnum_scan(path.c_str(), &count, &error);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ouverture de [" + path + "] impossible \n");
  EXPECT_EQ(error, kScanCannotOpen);
  EXPECT_EQ(count, 0);
  ExpectNoModelList();
}

TEST_F(ScanTest, WidePathScansTheSameFile) {
  const std::string path = dir_.Write("wide é.model", catia_testing::WriteContainer({Model("W")}));
  // The last 8 bytes of the UTF-8 path are "é" (two bytes) and ".model" (six). Only the ASCII part
  // is widened byte by byte, and the é is added as a single UTF-16 unit.
  const std::u16string wide(path.begin(), path.end() - 8);  // ASCII folder part
  std::u16string full = wide + u"\u00e9.model";
  int count = 0, error = 0;
  wgimnum_scan(full.c_str(), &count, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 1);
}

TEST_F(ScanTest, NamesAreConvertedAndLookedUp) {
  ContainerEntry blank = Model(std::string(80, ' '));
  ContainerEntry lower = Model("Part-1 ab");
  int count = 0, error = 0;
  gimnum_scan(dir_.Write("names.model", catia_testing::WriteContainer({blank, lower})).c_str(), &count, &error);
  ASSERT_EQ(count, 2);
  struct {
    int model, error;
    const char* name;
  } const cases[] = {{1, 0, " "}, {2, 0, "P\x81\x99\xa3-1 \x81\x82"}, {3, -2, ""}, {0, -2, ""}};
  for (const auto& c : cases) {
    char name[80];
    // The buffer is filled with 'x' first, so a lookup that writes no terminator fails the string
    // comparison.
    std::memset(name, 'x', sizeof name);
    int lookup_error = 7;
    gimnam_lookup(&c.model, 0, name, &lookup_error);
    EXPECT_EQ(lookup_error, c.error) << c.model;
    EXPECT_STREQ(name, c.name) << c.model;
  }
}

// A scan that finds no model leaves no list: a lookup once answered -2
// (no such model) as if there were one.
TEST_F(ScanTest, AfterAScanThatFoundNoModelThereIsNoList) {
  int count = 5, error = 0;
  // A container with no entries at all.
  gimnum_scan(dir_.Write("empty.model", catia_testing::WriteContainer({})).c_str(), &count, &error);
  ASSERT_EQ(count, 0);
  ExpectNoModelList();
}

TEST(Ebcdic, ConvertsTheTableAndLeavesOtherBytes) {
  char text[] = "\xC1\xC9\xD1\xD9\xE2\xE9\xF0\xF9\x40\x4B\x4D\x5D\x61\x7E\x7F\x81\x00\x15Z";
  // The length excludes only the literal's own terminator, so the final 'Z' is converted as well.
  ebcdic_to_ascii(text, static_cast<int>(sizeof text) - 1);
  EXPECT_EQ(std::string(text, sizeof text - 2), std::string("AIJRSZ09 .()/=\"\x81\x00\x15", 18));
  EXPECT_EQ(text[sizeof text - 2], '\0');  // the last byte of the range
}

// From a rewound file, skip_section moves to the next multiple of 80: 1 goes to 80, 161 goes to
// 240, and 0 stays put. A negative length returns false without moving.
TEST_F(ScanTest, SkipSectionRoundsUpToWholeBlocks) {
  int count = 0, error = 0;
  gimnum_scan(dir_.Write("skip.model", catia_testing::WriteContainer({Model("S")})).c_str(), &count, &error);
  struct {
    int length;
    std::int64_t moved;
    bool ok;
  } const cases[] = {{0, 0, true}, {1, 80, true}, {80, 80, true}, {160, 160, true}, {161, 240, true}, {-1, 0, false}};
  for (const auto& c : cases) {
    auto& file = detail::catia_file();
    file.Rewind();
    EXPECT_EQ(skip_section(c.length), c.ok) << c.length;
    EXPECT_EQ(file.Position(), c.moved) << c.length;
  }
}

// A hundred scans of the same path leave exactly one more file open than before, and free_model
// closes it.
TEST_F(ScanTest, RepeatedScansKeepOneFileOpen) {
  const std::string path = dir_.Write("again.model", catia_testing::WriteContainer({Model("A")}));
  const int before = catia_test::OpenFileCount();
  for (int i = 0; i < 100; ++i) {
    int count = 0, error = 0;
    gimnum_scan(path.c_str(), &count, &error);
    ASSERT_EQ(count, 1);
  }
  EXPECT_EQ(catia_test::OpenFileCount(), before + 1);
  free_model();
  EXPECT_EQ(catia_test::OpenFileCount(), before);
}

}  // namespace
}  // namespace ov::catia
