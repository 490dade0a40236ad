// Room kept from call to call: one borrower at a time holds the kept object,
// with what the last one left in it; a borrower that finds it held (a call
// further up, another thread) works in an object of its own.
#include "toolkit/kept_room.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using ov::kept_room;

TEST(KeptRoom, OneBorrowerHoldsTheKeptObjectAndANestedOneGetsItsOwn) {
  kept_room<std::vector<int>> room;
  const int* kept = nullptr;
  {
    kept_room<std::vector<int>>::borrowed outer(room);
    outer->assign(100, 7);
    kept = outer->data();
    {
      kept_room<std::vector<int>>::borrowed inner(room);
      EXPECT_NE(&*inner, &*outer);
      EXPECT_TRUE(inner->empty());
      inner->push_back(1);
    }
    EXPECT_EQ(outer->size(), 100u);  // the nested borrower wrote elsewhere
    EXPECT_EQ(outer->front(), 7);
  }
  // Given back, the kept object is lent again with its room and contents.
  kept_room<std::vector<int>>::borrowed again(room);
  EXPECT_EQ(again->data(), kept);
  EXPECT_EQ(again->size(), 100u);
}

TEST(KeptRoom, BorrowersOnManyThreadsNeverShareAnObject) {
  kept_room<std::vector<int>> room;
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&room, &wrong, t] {
      for (int round = 0; round < 2000; ++round) {
        kept_room<std::vector<int>>::borrowed borrowed(room);
        borrowed->assign(16, t);
        for (int value : *borrowed)
          if (value != t) ++wrong[static_cast<std::size_t>(t)];
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
