// The save's table of ids by object identity: every object entered finds its
// id again, however densely the objects lie, and no other address finds one.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "identity_ids.h"

namespace {

using ov::persist::IdentityIds;

// An object that counts nothing: only its address matters here.
struct Stub : IUnknown {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

// Objects of one page share a stretch of the table, so the strides cover a
// page crowded with objects, objects at the same place of many pages, and
// both.
TEST(IdentityIds, FindsEveryIdAndNothingElse) {
  std::vector<Stub> stubs(200'000);
  for (const std::size_t stride : {2, 512, 513}) {  // in stubs of 8 bytes
    ov::persist::ObjectList objects;
    IdentityIds ids(objects);
    EXPECT_EQ(ids.Find(&stubs[0]), -1) << "an empty table";
    for (std::size_t i = 0; i < stubs.size(); i += stride) {  // in address order
      ASSERT_EQ(ids.Find(&stubs[i]), -1) << stride << " " << i;
      objects.PushBack(ov::ComPtr<IUnknown>(&stubs[i]));
      ids.AddLast();
    }
    for (std::size_t i = 0; i < stubs.size(); i += stride) {
      ASSERT_EQ(ids.Find(&stubs[i]), static_cast<LONG>(i / stride)) << stride << " " << i;
      ASSERT_EQ(ids.Find(&stubs[i + 1]), -1) << stride << " " << i;
    }
  }
}

// The table is emptied and filled again, as a service does from one save to
// the next, with and without room reserved first: nothing of the earlier fill
// is found, everything of the new one is.
TEST(IdentityIds, FilledAgainAfterClearFindsOnlyTheNewIds) {
  std::vector<Stub> stubs(3'000);
  ov::persist::ObjectList objects;
  IdentityIds ids(objects);
  struct Round {
    std::size_t first, count, reserve;
  };
  for (const Round round : {Round{0, 2'000, 0}, Round{1'000, 1'500, 1'500}, Round{2'500, 10, 0}, Round{0, 3'000, 100}}) {
    objects.ReleaseInOrder();
    ids.Clear();
    ids.Reserve(round.reserve);
    for (std::size_t i = round.first; i < round.first + round.count; ++i) {
      ids.Prefetch(&stubs[i]);
      ASSERT_EQ(ids.Find(&stubs[i]), -1) << i;
      objects.PushBack(ov::ComPtr<IUnknown>(&stubs[i]));
      ids.AddLast();
    }
    for (std::size_t i = 0; i < stubs.size(); ++i) {
      const bool entered = i >= round.first && i < round.first + round.count;
      ASSERT_EQ(ids.Find(&stubs[i]), entered ? static_cast<LONG>(i - round.first) : -1) << round.first << " " << i;
    }
  }
}

// A save of a large model holds the table beside everything else it has in
// memory: 8 bytes a slot, at least a quarter full once it has grown, and
// nothing kept beside it, at every size it passes through, growing or
// reserved ahead.
TEST(IdentityIds, HoldsAtMostThirtyTwoBytesAnObject) {
  constexpr std::size_t kBytesPerObject = 32;
  std::vector<Stub> stubs(100'000);
  for (const std::size_t reserve : {std::size_t{0}, stubs.size()}) {
    ov::persist::ObjectList objects;
    IdentityIds ids(objects);
    ids.Reserve(reserve);
    EXPECT_LE(ids.MemoryBytes(), kBytesPerObject * std::max<std::size_t>(reserve, 64));
    for (std::size_t i = 0; i < stubs.size(); ++i) {
      objects.PushBack(ov::ComPtr<IUnknown>(&stubs[i]));
      ids.AddLast();
      if (objects.size() >= 64) {
        ASSERT_LE(ids.MemoryBytes(), kBytesPerObject * std::max(reserve, objects.size())) << reserve;
      }
    }
    ASSERT_GT(ids.MemoryBytes(), 0u);
    for (std::size_t i = 0; i < stubs.size(); ++i) ASSERT_EQ(ids.Find(&stubs[i]), static_cast<LONG>(i)) << i;
  }
}

// A save of a large model holds its list of objects and their table beside
// the whole model, at every size it passes through: the list 8 bytes an
// object and room for a few thousand more, the table under 14 bytes an object
// (8-byte slots, more than half full) once past the large page it is rounded
// to, growing step by step or reserved ahead.
TEST(IdentityIds, ListAndTableHoldAboutTwentyTwoBytesAnObject) {
  constexpr std::size_t kListSlack = std::size_t{1} << 20;
  constexpr std::size_t kTableSlack = std::size_t{2} << 20;
  std::vector<Stub> stubs(400'000);
  for (const std::size_t reserve : {std::size_t{0}, stubs.size()}) {
    ov::persist::ObjectList objects;
    IdentityIds ids(objects);
    ids.Reserve(reserve);
    for (std::size_t i = 0; i < stubs.size(); ++i) {
      objects.PushBack(ov::ComPtr<IUnknown>(&stubs[i]));
      ids.AddLast();
      const std::size_t n = objects.size();
      ASSERT_LE(objects.MemoryBytes(), 8 * n + kListSlack) << n;
      ASSERT_LE(ids.MemoryBytes(), 14 * std::max(reserve, n) + kTableSlack) << reserve << " " << n;
    }
    for (std::size_t i = 0; i < stubs.size(); ++i) ASSERT_EQ(ids.Find(&stubs[i]), static_cast<LONG>(i)) << i;
  }
}

// A save that asks for more room than the process can have fails with
// std::bad_alloc (the service answers E_OUTOFMEMORY) and leaves the table
// whole: the ids it held are still found, the writer's Clear and a further
// save work on it. Each size of table is tried: empty, never grown, grown
// into its own mapped block. The room asked for is beyond any address space,
// so no system can give it.
TEST(IdentityIds, FailedGrowthLeavesTheTableWhole) {
  constexpr std::size_t kBeyondAnyMemory = std::size_t{1} << 44;  // ids: 200 TB of table
  std::vector<Stub> stubs(400'000);
  for (const std::size_t before : {std::size_t{0}, std::size_t{10}, std::size_t{300'000}}) {
    ov::persist::ObjectList objects;
    IdentityIds ids(objects);
    for (std::size_t i = 0; i < before; ++i) {
      objects.PushBack(ov::ComPtr<IUnknown>(&stubs[i]));
      ids.AddLast();
    }
    const std::size_t memory = ids.MemoryBytes();
    EXPECT_THROW(ids.Reserve(kBeyondAnyMemory), std::bad_alloc) << before;
    EXPECT_THROW(ids.Reserve(std::numeric_limits<std::size_t>::max() - before), std::bad_alloc) << before;
    EXPECT_EQ(ids.MemoryBytes(), memory) << before;
    // The failed save goes on no further: what it entered is still found.
    for (std::size_t i = 0; i < before; ++i) ASSERT_EQ(ids.Find(&stubs[i]), static_cast<LONG>(i)) << before << " " << i;
    EXPECT_EQ(ids.Find(&stubs[before]), -1) << before;
    // The writer lets go of the save: the list is emptied, the table cleared.
    objects.ReleaseInOrder();
    ids.Clear();
    for (std::size_t i = 0; i <= before; ++i) ASSERT_EQ(ids.Find(&stubs[i]), -1) << before << " " << i;
    // A further save, larger than the first, through the same memory.
    ids.Reserve(1'000);
    for (std::size_t i = 0; i < stubs.size(); i += 3) {
      ASSERT_EQ(ids.Find(&stubs[i]), -1) << before << " " << i;
      objects.PushBack(ov::ComPtr<IUnknown>(&stubs[i]));
      ids.AddLast();
    }
    for (std::size_t i = 0; i < stubs.size(); ++i)
      ASSERT_EQ(ids.Find(&stubs[i]), i % 3 == 0 ? static_cast<LONG>(i / 3) : -1) << before << " " << i;
  }
}

}  // namespace
