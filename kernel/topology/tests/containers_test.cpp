// ComList and the array enumerator: order, references, and the enumerator's
// Next / Skip / Reset / Clone arithmetic at the ends of its snapshot.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/com_list.h"
#include "kernel/enum_array.h"
#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

// A plain object to list; its reference count is read back through AddRef/Release.
class Item : public IOVDMPoint {
 public:
  OV_INTERFACE_TABLE(Item, OV_INTERFACE(IOVDMPoint))
  HRESULT STDMETHODCALLTYPE GetPointData(double*) override { return S_OK; }
};

// Release returns the count it leaves behind, which equals the count before the AddRef, so this
// reads the count without changing it.
ULONG RefsOf(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// Each item starts with the one reference held by the vector, so RefsOf reads 1 while nothing else
// holds it.
std::vector<ComPtr<ComObject<Item>>> MakeItems(int n) {
  std::vector<ComPtr<ComObject<Item>>> items;
  for (int i = 0; i < n; ++i) items.push_back(ComObject<Item>::Create());
  return items;
}

// These are borrowed pointers with no reference added, so `items` must outlive every use of them.
std::vector<IUnknown*> Raw(const std::vector<ComPtr<ComObject<Item>>>& items) {
  std::vector<IUnknown*> raw;
  for (const auto& item : items) raw.push_back(item->Identity());
  return raw;
}

// Copies the list in iteration order so it can be compared with an expected vector.
std::vector<IUnknown*> Listed(const ComList<>& list) { return {list.begin(), list.end()}; }

using ComListTest = TopologyTest;

TEST_F(ComListTest, KeepsOrderAndOneReferencePerListing) {
  auto items = MakeItems(3);
  auto raw = Raw(items);
  {
    ComList<> list;
    list.Append(raw[0]);
    list.Append(raw[1]);
    list.Append(raw[0]);
    list.Append(raw[2]);
    EXPECT_EQ(Listed(list), (std::vector<IUnknown*>{raw[0], raw[1], raw[0], raw[2]}));
    // That is the vector's reference plus one for each of the two listings.
    EXPECT_EQ(RefsOf(raw[0]), 3u);

    // Only the earliest raw[0] goes, so the later one keeps its place after raw[1].
    EXPECT_TRUE(list.RemoveFirst(raw[0]));
    EXPECT_EQ(Listed(list), (std::vector<IUnknown*>{raw[1], raw[0], raw[2]}));
    EXPECT_EQ(RefsOf(raw[0]), 2u);
    // No null is listed, so there is nothing to remove.
    EXPECT_FALSE(list.RemoveFirst(nullptr));

    // The predicate matches raw[1] and the remaining raw[0]; the return value is the number
    // removed.
    EXPECT_EQ(list.RemoveIf([&](IUnknown* p) { return p == raw[1] || p == raw[0]; }), 2u);
    EXPECT_EQ(Listed(list), (std::vector<IUnknown*>{raw[2]}));
    EXPECT_EQ(RefsOf(raw[0]), 1u);
    // That is the vector's reference plus the one listing.
    EXPECT_EQ(RefsOf(raw[2]), 2u);
  }
  EXPECT_EQ(RefsOf(raw[2]), 1u) << "the list gives its references back when it dies";
}

// The list is one word: its one item (null too) in place, a block beyond.
TEST_F(ComListTest, OneWordHoldsNullItemsThroughGrowthRemovalAndMoves) {
  static_assert(sizeof(ComList<>) == sizeof(void*));
  auto items = MakeItems(3);
  auto raw = Raw(items);
  using Items = std::vector<IUnknown*>;
  {
    ComList<> list;
    EXPECT_TRUE(list.empty());
    list.Append(nullptr);
    EXPECT_EQ(list.size(), 1u) << "one null item is an item";
    EXPECT_EQ(Listed(list), (Items{nullptr}));
    list.Append(raw[0]);  // the first block
    list.Append(raw[1]);  // and a larger one
    list.Append(nullptr);
    list.Append(raw[2]);
    list.Append(raw[0]);
    EXPECT_EQ(Listed(list), (Items{nullptr, raw[0], raw[1], nullptr, raw[2], raw[0]}));
    // Indexing counts from 0 and includes the leading null.
    EXPECT_EQ(list[4], raw[2]);
    // One reference from the vector plus two listings.
    EXPECT_EQ(RefsOf(raw[0]), 3u);

    ComList<> moved(std::move(list));
    EXPECT_TRUE(list.empty()) << "a list moved from is empty";
    // Both listed nulls are removed, and the items keep their order.
    EXPECT_EQ(moved.RemoveIf([](IUnknown* p) { return p == nullptr; }), 2u);
    EXPECT_EQ(Listed(moved), (Items{raw[0], raw[1], raw[2], raw[0]}));
    // Removal order differs from list order: each RemoveFirst finds its item wherever it stands.
    for (IUnknown* item : {raw[0], raw[2], raw[1], raw[0]}) EXPECT_TRUE(moved.RemoveFirst(item));
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(RefsOf(raw[0]), 1u);
    moved.Append(raw[1]);  // into the block it kept
    EXPECT_EQ(Listed(moved), (Items{raw[1]}));

    ComList<> one;
    one.Append(raw[2]);
    // The one item held in place is not null, so the call is refused.
    EXPECT_FALSE(one.RemoveFirst(nullptr));
    EXPECT_TRUE(one.RemoveFirst(raw[2]));
    EXPECT_TRUE(one.empty()) << "the one item in place removed";
    EXPECT_EQ(RefsOf(raw[2]), 1u);
    one.Append(raw[2]);
    // Move-assigns into `list`, which was emptied by the move above.
    list = std::move(one);
    EXPECT_EQ(Listed(list), (Items{raw[2]}));
    EXPECT_EQ(RefsOf(raw[2]), 2u);
    list = std::move(moved);  // lets go of raw[2]
    EXPECT_EQ(RefsOf(raw[2]), 1u);
    EXPECT_EQ(Listed(list), (Items{raw[1]}));
  }
  for (IUnknown* item : raw) EXPECT_EQ(RefsOf(item), 1u) << "every reference given back";
}

// ---- The array enumerator --------------------------------------------------

using EnumArrayTest = TopologyTest;

struct NextCase {
  const char* name;
  ULONG skip;  // items skipped first
  ULONG celt;  // asked of Next
  HRESULT result;
  ULONG fetched;
};

TEST_F(EnumArrayTest, NextTakesWhatIsLeftAndSaysWhenItFellShort) {
  // "the rest after one" traces as skip 1 of 3 leaving 2; asking for 5 gives those 2 and S_FALSE.
  // Skipping 7 leaves the position at the end, the same as skipping 3.
  const NextCase cases[] = {
      {"all three", 0, 3, S_OK, 3},
      {"more than there are", 0, 5, S_FALSE, 3},
      {"the rest after one", 1, 5, S_FALSE, 2},
      {"nothing asked", 0, 0, S_OK, 0},
      {"at the end", 3, 1, S_FALSE, 0},
      {"past the end", 7, 1, S_FALSE, 0},
  };
  auto items = MakeItems(3);
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = CreateEnumArray(IID_IEnumUnknown, Raw(items));
    e->Skip(c.skip);
    // Sized for the largest count any case asks for.
    IUnknown* got[5] = {};
    // A sentinel, so a Next that never writes `fetched` fails the check.
    ULONG fetched = 99;
    EXPECT_EQ(e->Next(c.celt, got, &fetched), c.result);
    EXPECT_EQ(fetched, c.fetched);
    for (ULONG i = 0; i < fetched; ++i) {
      // Items come out from the skipped position onward, and each one handed out carries a
      // reference that is released here.
      EXPECT_EQ(got[i], items[c.skip + i]->Identity());
      got[i]->Release();
    }
  }
}

