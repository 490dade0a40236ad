// The loaded model's data section let go of behind the reader: every block
// reads as the file held it at the load, in whatever order it is asked for;
// what the reader has passed leaves the resident set; and a block let go of
// and asked for again from a file shortened or changed since the load ends
// the read with ModelFileChanged, never with other bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_test_support.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/encoding.h"
#include "catia_testing/model_writer.h"
#include "testing/mapping_lines.h"

namespace ov::catia {
namespace {

using catia_testing::ModelWriter;
using ov::testing::ResidentKb;

constexpr std::size_t kPage = 4096;

using Blocks = std::vector<std::vector<std::uint8_t>>;

class DataSectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ModelWriter w;
    // Blocks of several lengths, so that they straddle the pages unevenly.
    for (int i = 0; i < 5000; ++i) {
      catia_testing::Content content = w.NewContent();
      content.Real(i).Real(i % 7);
      for (int extra = 0; extra < i % 5; ++extra) content.Real(extra * 0.5 + i);
      w.at(w.Add(1)).sections = {{3, content.bytes()}};
    }
    path_ = dir_.Write("blocks.model", catia_testing::WriteContainer({w.Entry("BLOCKS")}));
    letting_go_.emplace();
  }
  void TearDown() override {
    free_model();
    data_release_step() = step_;
  }

  // Scans and loads model 1 letting go of `step` bytes at a time.
  void Load(std::size_t step) {
    data_release_step() = step;
    int count = 0, error = 0;
    gimnum_scan(path_.c_str(), &count, &error);
    ASSERT_EQ(error, 0);
    const int model = 1;
    gimrea_load(&model, nullptr, 0, 0, 0, &error);
    ASSERT_EQ(error, 0);
    model_data_section(1, &section_length_, &section_offset_);
    ASSERT_GT(section_length_, static_cast<int>(64 * kPage));
  }
  // The entries that hold a block, in directory order.
  static std::vector<int> Holders() {
    std::vector<int> holders;
    for (int i = 0; i < entry_count(); ++i)
      if (entity_data_block(i)) holders.push_back(i);
    return holders;
  }
  // Copies of the blocks of `order`, read in that order.
  static Blocks ReadIn(const std::vector<int>& order) {
    Blocks blocks;
    for (const int index : order) {
      const auto block = entity_data_block(index);
      if (block)
        blocks.emplace_back(block->begin(), block->end());
      else
        blocks.emplace_back();
    }
    return blocks;
  }
  // Every holder's block as the file holds it, where its directory record
  // places it (each entity here holds its own block).
  Blocks AsLoaded() {
    Load(std::size_t{1} << 40);
    holders_ = Holders();
    std::ifstream file(path_, std::ios::binary);
    Blocks blocks;
    for (const int index : holders_) {
      const catia_dir_entry& entry = entry_at(index);
      std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.data_length) * 8);
      file.seekg(section_offset_ + (std::int64_t{entry.data_offset} - 1) * 8);
      file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      EXPECT_TRUE(file.good()) << index;
      blocks.push_back(std::move(bytes));
    }
    free_model();
    return blocks;
  }

  catia_test::TempDir dir_;
  std::optional<LettingGoOfReadData> letting_go_;
  std::string path_;
  std::vector<int> holders_;
  int section_length_ = 0, section_offset_ = 0;
  std::size_t step_ = data_release_step();
};

// Forward, back to front, forward twice, and leaping about: each block the
// same as the section read whole held it, let go of every page passed.
TEST_F(DataSectionTest, EveryBlockReadsAsLoadedInAnyOrder) {
  const Blocks loaded = AsLoaded();
  ASSERT_GE(loaded.size(), 5000u);
  std::vector<std::size_t> forward(loaded.size()), backward, twice, leaps;
  std::iota(forward.begin(), forward.end(), 0);
  backward.assign(forward.rbegin(), forward.rend());
  twice = forward;
  twice.insert(twice.end(), forward.begin(), forward.end());
  for (std::size_t i = 0, at = 0; i < loaded.size(); ++i) leaps.push_back(at = (at + 1237) % loaded.size());
  for (const auto& [name, order] : {std::pair{"forward", forward}, std::pair{"backward", backward},
                                    std::pair{"twice", twice}, std::pair{"leaps", leaps}}) {
    SCOPED_TRACE(name);
    Load(kPage);
    std::vector<int> indices;
    for (const std::size_t at : order) indices.push_back(holders_[at]);
    const Blocks read = ReadIn(indices);
    for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(read[i], loaded[order[i]]) << i;
    free_model();
  }
}

