#pragma once
// Entities built in-process from the server's own class table, with the
// module's live-object count checked to be zero after every test: every
// entity, enumerator and fake geometry object of the test counts there, so a
// leak or a lost release shows as a count left over (and an extra release as
// a sanitizer report).
#include <gtest/gtest.h>

#include <array>

#include "cube_builder.h"
#include "entity.h"
#include "fake_geometry.h"
#include "fake_persist.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "testing/temp_registry.h"

namespace ov::topology::testing {

class TopologyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(Live(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(Live(), 0) << "objects still alive after the test";
    CoUninitialize();
  }

  static LONG Live() { return ServerModule().LockCount(); }

  static ComPtr<IUnknown> MakeUnknown(const CLSID& clsid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(ServerModule().GetClassObject(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<IUnknown> object;
    if (factory) {
      EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    }
    return object;
  }

  template <class I>
  static ComPtr<I> Make(const CLSID& clsid) {
    return As<I>(MakeUnknown(clsid));
  }

  // The C++ object behind an entity's interface pointer, for looking at state
  // no interface shows.
  template <class T>
  static T* Internal(IUnknown* entity) {
    return EntityOf<T>(entity);
  }
  template <class T, class I>
  static T* Internal(const ComPtr<I>& entity) {
    return EntityOf<T>(entity.get());
  }

  static CubeGeometry FakeGeometry() {
    return CubeGeometry{
        &MakeUnknown,
        [](double x, double y, double z) {
          return ComPtr<IUnknown>(ComObject<FakePoint>::Create(x, y, z)->Identity());
        },
        [](int) { return ComPtr<IUnknown>(ComObject<FakeCurve3>::Create()->Identity()); },
        [](int) { return ComPtr<IUnknown>(ComObject<FakeCurve2>::Create()->Identity()); },
        [](int) { return ComPtr<IUnknown>(ComObject<FakeSurface>::Create()->Identity()); },
    };
  }

  // Mates as a corrupt file could load them, circling away from the start of
  // the walk around a vertex: h0 ends at the vertex, its next g1's mate q
  // leads to g2, whose mate is q again, never back to h0.
  struct CirclingFan {
    ComPtr<IOVVertex> vertex;
    ComPtr<IOVEdge> edge;   // h0's, starting at the vertex
    ComPtr<IOVEdge> other;  // q's
    std::array<ComPtr<IOVHEdge>, 4> h;  // h0, g1, q, g2
  };
  static CirclingFan MakeCirclingFan() {
    CirclingFan fan{Make<IOVVertex>(CLSID_OVVertex), Make<IOVEdge>(CLSID_OVEdge), Make<IOVEdge>(CLSID_OVEdge), {}};
    for (auto& each : fan.h) each = Make<IOVHEdge>(CLSID_OVHEdge);
    EXPECT_EQ(fan.edge->SetStartVertex(fan.vertex.get()), S_OK);
    EXPECT_EQ(fan.vertex->SetOwner(fan.edge.get()), S_OK);
    EXPECT_EQ(fan.edge->SetOwner(fan.h[0].get()), S_OK);
    LoadHalfEdge(fan.h[0].get(), nullptr, fan.edge.get(), fan.h[1].get(), -1);
    LoadHalfEdge(fan.h[1].get(), fan.h[2].get(), nullptr, nullptr, 1);
    LoadHalfEdge(fan.h[2].get(), fan.h[1].get(), fan.other.get(), fan.h[3].get(), 1);
    LoadHalfEdge(fan.h[3].get(), fan.h[2].get(), nullptr, nullptr, 1);
    return fan;
  }

  ov::testing::TempRegistry registry_;
};

// Interface I of an object the test made itself.
template <class I, class T>
ComPtr<I> Query(const ComPtr<ComObject<T>>& object) {
  return As<I>(ComPtr<IUnknown>(object->Identity()));
}

// Every item of an enumerator, each with its own reference.
template <class E>
std::vector<ComPtr<IUnknown>> Drain(E* enumerator) {
  std::vector<ComPtr<IUnknown>> items;
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (enumerator->Next(1, &item, &fetched) == S_OK && fetched == 1) items.push_back(ComPtr<IUnknown>::Attach(item));
  return items;
}

template <class E>
std::vector<ComPtr<IUnknown>> Drain(const ComPtr<E>& enumerator) {
  return enumerator ? Drain(enumerator.get()) : std::vector<ComPtr<IUnknown>>{};
}

// The IUnknown identity of an object, for comparing pointers of different interfaces.
inline IUnknown* Identity(IUnknown* object) {
  if (!object) return nullptr;
  ComPtr<IUnknown> identity;
  object->QueryInterface(IID_IUnknown, identity.PutVoid());
  return identity.get();  // still held by the caller's object
}
template <class I>
IUnknown* Identity(const ComPtr<I>& object) {
  return Identity(static_cast<IUnknown*>(object.get()));
}

}  // namespace ov::topology::testing
