#pragma once
// The built servers registered into a private registry, as a client on a
// fresh machine sees them: the topology server, the geometry server for real
// points, curves and surfaces, and the persistence service.
//
// Live objects of the topology server are counted through its own
// DllCanUnloadNow, which answers S_OK only when no object of it is alive.
#include <gtest/gtest.h>

#include <string>

#include "kernel/topology_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/library.h"
#include "testing/temp_registry.h"

namespace ov::topology::testing {

class TopologyServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    for (const char* server : {"OVSolid.so", "OVGeometry.so", "OVPersist.so"})
      ASSERT_EQ(ov::testing::RegisterServer(server), 0)
          << server;
  }
  void TearDown() override {
    EXPECT_TRUE(NoEntityAlive()) << "topology objects still alive after the test";
    CoUninitialize();
  }

  template <class I = IUnknown>
  static ComPtr<I> Create(const CLSID& clsid) {
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
    return object;
  }

  // True when the topology server holds no live object.
  static bool NoEntityAlive() {
    HMODULE module = LoadLibraryA((ov::testing::BinDir() + "/OVSolid.so").c_str());
    if (!module) return false;
    auto canUnload = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllCanUnloadNow"));
    const bool none = canUnload && canUnload() == S_OK;
    FreeLibrary(module);
    return none;
  }

  ov::testing::TempRegistry registry_;
};

}  // namespace ov::topology::testing
