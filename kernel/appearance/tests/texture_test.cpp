// OVImageTexture: its properties, VRML text and record; the sizing and pixels
// of its image; the exact renderer calls around drawing, and the recorder path.
#include <gtest/gtest.h>

#include "appearance_fixture.h"
#include "image_texture.h"
#include "testing/image_files.h"
#include "testing/recording_renderer.h"

namespace ov::appearance::testing {
namespace {

using ov::testing::Rgb;

// Each test starts from a fresh OVImageTexture created through COM and held as IOVImageTexture;
// setup fails the test if creation fails.
class TextureTest : public AppearanceTest {
 protected:
  void SetUp() override {
    AppearanceTest::SetUp();
    texture_ = Create<IOVImageTexture>(CLSID_OVImageTexture);
    ASSERT_TRUE(texture_);
  }
  // An ASSERT inside a helper returns only from the helper, so the calling test goes on after a
  // failed put.
  void SetUrl(const std::string& url) { ASSERT_EQ(texture_->put_url(BstrText(url).get()), S_OK); }
  std::string Url(IOVImageTexture* texture) {
    BSTR text = nullptr;
    EXPECT_EQ(texture->get_url(&text), S_OK);
    return Take(text);
  }
  // A 16 x 8 pixel image file: its top half red, its bottom half black.
  std::string ImageFile() {
    // Four red rows, then four black ones, listed top first, so red is the picture's upper half.
    const std::vector<Rgb> red(16, Rgb{255, 0, 0}), black(16, Rgb{0, 0, 0});
    ov::testing::PixelRows rows(4, red);
    rows.insert(rows.end(), 4, black);
    // Written into the fixture's folder; the returned path is the url a test hands to put_url.
    const std::string path = registry_.folder() + "/half red.png";
    ov::testing::WriteBytes(path, ov::testing::PngBytes(rows));
    return path;
  }

