// The integer stack: growth, frames that keep the order of their entries and
// close when emptied, and the stack error for reads with nothing to read.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "testing/ui_script.h"
#include "toolkit/fatal_report.h"
#include "toolkit/int_stack.h"
#include "toolkit/pool.h"
#include "toolkit_test_support.h"

namespace {

using ov::toolkit_test::CapturedMessages;

// Each test gets a freshly initialised stack and no first error code. Teardown frees the stack's
// storage before emptying the pool, since that storage is a pool block: after init the live count
// is 1.
class IntStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ov::reset_first_error_code();
    ov::stack_init();
  }
  void TearDown() override {
    ov::stack_free();
    ov::st_free_all();
    ov::reset_first_error_code();
  }
};

TEST_F(IntStackTest, GrowsPastItsFirstTwentyEntries) {
  // Capacity starts at 20 and doubles on the 21st push. Each push returns the new entry count.
  EXPECT_EQ(ov::stack_capacity(), 20);
  for (int i = 1; i <= 21; ++i) EXPECT_EQ(ov::stack_push(i * 10), i);
  EXPECT_EQ(ov::stack_capacity(), 40);
  EXPECT_EQ(ov::stack_top(), 210);
  // peek counts down from the top: peek(0) is the top, and with 21 entries peek(20) is the first
  // value pushed.
  EXPECT_EQ(ov::stack_peek(20), 10);
  EXPECT_EQ(ov::stack_peek(1), 200);
}

TEST_F(IntStackTest, FramesGiveTheirEntriesInOrderAndCloseWhenEmptied) {
  ov::stack_push(1);
  ov::stack_push(2);
  // A mark pushes the old base as an entry and makes the new count the base, and it returns that
  // count. After 1 and 2, it pushes 0, leaving count 3 and base 3.
  EXPECT_EQ(ov::stack_mark(), 3);
  EXPECT_EQ(ov::stack_base(), 3);
  ov::stack_push(7);
  ov::stack_push(8);
  EXPECT_EQ(ov::stack_mark(), 6);
  ov::stack_push(9);
  // A pop takes the oldest entry of the current frame, not the top. This frame holds only 9, so
  // popping it empties the frame, which restores base 3 from the saved entry and drops that entry.
  EXPECT_EQ(ov::stack_pop(), 9);
  EXPECT_EQ(ov::stack_base(), 3) << "the inner frame closed";
  // Within the outer frame, the entries come back in push order, 7 then 8. Emptying the frame
  // brings the base back to 0.
  EXPECT_EQ(ov::stack_pop(), 7);
  EXPECT_EQ(ov::stack_pop(), 8);
  EXPECT_EQ(ov::stack_base(), 0);
  EXPECT_EQ(ov::stack_count(), 2);
  // At base 0 pops also come from the bottom, and emptying the stack closes nothing, because no
  // saved base lies below.
  EXPECT_EQ(ov::stack_pop(), 1);
  EXPECT_EQ(ov::stack_pop(), 2);
  EXPECT_EQ(ov::stack_empty(), 1);
}

TEST_F(IntStackTest, InitAndResetEmptyTheStack) {
  for (int i = 0; i < 5; ++i) ov::stack_push(i);
  ov::stack_mark();
  // A second init drops the entries and the open mark alike. reset does the same and returns 0.
  ov::stack_init();
  EXPECT_EQ(ov::stack_count(), 0);
  EXPECT_EQ(ov::stack_base(), 0);
  ov::stack_push(4);
  ov::stack_mark();
  EXPECT_EQ(ov::stack_reset(), 0);
  EXPECT_EQ(ov::stack_count(), 0);
  EXPECT_EQ(ov::stack_base(), 0);
  EXPECT_EQ(ov::stack_empty(), 1);
}

TEST_F(IntStackTest, FreeGivesTheStorageBack) {
  // After init, the stack's storage is the only live pool block. A push after free starts new
  // storage.
  EXPECT_EQ(ov::st_live_count(), 1u);
  ov::stack_free();
  EXPECT_EQ(ov::st_live_count(), 0u);
  EXPECT_EQ(ov::stack_capacity(), 0);
  EXPECT_EQ(ov::stack_push(5), 1) << "a push after free starts new storage";
}

