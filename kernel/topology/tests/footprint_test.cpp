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
#include "kernel/dm_eval.h"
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
      {"half-edge", &CLSID_OVHEdge, 112}, {"edge", &CLSID_OVEdge, 96}, {"vertex", &CLSID_OVVertex, 64},
      {"loop", &CLSID_OVLoop, 112},       {"face", &CLSID_OVFace, 136},
  };
  for (const Case& c : cases) {
    ComPtr<IUnknown> made;
    const std::size_t bytes = BytesToMake(*c.clsid, made);
    std::printf("%s: %zu bytes\n", c.name, bytes);
    EXPECT_LE(bytes, c.most) << c.name;
    EXPECT_GT(bytes, 0u) << c.name << ": the counter sees the entity made";
  }
}

// Interfaces only a save, a load, the import's labelling or the drawing asks
// for are answered by tear-offs made on request: IPersist and IOVPersistObject
// of half-edges, edges and vertices, IOVAttributeHolder of every entity, the
// curve interfaces (DMCurve2Eval, DMCurve3Eval) of half-edges and edges. Each
// answers IUnknown as its entity, asks the heap for nothing (its room is a
// slot of the pool), works on the entity and gives its slot back when let go.
TEST_F(TopologyFootprint, InterfacesMadeOnRequestAreTearOffsFromThePool) {
  struct Case {
    const CLSID* clsid;
    IID iid;
  };
  const Case cases[] = {
      {&CLSID_OVHEdge, IID_IOVPersistObject}, {&CLSID_OVEdge, IID_IOVPersistObject},
      {&CLSID_OVVertex, IID_IOVPersistObject}, {&CLSID_OVHEdge, IID_IPersist},
      {&CLSID_OVVertex, IID_IPersist},        {&CLSID_OVHEdge, IID_IOVAttributeHolder},
      {&CLSID_OVEdge, IID_IOVAttributeHolder}, {&CLSID_OVVertex, IID_IOVAttributeHolder},
      {&CLSID_OVFace, IID_IOVAttributeHolder}, {&CLSID_OVLoop, IID_IOVAttributeHolder},
      {&CLSID_OVHEdge, IID_DMCurve2Eval},      {&CLSID_OVEdge, IID_DMCurve3Eval},
  };
  for (const Case& c : cases) {
    ComPtr<IUnknown> made;
    BytesToMake(*c.clsid, made);
    ComPtr<IOVHEdge> owner;  // an edge's, for its range
    if (c.iid == IID_DMCurve3Eval) {
      BytesToMake(CLSID_OVHEdge, owner);
      double range[2] = {2.5, 7.0};
      ASSERT_EQ(owner->SetParamExtents(&range[0], &range[1]), S_OK);
      ASSERT_EQ(As<IOVEdge>(made)->SetOwner(owner.get()), S_OK);
    }
    const std::size_t pooled = PoolBytesInUse();
    ComPtr<IUnknown> answer;
    const auto asked = AskedBy([&] { EXPECT_EQ(made->QueryInterface(c.iid, answer.PutVoid()), S_OK); });
    ASSERT_TRUE(answer);
    EXPECT_EQ(asked.blocks, 0u);
    EXPECT_GT(PoolBytesInUse(), pooled) << "the tear-off's slot";
    EXPECT_EQ(As<IUnknown>(answer), made) << "one object to a client";
    if (c.iid == IID_IOVAttributeHolder) {
      // What is added through one tear-off is the entity's: another sees it.
      const auto marker = ComObject<Marker>::Create();
      EXPECT_EQ(static_cast<IOVAttributeHolder*>(static_cast<void*>(answer.get()))->AddAttribute(marker.get()), S_OK);
      ComPtr<IEnumUnknown> listed;
      ASSERT_EQ(As<IOVAttributeHolder>(made)->EnumAllAttributes(listed.Put()), S_OK);
      IUnknown* first = nullptr;
      ULONG fetched = 0;
      EXPECT_EQ(listed->Next(1, &first, &fetched), S_OK);
      EXPECT_EQ(first, static_cast<ISupportErrorInfo*>(marker.get()));
      if (first) first->Release();
    } else if (c.iid == IID_DMCurve2Eval || c.iid == IID_DMCurve3Eval) {
      // The entity's range, set through the building interfaces.
      double first = 0.0, last = 0.0;
      double wanted[2] = {2.5, 7.0};
      if (c.iid == IID_DMCurve2Eval) {
        ASSERT_EQ(As<IOVHEdge>(made)->SetParamExtents(&wanted[0], &wanted[1]), S_OK);
        ASSERT_EQ(static_cast<DMCurve2Eval*>(static_cast<void*>(answer.get()))->GetParamRange(&first, &last), S_OK);
      } else {  // an edge without a curve answers its owner's range (2.5 to 7)
        ASSERT_EQ(static_cast<DMCurve3Eval*>(static_cast<void*>(answer.get()))->GetParamRange(&first, &last), S_OK);
      }
      EXPECT_EQ(first, 2.5);
      EXPECT_EQ(last, 7.0);
    } else {
      CLSID reported{};
      EXPECT_EQ(static_cast<IPersist*>(static_cast<void*>(answer.get()))->GetClassID(&reported), S_OK);
      EXPECT_EQ(reported, *c.clsid);
    }
    answer.Reset();
    EXPECT_EQ(PoolBytesInUse(), pooled) << "the slot given back";
  }
}

// A ring of four half-edges with their mates, chained and added to a loop:
// made and linked, each half-edge takes at most 134 bytes (142 while it
// carried a pointer for DMCurve2Eval), the loop's list of members included. The links' cells and the loop's members come from the
// pool's blocks that a model shares, so linking counts what it takes from the
// pool and asks of operator new, and asks operator new for no block: the
// first block of cells is made before the count, by a pair linked and let go
// of.
TEST_F(TopologyFootprint, ARingOfHalfEdgesWithTheirMatesTakesAtMost134BytesEach) {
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
  const std::size_t pooled = PoolBytesInUse();
  const auto asked = AskedBy([&] {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      EXPECT_EQ(ring[i]->SetMate(mates[i].get()), S_OK);
      EXPECT_EQ(ring[(i + 1) % ring.size()]->ChainAfter(ring[i].get()), S_OK);
      EXPECT_EQ(loop->AddSubTopo(ring[i].get()), S_OK);
    }
  });
  const std::size_t linking = asked.bytes + PoolBytesInUse() - pooled;
  std::printf("eight half-edges: %zu bytes, linked: %zu bytes\n", made, linking);
  EXPECT_LE(made + linking, 8 * 134u);
  EXPECT_EQ(asked.blocks, 0u) << "the loop's members and the links' cells lie in the pool";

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
