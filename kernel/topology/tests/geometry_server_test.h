#pragma once
// Topology tests that need real points, curves and surfaces: the geometry
// server registered into the test's private registry, its objects made by
// class identifier. They count in that server, not in the fixture's live count.
#include "platform/com.h"
#include "topology_fixture.h"

namespace ov::topology::testing {

class GeometryServerTest : public TopologyTest {
 protected:
  void SetUp() override {
    TopologyTest::SetUp();
    ASSERT_EQ(
        ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32", {"/s", ov::testing::BinDir() + "/OVGeometry.so"}),
        0);
  }

  template <class I = IUnknown>
  static ComPtr<I> Create(const CLSID& clsid) {
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
    return object;
  }
};

}  // namespace ov::topology::testing
