// The loaded model's directory let go of behind the conversion: every entry
// (with what the load and the conversion wrote into it) and its inline bytes
// read as before, in whatever order they are asked for again; what the
// conversion passed leaves the model's bytes; and an entry let go of and
// asked for again from a file shortened or changed since ends the read with
// ModelFileChanged, never with other bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_test_support.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/model_writer.h"

namespace ov::catia {
namespace {

using catia_testing::Literal;
using catia_testing::ModelWriter;
using catia_testing::Ref;

// Stretches of 1,024 entries, past eight of them.
constexpr std::size_t kStretch = 1024;
constexpr int kRecords = 9'000;

struct Snapshot {
  std::vector<catia_dir_entry> entries;
  std::vector<std::vector<std::uint8_t>> inline_bytes;
};

bool SameEntry(const catia_dir_entry& a, const catia_dir_entry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class DirectoryStretchesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ModelWriter w;
    // Inline words of several lengths, some naming other records, so that
    // the records (and their inline bytes) straddle pages unevenly.
    std::vector<catia_testing::Handle> made;
    for (int i = 0; i < kRecords; ++i) {
      const auto h = w.Add(static_cast<std::uint8_t>(1 + i % 3));
      for (int k = 0; k < i % 4; ++k) w.at(h).inline_words.push_back(k == 1 && i > 0 ? Ref(made[i - 1]) : Literal(i + k));
      made.push_back(h);
    }
    dir_ = new catia_test::TempDir;
    path_ = dir_->Write("entries.model", catia_testing::WriteContainer({w.Entry("ENTRIES")}));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { directory_release_entries() = kStretch; }
  void TearDown() override {
    free_model();
    directory_release_entries() = entries_;
  }

  void Load() {
    int count = 0, error = 0;
    gimnum_scan(path_.c_str(), &count, &error);
    ASSERT_EQ(error, 0);
    const int model = 1;
    gimrea_load(&model, nullptr, 0, 0, 0, &error);
    ASSERT_EQ(error, 0);
    ASSERT_GT(entry_count(), kRecords);
    model_directory_section(1, &directory_length_, &directory_offset_);
  }
  // Every entry as it stands, marks written into every step-th: the load's
  // own edits (the joined rings) and the conversion's go with the entries.
  static Snapshot Mark(int step = 97) {
    Snapshot snapshot;
    for (int i = 0; i < entry_count(); ++i) {
      if (i % step == 0) entry_at(i).mark = 1;
      snapshot.entries.push_back(entry_at(i));
      const auto bytes = inline_bytes(i);
      snapshot.inline_bytes.emplace_back(bytes.begin(), bytes.end());
    }
    return snapshot;
  }
  // The conversion's way: forward, a solid of 50 entries at a time.
  static void PassAll() {
    for (int i = 0; i < entry_count(); ++i) {
      (void)entry_at(i).type;
      if (i % 20 == 19) let_go_of_passed_entries();
    }
  }
  static void ExpectAsSnapshot(const Snapshot& snapshot, const std::vector<int>& order) {
    for (const int i : order) {
      ASSERT_TRUE(SameEntry(entry_at(i), snapshot.entries[i])) << i;
      const auto bytes = inline_bytes(i);
      ASSERT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), snapshot.inline_bytes[i]) << i;
      ASSERT_EQ(find_entry(snapshot.entries[i].number), i) << i;
    }
  }

  static catia_test::TempDir* dir_;
  static std::string path_;
  std::optional<LettingGoOfReadData> letting_go_{std::in_place};
  std::size_t entries_ = directory_release_entries();
  int directory_length_ = 0, directory_offset_ = 0;
};

catia_test::TempDir* DirectoryStretchesTest::dir_ = nullptr;
std::string DirectoryStretchesTest::path_;

// Back to front, forward again and leaping about after the pass: each entry
// the same as before it was let go of, its marks and joined links with it,
// and found by its number.
TEST_F(DirectoryStretchesTest, EveryEntryReadsAsBeforeInAnyOrder) {
  std::vector<int> backward, forward, leaps;
  for (const auto& order : {"backward", "forward", "leaps"}) {
    SCOPED_TRACE(order);
    Load();
    const Snapshot snapshot = Mark();
    const int n = entry_count();
    const std::size_t held = model_bytes_held();
    PassAll();
    // All but the last stretches (the two solids' and the one between).
    EXPECT_LE(model_bytes_held(), held - 3 * kStretch * 44) << "of " << held;
    std::vector<int> indices;
    for (int i = 0, at = 0; i < n; ++i) {
      if (std::string(order) == "backward") indices.push_back(n - 1 - i);
      if (std::string(order) == "forward") indices.push_back(i);
      if (std::string(order) == "leaps") indices.push_back(at = (at + 7919) % n);
    }
    ExpectAsSnapshot(snapshot, indices);
    free_model();
  }
}

