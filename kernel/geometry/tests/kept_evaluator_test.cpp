// The evaluator a NURBS object keeps: nothing for the first calls after a
// change, one evaluator from then on, a new one after every change, and
// none shared with a thread other than the one that keeps it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <thread>

#include "kept_evaluator.h"

namespace {

using ov::geometry::KeptEvaluator;

// Counts the evaluators made and reports a fixed size.
struct CountingEvaluator {
  static inline int made = 0;
  static constexpr std::size_t kHeld = 1000;

  explicit CountingEvaluator(const int& d) : data(d) { ++made; }
  std::size_t BytesHeld() const { return sizeof(*this) + kHeld; }

  const int& data;
};

using Kept = KeptEvaluator<CountingEvaluator, int>;

// The evaluator one call used, and how many were made for it.
struct Call {
  const CountingEvaluator* used;
  int madeFor;
};

Call CallOn(Kept& kept, const int& data) {
  const int before = CountingEvaluator::made;
  const CountingEvaluator* used = kept.With(data, [&](CountingEvaluator& at) {
    EXPECT_EQ(&at.data, &data);
    return &at;
  });
  return {used, CountingEvaluator::made - before};
}

constexpr std::size_t kNothingKept = sizeof(Kept);
constexpr std::size_t kOneKept = sizeof(Kept) + sizeof(CountingEvaluator) + CountingEvaluator::kHeld;

TEST(KeptEvaluator, KeepsNothingForTheFirstCallsAfterAChangeAndOneEvaluatorAfterThem) {
  Kept kept;
  const int data = 7;
  for (std::uint32_t i = 0; i < Kept::kFreshCalls; ++i) {
    EXPECT_EQ(CallOn(kept, data).madeFor, 1) << "call " << i;
    EXPECT_EQ(kept.BytesHeld(), kNothingKept) << "call " << i;
  }
  const Call first = CallOn(kept, data);
  EXPECT_EQ(first.madeFor, 1);
  EXPECT_EQ(kept.BytesHeld(), kOneKept);
  for (int i = 0; i < 3; ++i) {
    const Call next = CallOn(kept, data);
    EXPECT_EQ(next.madeFor, 0);
    EXPECT_EQ(next.used, first.used);
  }

  // A change drops what was kept at the next call, which starts counting again.
  kept.Invalidate();
  for (std::uint32_t i = 0; i < Kept::kFreshCalls; ++i) {
    EXPECT_EQ(CallOn(kept, data).madeFor, 1) << "call " << i;
    EXPECT_EQ(kept.BytesHeld(), kNothingKept) << "call " << i;
  }
  EXPECT_EQ(CallOn(kept, data).madeFor, 1);
  EXPECT_EQ(CallOn(kept, data).madeFor, 0);
  EXPECT_EQ(kept.BytesHeld(), kOneKept);
}

// The thread that called first keeps the evaluator; another thread's calls
// each use one of their own and leave the kept one as it was.
TEST(KeptEvaluator, AnotherThreadNeverUsesTheKeptEvaluator) {
  Kept kept;
  const int data = 3;
  for (std::uint32_t i = 0; i <= Kept::kFreshCalls; ++i) CallOn(kept, data);
  const Call mine = CallOn(kept, data);
  ASSERT_EQ(mine.madeFor, 0);

  std::thread other([&] {
    for (int i = 0; i < 5; ++i) {
      const Call theirs = CallOn(kept, data);
      EXPECT_EQ(theirs.madeFor, 1);
      EXPECT_NE(theirs.used, mine.used);
    }
  });
  other.join();
  const Call again = CallOn(kept, data);
  EXPECT_EQ(again.madeFor, 0);
  EXPECT_EQ(again.used, mine.used);

  // Claimed by another thread first: this one keeps nothing however often it calls.
  Kept theirs;
  std::thread first([&] { CallOn(theirs, data); });
  first.join();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CallOn(theirs, data).madeFor, 1);
  EXPECT_EQ(theirs.BytesHeld(), kNothingKept);
}

}  // namespace
