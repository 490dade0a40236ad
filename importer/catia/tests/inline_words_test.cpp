// An entry's inline words read in place: 24-bit big-endian numbers in the low
// three bytes of each 4-byte field, whole fields only, nothing past the last.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "catia/inline_words.h"

namespace ov::catia {
namespace {

// The words as the file's layout defines them, decoded apart.
std::vector<int> Decoded(const std::vector<std::uint8_t>& bytes) {
  std::vector<int> words;
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4)
    words.push_back(bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
  return words;
}

TEST(InlineWordsTest, ReadsTheWholeWordsInPlaceAndNothingPastThem) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {0x12, 0x34, 0x56},
      {0x12, 0x34, 0x56, 0x78},
      {0xFF, 0x80, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xAB},
      {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x2A, 0x00, 0x00, 0x01, 0x00},
  };
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    const InlineWords words(bytes);
    const std::vector<int> expected = Decoded(bytes);
    ASSERT_EQ(words.size(), expected.size());
    EXPECT_EQ(words.empty(), expected.empty());
    EXPECT_EQ(std::vector<int>(words.begin(), words.end()), expected);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(words[i], expected[i]) << i;
    EXPECT_EQ(words.front(), expected.empty() ? 0 : expected.front());
    EXPECT_EQ(words.back(), expected.empty() ? 0 : expected.back());
    // Past the last whole word: nothing read, 0 answered.
    EXPECT_EQ(words[expected.size()], 0);
    EXPECT_EQ(words[expected.size() + 1000], 0);
  }
}

}  // namespace
}  // namespace ov::catia
