// What the entities of an imported model cost in memory: the bytes asked of
// operator new and of the shared pool (where the entities live) to make each
// through the class factory, to link a ring of half-edges into a loop, and to
// label an entity with one attribute. A model holds tens of thousands of
// half-edges, so a few bytes more each is megabytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "testing/counted_new.h"
#include "kernel/attribute_holder_interfaces.h"
#include "kernel/kernel_ids.h"
#include "kernel/persist_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "platform/slab_pool.h"

namespace ov::topology {
namespace {

using ov::testing::AskedBy;

// An attribute that is only an object to hold.
class Marker : public ISupportErrorInfo {
 public:
  OV_INTERFACE_TABLE(Marker, OV_INTERFACE(ISupportErrorInfo))
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID) override { return S_FALSE; }
};

class TopologyFootprint : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override {
    EXPECT_EQ(ServerModule().LockCount(), 0);
    CoUninitialize();
  }

  // The bytes of the shared pool's slots in use, of every size.
  static std::size_t PoolBytesInUse() {
    std::size_t bytes = 0;
    for (std::size_t size = SlabPool::kGrain; size <= SlabPool::kLargest; size += SlabPool::kGrain)
      bytes += SlabPool::Shared().UsageOf(size).slots * size;
    return bytes;
  }

  // The bytes to make one object of clsid through its factory, the factory
  // already in hand (a model makes many): asked of operator new, and taken
  // from the pool.
  template <class I>
  static std::size_t BytesToMake(const CLSID& clsid, ComPtr<I>& made) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(ServerModule().GetClassObject(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    const std::size_t pooled = PoolBytesInUse();
    const std::size_t asked =
        AskedBy([&] { EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<I>(), made.PutVoid()), S_OK); }).bytes;
    return asked + PoolBytesInUse() - pooled;
  }

  template <class I, class From>
  static ComPtr<I> As(const ComPtr<From>& object) {
    ComPtr<I> result;
    EXPECT_EQ(object->QueryInterface(IidOf<I>(), result.PutVoid()), S_OK);
    return result;
  }
};

TEST_F(TopologyFootprint, EntitiesTakeAtMostTheirShare) {
  struct Case {
    const char* name;
    const CLSID* clsid;
    std::size_t most;
  };
  const Case cases[] = {
      {"half-edge", &CLSID_OVHEdge, 128}, {"edge", &CLSID_OVEdge, 112}, {"vertex", &CLSID_OVVertex, 72},
      {"loop", &CLSID_OVLoop, 120},       {"face", &CLSID_OVFace, 144},
  };
  for (const Case& c : cases) {
    ComPtr<IUnknown> made;
    const std::size_t bytes = BytesToMake(*c.clsid, made);
    std::printf("%s: %zu bytes\n", c.name, bytes);
    EXPECT_LE(bytes, c.most) << c.name;
    EXPECT_GT(bytes, 0u) << c.name << ": the counter sees the entity made";
  }
}

// Half-edges, edges and vertices answer IPersist and IOVPersistObject by a
// tear-off made on request (a save asks every entity once): it answers
// IUnknown as its entity, asks the heap for nothing (its room is a slot of
// the pool), reports the entity's class and gives its slot back when let go.
TEST_F(TopologyFootprint, PersistenceOfTheCommonestEntitiesIsATearOffFromThePool) {
  const CLSID* const classes[] = {&CLSID_OVHEdge, &CLSID_OVEdge, &CLSID_OVVertex};
  for (const CLSID* clsid : classes) {
    ComPtr<IUnknown> made;
    BytesToMake(*clsid, made);
    const std::size_t pooled = PoolBytesInUse();
    ComPtr<IOVPersistObject> persist;
    ComPtr<IPersist> plain;
    const auto asked = AskedBy([&] {
      EXPECT_EQ(made->QueryInterface(IID_IOVPersistObject, persist.PutVoid()), S_OK);
      EXPECT_EQ(made->QueryInterface(IID_IPersist, plain.PutVoid()), S_OK);
    });
    EXPECT_EQ(asked.blocks, 0u);
    EXPECT_GT(PoolBytesInUse(), pooled) << "the tear-offs' slots";
    EXPECT_EQ(As<IUnknown>(persist), made) << "one object to a client";
    EXPECT_EQ(As<IUnknown>(plain), made);
    CLSID reported{};
    EXPECT_EQ(persist->GetClassID(&reported), S_OK);
    EXPECT_EQ(reported, *clsid);
    EXPECT_EQ(plain->GetClassID(&reported), S_OK);
    EXPECT_EQ(reported, *clsid);
    persist.Reset();
    plain.Reset();
    EXPECT_EQ(PoolBytesInUse(), pooled) << "the slots given back";
  }
}

