#pragma once
// Part server objects made in-process from the server's own class table, with
// the module's live-object count checked to be zero after every test: every
// document, collection, instance, placement, mate and enumerator counts there,
// so a leak shows as a count left over and an extra release as a sanitizer
// report. Planes, cylinders and lines come from the real geometry server,
// registered into the test's private registry; they count there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/part_interfaces.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "platform/com_object.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "testing/temp_registry.h"

namespace ov::part::testing {

class PartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(Live(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(Live(), 0) << "part server objects still alive after the test";
    CoUninitialize();
  }

  static LONG Live() { return ServerModule().LockCount(); }

  // A new object of the server's class clsid, asked for I.
  template <class I>
  static ComPtr<I> Make(const CLSID& clsid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(ServerModule().GetClassObject(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<I> object;
    if (factory) {
      EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<I>(), object.PutVoid()), S_OK);
    }
    return object;
  }

  ov::testing::TempRegistry registry_;
};

// With the geometry server registered, for tests that name real geometry.
class PartGeometryTest : public PartTest {
 protected:
  void SetUp() override {
    PartTest::SetUp();
    ASSERT_EQ(ov::testing::RegisterServer("OVGeometry.so"), 0);
  }

  template <class I = IUnknown>
  static ComPtr<I> Create(const CLSID& clsid) {
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
    return object;
  }
  static ComPtr<IUnknown> Plane() { return Create(CLSID_OVGeoPlane3); }
  static ComPtr<IUnknown> Cylinder() { return Create(CLSID_OVGeoCylinder3); }
  static ComPtr<IUnknown> Line() { return Create(CLSID_OVGeoLine3); }
};

// The text of a BSTR the test now owns; frees it.
inline std::string Take(BSTR text) {
  std::string result = BstrUtf8(text);
  SysFreeString(text);
  return result;
}

// The IUnknown identity of an object, for comparing pointers of different interfaces.
inline IUnknown* Identity(IUnknown* object) {
  if (!object) return nullptr;
  ComPtr<IUnknown> identity;
  object->QueryInterface(IID_IUnknown, identity.PutVoid());
  return identity.get();  // still held by the caller's object
}

// Every item of an enumerator, each with its own reference.
inline std::vector<ComPtr<IUnknown>> Drain(IEnumUnknown* enumerator) {
  std::vector<ComPtr<IUnknown>> items;
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (enumerator && enumerator->Next(1, &item, &fetched) == S_OK && fetched == 1)
    items.push_back(ComPtr<IUnknown>::Attach(item));
  return items;
}

// The collections a part embeds or hands out, and an assembly's instances.
struct Collections {
  ComPtr<IOVPartsParameters> parameters;
  ComPtr<IOVPartsEquations> equations;
  ComPtr<IOVPartGeometries> geometries;
  ComPtr<IOVAssemblyInstances> instances;
};
inline void GetCollections(IOVPart* part, IOVAssembly* assembly, Collections& out) {
  ASSERT_EQ(part->get_Parameters(out.parameters.Put()), S_OK);
  ASSERT_EQ(part->get_Equations(out.equations.Put()), S_OK);
  ASSERT_EQ(part->get_Geometrys(out.geometries.Put()), S_OK);
  ASSERT_EQ(assembly->get_Instances(out.instances.Put()), S_OK);
}

}  // namespace ov::part::testing
