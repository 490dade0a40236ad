// Working arrays recycled on their thread: what comes back is empty, big
// arrays and a full shelf are freed, and the arrays still act as vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <utility>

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

}  // namespace
}  // namespace ov::faceter