// Where record i lies in the directory section: the writer writes no
// records below the fixed part, so each is its entry's 40 bytes and inline bytes.
std::size_t RecordAt(const Snapshot& snapshot, int i) {
  std::size_t at = 0;
  for (int k = 0; k < i; ++k) at += 40 + static_cast<std::size_t>(snapshot.entries[k].inline_length);
  return at;
}

// Outside a conversion (the exported routines, which must not throw) nothing
// is let go of, whatever the file becomes.
TEST_F(DirectoryStretchesTest, WithoutLettingGoTheDirectoryStaysWhole) {
  letting_go_.reset();
  const std::string kept = path_ + ".kept";
  std::filesystem::copy_file(path_, kept, std::filesystem::copy_options::overwrite_existing);
  Load();
  const Snapshot snapshot = Mark();
  const std::size_t held = model_bytes_held();
  PassAll();
  EXPECT_EQ(model_bytes_held(), held);
  std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(directory_offset_));
  std::vector<int> all;
  for (int i = 0; i < entry_count(); ++i) all.push_back(i);
  ExpectAsSnapshot(snapshot, all);
  free_model();
  std::filesystem::rename(kept, path_);
}

// A stretch edited in an entry of three (marks here) is not let go of: its
// edits kept beside would hold about what it gives back.
TEST_F(DirectoryStretchesTest, AStretchEditedThroughoutStaysWhole) {
  Load();
  const Snapshot snapshot = Mark(3);
  const std::size_t held = model_bytes_held();
  PassAll();
  EXPECT_EQ(model_bytes_held(), held);
  std::vector<int> all;
  for (int i = entry_count() - 1; i >= 0; --i) all.push_back(i);
  ExpectAsSnapshot(snapshot, all);
}

// Shortened, a record's type or an inline byte changed after the pass: the
// stretches not let go of read as before; one let go of throws where it is
// asked for again (through its entry, its inline bytes or a search by
// number), as often as it is asked.
TEST_F(DirectoryStretchesTest, AFileChangedAfterTheLoadFailsWhereItIsReadAgain) {
  std::size_t retype_at = 0, reword_at = 0;
  const auto put = [this](std::size_t at, char byte) {
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(directory_offset_) + static_cast<std::streamoff>(at));
    file.put(byte);
  };
  const auto shorten = [this] {
    std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(directory_offset_) + 100);
  };
  const auto retype = [&] { put(retype_at, '\x09'); };
  const auto reword = [&] { put(reword_at, '\x33'); };
  for (const auto& [name, alter] : {std::pair{"shortened", std::function<void()>(shorten)},
                                    std::pair{"retyped", std::function<void()>(retype)},
                                    std::pair{"reworded", std::function<void()>(reword)}}) {
    SCOPED_TRACE(name);
    const std::string kept = path_ + ".kept";
    std::filesystem::copy_file(path_, kept, std::filesystem::copy_options::overwrite_existing);
    Load();
    const Snapshot snapshot = Mark();
    // The type byte of the first stretch's last record (no load edits it,
    // and it is not marked: 1,023 is no multiple of 97), and an inline byte
    // of the first record holding some.
    retype_at = RecordAt(snapshot, 1'023) + 4;
    int holder = 0;
    while (snapshot.entries[holder].inline_length == 0) ++holder;
    reword_at = RecordAt(snapshot, holder) + 40 + 3;
    const int last = entry_count() - 1;
    PassAll();
    alter();
    ExpectAsSnapshot(snapshot, {last, last - 1});
    EXPECT_THROW(entry_at(3), ModelFileChanged);
    EXPECT_THROW(inline_bytes(holder), ModelFileChanged);
    EXPECT_THROW(find_entry(snapshot.entries[3].number), ModelFileChanged);
    EXPECT_THROW(entry_at(1'023), ModelFileChanged);
    ExpectAsSnapshot(snapshot, {last});
    free_model();
    std::filesystem::rename(kept, path_);
  }
}

}  // namespace
}  // namespace ov::catia
