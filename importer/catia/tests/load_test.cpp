#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <functional>
#include <set>
#include <string>

#include "catia/catia_file.h"
#include "catia/error_codes.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_test_support.h"
#include "catia_testing/model_writer.h"
#include "loaded_model.h"
#include "reader_state.h"

namespace ov::catia {
namespace {

using catia_testing::FloatFormat;
using catia_testing::Handle;
using catia_testing::ModelWriter;
using catia_testing::Record35Ring;

class LoadTest : public ::testing::Test {
 protected:
  void TearDown() override { free_model(); }

  // Scans the file of these entries and loads model 1; the load's error.
  int Load(const std::vector<catia_testing::ContainerEntry>& entries, int* result = nullptr) {
    int count = 0, error = 0;
    gimnum_scan(dir_.Write("load.model", catia_testing::WriteContainer(entries)).c_str(), &count, &error);
    if (error) return error;
    const int model = 1;
    const int value = gimrea_load(&model, nullptr, 0, 0, 0, &error);
    if (result) *result = value;
    return error;
  }

  catia_test::TempDir dir_;
};

// Three structural rings: 0/128 main, a 0/0 record and a second 0/128, each
// with entities of their own; the root's ring holds a colour record and a set,
// and the 0/35 record where `ring35` puts it.
struct ThreeRings {
  ThreeRings(bool implicit, Record35Ring ring35) : writer(FloatFormat::kIeee, implicit) {
    writer.SetRecord35Ring(ring35);
    zero = writer.AddStructural(0);
    last128 = writer.AddStructural(128);
    for (int i = 0; i < 3; ++i) members.push_back(writer.Add(1, 0, writer.main_ring()));
    members.push_back(writer.Add(5, 0, zero));
    for (int i = 0; i < 2; ++i) members.push_back(writer.Add(6, 0, last128));
    writer.at(members[0]).sections = {{3, writer.NewContent().Real(1).Real(2).Real(3).bytes()}};
    root_members = {writer.Add(202, 0, writer.root()), writer.Add(251, 0, writer.root())};
  }
  ModelWriter writer;
  Handle zero, last128;
  std::vector<Handle> members, root_members;
};

// Walks next links from `start`, at most twice the entry count; empty when
// the walk never comes back.
std::vector<int> RingFrom(int start) {
  std::vector<int> walk{start};
  for (int i = 0; i < 2 * entry_count(); ++i) {
    const int at = find_entry(walk.back());
    if (at < 0) return {};
    const int next = entry_at(at).next;
    if (next == start) return walk;
    walk.push_back(next);
  }
  return {};
}

std::vector<int> JoinedRing() { return RingFrom(chain_start()); }

// On every layout the 0/35 record may take, the joined ring holds every
// entity once (the root's records too when the 0/35 record shared their
// ring), never the 0/35 record, and is linked alike both ways.
TEST_F(LoadTest, RingJoinVisitsEveryEntityOnceAndNeverThe035Record) {
  for (const Record35Ring ring35 : catia_testing::kEveryRecord35Ring) {
    for (bool implicit : {false, true}) {
      SCOPED_TRACE(std::string(catia_testing::Record35RingName(ring35)) +
                   (implicit ? ", implicit numbers" : ", explicit numbers"));
      ThreeRings model(implicit, ring35);
      int result = 7;
      ASSERT_EQ(Load({model.writer.Entry("RINGS")}, &result), 0);
      EXPECT_EQ(result, 0);
      ModelWriter& w = model.writer;
      EXPECT_EQ(chain_start(), w.NumberOf(model.last128));
      EXPECT_EQ(model_root(), w.NumberOf(w.root()));
      EXPECT_EQ(detail_start(), w.NumberOf(w.unit_record()));

      const std::vector<int> walk = JoinedRing();
      std::multiset<int> seen(walk.begin(), walk.end());
      std::multiset<int> expected;
      for (Handle h : w.structural()) expected.insert(w.NumberOf(h));
      for (Handle h : model.members) expected.insert(w.NumberOf(h));
      if (ring35 != Record35Ring::kAlone) {
        expected.insert(w.NumberOf(w.root()));
        for (Handle h : model.root_members) expected.insert(w.NumberOf(h));
      }
      EXPECT_EQ(seen, expected);
      EXPECT_EQ(seen.count(w.NumberOf(w.record35())), 0u);
      // The ring runs R's own ring first, then the others in structural order.
      ASSERT_EQ(walk.size(), expected.size());
      EXPECT_EQ(walk[1], w.NumberOf(model.members[4]));
      // previous links agree with next links
      for (int number : walk) EXPECT_EQ(entry_at(find_entry(entry_at(find_entry(number)).next)).previous, number);
    }
  }
}

// The joined ring is closed when the walk along its next links comes back to
// the chain start, or stops at a link that names no record; a link into a
// loop that leaves the chain start out (within the ring, onto a record in no
// ring, onto another ring) fails the load. Of a loaded model, on_closed_ring
// tells the records on a loop (a link that names no record leading to the
// chain start) from those only leading into one; a record whose links name
// itself is a loop of its own.
TEST_F(LoadTest, TheJoinedRingClosesAtItsStartOrABrokenLinkAndNowhereElse) {
  // Four records of the main ring (the join links the last, kD, back to the
  // chain start whatever it named) and one in no ring.
  enum : int { kA, kB, kC, kD, kLone };
  struct Case {
    const char* label;
    int from;  // the record whose next link is changed (-1: none)
    int to;    // the record it names (-1: a number no record has; -2: the detail header)
    int error;
    std::vector<bool> on_ring;  // kA, kB, kC, kD, kLone, when loaded
  };
  const Case cases[] = {
      {"as written", -1, 0, 0, {true, true, true, true, true}},
      {"a link to no record", kC, -1, 0, {true, true, true, false, true}},
      {"a link back within the ring", kC, kA, kRingNeverCloses, {}},
      {"a link onto a record in no ring", kC, kLone, kRingNeverCloses, {}},
      {"a link onto the detail ring", kB, -2, kRingNeverCloses, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ModelWriter w;
    std::vector<Handle> records;
    for (int i = 0; i < 4; ++i) records.push_back(w.Add(1));
    records.push_back(w.Add(1, 0, -1));
    catia_testing::Bytes data, directory;
    w.Write(&data, &directory);  // the numbers
    if (c.from >= 0) {
      const int to = c.to == -1 ? 0xFFFFF : w.NumberOf(c.to == -2 ? w.detail_header() : records[c.to]);
      w.at(records[c.from]).stored_next = to;
    }
    ASSERT_EQ(Load({w.Entry("RING")}), c.error);
    ASSERT_EQ(model_loaded(), c.error == 0);
    if (c.error != 0) continue;
    EXPECT_EQ(chain_start(), w.NumberOf(w.main_ring()));
    EXPECT_TRUE(on_closed_ring(find_entry(chain_start())));
    for (int i = kA; i <= kLone; ++i) {
      EXPECT_EQ(on_closed_ring(find_entry(w.NumberOf(records[static_cast<std::size_t>(i)]))), c.on_ring[i]) << i;
    }
    free_model();
  }
}

// A walk from the model root comes back to the root on every layout, without
// meeting the 0/35 record, and passes the root's own records.
TEST_F(LoadTest, WalkFromTheRootComesBackToTheRootOnEveryLayout) {
  for (const Record35Ring ring35 : catia_testing::kEveryRecord35Ring) {
    SCOPED_TRACE(catia_testing::Record35RingName(ring35));
    ThreeRings model(false, ring35);
    ASSERT_EQ(Load({model.writer.Entry("ROOT")}), 0);
    ModelWriter& w = model.writer;
    const std::vector<int> walk = RingFrom(model_root());
    ASSERT_FALSE(walk.empty());
    const std::set<int> seen(walk.begin(), walk.end());
    EXPECT_EQ(seen.count(w.NumberOf(w.record35())), 0u);
    for (Handle h : model.root_members) EXPECT_EQ(seen.count(w.NumberOf(h)), 1u);
    free_model();
  }
}

TEST_F(LoadTest, ImplicitNumbersFollowWordPositionsAndDataLengthsComeFromBlocks) {
  ModelWriter w(FloatFormat::kIeee, true);
  const Handle point = w.Add(1);
  w.at(point).sections = {{3, w.NewContent().Real(1).Real(2).Real(3).bytes()}};
  const Handle wide = w.Add(6);
  w.at(wide).inline_words = {catia_testing::Literal(5), catia_testing::Literal(0), catia_testing::Literal(7)};
  ASSERT_EQ(Load({w.Entry("IMPLICIT")}), 0);
  ASSERT_EQ(entry_count(), w.size());
  int position = 1;
  for (int i = 0; i < entry_count(); ++i) {
    EXPECT_EQ(entry_at(i).number, position);
    position += 5 + (entry_at(i).inline_length + 7) / 8;
  }
  // block: 16-byte head, 8-byte section head, 24 bytes of content
  EXPECT_EQ(entry_at(find_entry(w.NumberOf(point))).data_length, 6);
  EXPECT_EQ(entry_at(find_entry(w.NumberOf(w.root()))).data_length, 0);
}

TEST_F(LoadTest, InlineDataOnlyBeyondFiveWords) {
  ModelWriter w;
  const Handle five = w.Add(1);
  const Handle six = w.Add(6);
  w.at(six).inline_words = {catia_testing::Literal(9), catia_testing::Literal(4)};
  ASSERT_EQ(Load({w.Entry("INLINE")}), 0);
  int error = 0;
  const int five_index = lookup_entity(w.NumberOf(five), &error);
  EXPECT_EQ(entry_at(five_index).inline_length, 0);
  EXPECT_TRUE(inline_bytes(five_index).empty());
  EXPECT_EQ(inline_link(five_index, &error), 0);
  EXPECT_EQ(error, kRingStartMissing);
  error = 0;
  const int six_index = lookup_entity(w.NumberOf(six), &error);
  EXPECT_EQ(entry_at(six_index).inline_length, 8);
  EXPECT_EQ(inline_link(six_index, &error), 4);
  EXPECT_EQ(error, 0);
}

TEST_F(LoadTest, LookupErrors) {
  ModelWriter w;
  const Handle point = w.Add(1);
  ASSERT_EQ(Load({w.Entry("LOOKUP")}), 0);
  struct {
    int number, index_found, error;
  } const cases[] = {{w.NumberOf(point), find_entry(w.NumberOf(point)), 0},
                     {highest_number() + 1, -1, kNumberAboveHighest},
                     {-4, -1, kNumberAboveHighest},
                     {w.NumberOf(point) - 1, -1, kNumberNotPresent},
                     {0, -1, kNumberNotPresent}};
  for (const auto& c : cases) {
    int error = 0;
    EXPECT_EQ(lookup_entity(c.number, &error), c.index_found) << c.number;
    EXPECT_EQ(error, c.error) << c.number;
    error = 0;
    EXPECT_EQ(entity_type(c.number, &error), c.error ? -1 : 1);
  }
}

TEST_F(LoadTest, ModelWithoutDetailRingLoadsWithResultMinusOne) {
  ModelWriter w;
  w.DropDetailRing();
  int result = 0;
  EXPECT_EQ(Load({w.Entry("NODETAIL")}, &result), 0);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(detail_start(), -1);
}

struct LoadFailure {
  const char* label;
  std::function<void(ModelWriter&)> damage_model;
  std::function<void(catia_testing::ContainerEntry&)> damage_file;
  int error;
};

// A file written over in place, cut or touched while it is loaded: at each
// read of the load (the scan before it, the data section, the directory)
// the load ends with the changed-file error, loads nothing, and never
// answers a section error for a file cut under it. The same reads with the
// file left alone load the model.
TEST_F(LoadTest, AFileThatChangesWhileItIsLoadedIsTheChangedFileError) {
  enum class Change { kNone, kWrittenOver, kCut, kTouched };
  struct Case {
    const char* label;
    int read;  // the read after which the file changes: 0 before the load, 1 data section, 2 directory
    Change change;
    int error;
  };
  const Case cases[] = {
      {"left alone", 2, Change::kNone, 0},
      {"written over after the scan", 0, Change::kWrittenOver, kFileChanged},
      {"written over while the data section is read", 1, Change::kWrittenOver, kFileChanged},
      {"written over while the directory is read", 2, Change::kWrittenOver, kFileChanged},
      {"cut while the data section is read", 1, Change::kCut, kFileChanged},
      {"cut after the scan", 0, Change::kCut, kFileChanged},
      {"touched while the directory is read", 2, Change::kTouched, kFileChanged},
  };
  ModelWriter w;
  w.Add(1);
  w.Add(2);
  const auto bytes = catia_testing::WriteContainer({w.Entry("CHANGING")});
  ASSERT_GT(bytes.size(), 400u);
  const std::string path = dir_.Path("changing.model");
  // The entries of the model loaded with nothing in the way.
  ASSERT_EQ(Load({w.Entry("CHANGING")}), 0);
  const int entries = entry_count();
  ASSERT_GT(entries, 2);
  free_model();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dir_.Write("changing.model", bytes);
    // The change comes a while after the file was written, as another
    // program's would: the system's clock for file times is coarse.
    const auto change = [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      switch (c.change) {
        case Change::kNone: break;
        case Change::kWrittenOver: {
          auto other = bytes;
          for (std::size_t i = 320; i < other.size(); i += 97) other[i] ^= 0x5A;
          std::FILE* file = std::fopen(path.c_str(), "r+b");
          ASSERT_NE(file, nullptr);
          ASSERT_EQ(std::fwrite(other.data(), 1, other.size(), file), other.size());
          std::fclose(file);
          break;
        }
        case Change::kCut: std::filesystem::resize_file(path, bytes.size() / 2); break;
        case Change::kTouched:
          std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
          break;
      }
    };
    int count = 0, error = 0;
    gimnum_scan(path.c_str(), &count, &error);
    ASSERT_EQ(error, 0);
    std::vector<std::int64_t> reads;  // the load's reads, by offset
    detail::catia_file().SetReadHook([&](std::int64_t offset, std::size_t) {
      reads.push_back(offset);
      if (static_cast<int>(reads.size()) == c.read) change();
    });
    if (c.read == 0) change();
    const int model = 1;
    gimrea_load(&model, nullptr, 0, 0, 0, &error);
    detail::catia_file().SetReadHook(nullptr);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(model_loaded(), c.error == 0);
    if (c.error == 0) {
      EXPECT_EQ(entry_count(), entries) << "the model as written";
    }
    // The reads the case counted on took place, and no more: the data
    // section, then the directory, once each (the directory's few records
    // lie in one stretch). A change ends the load at the check after the
    // section it came in (the data section's, for one before the load).
    EXPECT_EQ(reads.size(), c.read == 2 || c.error == 0 ? 2u : 1u) << "reads of the load";
    free_model();
  }
}

TEST_F(LoadTest, FailuresReportTheirCodes) {
  const auto none_m = [](ModelWriter&) {};
  const auto none_f = [](catia_testing::ContainerEntry&) {};
  const std::vector<LoadFailure> cases{
      {"float word unknown", none_m, [](auto& e) { e.float_word = "TEXT"; }, kUnknownFloatFormat},
      {"float word in ASCII", none_m, [](auto& e) { e.float_word_in_ascii = true; }, kUnknownFloatFormat},
      {"empty data section", none_m, [](auto& e) { e.data.clear(); }, kDataSectionMissing},
      {"negative data length", none_m, [](auto& e) { e.data_length = -8; }, kDataSectionMissing},
      {"data length beyond the file hides the directory", none_m, [](auto& e) { e.data_length = 1 << 30; },
       kDirectorySectionMissing},
      {"empty directory", none_m, [](auto& e) { e.directory.clear(); }, kDirectorySectionMissing},
      {"no 0/35 record", [](ModelWriter& w) { w.at(w.record35()).subtype = 36; }, none_f, kRingStartMissing},
      {"0/35 without inline data", [](ModelWriter& w) { w.at(w.record35()).inline_words.clear(); }, none_f,
       kRingStartMissing},
      {"ring start not in the directory",
       [](ModelWriter& w) { w.at(w.record35()).inline_words[1] = catia_testing::Literal(0xFFFFF); }, none_f,
       kRingStartMissing},
      {"no 0/128 record", [](ModelWriter& w) { w.at(w.main_ring()).subtype = 0; }, none_f, kRingStartMissing},
      {"structural ring skips its start",
       [](ModelWriter& w) {
         const Handle a = w.AddStructural(0);
         const Handle b = w.AddStructural(0);
         w.at(b).inline_words[1] = catia_testing::Ref(a);
       },
       none_f, kRingNeverCloses},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ModelWriter w;
    w.Add(1);
    c.damage_model(w);
    auto entry = w.Entry("BROKEN");
    c.damage_file(entry);
    EXPECT_EQ(Load({entry}), c.error);
    EXPECT_FALSE(model_loaded());
  }
}

// A read holds the bytes it got and no more: a section that fits the file
// takes its exact size, one claiming far more than the file holds takes what
// the file has from its offset, and nothing past the end takes nothing.
TEST(CatiaFileReadTest, AReadHoldsExactlyTheBytesThereWhateverItClaims) {
  catia_test::TempDir dir;
  std::vector<std::uint8_t> bytes(100000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  CatiaFile file;
  ASSERT_TRUE(file.Open(dir.Write("bytes.bin", bytes)));
  struct {
    std::int64_t offset, claimed;
    std::size_t got;
  } const cases[] = {{0, 100000, 100000},
                     {1000, 90000, 90000},
                     {0, std::int64_t{1} << 40, 100000},
                     {30000, std::int64_t{1} << 40, 70000},
                     {100000, 16, 0},
                     {200000, 16, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    const std::vector<std::uint8_t> read = file.ReadAt(c.offset, c.claimed);
    ASSERT_EQ(read.size(), c.got);
    EXPECT_EQ(read.capacity(), c.got);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + std::min<std::int64_t>(c.offset, 100000)));
  }
}

// A directory of N records is held as N entries, their inline bytes once and
// an index of N numbers, beside the data section as the file has it: not the
// doubled capacities of containers grown record by record.
TEST_F(LoadTest, ALoadedModelHoldsItsRecordsAtTheirCount) {
  ModelWriter w;
  constexpr int kRecords = 3000;
  std::size_t inline_total = 0;
  for (int i = 0; i < kRecords; ++i) {
    const Handle record = w.Add(i % 3 == 0 ? 6 : 1);
    if (i % 3 == 0) w.at(record).inline_words = {catia_testing::Literal(i), catia_testing::Literal(4)};
    w.at(record).sections = {{3, w.NewContent().Real(i).Real(2).Real(3).bytes()}};
  }
  ASSERT_EQ(Load({w.Entry("MANY")}), 0);
  ASSERT_GE(entry_count(), kRecords);
  int data_length = 0, data_offset = 0;
  model_data_section(1, &data_length, &data_offset);
  ASSERT_GT(data_length, 0);
  for (int i = 0; i < entry_count(); ++i) inline_total += inline_bytes(i).size();
  const std::size_t entries = static_cast<std::size_t>(entry_count());
  const std::size_t most = static_cast<std::size_t>(data_length) + entries * (sizeof(catia_dir_entry) + 8) +
                           inline_total + entries / 8 + 8;
  EXPECT_LE(model_bytes_held(), most);
  EXPECT_GE(model_bytes_held(), static_cast<std::size_t>(data_length) + entries * sizeof(catia_dir_entry));
  // Every record is still found by its number and reads its own inline words.
  for (int i = 0; i < entry_count(); ++i) {
    ASSERT_EQ(find_entry(entry_at(i).number), i);
    EXPECT_EQ(inline_bytes(i).size(), static_cast<std::size_t>(entry_at(i).inline_length));
  }
  free_model();
  EXPECT_EQ(model_bytes_held(), 0u);
}

// The index by number: of records that repeat a number the last in the
// directory is found, in a directory numbered out of order as in one in order.
TEST(EntryIndexTest, FindsEachNumberAndOfARepeatedOneTheLastRecord) {
  const auto entries_of = [](std::vector<int> numbers) {
    std::vector<catia_dir_entry> entries(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) entries[i].number = numbers[i];
    return entries;
  };
  struct {
    std::vector<int> numbers;
    std::vector<std::pair<int, int>> found;  // number, index (-1: absent)
  } const cases[] = {
      {{1, 4, 9, 16}, {{1, 0}, {4, 1}, {9, 2}, {16, 3}, {0, -1}, {5, -1}, {17, -1}}},
      {{1, 4, 4, 16}, {{1, 0}, {4, 2}, {16, 3}, {5, -1}}},
      {{10, 13, 16, 19, 22}, {{10, 0}, {16, 2}, {22, 4}, {9, -1}, {14, -1}, {23, -1}}},
      {{1, 2, 3, 50, 1000}, {{1, 0}, {3, 2}, {50, 3}, {1000, 4}, {49, -1}, {999, -1}}},
      {{16, 4, 9, 1}, {{1, 3}, {4, 1}, {9, 2}, {16, 0}, {2, -1}}},
      {{7, 3, 7, 2, 7}, {{7, 4}, {3, 1}, {2, 3}, {5, -1}}},
      {{5, 5}, {{5, 1}}},
      {{}, {{0, -1}, {1, -1}}},
  };
  for (const auto& c : cases) {
    const std::vector<catia_dir_entry> entries = entries_of(c.numbers);
    detail::EntryIndex index;
    index.Build(entries);
    for (const auto& [number, at] : c.found) EXPECT_EQ(index.Find(entries, number), at) << number;
  }
}

TEST_F(LoadTest, UnknownModelNumberIsRefused) {
  ModelWriter w;
  ASSERT_EQ(Load({w.Entry("ONE")}), 0);
  int error = 0;
  const int model = 2;
  gimrea_load(&model, nullptr, 0, 0, 0, &error);
  EXPECT_EQ(error, kScanNoModel);
}

}  // namespace
}  // namespace ov::catia
