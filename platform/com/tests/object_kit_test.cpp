/*
 * Tests for the COM object kit. ComObject wraps a class declared with an interface table, counts
 * its references and holds the server module's lock count while the object lives. The first table
 * entry gives the object's identity, and OV_INTERFACE_AS answers another IID with a listed
 * interface's vtable. ClassFactory refuses aggregation and unlisted interfaces, and ComBoundary
 * turns thrown errors into HRESULTs. Tests that count module locks read LockCount first and
 * compare against that, since other objects may already hold the module.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/class_factory.h"
#include "platform/com.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "platform/storage.h"

struct IFirst : IUnknown {
  STDMETHOD(First)(LONG* out) = 0;
};
OV_DECLARE_IID(IFirst, "7A3C0001-0000-4000-8000-000000000001");
struct ISecond : IUnknown {
  STDMETHOD(Second)(LONG* out) = 0;
};
OV_DECLARE_IID(ISecond, "7A3C0001-0000-4000-8000-000000000002");

namespace {

constexpr IID kAlias = ov::MakeGuid("7A3C0001-0000-4000-8000-000000000003");

// ISecond is listed first, so the IUnknown identity the object hands out is its ISecond subobject,
// as the identity test checks by casting to ISecond.
class Pair : public IFirst, public ISecond {
 public:
  // The alias answers ISecond's vtable, as some classes answer IDispatch with
  // another interface.
  OV_INTERFACE_TABLE(Pair, OV_INTERFACE(ISecond), OV_INTERFACE(IFirst), OV_INTERFACE_AS(kAlias, ISecond))
  HRESULT STDMETHODCALLTYPE First(LONG* out) override {
    return ov::ComBoundary([&] { ov::Deref(out) = 1; });
  }
  HRESULT STDMETHODCALLTYPE Second(LONG* out) override {
    return ov::ComBoundary([&] { ov::Deref(out) = 2; });
  }
};

// FinalConstruct throws E_OUTOFMEMORY, so creation must hand back that code, a null pointer and an
// unchanged module count.
class Refusing : public IFirst {
 public:
  OV_INTERFACE_TABLE(Refusing, OV_INTERFACE(IFirst))
  void FinalConstruct() { throw ov::ComError(E_OUTOFMEMORY); }
  HRESULT STDMETHODCALLTYPE First(LONG*) override { return S_OK; }
};

// Keeps the object's count beside a 4-byte member, in room the layout pads
// anyway, and notes its own end.
class CountKeeping : public IFirst {
 public:
  OV_INTERFACE_TABLE(CountKeeping, OV_INTERFACE(IFirst))
  explicit CountKeeping(bool* ended) : ended_(ended) {}
  // The destructor sets the caller's flag, which lets the test see the object die exactly when its
  // last reference goes.
  ~CountKeeping() { *ended_ = true; }
  // Because the class exposes its own count here, the test's first static_assert requires
  // ComObject<CountKeeping> to be no larger than the class, while the one after it requires
  // ComObject<Pair> to be larger.
  std::atomic<ULONG>& ReferenceCount() { return refs_; }
  HRESULT STDMETHODCALLTYPE First(LONG* out) override {
    return ov::ComBoundary([&] { ov::Deref(out) = value_; });
  }

 private:
  bool* ended_;
  // value_ sits beside the count; reading back 3 after AddRef and Release shows that counting
  // never overwrote it.
  LONG value_ = 3;
  std::atomic<ULONG> refs_{0};
};

TEST(ObjectKit, AClassKeepingItsCountAddsNothingAndStillDiesWithItsLastReference) {
  static_assert(sizeof(ov::ComObject<CountKeeping>) == sizeof(CountKeeping));
  static_assert(sizeof(ov::ComObject<Pair>) > sizeof(Pair));
  const LONG before = ov::ServerModule().LockCount();
  bool ended = false;
  {
    auto kept = ov::ComObject<CountKeeping>::Create(&ended);
    // Create returns the object holding one reference.
    EXPECT_EQ(kept->ReferenceCount().load(), 1u);
    ov::ComPtr<IUnknown> identity;
    ASSERT_EQ(kept.As(identity), S_OK);
    // kept and identity hold one reference each, so AddRef reaches 3 and Release brings it back to
    // 2; after identity.Reset only kept's reference is left, and it is dropped at the closing
    // brace.
    EXPECT_EQ(kept->AddRef(), 3u);
    EXPECT_EQ(kept->Release(), 2u);
    identity.Reset();
    LONG value = 0;
    EXPECT_EQ(kept->First(&value), S_OK);
    EXPECT_EQ(value, 3) << "the count shares the padding, not the member beside it";
    EXPECT_FALSE(ended);
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(ov::ServerModule().LockCount(), before);
}

TEST(ObjectKit, IdentityIsTheFirstEntryAndAliasesAnswerTheirVtable) {
  auto pair = ov::ComObject<Pair>::Create();
  ov::ComPtr<IUnknown> identity;
  ov::ComPtr<IFirst> first;
  ASSERT_EQ(pair.As(first), S_OK);
  ASSERT_EQ(first.As(identity), S_OK);
  // The IUnknown reached through IFirst must be the same pointer as the ISecond subobject, the
  // table's first entry.
  EXPECT_EQ(static_cast<void*>(identity.get()), static_cast<void*>(static_cast<ISecond*>(pair.get())));
  ov::ComPtr<ISecond> alias;
  // kAlias is asked through IFirst yet yields a pointer on which Second works and returns 2,
  // because the alias answers with ISecond's vtable.
  ASSERT_EQ(first->QueryInterface(kAlias, alias.PutVoid()), S_OK);
  LONG value = 0;
  EXPECT_EQ(alias->Second(&value), S_OK);
  EXPECT_EQ(value, 2);
  // Deref throws on a null out pointer, and ComBoundary turns that into E_POINTER.
  EXPECT_EQ(pair->First(nullptr), E_POINTER);
}

TEST(ObjectKit, ObjectsHoldTheModuleAndDieWithTheirLastReference) {
  const LONG before = ov::ServerModule().LockCount();
  {
    auto pair = ov::ComObject<Pair>::Create();
    // One live object adds exactly one lock, so CanUnloadNow reports S_FALSE while it exists.
    EXPECT_EQ(ov::ServerModule().LockCount(), before + 1);
    EXPECT_EQ(ov::ServerModule().CanUnloadNow(), S_FALSE);
    pair->AddRef();
    EXPECT_EQ(pair->Release(), 1u);
  }
  EXPECT_EQ(ov::ServerModule().LockCount(), before);
}

// Objects made and let go of on several threads at once (a model's entities
// and their tear-offs) leave the module's count where it was: no lock or
// unlock is lost.
TEST(ObjectKit, ObjectsMadeOnManyThreadsAtOnceLeaveTheModuleCountAsItWas) {
  const LONG before = ov::ServerModule().LockCount();
  std::vector<std::thread> threads;
  std::atomic<int> alive{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        auto pair = ov::ComObject<Pair>::Create();
        // Counted only while pair is alive; the expectation of 4 × 20000 requires every object to
        // have raised the count above before.
        if (ov::ServerModule().LockCount() > before) alive.fetch_add(1, std::memory_order_relaxed);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(alive.load(), 4 * 20000) << "each object held the module while it lived";
  EXPECT_EQ(ov::ServerModule().LockCount(), before);
  // S_OK is expected only when no lock was held before the test began.
  EXPECT_EQ(ov::ServerModule().CanUnloadNow(), before == 0 ? S_OK : S_FALSE);
}

TEST(ObjectKit, FailedConstructionCreatesNothing) {
  const LONG before = ov::ServerModule().LockCount();
  // out is seeded with a non-null value to show that a failed CreateInstance clears it.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(ov::ComObject<Refusing>::CreateInstance(IID_IFirst, &out), E_OUTOFMEMORY);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ov::ServerModule().LockCount(), before);
}

TEST(ObjectKit, FactoryRefusesAggregationAndUnknownInterfaces) {
  ov::ClassFactory<Pair> factory;
  auto pair = ov::ComObject<Pair>::Create();
  void* out = nullptr;
  // A non-null outer unknown asks for aggregation, which the factory refuses.
  EXPECT_EQ(factory.CreateInstance(static_cast<IFirst*>(pair.get()), IID_IFirst, &out), CLASS_E_NOAGGREGATION);
  // Pair does not list IClassFactory, so the request fails and out stays null.
  EXPECT_EQ(factory.CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory.CreateInstance(nullptr, IID_IFirst, nullptr), E_POINTER);
}

TEST(ComBoundary, MapsFailuresToResults) {
  EXPECT_EQ(ov::ComBoundary([] {}), S_OK);
  EXPECT_EQ(ov::ComBoundary([] { return S_FALSE; }), S_FALSE);
  EXPECT_EQ(ov::ComBoundary([] { throw ov::ComError(E_INVALIDARG); }), E_INVALIDARG);
  // An exception that is not a ComError maps to E_UNEXPECTED.
  EXPECT_EQ(ov::ComBoundary([] { throw std::runtime_error("x"); }), E_UNEXPECTED);
  EXPECT_EQ(ov::ComBoundary([] { ov::RaiseIfFailed(E_FAIL); }), E_FAIL);
  // RaiseIfFailed returns success codes unchanged, so S_FALSE passes through the boundary.
  EXPECT_EQ(ov::ComBoundary([] { return ov::RaiseIfFailed(S_FALSE); }), S_FALSE);
}

TEST(ComBoundary, RunningOutOfMemoryIsOutOfMemoryOrTheCallersCodeForIt) {
  const auto allocationFails = [] { throw std::bad_alloc(); };
  // reserve past max_size throws std::length_error, not bad_alloc, and the expectations below
  // require ComBoundary to map it to the out-of-memory code as well.
  const auto tooLarge = [] { std::vector<double>().reserve(std::vector<double>().max_size() + 1); };
  EXPECT_EQ(ov::ComBoundary(allocationFails), E_OUTOFMEMORY);
  EXPECT_EQ(ov::ComBoundary(tooLarge), E_OUTOFMEMORY);
  // A second argument replaces E_OUTOFMEMORY for allocation failures.
  EXPECT_EQ(ov::ComBoundary(allocationFails, STG_E_INSUFFICIENTMEMORY), STG_E_INSUFFICIENTMEMORY);
  EXPECT_EQ(ov::ComBoundary(tooLarge, STG_E_INSUFFICIENTMEMORY), STG_E_INSUFFICIENTMEMORY);
  EXPECT_EQ(ov::ComBoundary([] { throw ov::ComError(E_OUTOFMEMORY); }, STG_E_INSUFFICIENTMEMORY), E_OUTOFMEMORY)
      << "a raised code passes unchanged";
}

TEST(ErrorInfo, IsSetPerThreadAndTakenOnce) {
  ov::ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.Put()), S_OK);
  OLECHAR description[] = u"disk full";
  create->SetDescription(description);
  create->SetGUID(IID_IFirst);
  ov::ComPtr<IErrorInfo> info;
  ASSERT_EQ(create.As(info), S_OK);
  // The info is stored for the calling thread until GetErrorInfo takes it.
  ASSERT_EQ(SetErrorInfo(0, info.get()), S_OK);

  ov::ComPtr<IErrorInfo> taken;
  ASSERT_EQ(GetErrorInfo(0, taken.Put()), S_OK);
  ov::BstrText text;
  ASSERT_EQ(taken->GetDescription(text.Put()), S_OK);
  EXPECT_EQ(std::u16string(text.get()), u"disk full");
  GUID guid{};
  taken->GetGUID(&guid);
  EXPECT_EQ(guid, IID_IFirst);
  // Taking it a second time finds nothing: S_FALSE, with taken cleared.
  EXPECT_EQ(GetErrorInfo(0, taken.Put()), S_FALSE);
  EXPECT_FALSE(taken);
}

}  // namespace
