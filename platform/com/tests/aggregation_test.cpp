/*
 * Tests aggregation through AggregatableClassFactory, with a minimal Outer that creates Inner as
 * its aggregated part. The tests check that the factory demands IUnknown when given an outer, and
 * that queries through either side reach the aggregate. They also check that references to the
 * inner count on the outer, and that the inner dies with the outer and releases the module lock.
 * Without an outer, Inner works as an ordinary object. innersAlive and the module lock count are
 * global, so each check compares against values taken at its start.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/com.h"
#include "platform/com_aggregate.h"

struct IAggInner : IUnknown {
  STDMETHOD(Value)(LONG* out) = 0;
};
OV_DECLARE_IID(IAggInner, "7A3C0002-0000-4000-8000-000000000001");
struct IAggOuter : IUnknown {
  STDMETHOD(Name)(LONG* out) = 0;
};
OV_DECLARE_IID(IAggOuter, "7A3C0002-0000-4000-8000-000000000002");

namespace {

// The constructor raises it and the destructor lowers it.
int innersAlive = 0;

class Inner : public IAggInner {
 public:
  OV_INTERFACE_TABLE(Inner, OV_INTERFACE(IAggInner))
  Inner() { ++innersAlive; }
  ~Inner() { --innersAlive; }
  HRESULT STDMETHODCALLTYPE Value(LONG* out) override {
    return ov::ComBoundary([&] { ov::Deref(out) = 7; });
  }
};

// The smallest outer object: it answers its own interface and hands every
// other request blindly to the inner object, which it creates through the
// factory and releases when it dies.
class Outer final : public IAggOuter {
 public:
  static ov::ComPtr<Outer> Create(IClassFactory& factory) {
    auto outer = ov::ComPtr<Outer>::Attach(new Outer);
    // Accounts for the one reference that outer holds.
    outer->refs_ = 1;
    // Outer passes itself as the controlling unknown and must ask for IUnknown. It receives the
    // inner's own IUnknown, which only Outer keeps.
    EXPECT_EQ(factory.CreateInstance(outer.get(), IID_IUnknown, outer->inner_.PutVoid()), S_OK);
    return outer;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IAggOuter) {
      *ppv = static_cast<IAggOuter*>(this);
      AddRef();
      return S_OK;
    }
    // Every other IID goes to the inner. Without an inner, the out pointer is cleared and
    // E_NOINTERFACE is returned.
    return inner_ ? inner_->QueryInterface(riid, ppv) : (*ppv = nullptr, E_NOINTERFACE);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    // Deleting Outer destroys inner_, which releases the only reference to the inner's IUnknown.
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Name(LONG* out) override {
    *out = 1;
    return S_OK;
  }

  ULONG Refs() const { return refs_; }
  IUnknown* InnerUnknown() const { return inner_.get(); }

 private:
  Outer() = default;
  ULONG refs_ = 0;
  ov::ComPtr<IUnknown> inner_;
};

// One factory, shared by every test.
ov::AggregatableClassFactory<Inner> factory;

TEST(Aggregation, OuterMustAskForIUnknown) {
  auto outer = Outer::Create(factory);
  const LONG locks = ov::ServerModule().LockCount();
  // Preset to non-null so the test can see that the failure clears it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory.CreateInstance(outer.get(), IID_IAggInner, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory.CreateInstance(outer.get(), IID_IUnknown, nullptr), E_POINTER);
  // ComAggObject requires an outer and gives E_INVALIDARG for null.
  EXPECT_EQ(ov::ComAggObject<Inner>::CreateInstance(nullptr, IID_IUnknown, &out), E_INVALIDARG);
  // Failed creations must leave the module lock count unchanged.
  EXPECT_EQ(ov::ServerModule().LockCount(), locks);
}

TEST(Aggregation, QueryThroughEitherSideAnswersTheAggregate) {
  auto outer = Outer::Create(factory);
  ov::ComPtr<IAggInner> inner;
  ASSERT_EQ(outer.As(inner), S_OK);
  LONG value = 0;
  EXPECT_EQ(inner->Value(&value), S_OK);
  EXPECT_EQ(value, 7);

  // The inner's interfaces know only the aggregate's identity and interfaces.
  ov::ComPtr<IUnknown> identity;
  ASSERT_EQ(inner.As(identity), S_OK);
  // The IUnknown from an inner interface is the outer's identity, not the inner's.
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(outer.get()));
  ov::ComPtr<IAggOuter> back;
  ASSERT_EQ(inner.As(back), S_OK);
  EXPECT_EQ(back.get(), outer.get());

  // Only the outer reaches the inner's own identity.
  EXPECT_NE(outer->InnerUnknown(), static_cast<IUnknown*>(outer.get()));
  ov::ComPtr<IUnknown> innerIdentity;
  // The inner's own IUnknown answers itself for IUnknown.
  ASSERT_EQ(outer->InnerUnknown()->QueryInterface(IID_IUnknown, innerIdentity.PutVoid()), S_OK);
  EXPECT_EQ(innerIdentity.get(), outer->InnerUnknown());
  ov::ComPtr<IClassFactory> none;
  // Neither side answers IClassFactory, so the request fails and the pointer stays empty.
  EXPECT_EQ(outer.As(none), E_NOINTERFACE);
  EXPECT_FALSE(none);
}

TEST(Aggregation, ReferencesToTheInnerCountOnTheOuter) {
  auto outer = Outer::Create(factory);
  ASSERT_EQ(outer->Refs(), 1u);
  ov::ComPtr<IAggInner> inner;
  ASSERT_EQ(outer.As(inner), S_OK);
  // Taking the inner interface raises the outer's count from 1 to 2. AddRef and Release through
  // the inner return the outer's count, 3 and then 2.
  EXPECT_EQ(outer->Refs(), 2u);
  EXPECT_EQ(inner->AddRef(), 3u);
  EXPECT_EQ(inner->Release(), 2u);
  inner.Reset();
  EXPECT_EQ(outer->Refs(), 1u);
}

TEST(Aggregation, InnerDiesWithTheOuter) {
  const LONG locks = ov::ServerModule().LockCount();
  const int before = innersAlive;
  {
    auto outer = Outer::Create(factory);
    EXPECT_EQ(innersAlive, before + 1);
    // A live Inner holds one module lock.
    EXPECT_EQ(ov::ServerModule().LockCount(), locks + 1);
    ov::ComPtr<IAggInner> inner;
    ASSERT_EQ(outer.As(inner), S_OK);
    // Only the inner interface is left holding the aggregate. Leaving the block releases it and
    // drops the outer's count to 0.
    outer.Reset();
    // A reference to an inner interface keeps the whole aggregate alive.
    EXPECT_EQ(innersAlive, before + 1);
  }
  EXPECT_EQ(innersAlive, before);
  EXPECT_EQ(ov::ServerModule().LockCount(), locks);
}

TEST(Aggregation, WithoutAnOuterTheClassStandsAlone) {
  ov::ComPtr<IAggInner> alone;
  ASSERT_EQ(factory.CreateInstance(nullptr, IID_IAggInner, alone.PutVoid()), S_OK);
  // Standalone, Inner counts its own references, 1 to 2 and back to 1.
  EXPECT_EQ(alone->AddRef(), 2u);
  EXPECT_EQ(alone->Release(), 1u);
  ov::ComPtr<IUnknown> identity;
  ASSERT_EQ(alone.As(identity), S_OK);
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(alone.get()));
}

}  // namespace
