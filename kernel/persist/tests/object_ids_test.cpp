// The save's ids by object identity: objects in the shared pool's slots have
// theirs in arrays by slot, any other in a table by address; every object
// entered finds its id again, from its identity or any address within its
// slot, and nothing else finds one.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "object_ids.h"
#include "platform/slab_pool.h"

namespace {

using ov::SlabPool;
using ov::ComPtr;
using ov::persist::ObjectIds;

// An object that counts its references: the ids' table must give back what it
// takes.
struct Counted : IUnknown {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  ULONG references = 1;
};

// Objects made in the pool's slots of bytes (or from the heap for kHeap),
// at offset within the slot; with a second object 16 bytes further on in the
// same slot when twice (an object held within another, with an identity of
// its own).
constexpr std::size_t kHeap = 0;
struct Made {
  Counted* object;
  void* slot;
  std::size_t bytes;
  Counted* second;
};

Made Make(std::size_t bytes, std::size_t offset, bool twice) {
  void* slot = bytes == kHeap ? ::operator new(64) : SlabPool::Shared().Take(bytes);
  auto* at = static_cast<unsigned char*>(slot) + offset;
  return {::new (at) Counted, slot, bytes, twice ? ::new (at + 16) Counted : nullptr};
}

void Unmake(const Made& made) {
  made.object->~Counted();
  if (made.second) made.second->~Counted();
  if (made.bytes == kHeap)
    ::operator delete(made.slot);
  else
    SlabPool::Shared().Give(made.slot, made.bytes);
}

// Objects of several slot sizes, at the start of their slots and further in,
// two in one slot, from the heap, entered in a mixed order with ids not in
// address order; every other one made is left without an id. Each finds its
// id from its identity and from no other address in its slot; the others find
// none; every object entered is held once more (in its slot's entry, or
// elsewhere for one from the heap or a slot's second), and Clear gives that
// back; after Clear nothing is found, and
// a second round through the same memory finds its own ids.
TEST(ObjectIds, FindsEveryIdFromItsIdentityAlone) {
  struct Kind {
    std::size_t bytes, offset;
    bool twice;
  };
  const Kind kinds[] = {{16, 0, false},  {104, 0, false}, {160, 0, false},  {512, 496, false},
                        {kHeap, 0, false}, {104, 8, false}, {48, 16, true}, {512, 0, true}};
  ObjectIds ids;
  for (int round = 0; round < 2; ++round) {
    std::vector<Made> made;
    for (int i = 0; i < 6000; ++i) {
      const Kind& kind = kinds[(i * 7 + round) % std::size(kinds)];
      made.push_back(Make(kind.bytes, kind.offset, kind.twice));
    }
    std::vector<LONG> expected(made.size(), -1), expectedSecond(made.size(), -1);
    LONG next = 0;
    for (std::size_t i = 0; i < made.size(); i += 2) {
      const std::size_t k = (i * 37) % made.size() / 2 * 2;  // every even index, out of order
      if (expected[k] >= 0) continue;
      ASSERT_EQ(ids.Find(made[k].object), -1) << k;
      ids.Add(ComPtr<IUnknown>(made[k].object), next);
      expected[k] = next++;
      if (made[k].second) {
        ASSERT_EQ(ids.Find(made[k].second), -1) << k;
        ids.Add(ComPtr<IUnknown>(made[k].second), next);
        expectedSecond[k] = next++;
      }
    }
    for (std::size_t k = 0; k < made.size(); ++k) {
      ASSERT_EQ(ids.Find(made[k].object), expected[k]) << round << " " << k;
      const auto* within = reinterpret_cast<const unsigned char*>(made[k].object);
      ASSERT_EQ(ids.Find(within + 8), -1) << "no identity " << k;
      if (made[k].bytes != kHeap && made[k].object != made[k].slot) {
        ASSERT_EQ(ids.Find(made[k].slot), -1) << k;
      }
      const bool entered = expected[k] >= 0;
      ASSERT_EQ(made[k].object->references, entered ? 2u : 1u) << k;
      if (made[k].second) {
        ASSERT_EQ(ids.Find(made[k].second), expectedSecond[k]) << "the slot's second " << k;
        ASSERT_EQ(made[k].second->references, entered ? 2u : 1u) << "kept elsewhere " << k;
      }
    }
    ids.Clear();
    for (std::size_t k = 0; k < made.size(); ++k) {
      ASSERT_EQ(ids.Find(made[k].object), -1) << "cleared " << k;
      ASSERT_EQ(made[k].object->references, 1u) << "given back " << k;
      if (made[k].second) {
        ASSERT_EQ(made[k].second->references, 1u) << "given back " << k;
      }
    }
    for (const Made& m : made) Unmake(m);
  }
}

// A save holds the ids beside the whole model: for pooled objects filling
// their blocks, at most 4 bytes a slot and the blocks' table, under 5 bytes
// an object past a first chunk (the table by address took 11 to 13).
TEST(ObjectIds, HoldAtMostFiveBytesAPooledObject) {
  constexpr std::size_t kSlack = std::size_t{512} << 10;
  ObjectIds ids;
  std::vector<Made> made;
  for (std::size_t i = 0; i < 200'000; ++i) {
    made.push_back(Make(i % 3 == 0 ? 104 : 160, i % 3 == 0 ? 8 : 0, false));
    ids.Add(ComPtr<IUnknown>(made.back().object), static_cast<LONG>(i));
    ASSERT_LE(ids.MemoryBytes(), 5 * made.size() + kSlack) << i;
  }
  for (std::size_t i = 0; i < made.size(); ++i) ASSERT_EQ(ids.Find(made[i].object), static_cast<LONG>(i));
  ids.Clear();
  for (const Made& m : made) Unmake(m);
}

}  // namespace
