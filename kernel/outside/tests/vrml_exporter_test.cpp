// The stand-in exporter: the VRML file of anything renderable.
#include <gtest/gtest.h>

#include <string>

#include "kernel/dm_render.h"
#include "kernel/gl_renderer.h"
#include "platform/com_object.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "vrml_exporter.h"

namespace ov::outside {
namespace {

// Draws one line strip, or fails.
class Drawable : public DMRenderable {
 public:
  OV_INTERFACE_TABLE(Drawable, OV_INTERFACE(DMRenderable))
  HRESULT result = S_OK;
  // Draws even when result is a failure, so the exporter must drop what was recorded rather than
  // hand it out.
  HRESULT STDMETHODCALLTYPE Render(LONG, IUnknown* renderer) override {
    auto& gl = static_cast<DMGLRenderer&>(*renderer);
    gl.Begin(3);
    gl.Vertex3d(0, 0, 0);
    gl.Vertex3d(1, 1, 1);
    gl.End();
    return result;
  }
};

// Frees the BSTR after converting it, so each exported text is read once and released.
std::string Take(BSTR text) {
  std::string result = BstrUtf8(text);
  SysFreeString(text);
  return result;
}

TEST(VrmlExporterTest, WritesTheFileOfTheVersionAsked) {
  auto exporter = ComObject<VrmlExporter>::Create();
  auto drawable = ComObject<Drawable>::Create();
  BSTR text = nullptr;
  ASSERT_EQ(exporter->ExportVRML(static_cast<DMRenderable*>(drawable.get()), 1.0f, &text), S_OK);
  const std::string v1 = Take(text);
  // rfind at position 0 checks the prefix: the header, the exporter's own Separator, then the
  // first shape's Separator.
  EXPECT_EQ(v1.rfind("#VRML V1.0 ascii\r\nSeparator {\r\nSeparator {\r\n", 0), 0u) << v1;
  EXPECT_NE(v1.find("IndexedLineSet"), std::string::npos);
  ASSERT_EQ(exporter->ExportVRML(static_cast<DMRenderable*>(drawable.get()), 2.0f, &text), S_OK);
  const std::string v2 = Take(text);
  EXPECT_EQ(v2.rfind("#VRML V2.0 utf8\r\nGroup { children [\r\nShape {\r\n", 0), 0u) << v2;
  // The last four characters are the exporter's closing "]}" line with its CRLF.
  EXPECT_EQ(v2.substr(v2.size() - 4), "]}\r\n");
}

TEST(VrmlExporterTest, RefusalsHandOutNoText) {
  auto exporter = ComObject<VrmlExporter>::Create();
  auto drawable = ComObject<Drawable>::Create();
  // Seeded with a non-null value, so the check below proves the exporter nulls the out parameter
  // even when it refuses.
  BSTR text = reinterpret_cast<BSTR>(&text);
  EXPECT_EQ(exporter->ExportVRML(nullptr, 2.0f, &text), E_POINTER);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(exporter->ExportVRML(static_cast<DMRenderable*>(drawable.get()), 2.0f, nullptr), E_POINTER);
  // The exporter itself is an IUnknown but not DMRenderable, which gives E_INVALIDARG rather than
  // E_POINTER.
  EXPECT_EQ(exporter->ExportVRML(static_cast<IDispatch*>(exporter.get()), 2.0f, &text), E_INVALIDARG);
  // The renderer's own failure comes back unchanged, and the line it drew is not handed out.
  drawable->result = E_ACCESSDENIED;
  EXPECT_EQ(exporter->ExportVRML(static_cast<DMRenderable*>(drawable.get()), 2.0f, &text), E_ACCESSDENIED);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
}  // namespace ov::outside
