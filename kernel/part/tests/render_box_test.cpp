// Drawing and boxes of parts, assemblies and instances.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kernel/geo_constants.h"
#include "scene_fixture.h"
#include "testing/recording_renderer.h"

namespace ov::part::testing {
namespace {

using Box = std::array<double, 6>;
// The minimums sit at +HUGE_EXTENT and the maximums at -HUGE_EXTENT. A union of this with any real
// box therefore gives that box. It is the answer for things that hold nothing to box.
const Box kEmptyBox{HUGE_EXTENT, HUGE_EXTENT, HUGE_EXTENT, -HUGE_EXTENT, -HUGE_EXTENT, -HUGE_EXTENT};

class RenderBoxTest : public SceneTest {
 protected:
  // GetBox both reads and writes the six values. The sevens reveal whether it wrote anything: a
  // part without a solid leaves the passed values untouched.
  static Box BoxOf(IUnknown* object, Box start = {7, 7, 7, 7, 7, 7}) {
    ComPtr<DMBoundingBox> boxed;
    EXPECT_EQ(object->QueryInterface(IID_DMBoundingBox, boxed.PutVoid()), S_OK);
    EXPECT_EQ(boxed->GetBox(0, start.data()), S_OK);
    return start;
  }
  // Render's result is returned, so tests can check failures as well as the recorded calls.
  static HRESULT Draw(IUnknown* object, IUnknown* renderer) {
    ComPtr<DMRenderable> drawable;
    EXPECT_EQ(object->QueryInterface(IID_DMRenderable, drawable.PutVoid()), S_OK);
    return drawable->Render(0, renderer);
  }
};

// A renderer whose current matrix mode is the projection matrix.
class ProjectionModeRenderer : public ov::testing::RecordingRenderer {
 public:
  OV_INTERFACE_TABLE(ProjectionModeRenderer, OV_INTERFACE(DMGLRenderer))
  void STDMETHODCALLTYPE GetIntegerv(GLenum pname, GLint* params) override {
    // The base class records the call first. Then the value reported for query 0x0BA0 is replaced
    // with 0x1701, which a later test expects to be handed back to MatrixMode.
    RecordingRenderer::GetIntegerv(pname, params);
    if (pname == 0x0BA0) *params = 0x1701;
  }
};

struct BoxCase {
  const char* name;
  std::optional<Box> partBox;  // none: the part has no solid
  std::array<double, 3> translation;
  std::array<double, 9> rotation;
  Box expected;
};

// A unit cube moved by 10 along x spans 10 to 11. Under the quarter turn, corner (0,2,z) lands at
// x = -2 and corner (1,0,z) lands at y = 1, giving {-2,0,0,0,1,3}. An empty box stays empty
// whatever the placement.
TEST_F(RenderBoxTest, AssemblyBoxIsTheUnionOfItsPlacedPartBoxes) {
  const std::array<double, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const BoxCase cases[] = {
      {"unit cube moved along x", Box{0, 0, 0, 1, 1, 1}, {10, 0, 0}, identity, {10, 0, 0, 11, 1, 1}},
      {"box turned a quarter about z", Box{0, 0, 0, 1, 2, 3}, {0, 0, 0}, kQuarterTurnZ, {-2, 0, 0, 0, 1, 3}},
      {"part without a solid", std::nullopt, {10, 0, 0}, kQuarterTurnZ, kEmptyBox},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty SolidPtr gives PartWith a null pointer, which leaves the part without a solid.
    auto solid = c.partBox ? Solid(*c.partBox) : SolidPtr();
    auto part = PartWith(solid.get());
    auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
    auto instance = AddInstance(assembly.get(), "A", part.get(), Placement(c.translation, c.rotation).get());
    // With a single instance, the instance's box and the assembly's box must be equal.
    EXPECT_EQ(BoxOf(instance.get()), c.expected);
    EXPECT_EQ(BoxOf(assembly.get()), c.expected);
  }
}

TEST_F(RenderBoxTest, EmptyAssemblyHasTheEmptyBox) {
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  EXPECT_EQ(BoxOf(assembly.get()), kEmptyBox);
}

// The part is at +10 x, spanning {10,0,0,11,1,1}, and at -5 y, spanning {0,-5,0,1,-4,1}. Their
// union is {0,-5,0,11,1,1}.
TEST_F(RenderBoxTest, TwoInstancesSpanBothBoxes) {
  auto part = PartWith(Solid().get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(assembly.get(), "A", part.get(), Placement({10, 0, 0}).get());
  AddInstance(assembly.get(), "B", part.get(), Placement({0, -5, 0}).get());
  EXPECT_EQ(BoxOf(assembly.get()), (Box{0, -5, 0, 11, 1, 1}));
}

// The part has an aspect, yet no call at all is recorded, so the aspect is not even applied when
// there is no solid.
TEST_F(RenderBoxTest, PartWithoutSolidDrawsNothingAndKeepsThePassedBox) {
  auto part = PartWith(nullptr);
  AddAspect(part.get());
  EXPECT_EQ(BoxOf(part.get(), {1, 2, 3, 4, 5, 6}), (Box{1, 2, 3, 4, 5, 6}));
  auto renderer = ov::testing::MakeRecordingRenderer();
  EXPECT_EQ(Draw(part.get(), renderer.get()), S_OK);
  EXPECT_TRUE(renderer->calls().empty()) << renderer->Transcript();
}

// All three classes must refuse a null renderer and a null box with E_POINTER.
TEST_F(RenderBoxTest, NullRendererOrBoxIsRefused) {
  auto part = PartWith(Solid().get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  auto instance = AddInstance(assembly.get(), "A", part.get(), Placement().get());
  for (IUnknown* object : {static_cast<IUnknown*>(part.get()), static_cast<IUnknown*>(assembly.get()),
                           static_cast<IUnknown*>(instance.get())}) {
    EXPECT_EQ(Draw(object, nullptr), E_POINTER);
    ComPtr<DMBoundingBox> boxed;
    ASSERT_EQ(object->QueryInterface(IID_DMBoundingBox, boxed.PutVoid()), S_OK);
    EXPECT_EQ(boxed->GetBox(0, nullptr), E_POINTER);
  }
}

// The instance reads the matrix mode, works on a pushed model-view matrix
// under its placement, and gives both back; aspects wrap each level.
TEST_F(RenderBoxTest, InstanceDrawsItsPartUnderItsPlacement) {
  // The aspects sit on the instance and on the part, not on the assembly. Its PushAttrib/Color3f
  // pair therefore comes first, before the matrix work, and its PopAttrib comes last.
  auto part = PartWith(Solid().get());
  AddAspect(part.get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  auto instance = AddInstance(assembly.get(), "A", part.get(), Placement({1, 2, 3}, kQuarterTurnZ).get());
  AddAspect(instance.get());
  auto renderer = ComObject<ProjectionModeRenderer>::Create();
  ASSERT_EQ(Draw(assembly.get(), renderer.get()), S_OK);
  // Translated comes before Rotated. The part's aspect and the triangle from FakeSolid sit inside
  // the pushed matrix.
  const std::vector<std::string_view> expected = {
      "PushAttrib", "Color3f",  "GetIntegerv", "MatrixMode", "PushMatrix", "Translated", "Rotated",
      "PushAttrib", "Color3f",  "Begin",       "Normal3dv",  "Vertex3dv",  "Normal3dv",  "Vertex3dv",
      "Normal3dv",  "Vertex3dv", "End",        "PopAttrib",  "PopMatrix",  "MatrixMode", "PopAttrib"};
  EXPECT_EQ(renderer->Names(), expected) << renderer->Transcript();
  EXPECT_EQ(renderer->ArgsOf("GetIntegerv")[0][0], 0x0BA0);
  // The first MatrixMode sets 0x1700. The second gives back the 0x1701 that GetIntegerv reported.
  EXPECT_EQ(renderer->ArgsOf("MatrixMode"), (std::vector<std::vector<double>>{{0x1700}, {0x1701}}))
      << "the mode read before is set back";
  EXPECT_EQ(renderer->ArgsOf("Translated")[0], (std::vector<double>{1, 2, 3}));
}

// The older instance is translated by 1 and the newer one by 2. The first Translated carrying 2
// shows the newer instance is drawn first.
TEST_F(RenderBoxTest, AssemblyDrawsItsInstancesNewestFirst) {
  auto part = PartWith(Solid().get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(assembly.get(), "Older", part.get(), Placement({1, 0, 0}).get());
  AddInstance(assembly.get(), "Newer", part.get(), Placement({2, 0, 0}).get());
  auto renderer = ov::testing::MakeRecordingRenderer();
  ASSERT_EQ(Draw(assembly.get(), renderer.get()), S_OK);
  EXPECT_EQ(renderer->ArgsOf("Translated"), (std::vector<std::vector<double>>{{2, 0, 0}, {1, 0, 0}}));
}

// A part that fails still gets every push and every aspect undone, at every
// level, and the failure is the answer; the other instances are drawn.
TEST_F(RenderBoxTest, FailingPartStillLeavesTheRendererBalanced) {
  // The failing solid still draws its triangle before returning E_FAIL.
  auto failing = Solid();
  failing->renderResult = E_FAIL;
  auto bad = PartWith(failing.get());
  AddAspect(bad.get());
  auto good = PartWith(Solid().get());
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddAspect(assembly.get());
  AddInstance(assembly.get(), "Good", good.get(), Placement().get());
  auto badInstance = AddInstance(assembly.get(), "Bad", bad.get(), Placement({1, 0, 0}).get());
  AddAspect(badInstance.get());
  auto renderer = ov::testing::MakeRecordingRenderer();
  // The aspects on the assembly, the bad part and the bad instance give three PushAttrib calls.
  // The two instances give two matrix pushes. Bad was added last, so it is drawn first, and Good's
  // triangle is the second Begin.
  EXPECT_EQ(Draw(assembly.get(), renderer.get()), E_FAIL);
  EXPECT_EQ(renderer->Count("PushAttrib"), renderer->Count("PopAttrib"));
  EXPECT_EQ(renderer->Count("PushAttrib"), 3u);
  EXPECT_EQ(renderer->Count("PushMatrix"), 2u);
  EXPECT_EQ(renderer->Count("PopMatrix"), 2u);
  EXPECT_EQ(renderer->Count("Begin"), 2u) << "the instance after the failing one is drawn too";
  const auto names = renderer->Names();
  // The assembly's own aspect is restored last, even after the failure.
  EXPECT_EQ(names.back(), "PopAttrib");
}

// An instance loaded without its part cannot draw; it says so before drawing.
TEST_F(RenderBoxTest, InstanceWithoutPartRefusesToDraw) {
  // An instance made directly has no part. It must fail before any renderer call and box as empty.
  auto instance = Make<IOVInstance>(CLSID_OVInstance);
  auto renderer = ov::testing::MakeRecordingRenderer();
  EXPECT_EQ(Draw(instance.get(), renderer.get()), E_FAIL);
  EXPECT_TRUE(renderer->calls().empty());
  EXPECT_EQ(BoxOf(instance.get()), kEmptyBox);
}

}  // namespace
}  // namespace ov::part::testing

namespace ov::part::testing {
namespace {

// An assembly placed inside itself is refused where it would be walked
// without end.
TEST_F(RenderBoxTest, AssemblyInsideItselfIsRefusedInsteadOfWalkedForever) {
  // AddInstance can take the assembly itself, because an assembly answers IOVParts.
  auto assembly = Make<IOVAssembly>(CLSID_OVAssembly);
  AddInstance(assembly.get(), "Self", assembly.get(), Placement().get());
  auto renderer = ov::testing::MakeRecordingRenderer();
  // Drawing, boxing and VRML export must each stop with a failure. Drawing still leaves matrix
  // pushes and pops balanced, the box stays empty and no text is returned.
  EXPECT_EQ(Draw(assembly.get(), renderer.get()), E_FAIL);
  EXPECT_EQ(renderer->Count("PushMatrix"), renderer->Count("PopMatrix"));
  EXPECT_EQ(BoxOf(assembly.get()), kEmptyBox);
  ComPtr<IOVVrml> vrml;
  ASSERT_EQ(assembly->QueryInterface(IID_IOVVrml, vrml.PutVoid()), S_OK);
  BSTR text = nullptr;
  EXPECT_EQ(vrml->ExportVRML(1.0f, &text), E_FAIL);
  EXPECT_EQ(text, nullptr);
  // The instance holds the assembly: removing it breaks the cycle.
  ComPtr<IOVAssemblyInstances> instances;
  ASSERT_EQ(assembly->get_Instances(instances.Put()), S_OK);
  EXPECT_EQ(instances->Remove(1), S_OK);
}

}  // namespace
}  // namespace ov::part::testing
