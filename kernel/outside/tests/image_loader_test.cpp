// The stand-in image loader: BMP and PNG files into pictures, drawn through
// the memory GDI; files it refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>

#include "image_files.h"
#include "image_loader.h"
#include "platform/com_object.h"
#include "platform/owned_values.h"
#include "platform/storage.h"
#include "testing/image_files.h"
#include "testing/temp_registry.h"

namespace ov::outside {
namespace {

using ov::testing::PixelRows;
using ov::testing::Rgb;

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Two rows of three: red green blue over white white blue.
const PixelRows kRows{{kRed, kGreen, kBlue}, {kWhite, kWhite, kBlue}};

class ImageLoaderTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = registry_.folder() + "/" + name;
    ov::testing::WriteBytes(path, bytes);
    return path;
  }
  HRESULT Load(const std::string& url, ComPtr<IPicture>& picture) {
    auto loader = ComObject<ImageLoader>::Create();
    ComPtr<IUnknown> result;
    const HRESULT hr = loader->LoadImage(BstrText(url).get(), result.Put());
    if (SUCCEEDED(hr)) {
      ComPtr<IPictureDisp> disp;
      EXPECT_EQ(result->QueryInterface(IID_IPictureDisp, disp.PutVoid()), S_OK);
      EXPECT_EQ(disp->QueryInterface(IID_IPicture, picture.PutVoid()), S_OK);
    }
    return hr;
  }
  // The picture drawn 1:1 into a top-down 32-bit DIB: blue, green, red, 0 bytes.
  static PixelRows Drawn(IPicture& picture, LONG width, LONG height) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(bitmap, nullptr);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    LONG w = 0, h = 0;
    EXPECT_EQ(picture.get_Width(&w), S_OK);
    EXPECT_EQ(picture.get_Height(&h), S_OK);
    EXPECT_EQ(picture.Render(dc, 0, 0, width, height, 0, 0, w, h, nullptr), S_OK);
    PixelRows rows(static_cast<std::size_t>(height));
    const auto* p = static_cast<const std::uint8_t*>(bits);
    for (auto& row : rows)
      for (LONG x = 0; x < width; ++x, p += 4) row.push_back(Rgb{p[2], p[1], p[0]});
    EXPECT_FALSE(DeleteObject(bitmap));  // still selected
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
    return rows;
  }

  ov::testing::TempRegistry registry_;  // for its private folder
};

TEST_F(ImageLoaderTest, ReadsBmpAndPngFiles) {
  const std::vector<std::uint8_t> palettedImage = ov::testing::BmpBytes8({{1, 2, 3}, {0, 0, 3}}, {kWhite, kRed, kGreen, kBlue});
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool palette;
  };
  const Case cases[] = {{"a.bmp", ov::testing::BmpBytes24(kRows), false},
                        {"b.bmp", palettedImage, true},
                        {"c.png", ov::testing::PngBytes(kRows), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    for (const std::string& url : {path, "file://" + path}) {
      ComPtr<IPicture> picture;
      ASSERT_EQ(Load(url, picture), S_OK);
      LONG width = 0, height = 0;
      EXPECT_EQ(picture->get_Width(&width), S_OK);
      EXPECT_EQ(picture->get_Height(&height), S_OK);
      EXPECT_EQ(width, 3 * 2540 / 96);  // 96 pixels an inch
      EXPECT_EQ(height, 2 * 2540 / 96);
      OLE_HANDLE palette = 0;
      EXPECT_EQ(picture->get_hPal(&palette), S_OK);
      EXPECT_EQ(palette != 0, c.palette);
      EXPECT_EQ(Drawn(*picture.get(), 3, 2), kRows);
      // Twice the size, each pixel doubled.
      const PixelRows big = Drawn(*picture.get(), 6, 4);
      EXPECT_EQ(big[0][0], kRed);
      EXPECT_EQ(big[1][1], kRed);
      EXPECT_EQ(big[3][5], kBlue);
      EXPECT_EQ(big[2][2], kWhite);
    }
  }
}

TEST_F(ImageLoaderTest, RefusesWhatItCannotRead) {
  std::vector<std::uint8_t> truncated = ov::testing::BmpBytes24(kRows);
  truncated.resize(truncated.size() - 4);
  std::vector<std::uint8_t> badIndex = ov::testing::BmpBytes8({{0, 5}}, {kWhite, kRed});
  std::vector<std::uint8_t> png = ov::testing::PngBytes(kRows);
  png.resize(png.size() / 2);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"truncated.bmp", truncated}, {"index.bmp", badIndex}, {"half.png", png},
                        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}}, {"empty.bmp", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IPicture> picture;
    EXPECT_EQ(Load(Write(c.name, c.bytes), picture), E_FAIL);
  }
  ComPtr<IPicture> picture;
  EXPECT_EQ(Load(registry_.folder() + "/missing.png", picture), STG_E_FILENOTFOUND);
  // A url from a document may name anything: what is no plain file (a folder,
  // a device that never ends) is not read at all.
  for (const std::string& url : {registry_.folder(), std::string("/dev/zero"), std::string("file:///dev/zero")}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(Load(url, picture), STG_E_FILENOTFOUND);
  }
  EXPECT_EQ(Load("", picture), E_INVALIDARG);
  auto loader = ComObject<ImageLoader>::Create();
  EXPECT_EQ(loader->LoadImage(nullptr, nullptr), E_POINTER);
}

// png with its header's width and height replaced (and the header's check sum made again).
std::vector<std::uint8_t> WithPngSize(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
  const auto put = [&](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));  // over the type and 13 data bytes
  return png;
}

TEST_F(ImageLoaderTest, PngSizeIsCheckedAgainstItsBytesBeforeThePixelsAreMade) {
  const std::vector<std::uint8_t> small = ov::testing::PngBytes(kRows);
  ComPtr<IPicture> picture;
  // Any header that agrees with itself passes libpng's first look; its data is a few bytes.
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [width, height] : {std::pair{0x8000u, 0x8000u}, std::pair{0x8000u, 3u}, std::pair{3u, 30000u}}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(Load(Write("claims.png", WithPngSize(small, width, height)), picture), E_FAIL);
  }
  // Three headers' worth of pixels would take seconds to make and throw away.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // An image that deflate squeezes as far as it goes still loads.
  const PixelRows black(256, std::vector<Rgb>(1024, Rgb{0, 0, 0}));
  ASSERT_EQ(Load(Write("black.png", ov::testing::PngBytes(black)), picture), S_OK);
  LONG width = 0;
  EXPECT_EQ(picture->get_Width(&width), S_OK);
  EXPECT_EQ(width, 1024 * 2540 / 96);
}

TEST(MemoryGdi, RefusesUnknownHandlesAndOtherFormats) {
  EXPECT_EQ(SelectObject(nullptr, nullptr), nullptr);
  EXPECT_FALSE(DeleteDC(nullptr));
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x7FFFFFFF})));
  EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 4;
  info.bmiHeader.biBitCount = 24;
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  PixelImage wrong;
  wrong.width = 2;
  wrong.height = 2;
  wrong.rgb.resize(11);
  void* picture = nullptr;
  EXPECT_EQ(CreatePictureFromImage(wrong, IID_IPicture, &picture), E_INVALIDARG);
  EXPECT_EQ(picture, nullptr);
}

}  // namespace
}  // namespace ov::outside
