// The queue of bodies a save has still to write: first in, first out across
// its chunks whatever the pattern of pushes and pops, and its memory follows
// the front, not the count of all objects pushed.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "body_queue.h"

namespace {

using ov::persist::BodyQueue;

constexpr std::size_t kChunk = BodyQueue::kChunkSize;
constexpr std::size_t kChunkBytes = kChunk * sizeof(std::uint32_t);

// A distinct value for each push, over all 32 bits.
std::uint32_t Tag(std::uint32_t n) { return n * 0x9E3779B1u; }

// Rounds of pushes then pops, checked against a deque; each pattern crosses
// chunk boundaries in its own way (a front that widens, empties, or stays
// about one chunk wide).
TEST(BodyQueue, GivesBackWhatWasPushedInOrder) {
  struct Round {
    std::size_t push, pop;
  };
  struct Pattern {
    const char* name;
    std::vector<Round> rounds;
    bool walk = false;  // then each pop pushes two, up to three chunks' worth in all
  };
  const Pattern patterns[] = {
      {"one at a time", {{1, 1}, {1, 1}, {1, 1}}},
      {"widens past three chunks, then drains", {{3 * kChunk + 5, 0}, {0, 3 * kChunk + 5}}},
      {"a front of about a chunk moving through many", {{kChunk, 0}, {kChunk / 3, kChunk / 3}, {kChunk / 3, kChunk / 3},
                                                        {kChunk / 3, kChunk / 3}, {kChunk / 3, kChunk / 3}, {7, kChunk + 7}}},
      {"empties exactly at a chunk's end, then refills", {{kChunk, kChunk}, {kChunk + 1, kChunk + 1}, {3, 3}}},
      {"a breadth-first walk: each pop pushes two, then none", {{1, 0}}, true},
  };
  for (const Pattern& pattern : patterns) {
    BodyQueue queue;
    std::deque<std::uint32_t> oracle;
    std::uint32_t next = 0;
    std::size_t popped = 0;
    auto PopOne = [&] {
      ASSERT_FALSE(queue.empty()) << pattern.name;
      if (queue.size() > 3) {
        ASSERT_EQ(queue.Ahead(3), oracle[3]) << pattern.name;
      }
      ASSERT_EQ(queue.Pop(), oracle.front()) << pattern.name << " at " << popped;
      oracle.pop_front();
      ++popped;
    };
    for (const Round& round : pattern.rounds) {
      for (std::size_t i = 0; i < round.push; ++i) {
        queue.Push(Tag(next));
        oracle.push_back(Tag(next++));
      }
      for (std::size_t i = 0; i < round.pop; ++i) PopOne();
      ASSERT_EQ(queue.size(), oracle.size()) << pattern.name;
    }
    if (pattern.walk) {
      while (!queue.empty()) {
        const bool grows = next < 3 * kChunk;
        PopOne();
        for (int k = 0; grows && k < 2; ++k) {
          queue.Push(Tag(next));
          oracle.push_back(Tag(next++));
        }
      }
    }
    while (!oracle.empty()) PopOne();
    EXPECT_TRUE(queue.empty()) << pattern.name;
    EXPECT_GT(popped, 0u) << pattern.name;
  }
}

// A front four chunks wide that narrows to a few entries holds no more than
// the chunks in use and the spares; emptied, the spares alone.
TEST(BodyQueue, MemoryFollowsTheFront) {
  BodyQueue queue;
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < 4 * kChunk; ++i) queue.Push(Tag(next++));
  EXPECT_GE(queue.MemoryBytes(), 4 * kChunkBytes);
  const std::size_t slack = 4096;  // the chunks' own list
  for (std::size_t i = 0; i < 4 * kChunk - 10; ++i) queue.Pop();
  EXPECT_LE(queue.MemoryBytes(), (1 + BodyQueue::kSpareChunks) * kChunkBytes + slack);
  // A front that moves on, ten entries wide, over many chunks: no growth.
  for (std::size_t i = 0; i < 5 * kChunk; ++i) {
    queue.Push(Tag(next++));
    queue.Pop();
  }
  EXPECT_EQ(queue.size(), 10u);
  EXPECT_LE(queue.MemoryBytes(), (1 + BodyQueue::kSpareChunks) * kChunkBytes + slack);
  for (std::size_t i = 0; i < 3 * kChunk; ++i) queue.Push(Tag(next++));
  queue.Clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_LE(queue.MemoryBytes(), BodyQueue::kSpareChunks * kChunkBytes + slack);
  queue.Push(Tag(1));
  EXPECT_EQ(queue.Pop(), Tag(1));
}

}  // namespace
