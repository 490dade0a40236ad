// Working arrays recycled on their thread: what comes back is empty, big
// arrays and a full shelf are freed, and the arrays still act as vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "scratch_vector.h"

namespace ov::faceter {
namespace {

// Each case on a thread of its own, so that it starts with empty shelves.
template <class Body>
void OnFreshThread(Body body) {
  std::thread thread(body);
  thread.join();
}

TEST(ScratchVectorTest, StorageGivenBackIsTakenAgainEmptyOnTheSameThreadOnly) {
  OnFreshThread([] {
    const std::int32_t* storage = nullptr;
    {
      ScratchVector<std::int32_t> v;
      v.assign(1000, 7);
      storage = v.data();
    }
    ScratchVector<std::int32_t> again;
    EXPECT_TRUE(again.empty()) << "contents never survive";
    EXPECT_GE(again.capacity(), 1000u);
    EXPECT_EQ(again.data(), storage) << "the same block, already in memory";
    ScratchVector<std::int32_t> second;
    EXPECT_EQ(second.capacity(), 0u) << "one block is handed out once";
    OnFreshThread([] {
      ScratchVector<std::int32_t> elsewhere;
      EXPECT_EQ(elsewhere.capacity(), 0u) << "another thread has shelves of its own";
    });
  });
}

TEST(ScratchVectorTest, ShelvesKeepNoArrayAboveTheirBounds) {
  OnFreshThread([] {
    {
      ScratchVector<std::uint8_t> huge;
      huge.resize(kMaxKeptBytes + 1);
    }
    ScratchVector<std::uint8_t> after;
    EXPECT_EQ(after.capacity(), 0u) << "an array above kMaxKeptBytes is freed";
  });
  OnFreshThread([] {
    constexpr std::size_t kEach = kMaxKeptBytes;
    constexpr std::size_t kArrays = kMaxShelvedBytes / kEach + 1;
    {
      ScratchVector<std::uint8_t> arrays[kArrays];
      for (ScratchVector<std::uint8_t>& a : arrays) a.reserve(kEach);
    }
    std::size_t kept = 0;
    ScratchVector<std::uint8_t> taken[kArrays];
    for (const ScratchVector<std::uint8_t>& t : taken) kept += t.capacity();
    EXPECT_LE(kept, kMaxShelvedBytes) << "a thread's shelves stay within their total";
    EXPECT_GT(kept, 0u);
  });
}

TEST(ScratchVectorTest, CopiesAndMovesActAsVectors) {
  OnFreshThread([] {
    ScratchVector<int> a;
    a.assign({1, 2, 3});
    ScratchVector<int> copy(a);
    EXPECT_EQ(copy, a);
    ScratchVector<int> moved(std::move(copy));
    EXPECT_EQ(moved, a);
    ScratchVector<int> assigned;
    assigned = a;
    EXPECT_EQ(assigned, a);
    assigned.push_back(4);
    a = std::move(assigned);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a.back(), 4);
  });
}

// Blocks of these capacities given back (in this order), then one asked for
// with room for `wanted`: the capacity it starts with.
struct FitCase {
  std::vector<std::size_t> given;
  std::size_t wanted;
  std::size_t taken;
};

TEST(ScratchVectorTest, ReservedTakesTheSmallestKeptBlockThatFitsElseTheLargest) {
  const FitCase cases[] = {
      {{100, 28, 50}, 40, 50},   // not the last given (28), too small
      {{28, 50, 100}, 50, 50},   // an exact fit before a larger one
      {{100, 28}, 200, 200},     // none fits: the largest, grown
      {{}, 30, 30},              // nothing kept: a fresh block
      {{64, 16}, 0, 16},         // asking for nothing takes the smallest
  };
  for (const FitCase& c : cases)
    OnFreshThread([&] {
      {
        std::vector<ScratchVector<double>> blocks(c.given.size());
        for (std::size_t i = 0; i < c.given.size(); ++i) blocks[i].reserve(c.given[i]);
        // Given back last to first, as the vector destroys them: put them
        // on the shelf in the listed order instead.
        for (ScratchVector<double>& b : blocks) {
          ScratchVector<double> gone(std::move(b));
        }
      }
      ScratchVector<double> v(ScratchVector<double>::Reserved{c.wanted});
      EXPECT_TRUE(v.empty());
      EXPECT_EQ(v.capacity(), c.taken) << "wanted " << c.wanted;
    });
}

TEST(ScratchVectorTest, StorageReplacedByAMoveGoesBackToTheShelf) {
  OnFreshThread([] {
    const double* replaced = nullptr;
    {
      ScratchVector<double> kept;
      kept.assign(500, 1.0);
      replaced = kept.data();
      ScratchVector<double> incoming;
      incoming.assign(3, 2.0);
      kept = std::move(incoming);
      EXPECT_EQ(kept.size(), 3u);
      EXPECT_EQ(kept[2], 2.0);
      ScratchVector<double> again;
      EXPECT_EQ(again.data(), replaced) << "the block the move replaced, not freed";
      EXPECT_TRUE(again.empty());
    }
  });
}

}  // namespace
}  // namespace ov::faceter
