#pragma once
// Registers the built geometry server into a private registry with regsvr32
// and initialises COM, as a client on a fresh machine would.
#include <gtest/gtest.h>

#include "platform/com.h"
#include "platform/com_ptr.h"
#include "testing/temp_registry.h"

class GeometryServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(ov::testing::RegisterServer("OVGeometry.so"), 0);
  }
  void TearDown() override { CoUninitialize(); }

  ov::ComPtr<IUnknown> Create(const CLSID& clsid) {
    ov::ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()), S_OK);
    return object;
  }

  template <class I>
  ov::ComPtr<I> Create(const CLSID& clsid) {
    ov::ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, ov::IidOf<I>(), object.PutVoid()), S_OK);
    return object;
  }

  ov::testing::TempRegistry registry_;
};