TEST_F(EnumArrayTest, SkipReachingTheEndIsFalse) {
  auto items = MakeItems(3);
  auto e = CreateEnumArray(IID_IEnumUnknown, Raw(items));
  EXPECT_EQ(e->Skip(2), S_OK);
  // Reaching the end exactly counts as falling short.
  EXPECT_EQ(e->Skip(1), S_FALSE) << "exactly the remaining count";
  EXPECT_EQ(e->Reset(), S_OK);
  // ULONG's maximum, so adding it to a position beyond 0 would overflow 32 bits.
  EXPECT_EQ(e->Skip(0xFFFFFFFFu), S_FALSE);
  EXPECT_EQ(e->Skip(0xFFFFFFFFu), S_FALSE) << "a second huge skip must not wrap back into the array";
  ULONG fetched = 9;
  IUnknown* got = nullptr;
  EXPECT_EQ(e->Next(1, &got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
}

TEST_F(EnumArrayTest, NextWithoutAnArrayStillMovesOn) {
  auto items = MakeItems(3);
  auto e = CreateEnumArray(IID_IEnumUnknown, Raw(items));
  // With no array and no count, Next still moves past two items, so the next call yields items[2].
  EXPECT_EQ(e->Next(2, nullptr, nullptr), S_OK);
  IUnknown* got = nullptr;
  EXPECT_EQ(e->Next(1, &got, nullptr), S_OK);
  EXPECT_EQ(got, items[2]->Identity());
  got->Release();
}

TEST_F(EnumArrayTest, CloneContinuesFromTheSamePosition) {
  auto items = MakeItems(3);
  auto e = CreateEnumArray(IID_IEnumUnknown, Raw(items));
  IUnknown* first = nullptr;
  ASSERT_EQ(e->Next(1, &first, nullptr), S_OK);
  first->Release();
  ComPtr<IEnumUnknown> clone;
  // The clone is taken at position 1, after one Next, and it outlives the original.
  ASSERT_EQ(e->Clone(clone.Put()), S_OK);
  e.Reset();
  auto rest = Drain(clone);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].get(), items[1]->Identity());
  EXPECT_EQ(clone->Clone(nullptr), E_POINTER);
}

