// What tovrmlx3d (Debian's view3dscene) makes of the appearance objects' VRML
// 1.0 texts, each inside a file of its own around a cube, in the C locale and
// in a German one. tovrmlx3d exits 0 even on errors, so its standard error
// must stay empty. Skips itself when tovrmlx3d is not installed.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

#include "appearance_fixture.h"
#include "kernel/gl_renderer.h"
#include "testing/outside_tools.h"

namespace ov::appearance::testing {
namespace {

// Each test writes its VRML files into a vrml folder under the folder of the private registry
// copy.
class AppearanceInterop : public AppearanceTest {
 protected:
  void SetUp() override {
    AppearanceTest::SetUp();
    folder_ = std::filesystem::path(registry_.folder()) / "vrml";
    std::filesystem::create_directories(folder_);
  }

  // Five named texts: a new material, the same material after a colour and a transparency are set,
  // raw VRML, and an image texture before and after its url is given.
  std::vector<std::pair<std::string, std::string>> Texts() {
    std::vector<std::pair<std::string, std::string>> texts;
    auto material = Create<IOVMaterialAspectDefinition>(CLSID_OVMaterialAspectDefinition);
    texts.emplace_back("new material", VrmlOf(material.get()));
    VARIANT color;
    VariantInit(&color);
    SAFEARRAYBOUND bound{3, 0};
    color.vt = VT_ARRAY | VT_R8;
    color.parray = SafeArrayCreate(VT_R8, 1, &bound);
    // 2/3 has no short decimal form, so the text must round it, and 0.25 carries a decimal point
    // that a locale could turn into a comma.
    const double rgb[] = {2.0 / 3.0, 0.25, 1};
    for (LONG i = 0; i < 3; ++i) EXPECT_EQ(SafeArrayPutElement(color.parray, &i, const_cast<double*>(&rgb[i])), S_OK);
    EXPECT_EQ(material->put_emissiveColor(color), S_OK);
    VariantClear(&color);
    // Stored as alpha, so the text should carry the VRML transparency 1 - 0.4 = 0.6.
    EXPECT_EQ(material->put_transparency(0.4), S_OK);
    texts.emplace_back("coloured material", VrmlOf(material.get()));

    auto raw = Create<IOVRawVrml>(CLSID_OVRawVrml);
    EXPECT_EQ(raw->put_CODE(BstrText("Material { diffuseColor 1 0 0 }").get()), S_OK);
    texts.emplace_back("raw vrml", VrmlOf(raw.get()));

    auto texture = Create<IOVImageTexture>(CLSID_OVImageTexture);
    texts.emplace_back("texture without url", VrmlOf(texture.get()));
    // The url holds a backslash and double quotes, which the VRML string has to carry without
    // ending early.
    EXPECT_EQ(texture->put_url(BstrText("maps\\say \"hi\".png").get()), S_OK);
    texts.emplace_back("texture", VrmlOf(texture.get()));
    return texts;
  }

  void ExpectReadable(const std::vector<std::pair<std::string, std::string>>& texts) {
    const std::string tool = ov::testing::FindTool("tovrmlx3d");
    if (tool.empty()) GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed";
    int n = 0;
    for (const auto& [name, text] : texts) {
      SCOPED_TRACE(name);
      // Each text gets its own numbered file, model0.wrl, model1.wrl and so on, so one text's
      // errors are not mixed with another's.
      const std::string path = (folder_ / ("model" + std::to_string(n++) + ".wrl")).string();
      // The text stands as one node inside a VRML 1.0 Separator, ahead of a Cube, so the tool
      // reads it as part of a whole scene.
      std::ofstream(path, std::ios::binary) << "#VRML V1.0 ascii\r\nSeparator {\r\n" << text << "\r\nCube { }\r\n}\r\n";
      const auto run = ov::testing::RunTool(tool, {path}, folder_.string());
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.errors, "") << text;
      // Texts whose name begins with texture must come out as a Texture2 node, and all others as a
      // Material.
      EXPECT_NE(run.output.find(name.find("texture") == 0 ? "Texture2" : "Material"), std::string::npos)
          << run.output;
    }
  }

  std::filesystem::path folder_;
};

TEST_F(AppearanceInterop, VrmlTextsReadInTovrmlx3d) { ExpectReadable(Texts()); }

// A texture applied to the stand-in VRML recorder becomes the ImageTexture of
// the VRML 2.0 shapes drawn after it.
TEST_F(AppearanceInterop, RecordedTextureReadsInTovrmlx3d) {
  const std::string tool = ov::testing::FindTool("tovrmlx3d");
  if (tool.empty()) GTEST_SKIP() << "tovrmlx3d (Debian package view3dscene) is not installed";
  auto texture = Create<IOVImageTexture>(CLSID_OVImageTexture);
  ASSERT_EQ(texture->put_url(BstrText("wood \"old\".png").get()), S_OK);
  auto recorder = Create<IOVVrmlRecorder>(CLSID_OVVrmlRecorder);
  // Applied with the save flag set and restored with it after one triangle, so the recorded
  // triangle sits between the apply and the restore.
  ASSERT_EQ(As<IOVRenderAspect>(texture.get())->ApplyAspect(recorder.get(), 1), S_OK);
  auto gl = As<DMGLRenderer>(recorder.get());
  gl->Begin(4);  // GL_TRIANGLES
  gl->Vertex3d(0, 0, 0);
  gl->Vertex3d(1, 0, 0);
  gl->Vertex3d(0, 1, 0);
  gl->End();
  ASSERT_EQ(As<IOVRenderAspect>(texture.get())->RestoreAspect(recorder.get(), 1), S_OK);
  BSTR nodes = nullptr;
  ASSERT_EQ(recorder->GetVrmlText(&nodes), S_OK);
  // The recorder's nodes are wrapped in a VRML 2.0 Group so that the tool reads them as a complete
  // file.
  const std::string text = "#VRML V2.0 utf8\r\nGroup { children [\r\n" + Take(nodes) + "] }\r\n";
  const std::string path = (folder_ / "recorded.wrl").string();
  std::ofstream(path, std::ios::binary) << text;
  const auto run = ov::testing::RunTool(tool, {path}, folder_.string());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "") << text;
  EXPECT_NE(run.output.find("ImageTexture"), std::string::npos) << run.output;
}

TEST_F(AppearanceInterop, VrmlTextsReadInTovrmlx3dUnderAGermanLocale) {
  // The current locale is copied out before it is changed, so it can be put back.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  const auto texts = Texts();
  // Only the making of the texts runs under the German locale; it is put back at once, so the rest
  // of the test process runs in the locale it had.
  std::setlocale(LC_ALL, before.c_str());
  // A German locale writes a comma as the decimal separator, so any comma shows a number formatted
  // through the locale rather than in the fixed form VRML reads.
  for (const auto& [name, text] : texts) EXPECT_EQ(text.find(','), std::string::npos) << name << ": " << text;
  ExpectReadable(texts);
}

}  // namespace
}  // namespace ov::appearance::testing
