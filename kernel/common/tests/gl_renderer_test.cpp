/*
 * Tests that every GL entry point in the included list sits in the vtable slot three past its list
 * position, both by method pointer and by name lookup, and that raw calls by slot number reach the
 * expected methods. The rest checks the recording renderer built by MakeRecordingRenderer. It
 * records array arguments by their contents, drops image data and answers queries with neutral
 * values. It exposes a render-options interface only when given flags, and can be made to fail its
 * GetRenderFlags call with a chosen code.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/gl_renderer.h"
#include "testing/recording_renderer.h"
#include "testing/vtable_slot.h"

namespace {

using ov::testing::MakeRecordingRenderer;
using ov::testing::RendererCall;

TEST(GlRendererSlots, EveryMethodSitsInTheSlotOfItsListPosition) {
  int index = 0;
// The macro expands once per list entry, so index counts entries in order. The first entry is
// expected at slot 3 and the 306th at slot 308.
#define OV_GL_ENTRY(ret, name, params, args)                                               \
  EXPECT_EQ(ov::testing::VtableSlot(&DMGLRenderer::name), 3 + index) << #name;             \
  EXPECT_EQ(ov::GlRendererSlot(#name), 3 + index) << #name;                                \
  ++index;
#include "kernel/gl_entry_points.inc"
  // A change to the list's length changes this count.
  EXPECT_EQ(index, 306);
  // Names outside the list answer -1.
  EXPECT_EQ(ov::GlRendererSlot("BindTexture"), -1);  // OpenGL 1.1 is not part of it
  EXPECT_EQ(ov::GlRendererSlot("Indexub"), -1);
}

// Calls through the object's vtable by slot number, as a caller compiled
// elsewhere would, and lets the recorder tell which method it reached.
template <class... Args>
void CallSlot(DMGLRenderer* renderer, int slot, Args... args) {
  using Method = void (*)(DMGLRenderer*, Args...);
  // Reads the object's first pointer-sized word as its vtable, which holds only while the vtable
  // pointer comes first in the object.
  void* const* vtable = *reinterpret_cast<void* const* const*>(renderer);
  // Passes the object as the first argument, in the place of the method's this pointer.
  reinterpret_cast<Method>(vtable[slot])(renderer, args...);
}

TEST(GlRendererSlots, CallsByTheKnownSlotNumbersReachTheirMethods) {
  auto renderer = MakeRecordingRenderer();
  const double normal[3] = {0, 0, -1};
  const double point[3] = {1, 2, 3};
  // Slot 5 is list position 2 (5 - 3), which the recorder reports as Begin.
  CallSlot(renderer.get(), 5, GLenum{4});
  CallSlot(renderer.get(), 163, normal);
  CallSlot(renderer.get(), 242, 0.25, 1.5);
  CallSlot(renderer.get(), 293, point);
  CallSlot(renderer.get(), 63);
  const std::vector<RendererCall> expected = {
      {5, "Begin", {4}},
      {163, "Normal3dv", {0, 0, -1}},
      {242, "TexCoord2d", {0.25, 1.5}},
      {293, "Vertex3dv", {1, 2, 3}},
      {63, "End", {}},
  };
  EXPECT_EQ(renderer->calls(), expected);
}

TEST(RecordingRenderer, RecordsArraysByWhatTheyHoldAndSkipsImageData) {
  auto renderer = MakeRecordingRenderer();
  constexpr GLenum kFrontAndBack = 0x0408, kDiffuse = 0x1201, kShininess = 0x1601, kTexture2D = 0x0DE1;
  const float diffuse[4] = {0.5f, 0.25f, 1, 1};
  const float shininess = 32;
  double matrix[16] = {};
  // Sets indices 0, 5, 10 and 15, the diagonal of a 4x4 identity matrix.
  for (int i = 0; i < 16; i += 5) matrix[i] = 1;
  const GLubyte pixels[4] = {1, 2, 3, 4};
  // The transcript prints enums in decimal, so 0x0408 appears as 1032.
  renderer->Materialfv(kFrontAndBack, kDiffuse, diffuse);
  renderer->Materialfv(kFrontAndBack, kShininess, &shininess);
  renderer->LoadMatrixd(matrix);
  // The pixel pointer is left out of the transcript, leaving eight arguments.
  renderer->TexImage2D(kTexture2D, 0, 4, 1, 1, 0, 0x1908, 0x1401, pixels);
  // Records the first two doubles at each pointer: (1, 0) from index 0 and (1, 0) from index 5.
  renderer->Rectdv(matrix, matrix + 5);
  // A null array is recorded with no arguments.
  renderer->Vertex3dv(nullptr);
  EXPECT_EQ(renderer->Transcript(),
            "Materialfv(1032, 4609, 0.5, 0.25, 1, 1)\n"
            "Materialfv(1032, 5633, 32)\n"
            "LoadMatrixd(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)\n"
            "TexImage2D(3553, 0, 4, 1, 1, 0, 6408, 5121)\n"
            "Rectdv(1, 0, 1, 0)\n"
            "Vertex3dv()\n");
  EXPECT_EQ(renderer->Count("Materialfv"), 2u);
  EXPECT_EQ(renderer->ArgsOf("Materialfv")[1], std::vector<double>({1032, 5633, 32}));
  renderer->Clear();
  EXPECT_TRUE(renderer->calls().empty());
}

TEST(RecordingRenderer, QueriesAnswerNeutralValues) {
  auto renderer = MakeRecordingRenderer();
  EXPECT_EQ(renderer->GetError(), 0u);
  EXPECT_EQ(renderer->IsEnabled(0x0B50), 0);
  const GLubyte* text = renderer->GetString(0x1F00);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], 0);
  GLint untouched = 77;
  // GetIntegerv writes nothing to its output, so the caller's value stays.
  renderer->GetIntegerv(0x0D33, &untouched);
  EXPECT_EQ(untouched, 77);
  EXPECT_EQ(renderer->Names(), (std::vector<std::string_view>{"GetError", "IsEnabled", "GetString", "GetIntegerv"}));
}

TEST(RecordingRenderer, AnswersRenderOptionsOnlyWhenGivenFlags) {
  auto plain = MakeRecordingRenderer();
  ov::ComPtr<DMGLRenderOptions> options;
  EXPECT_EQ(plain.As(options), E_NOINTERFACE);
  ov::ComPtr<DMGLRenderer> same;
  ASSERT_EQ(plain.As(same), S_OK);
  EXPECT_EQ(static_cast<DMGLRenderer*>(plain.get()), same.get());

  auto shaded = MakeRecordingRenderer(DM_RENDER_SHADED | DM_RENDER_TEXTURED);
  ASSERT_EQ(shaded.As(options), S_OK);
  LONG flags = 0;
  EXPECT_EQ(options->GetRenderFlags(&flags), S_OK);
  // 12 is the bitwise OR of the two flags passed at creation.
  EXPECT_EQ(flags, 12);
  EXPECT_EQ(options->Reserved3(), E_NOTIMPL);
  // The renderer's identity is its DMGLRenderer, which is what drawing code
  // casts the IUnknown it was given to.
  ov::ComPtr<IUnknown> identity;
  ASSERT_EQ(options.As(identity), S_OK);
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(static_cast<DMGLRenderer*>(shaded.get())));
  // Calls through the options interface land in the same list, numbered by their slots in that
  // interface.
  const std::vector<RendererCall> expected = {{10, "GetRenderFlags", {}}, {5, "Reserved3", {}}};
  EXPECT_EQ(shaded->calls(), expected);
}

TEST(RecordingRenderer, RenderOptionsCanFail) {
  auto renderer = MakeRecordingRenderer(DM_RENDER_SHADED, E_OUTOFMEMORY);
  ov::ComPtr<DMGLRenderOptions> options;
  ASSERT_EQ(renderer.As(options), S_OK);
  LONG flags = -1;
  EXPECT_EQ(options->GetRenderFlags(&flags), E_OUTOFMEMORY);
  // The failing call leaves the output as it was.
  EXPECT_EQ(flags, -1);
}

}  // namespace