  ComPtr<IOVImageTexture> texture_;
};

// The cases pin the cap. With a largest size of 0 or -1, 5080 HIMETRIC gives 128. A largest of 64
// or 100 lowers it to 64, and 4096 leaves 128. Zero and negative HIMETRIC both give 2, and 27
// gives 1 where 26 gives 2.
TEST(TextureSizing, SideFromHimetricAndTheLargestTextureSize) {
  struct Case {
    LONG himetric;
    GLint largest;
    GLsizei side;
  };
  const Case cases[] = {{5080, 0, 128}, {2540, 0, 128},  {1000, 0, 64},   {0, 0, 2},     {27, 0, 1},
                        {26, 0, 2},     {81, 0, 4},      {1728, 0, 64},   {1729, 0, 64}, {5080, 64, 64},
                        {5080, 4096, 128}, {5080, -1, 128}, {5080, 100, 64}, {-50, 0, 2},  {0x7FFFFFFF, 0, 128}};
  for (const Case& c : cases)
    EXPECT_EQ(TextureSide(c.himetric, c.largest), c.side) << c.himetric << " " << c.largest;
}

// The 4-byte pixels convert as follows: pure black becomes 255, 0, 255, 0, the transparent key.
// Every other pixel is reordered to red, green, blue and gets alpha 255 whatever its unused byte
// held (99 here). Nearly black (red 1) stays opaque.
TEST(TextureSizing, PaletteConversionMakesBlackTransparent) {
  // DIB bytes are blue, green, red, unused.
  const std::vector<BYTE> dib{0, 0, 0, 0, 10, 20, 30, 99, 0, 0, 1, 0, 255, 255, 255, 255};
  const std::vector<BYTE> rgba{255, 0, 255, 0, 30, 20, 10, 255, 1, 0, 0, 255, 255, 255, 255, 255};
  EXPECT_EQ(PaletteDibToRgba(dib), rgba);
}

TEST_F(TextureTest, PropertiesAndVrmlText) {
  // A non-null sentinel, so the check below proves get_url wrote null for the empty url.
  BSTR none = reinterpret_cast<BSTR>(&registry_);
  EXPECT_EQ(texture_->get_url(&none), S_OK);
  EXPECT_EQ(none, nullptr);
  VARIANT_BOOL flag = -1;
  EXPECT_EQ(texture_->get_repeatS(&flag), S_OK);
  EXPECT_EQ(flag, 0);
  // A null out pointer is refused with E_POINTER before anything is read.
  EXPECT_EQ(texture_->get_repeatT(nullptr), E_POINTER);
  // With an empty url the Texture2 text still has an empty quoted filename and both wraps as
  // REPEAT.
  EXPECT_EQ(VrmlOf(texture_.get()), " Texture2 { filename \"\" image 0 0 0  wrapS REPEAT wrapT REPEAT }");
  SetUrl("C:\\maps\\say \"hi\".png");
  EXPECT_EQ(Url(texture_.get()), "C:\\maps\\say \"hi\".png");
  // Backslashes and quotes in the url are each escaped with a backslash in the VRML text.
  EXPECT_EQ(VrmlOf(texture_.get()),
            " Texture2 { filename \"C:\\\\maps\\\\say \\\"hi\\\".png\" image 0 0 0  wrapS REPEAT wrapT REPEAT }");
  BSTR text = nullptr;
  // Export at VRML 2.0 fails with E_FAIL and leaves the out text null.
  EXPECT_EQ(As<IOVVrml>(texture_.get())->ExportVRML(2.0f, &text), E_FAIL);
  EXPECT_EQ(text, nullptr);
}

TEST_F(TextureTest, RoundTripThroughThePersistenceService) {
  SetUrl("wood.bmp");
  ASSERT_EQ(texture_->put_repeatS(-1), S_OK);
  ASSERT_EQ(texture_->put_repeatT(0), S_OK);
  // After the round trip the copy reports 1, not the -1 that was put, for the true flag.
  auto copy = RoundTrip<IOVImageTexture>(CLSID_OVImageTexture, texture_.get());
  EXPECT_EQ(Url(copy.get()), "wood.bmp");
  VARIANT_BOOL s = 0, t = -1;
  EXPECT_EQ(copy->get_repeatS(&s), S_OK);
  EXPECT_EQ(copy->get_repeatT(&t), S_OK);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(t, 0);
  // A url that is not a string fails the load and changes nothing.
  auto record = MakeRecord(CLSID_OVImageTexture, [](RecordWriter& w) {
    // A record of integers only, so the load meets no string where the url is read.
    w.Integer(3);
    w.Integer(1);
    w.Integer(1);
  });
  // The failed load leaves the copy's earlier url in place.
  EXPECT_EQ(SaveAndLoad(record.get(), copy.get()), E_FAIL);
  EXPECT_EQ(Url(copy.get()), "wood.bmp");
}

TEST_F(TextureTest, PixelsRowZeroIsThePicturesBottom) {
  // The implementation object itself, so LoadTextureImage and fields() can be called directly.
  auto texture = ComObject<ImageTexture>::Create();
  const std::string url = ImageFile();
  ASSERT_EQ(texture->put_url(BstrText(url).get()), S_OK);
  for (TextureLoadMode mode : {TextureLoadMode::Palette, TextureLoadMode::Rgba}) {
    // ComBoundary turns what LoadTextureImage throws into an HRESULT. Both modes run on one
    // object, each load clearing the previous pixels first.
    ASSERT_EQ(ComBoundary([&] { texture->LoadTextureImage(mode); }), S_OK);
    const TextureFields& f = texture->fields();
    EXPECT_EQ(f.pictureWidth, 16 * 2540 / 96);  // 423 HIMETRIC: 15 pixels, raised to 16
    EXPECT_EQ(f.width, 16);
    EXPECT_EQ(f.height, 8);
    EXPECT_EQ(f.format, 0x1908u);
    // 16 by 8 pixels of 4 bytes each: 512 bytes.
    ASSERT_EQ(f.pixels.size(), 16u * 8u * 4u);
    const BYTE* bottom = f.pixels.data();
    // Row 7, the last of 8, starts 16 * 7 * 4 = 448 bytes in. Bottom-up rows put the picture's top
    // there.
    const BYTE* top = f.pixels.data() + 16 * 7 * 4;
    // The palette path gives red alpha 255 and black the transparent key. The masked path leaves
    // the fourth byte as drawn, 0 in both rows.
    if (mode == TextureLoadMode::Palette) {
      EXPECT_EQ(std::vector<BYTE>(bottom, bottom + 4), (std::vector<BYTE>{255, 0, 255, 0}));  // black: transparent
      EXPECT_EQ(std::vector<BYTE>(top, top + 4), (std::vector<BYTE>{255, 0, 0, 255}));
    } else {
      EXPECT_EQ(std::vector<BYTE>(bottom, bottom + 4), (std::vector<BYTE>{0, 0, 0, 0}));
      EXPECT_EQ(std::vector<BYTE>(top, top + 4), (std::vector<BYTE>{255, 0, 0, 0}));
    }
  }
}

TEST_F(TextureTest, GlCallsAroundDrawing) {
  SetUrl(ImageFile());
  ASSERT_EQ(texture_->put_repeatS(-1), S_OK);
  auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
  auto aspect = As<IOVRenderAspect>(texture_.get());
  // Flag 1 makes ApplyAspect push attribute state and RestoreAspect disable texturing and pop it.
  ASSERT_EQ(aspect->ApplyAspect(static_cast<DMGLRenderer*>(renderer.get()), 1), S_OK);
  ASSERT_EQ(aspect->RestoreAspect(static_cast<DMGLRenderer*>(renderer.get()), 1), S_OK);
  // Between the push and the pop, the calls follow UploadTexture's order, ending in the 16 by 8
  // image.
  EXPECT_EQ(renderer->Transcript(),
            "PushAttrib(270336)\n"
            "Enable(3553)\n"
            "PixelStorei(3317, 1)\n"
            "TexParameteri(3553, 10242, 10496)\n"
            "TexParameteri(3553, 10243, 10496)\n"
            "TexEnvi(8960, 8704, 8449)\n"
            "TexParameteri(3553, 10240, 9728)\n"
            "TexParameteri(3553, 10241, 9728)\n"
            "PixelStorei(3317, 1)\n"
            "TexImage2D(3553, 0, 4, 16, 8, 0, 6408, 5121)\n"
            "Disable(3553)\n"
            "PopAttrib()\n");
  // Without the flag nothing is pushed or popped; the pixels are not made again.
  renderer->Clear();
  ASSERT_EQ(aspect->ApplyAspect(static_cast<DMGLRenderer*>(renderer.get()), 0), S_OK);
  ASSERT_EQ(aspect->RestoreAspect(static_cast<DMGLRenderer*>(renderer.get()), 0), S_OK);
  // With flag 0 no PushAttrib, PopAttrib or Disable call appears at all.
  EXPECT_EQ(renderer->Count("PushAttrib") + renderer->Count("PopAttrib") + renderer->Count("Disable"), 0u);
  EXPECT_EQ(renderer->Count("TexImage2D"), 1u);
  EXPECT_EQ(aspect->ApplyAspect(nullptr, 1), E_POINTER);
  // A null renderer gives E_POINTER. An object that is not a renderer, here the texture itself,
  // gives E_INVALIDARG.
  EXPECT_EQ(aspect->RestoreAspect(texture_.get(), 1), E_INVALIDARG);
}

TEST_F(TextureTest, ImageFailuresAreReturnedWithTheStatePushed) {
  SetUrl(registry_.folder() + "/missing.png");
  auto renderer = ov::testing::MakeRecordingRenderer();
  auto aspect = As<IOVRenderAspect>(texture_.get());
  // The missing file's error is returned as is from ApplyAspect.
  EXPECT_EQ(aspect->ApplyAspect(static_cast<DMGLRenderer*>(renderer.get()), 1), STG_E_FILENOTFOUND);
  // Only PushAttrib is recorded: the load fails before Enable, and nothing pops on failure, so the
  // caller's restore is left to undo it.
  EXPECT_EQ(renderer->Names(), (std::vector<std::string_view>{"PushAttrib"}));
  // Without a registered loader its creation error comes back.
  ASSERT_EQ(ov::testing::RunProgram(ov::testing::BinDir() + "/regsvr32",
                                    {"/s", "/u", ov::testing::BinDir() + "/OVOutside.so"}),
            0);
  SetUrl(ImageFile());
  // The new url finds no pixels held, so a load is tried and the loader's creation error comes
  // back; flag 0 pushes nothing.
  EXPECT_EQ(aspect->ApplyAspect(static_cast<DMGLRenderer*>(renderer.get()), 0), REGDB_E_CLASSNOTREG);
}

TEST_F(TextureTest, RecorderIsToldOfTheTextureAndNoPixelsAreMade) {
  auto texture = ComObject<ImageTexture>::Create();
  ASSERT_EQ(texture->put_url(BstrText("maps/wood \"old\".png").get()), S_OK);
  ASSERT_EQ(texture->put_repeatT(-1), S_OK);
  auto recorder = Create<IOVVrmlRecorder>(CLSID_OVVrmlRecorder);
  // The recorder path only reports the texture, so no image is loaded.
  ASSERT_EQ(texture->ApplyAspect(recorder.get(), 1), S_OK);
  EXPECT_TRUE(texture->fields().pixels.empty());
  auto gl = As<DMGLRenderer>(recorder.get());
  gl->Begin(4);
  // Vertices (0,0,0), (1,1,0), (0,0,0), then (0,1,0) are drawn while the texture is applied.
  for (double x : {0.0, 1.0, 0.0}) gl->Vertex3d(x, x == 0.0 ? 0.0 : 1.0, 0.0);
  gl->Vertex3d(0, 1, 0);
  gl->End();
  ASSERT_EQ(texture->RestoreAspect(recorder.get(), 1), S_OK);
  BSTR text = nullptr;
  ASSERT_EQ(recorder->GetVrmlText(&text), S_OK);
  // The recorded texture escapes the url's quotes and writes the wrap flags as repeatS FALSE and
  // repeatT TRUE.
  EXPECT_NE(Take(text).find("texture ImageTexture { url \"maps/wood \\\"old\\\".png\" repeatS FALSE repeatT TRUE }"),
            std::string::npos);
}

}  // namespace
}  // namespace ov::appearance::testing