// The stack as first written: a pop moves the rest of its frame down.
class PackedStack {
 public:
  void Push(int value) { entries_.push_back(value); }
  void Mark() {
    Push(base_);
    base_ = static_cast<int>(entries_.size());
  }
  // Reads entries_[base_], the oldest entry of the frame, and erases it, which moves the rest of
  // the frame down one. If that empties a frame above the bottom, the entry now on top is the
  // saved base. For example, with [1, 2, 0, 9] and base 3, popping 9 leaves [1, 2, 0], so the base
  // becomes 0 and that entry is removed.
  int Pop() {
    const int value = entries_[static_cast<std::size_t>(base_)];
    entries_.erase(entries_.begin() + base_);
    if (static_cast<int>(entries_.size()) == base_ && base_ != 0) {
      base_ = entries_.back();
      entries_.pop_back();
    }
    return value;
  }
  // Index 0 is the last element. There is no bounds check, so callers keep i below Count().
  int Peek(int i) const { return entries_[entries_.size() - 1 - static_cast<std::size_t>(i)]; }
  int Count() const { return static_cast<int>(entries_.size()); }
  int Base() const { return base_; }

 private:
  std::vector<int> entries_;
  int base_ = 0;
};

// Seed 7 makes the walk repeat. Ops 0-3 push. Op 4 marks while fewer than 3000 entries exist; at
// the cap it falls through to the pop branch. Ops 5-7 pop only from a non-empty frame, since an
// empty-frame pop is the error case tested below. Anything else peeks at value % count, which
// stays in range.
TEST_F(IntStackTest, AnswersAsThePackedStackDoesOnRandomWalks) {
  std::mt19937 random(7);
  PackedStack packed;
  for (int step = 0; step < 20000; ++step) {
    const auto op = random() % 10;
    const int value = static_cast<int>(random() % 1000);
    if (op < 4) {
      packed.Push(value);
      ASSERT_EQ(ov::stack_push(value), packed.Count());
    } else if (op == 4 && packed.Count() < 3000) {
      packed.Mark();
      ASSERT_EQ(ov::stack_mark(), packed.Count());
    } else if (op < 8 && packed.Count() > packed.Base()) {
      ASSERT_EQ(ov::stack_pop(), packed.Pop()) << "step " << step;
    } else if (packed.Count() > 0) {
      const int i = value % packed.Count();
      ASSERT_EQ(ov::stack_peek(i), packed.Peek(i)) << "step " << step;
      ASSERT_EQ(ov::stack_top(), packed.Peek(0));
    }
    ASSERT_EQ(ov::stack_count(), packed.Count()) << "step " << step;
    ASSERT_EQ(ov::stack_base(), packed.Base()) << "step " << step;
  }
}

// popLines is set for pops, which write two stack-pointer lines before the error text.
struct ErrorCase {
  const char* what;
  std::function<void()> setUp;
  std::function<int()> read;
  bool popLines;
};

TEST_F(IntStackTest, ReadingWithNothingToReadIsTheStackError) {
  const ErrorCase cases[] = {
      {"pop of an empty stack", [] {}, [] { return ov::stack_pop(); }, true},
      {"pop of an empty frame", [] { ov::stack_push(5), ov::stack_mark(); }, [] { return ov::stack_pop(); }, true},
      {"top of an empty stack", [] {}, [] { return ov::stack_top(); }, false},
      {"peek below the bottom", [] { ov::stack_push(5); }, [] { return ov::stack_peek(1); }, false},
      {"peek at a negative index", [] { ov::stack_push(5); }, [] { return ov::stack_peek(-1); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts empty. Count and base are read after setUp, so the check is that the
    // failing read leaves the stack exactly as setUp made it.
    ov::stack_reset();
    ov::reset_first_error_code();
    c.setUp();
    const int count = ov::stack_count();
    const int base = ov::stack_base();
    CapturedMessages messages;
    ov::testing::UiScript ui;
    ui.Answer(IDOK, "Interface VEXA");
    // Every failing read returns -1, writes the class 2 text and keeps -2 as the first code.
    // Because the first code is not -9, a box appears and needs the queued answer. Both pop cases
    // expect the same two lines, with pointer -1 and last index 0, whether or not entries lie
    // below the frame.
    EXPECT_EQ(c.read(), -1);
    const std::string popLines = c.popLines ? "> ERREUR de pile: ptr pile = -1\n> Dernier indice depile = 0\n" : "";
    EXPECT_EQ(messages.Text(), popLines + ">  Erreur de Pile .\n\a\a\n");
    EXPECT_EQ(ov::first_error_code(), -2);
    EXPECT_EQ(ov::stack_count(), count) << "the stack is left as it was";
    EXPECT_EQ(ov::stack_base(), base);
  }
}

}  // namespace