TEST_F(EnumArrayTest, EmptyEnumeratorHasNothingToGive) {
  auto e = CreateEnumArray(IID_IEnumUnknown, {});
  IUnknown* got = nullptr;
  ULONG fetched = 7;
  EXPECT_EQ(e->Next(1, &got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  // Even a zero skip reports S_FALSE on an empty snapshot.
  EXPECT_EQ(e->Skip(0), S_FALSE) << "position 0 is already at the end of nothing";
}

TEST_F(EnumArrayTest, AnswersOnlyItsOwnIdentifierAndIUnknown) {
  auto e = CreateEnumArray(IID_DMFaceEnum, {});
  ComPtr<IUnknown> asked;
  EXPECT_EQ(e->QueryInterface(IID_DMFaceEnum, asked.PutVoid()), S_OK);
  EXPECT_EQ(e->QueryInterface(IID_IUnknown, asked.PutVoid()), S_OK);
  // A non-null sentinel, so clearing on refusal can be observed.
  IUnknown* untouched = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(e->QueryInterface(IID_IEnumUnknown, reinterpret_cast<void**>(&untouched)), E_NOINTERFACE);
  EXPECT_EQ(untouched, nullptr) << "the output is cleared before the answer";
  EXPECT_EQ(e->QueryInterface(IID_DMEdgeEnum, asked.PutVoid()), E_NOINTERFACE);
}

// The snapshot is the enumerator's own: its items outlive the list they came
// from, and go when the last enumerator goes.
TEST_F(EnumArrayTest, HoldsItsItemsUntilTheLastEnumeratorGoes) {
  auto items = MakeItems(2);
  IUnknown* kept = items[1]->Identity();
  auto e = CreateEnumArray(IID_IEnumUnknown, Raw(items));
  ComPtr<IEnumUnknown> clone;
  ASSERT_EQ(e->Clone(clone.Put()), S_OK);
  items.clear();
  // The count is 2 once the vector's reference is gone, and 1 after `e` goes; the clone still
  // yields both items.
  EXPECT_EQ(RefsOf(kept), 2u);
  e.Reset();
  EXPECT_EQ(RefsOf(kept), 1u);
  EXPECT_EQ(Drain(clone).size(), 2u);
}

TEST_F(EnumArrayTest, NullItemsComeOutAsNull) {
  IUnknown* none[] = {nullptr};
  auto e = CreateEnumArray(IID_IEnumUnknown, none);
  // A non-null sentinel, so the null written by Next is observed.
  IUnknown* got = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(e->Next(1, &got, nullptr), S_OK);
  EXPECT_EQ(got, nullptr);
}

}  // namespace
}  // namespace ov::topology::testing
