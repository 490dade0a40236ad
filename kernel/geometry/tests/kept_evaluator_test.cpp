// The evaluator a NURBS object keeps: nothing for the first calls after a
// change, one evaluator from then on, a new one after every change, and
// none shared with a thread other than the one that keeps it while it runs.
#include <gtest/gtest.h>

#include <cstddef>
#include <array>
#include <cstdint>
#include <latch>
#include <thread>

#include "kept_evaluator.h"

namespace {

using ov::geometry::KeptBudget;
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
}

// Calls data until kept keeps an evaluator.
void KeepOne(Kept& kept, const int& data) {
  for (std::uint32_t i = 0; i <= Kept::kFreshCalls; ++i) CallOn(kept, data);
  ASSERT_EQ(kept.BytesHeld(), kOneKept);
}

// Claimed by a thread that still runs, an object keeps nothing for another
// however often it calls; once that thread ends, what it kept is let go of
// and the object is the next caller's (a pool thread that called first must
// not hold it for good).
TEST(KeptEvaluator, AnObjectWhoseThreadEndedIsTheNextCallersToKeep) {
  Kept theirs;
  const int data = 4;
  const std::size_t before = KeptBudget::Process().Held();
  std::latch kept(1), ending(1);
  std::thread first([&] {
    KeepOne(theirs, data);
    kept.count_down();
    ending.wait();
  });
  kept.wait();
  const std::size_t whileKept = KeptBudget::Process().Held();
  EXPECT_GT(whileKept, before);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CallOn(theirs, data).madeFor, 1) << "call " << i;
  EXPECT_EQ(theirs.BytesHeld(), kOneKept);  // still the first thread's

  ending.count_down();
  first.join();
  EXPECT_EQ(KeptBudget::Process().Held(), before);
  EXPECT_EQ(theirs.BytesHeld(), kNothingKept);
  KeepOne(theirs, data);
  const Call mine = CallOn(theirs, data);
  EXPECT_EQ(mine.madeFor, 0);
  EXPECT_EQ(CallOn(theirs, data).used, mine.used);
}

// A token a living thread holds is not handed out again (the counter of
// tokens wraps at 32 bits): the budget refuses it until that thread ends.
// Threads that run at once hold tokens of their own, none 0; the
// bookkeeping every NURBS object carries is 16 bytes with its padding.
TEST(KeptBudgetTokens, ALivingThreadsTokenIsNotHandedOutAgain) {
  KeptBudget budget(0);
  EXPECT_TRUE(budget.ThreadBegan(7));
  EXPECT_FALSE(budget.ThreadBegan(7)) << "7 lives";
  EXPECT_TRUE(budget.Lives(7));
  budget.ThreadEnded(7);
  EXPECT_FALSE(budget.Lives(7));
  EXPECT_TRUE(budget.ThreadBegan(7)) << "free again once its thread ended";
  budget.ThreadEnded(7);

  std::array<ov::geometry::ThreadToken, 4> tokens{};
  std::latch allHave(tokens.size());
  std::array<std::thread, 4> threads;
  for (std::size_t i = 0; i < threads.size(); ++i)
    threads[i] = std::thread([&, i] {
      tokens[i] = ov::geometry::ThisThread();
      allHave.arrive_and_wait();  // all alive at once
    });
  for (std::thread& thread : threads) thread.join();
  const ov::geometry::ThreadToken mine = ov::geometry::ThisThread();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_NE(tokens[i], 0u);
    EXPECT_NE(tokens[i], mine);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(tokens[i], tokens[j]) << i << " and " << j;
  }
  EXPECT_LE(sizeof(Kept), 16u);
}

// The process's bound set for one test, and the one before put back after.
class KeptBudgetTest : public ::testing::Test {
 protected:
  // What one kept evaluator counts for in the budget.
  static std::size_t OneCounted() {
    Kept kept;
    const int data = 1;
    const std::size_t before = KeptBudget::Process().Held();
    KeepOne(kept, data);
    return KeptBudget::Process().Held() - before;
  }
  void SetUp() override { before_ = KeptBudget::Process().Bound(); }
  void TearDown() override { KeptBudget::Process().SetBound(before_); }

  std::size_t before_ = 0;
};

// Past the bound the oldest are let go; an object let go of answers from an
// evaluator made anew at its next call, which it keeps again.
TEST_F(KeptBudgetTest, LetsGoOfTheOldestKeptEvaluatorsPastTheBound) {
  const std::size_t one = OneCounted();
  ASSERT_GT(one, CountingEvaluator::kHeld);
  const std::size_t held = KeptBudget::Process().Held();
  KeptBudget::Process().SetBound(held + 3 * one);
  const int data = 5;
  {
    std::array<Kept, 5> objects;
    for (Kept& kept : objects) KeepOne(kept, data);
    EXPECT_EQ(KeptBudget::Process().Held(), held + 3 * one);
    for (std::size_t i = 0; i < objects.size(); ++i)
      EXPECT_EQ(objects[i].BytesHeld(), i < 2 ? kNothingKept : kOneKept) << "object " << i;

    const Call again = CallOn(objects[0], data);
    EXPECT_EQ(again.madeFor, 1);
    EXPECT_EQ(objects[0].BytesHeld(), kOneKept);
    EXPECT_EQ(objects[2].BytesHeld(), kNothingKept);  // now the oldest
    EXPECT_EQ(CallOn(objects[0], data).used, again.used);
  }
  EXPECT_EQ(KeptBudget::Process().Held(), held);  // the objects' deaths let go of the rest
}

// An evaluator in use is not let go however far past the bound, nor is the
// one just kept; both go once neither is in use and another is kept.
TEST_F(KeptBudgetTest, KeepsWhatIsInUseAndWhatWasJustKept) {
  KeptBudget::Process().SetBound(0);
  const int data = 2;
  Kept outer, inner, later;
  for (std::uint32_t i = 0; i < Kept::kFreshCalls; ++i) CallOn(outer, data);
  outer.With(data, [&](CountingEvaluator& at) {
    KeepOne(inner, data);
    EXPECT_EQ(outer.BytesHeld(), kOneKept);  // in use: kept
    EXPECT_EQ(&at.data, &data);
    return 0;
  });
  EXPECT_EQ(inner.BytesHeld(), kOneKept);
  KeepOne(later, data);
  EXPECT_EQ(outer.BytesHeld(), kNothingKept);
  EXPECT_EQ(inner.BytesHeld(), kNothingKept);
}

// A thread lets go only of its own: another thread's kept evaluator stays,
// whatever the bound.
TEST_F(KeptBudgetTest, LeavesOtherThreadsKeptEvaluatorsAlone) {
  KeptBudget::Process().SetBound(0);
  const int data = 4;
  Kept theirs, mine;
  std::latch kept(1), ending(1);
  std::thread other([&] {
    KeepOne(theirs, data);
    kept.count_down();
    ending.wait();
  });
  kept.wait();
  KeepOne(mine, data);
  EXPECT_EQ(theirs.BytesHeld(), kOneKept);
  ending.count_down();
  other.join();
}

}  // namespace
