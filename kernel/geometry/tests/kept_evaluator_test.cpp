// The evaluator a NURBS object keeps: nothing for the first calls after a
// change, one evaluator from then on, a new one after every change, and
// none shared with a thread other than the one that keeps it.
#include <gtest/gtest.h>

#include <cstddef>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "kept_evaluator.h"

namespace {

using ov::geometry::KeptBudget;
using ov::geometry::KeptEvaluator;

// A thread that runs body, then waits until the object goes: the test's
// calls meanwhile meet a thread that has not ended.
class Running {
 public:
  template <class Body>
  explicit Running(Body body)
      : thread_([this, body] {
          body();
          {
            std::lock_guard lock(mutex_);
            ran_ = true;
          }
          changed_.notify_all();
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [this] { return done_; });
        }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ran_; });
  }
  ~Running() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ran_ = false, done_ = false;
  std::thread thread_;
};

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

  // Claimed by another thread first, which still runs: this one keeps
  // nothing however often it calls.
  Kept theirs;
  Running first([&] { CallOn(theirs, data); });
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CallOn(theirs, data).madeFor, 1);
  EXPECT_EQ(theirs.BytesHeld(), kNothingKept);
}

// Once the thread that owns an object ends (a pool's thread that touched it
// first), its kept evaluators are let go, and a thread still running claims
// the object and keeps one from then on. Whether the owner kept an evaluator
// or only called fresh, and whether the claim comes from a thread that
// started before or after the owner ended.
TEST(KeptEvaluator, AnEndedThreadsObjectsAreClaimedByAThreadThatRuns) {
  struct Case {
    const char* label;
    std::uint32_t ownerCalls;
    bool claimInNewThread;
  };
  const Case cases[] = {{"owner kept one", Kept::kFreshCalls + 1, false},
                        {"owner called once", 1, false},
                        {"claimed by a thread made after", Kept::kFreshCalls + 1, true}};
  const int data = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Kept kept;
    const std::size_t before = KeptBudget::Process().Held();
    std::thread owner([&] {
      for (std::uint32_t i = 0; i < c.ownerCalls; ++i) CallOn(kept, data);
      EXPECT_EQ(kept.BytesHeld(), c.ownerCalls > Kept::kFreshCalls ? kOneKept : kNothingKept);
    });
    owner.join();
    EXPECT_EQ(kept.BytesHeld(), kNothingKept) << "let go with its thread";
    EXPECT_EQ(KeptBudget::Process().Held(), before);
    const auto claim = [&] {
      Call last = CallOn(kept, data);
      for (std::uint32_t i = 0; i < Kept::kFreshCalls && kept.BytesHeld() != kOneKept; ++i) last = CallOn(kept, data);
      EXPECT_EQ(kept.BytesHeld(), kOneKept) << "kept by the claimer";
      const Call again = CallOn(kept, data);
      EXPECT_EQ(again.madeFor, 0);
      EXPECT_EQ(again.used, last.used);
    };
    if (c.claimInNewThread) {
      std::thread(claim).join();
      EXPECT_EQ(KeptBudget::Process().Held(), before);
    } else {
      claim();
    }
  }
}

// Calls data until kept keeps an evaluator.
void KeepOne(Kept& kept, const int& data) {
  for (std::uint32_t i = 0; i <= Kept::kFreshCalls; ++i) CallOn(kept, data);
  ASSERT_EQ(kept.BytesHeld(), kOneKept);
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
  Running other([&] { KeepOne(theirs, data); });
  KeepOne(mine, data);
  EXPECT_EQ(theirs.BytesHeld(), kOneKept);
}

}  // namespace
