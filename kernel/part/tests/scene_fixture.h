/*
 * Builds real parts, assemblies and placements around fake solids and aspects, for drawing, box
 * and VRML tests. A test usually calls Solid, then PartWith, creates an assembly, and joins them
 * with AddInstance and a Placement. AddAspect can wrap any level. The helpers report failures
 * through EXPECT or ASSERT and still return what they built.
 */
#pragma once
// Parts, assemblies and instances built in-process around fake solids and
// aspects, for the drawing, box and VRML tests.
#include <array>

#include "part_fixture.h"
#include "scene_fakes.h"

namespace ov::part::testing {

class SceneTest : public PartTest {
 protected:
  // A part holding solid (none when null).
  static ComPtr<IOVPart> PartWith(FakeSolid* solid) {
    auto part = Make<IOVPart>(CLSID_OVPart);
    if (solid) {
      // The cast picks FakeSolid's IOVSolid base among its several interface bases.
      EXPECT_EQ(part->putref_Solid(static_cast<IOVSolid*>(solid)), S_OK);
    }
    return part;
  }
  using SolidPtr = ComPtr<ComObject<FakeSolid>>;
  static SolidPtr Solid(std::array<double, 6> box = {0, 0, 0, 1, 1, 1}) {
    auto solid = ComObject<FakeSolid>::Create();
    solid->box = box;
    return solid;
  }
  static void AddAspect(IUnknown* holder, GLfloat red = 1.0f) {
    ComPtr<IOVAttributeHolder> attributes;
    ASSERT_EQ(holder->QueryInterface(IID_IOVAttributeHolder, attributes.PutVoid()), S_OK);
    auto aspect = ComObject<FakeAspect>::Create(red);
    // The cast selects the IOVRenderAspect base. A failed ASSERT here returns only from this
    // helper.
    ASSERT_EQ(attributes->AddAttribute(static_cast<IOVRenderAspect*>(aspect.get())), S_OK);
  }
  static ComPtr<IOVPlacementMatrix> Placement(std::array<double, 3> t = {0, 0, 0},
                                              std::array<double, 9> m = {1, 0, 0, 0, 1, 0, 0, 0, 1}) {
    auto placement = Make<IOVPlacementMatrix>(CLSID_OVPlacement);
    EXPECT_EQ(placement->set_Translation(t[0], t[1], t[2]), S_OK);
    // SetRotation reads the nine values from m.data(). The default is the identity.
    EXPECT_EQ(placement->SetRotation(m.data()), S_OK);
    return placement;
  }
  // Adds an instance of part (a part or an assembly) to assembly.
  static ComPtr<IOVInstance> AddInstance(IOVAssembly* assembly, const char* name, IUnknown* part,
                                         IOVPlacementMatrix* placement) {
    ComPtr<IOVAssemblyInstances> instances;
    EXPECT_EQ(assembly->get_Instances(instances.Put()), S_OK);
    ComPtr<IOVParts> parts;
    // Both parts and assemblies answer IOVParts, so an assembly, even the target assembly itself,
    // can be instanced.
    EXPECT_EQ(part->QueryInterface(IID_IOVParts, parts.PutVoid()), S_OK);
    ComPtr<IOVInstance> instance;
    EXPECT_EQ(instances->Add(BstrText(name).get(), parts.get(), placement, instance.Put()), S_OK);
    return instance;
  }

  // This rotation takes box {0,0,0,1,2,3} to {-2,0,0,0,1,3}.
  static constexpr std::array<double, 9> kQuarterTurnZ{0, 1, 0, -1, 0, 0, 0, 0, 1};
};

}  // namespace ov::part::testing