// A block stays readable in place through the next call, however far that
// one leaps.
TEST_F(DataSectionTest, ABlockStaysInPlaceThroughTheNextCall) {
  const Blocks loaded = AsLoaded();
  Load(kPage);
  const std::size_t n = holders_.size();
  for (std::size_t i = 0; i + 1 < n / 2; i += 7) {
    const auto first = entity_data_block(holders_[i]);
    ASSERT_TRUE(entity_data_block(holders_[n - 1 - i]));
    ASSERT_TRUE(first);
    ASSERT_TRUE(std::ranges::equal(*first, loaded[i])) << i;
  }
}

// A reader going through the section once leaves at most three stretches of
// it resident: the one it reads, the one before, and the one kept between.
TEST_F(DataSectionTest, WhatTheReaderPassedLeavesTheResidentSet) {
  AsLoaded();
  Load(8 * kPage);
  const std::uint8_t* inside = entity_data_block(holders_.front())->data();
  const std::size_t held = model_bytes_held();
  const long loaded = ResidentKb(inside);
  const long whole = section_length_ / 1024;
  ASSERT_GE(loaded, whole);
  std::uint64_t sum = 0;
  for (const int index : holders_) {
    const auto block = entity_data_block(index);
    for (const std::uint8_t byte : *block) sum += byte;
  }
  EXPECT_GT(sum, 0u);
  EXPECT_LE(model_bytes_held(), held - static_cast<std::size_t>(section_length_) + 3 * 8 * kPage);
  // Measured against the load, as the system may count the section's pages
  // with those of a neighbouring mapping.
  EXPECT_LE(ResidentKb(inside), loaded - whole + 3 * 8 * 4 + 8) << "of " << whole << " kB";
}

// Outside a conversion (the exported routines, which answer error codes
// and must not throw) nothing is let go of: a file changed after the load
// changes nothing read.
TEST_F(DataSectionTest, WithoutLettingGoTheSectionStaysWholeWhateverTheFile) {
  const Blocks loaded = AsLoaded();
  letting_go_.reset();
  Load(kPage);
  const long whole = section_length_ / 1024;
  const std::uint8_t* inside = entity_data_block(holders_.front())->data();
  EXPECT_EQ(ReadIn(holders_), loaded);
  EXPECT_GE(ResidentKb(inside), whole);
  EXPECT_GE(model_bytes_held(), static_cast<std::size_t>(section_length_));
  std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(section_offset_));
  EXPECT_EQ(ReadIn(holders_), loaded);
}

// Shortened or changed after the load: what was not let go of reads as
// loaded; what was, and is asked for again, throws, as often as it is asked.
TEST_F(DataSectionTest, AFileShortenedOrChangedAfterTheLoadFailsWhereItIsReadAgain) {
  const Blocks loaded = AsLoaded();
  const std::size_t last = holders_.size() - 1;
  const auto shorten = [this] {
    std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(section_offset_) + 100);
  };
  const auto change = [this] {
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(section_offset_ + 20);
    file.put('\x5A');
  };
  for (const auto& [name, alter] : {std::pair{"shortened", std::function<void()>(shorten)},
                                    std::pair{"changed", std::function<void()>(change)}}) {
    SCOPED_TRACE(name);
    const std::string kept = path_ + ".kept";
    std::filesystem::copy_file(path_, kept, std::filesystem::copy_options::overwrite_existing);
    Load(kPage);
    ReadIn(holders_);
    alter();
    EXPECT_EQ(ReadIn({holders_[last]}).front(), loaded[last]);
    EXPECT_THROW(entity_data_block(holders_[0]), ModelFileChanged);
    EXPECT_THROW(entity_data_block(holders_[1]), ModelFileChanged);
    EXPECT_EQ(ReadIn({holders_[last - 1]}).front(), loaded[last - 1]);
    free_model();
    std::filesystem::rename(kept, path_);
  }
}

}  // namespace
}  // namespace ov::catia