// A ring of four half-edges with their mates, chained and added to a loop:
// made and linked, each half-edge takes at most 150 bytes, the loop's list
// of members included. The links' cells come from the pool's blocks that a
// model shares, so linking counts what it asks of operator new: the first
// block of cells is made before the count, by a pair linked and let go of.
TEST_F(TopologyFootprint, ARingOfHalfEdgesWithTheirMatesTakesAtMost150BytesEach) {
  {
    ComPtr<IOVHEdge> first, second;
    BytesToMake(CLSID_OVHEdge, first);
    BytesToMake(CLSID_OVHEdge, second);
    EXPECT_EQ(first->SetMate(second.get()), S_OK);
  }
  std::array<ComPtr<IOVHEdge>, 4> ring;
  std::array<ComPtr<IOVHEdge>, 4> mates;
  std::size_t made = 0;
  for (std::size_t i = 0; i < ring.size(); ++i)
    made += BytesToMake(CLSID_OVHEdge, ring[i]) + BytesToMake(CLSID_OVHEdge, mates[i]);
  ComPtr<IOVLoop> loop;
  BytesToMake(CLSID_OVLoop, loop);
  const std::size_t linking = AskedBy([&] {
                                for (std::size_t i = 0; i < ring.size(); ++i) {
                                  EXPECT_EQ(ring[i]->SetMate(mates[i].get()), S_OK);
                                  EXPECT_EQ(ring[(i + 1) % ring.size()]->ChainAfter(ring[i].get()), S_OK);
                                  EXPECT_EQ(loop->AddSubTopo(ring[i].get()), S_OK);
                                }
                              }).bytes;
  std::printf("eight half-edges: %zu bytes, linked: %zu bytes\n", made, linking);
  EXPECT_LE(made + linking, 8 * 150u);

  // Linked as asked: each half-edge's next is the one after it, its mate its own.
  auto coedge = As<DMCoedgeTopology>(ring[0]);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    ComPtr<DMCoedgeTopology> next, partner;
    ASSERT_EQ(coedge->GetNext(next.Put()), S_OK);
    ASSERT_EQ(coedge->GetPartner(partner.Put()), S_OK);
    EXPECT_EQ(As<IUnknown>(next), As<IUnknown>(ring[(i + 1) % ring.size()]));
    EXPECT_EQ(As<IUnknown>(partner), As<IUnknown>(mates[i]));
    coedge = next;
  }
}

// The label the import puts on every face, half-edge and edge is one
// attribute: holding it asks for nothing beyond the attribute itself.
TEST_F(TopologyFootprint, OneAttributeIsHeldWithoutAListOfItsOwn) {
  ComPtr<IOVHEdge> halfEdge;
  BytesToMake(CLSID_OVHEdge, halfEdge);
  auto holder = As<IOVAttributeHolder>(halfEdge);
  const auto marker = ComObject<Marker>::Create();
  const auto first = AskedBy([&] { EXPECT_EQ(holder->AddAttribute(marker.get()), S_OK); });
  std::printf("one attribute held: %zu bytes in %zu blocks\n", first.bytes, first.blocks);
  EXPECT_EQ(first.bytes, 0u);

  // A second one is still held, and both are listed in order.
  const auto second = ComObject<Marker>::Create();
  ASSERT_EQ(holder->AddAttribute(second.get()), S_OK);
  ComPtr<IEnumUnknown> listed;
  ASSERT_EQ(holder->EnumAllAttributes(listed.Put()), S_OK);
  std::array<IUnknown*, 3> items{};
  ULONG fetched = 0;
  EXPECT_EQ(listed->Next(3, items.data(), &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(items[0], static_cast<ISupportErrorInfo*>(marker.get()));
  EXPECT_EQ(items[1], static_cast<ISupportErrorInfo*>(second.get()));
  for (ULONG i = 0; i < fetched; ++i) items[i]->Release();
}

}  // namespace
}  // namespace ov::topology
