// The save's table of ids by object identity: every object entered finds its
// id again, however densely the objects lie, and no other address finds one.
#include <gtest/gtest.h>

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

TEST(IdentityIds, FindsEveryIdAndNothingElse) {
  std::vector<Stub> stubs(200'000);
  std::vector<ov::ComPtr<IUnknown>> objects;
  IdentityIds ids(objects);
  EXPECT_EQ(ids.Find(&stubs[0]), -1) << "an empty table";
  for (std::size_t i = 0; i < stubs.size(); i += 2) {  // every other one, in address order
    ASSERT_EQ(ids.Find(&stubs[i]), -1);
    objects.emplace_back(&stubs[i]);
    ids.AddLast();
  }
  for (std::size_t i = 0; i < stubs.size(); i += 2) {
    ASSERT_EQ(ids.Find(&stubs[i]), static_cast<LONG>(i / 2));
    ASSERT_EQ(ids.Find(&stubs[i + 1]), -1);
  }
}

}  // namespace
