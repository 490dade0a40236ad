/*
 * Tests the pointer moniker. CreatePointerMoniker wraps an object's identity, and BindToObject
 * returns that same pointer. IsEqual and Hash agree for two monikers on one object and tell apart
 * a moniker on another object. Display names are not supported, and null input is refused.
 */
#include <gtest/gtest.h>

#include "platform/com_object.h"
#include "platform/moniker.h"

namespace {

struct Target : IUnknown {
  OV_INTERFACE_TABLE(Target, OV_INTERFACE(IUnknown))
};

TEST(PointerMoniker, BindsToItsObjectAndComparesByIdentity) {
  auto target = ov::ComObject<Target>::Create();
  // before is read with target already alive, so target's own lock is not part of what the test
  // counts.
  const LONG before = ov::ServerModule().LockCount();
  ov::ComPtr<IMoniker> moniker, same, other;
  ASSERT_EQ(CreatePointerMoniker(target->Identity(), moniker.Put()), S_OK);
  ASSERT_EQ(CreatePointerMoniker(target->Identity(), same.Put()), S_OK);
  auto stranger = ov::ComObject<Target>::Create();
  ASSERT_EQ(CreatePointerMoniker(stranger->Identity(), other.Put()), S_OK);

  ov::ComPtr<IUnknown> bound;
  ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IUnknown, bound.PutVoid()), S_OK);
  EXPECT_EQ(bound.get(), target->Identity());
  // A non-null moniker to the left is refused with E_UNEXPECTED.
  EXPECT_EQ(moniker->BindToObject(nullptr, same.get(), IID_IUnknown, bound.PutVoid()), E_UNEXPECTED);
  EXPECT_EQ(moniker->IsEqual(same.get()), S_OK);
  EXPECT_EQ(moniker->IsEqual(other.get()), S_FALSE);
  DWORD a = 0, b = 1, kind = 0;
  moniker->Hash(&a);
  same->Hash(&b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(moniker->IsSystemMoniker(&kind), S_OK);
  EXPECT_EQ(kind, MKSYS_POINTERMONIKER);
  CLSID clsid{};
  EXPECT_EQ(moniker->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_PointerMoniker);
  LPOLESTR name = nullptr;
  // E_NOTIMPL leaves name null, so there is nothing for the caller to free.
  EXPECT_EQ(moniker->GetDisplayName(nullptr, nullptr, &name), E_NOTIMPL);
  EXPECT_EQ(name, nullptr);

  // A null object or a null out pointer is refused with E_INVALIDARG.
  EXPECT_EQ(CreatePointerMoniker(nullptr, other.Put()), E_INVALIDARG);
  EXPECT_EQ(CreatePointerMoniker(target->Identity(), nullptr), E_INVALIDARG);
  moniker.Reset();
  same.Reset();
  bound.Reset();
  // Once the monikers and bound are released, the one extra lock is the stranger's, which lives
  // until the test ends.
  EXPECT_EQ(ov::ServerModule().LockCount(), before + 1) << "only the stranger is left";
}

}  // namespace
