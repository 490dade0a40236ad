// Image files for textures. The input's first byte chooses the file name's
// extension and how the picture is drawn; the rest is written to a file in the
// scratch folder. The image loader reads it by path and by file: url, and a
// picture it hands out is asked everything a client asks (size, handle, type,
// palette) and drawn into a memory device context. Then image textures of
// that url are applied as a client's drawing does: on an OpenGL renderer
// (which makes the pixels through the memory GDI, with the palette and with
// colour masks) and on the VRML recorder. Nothing may crash, hang or leak.
//
// libpng refuses a chunk whose check sum is wrong, which every change the
// fuzzer makes to a PNG would be; so the check sums are made again before the
// file is written, unless the control byte says to leave them.
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "image_texture.h"
#include "kernel/appearance_interfaces.h"
#include "kernel/dm_render.h"
#include "kernel/kernel_ids.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/gdi.h"
#include "platform/owned_values.h"
#include "platform/picture.h"
#include "testing/recording_renderer.h"

namespace {

using ov::ComObject;
using ov::ComPtr;

// The same bytes under each name: the loader goes by the content, a client by the name.
constexpr const char* kExtensions[] = {".bmp", ".png", "", ".PnG"};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The check sum of every whole chunk after a PNG signature made right.
void MendPngCheckSums(std::vector<std::uint8_t>& png) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return;
  for (std::size_t at = 8; png.size() - at >= 12;) {
    const std::uint32_t length = BigEndian32(&png[at]);
    if (length > png.size() - at - 12) return;
    const std::size_t end = at + 8 + length;
    const auto sum = static_cast<std::uint32_t>(crc32(0, &png[at + 4], length + 4));
    for (std::size_t i = 0; i < 4; ++i) png[end + i] = static_cast<std::uint8_t>(sum >> (24 - 8 * i));
    at = end + 4;
  }
}

// A 32-bit DIB section selected into a memory device context, both gone with it.
class MemoryCanvas {
 public:
  MemoryCanvas(LONG width, LONG height) : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc_ || !bitmap_ || !bits) ov::fuzz::Finding("the memory GDI refused a small DIB section");
    SelectObject(dc_, bitmap_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;
  ~MemoryCanvas() {
    DeleteDC(dc_);
    if (!DeleteObject(bitmap_)) ov::fuzz::Finding("a DIB section outlived its device context");
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
};

// Draws the picture into a small canvas, top-down or bottom-up: whole,
// mirrored, partly off the canvas, or from a source rectangle reaching past
// the picture.
void Draw(IPicture& picture, unsigned how) {
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  if (FAILED(picture.get_Width(&width)) || FAILED(picture.get_Height(&height)))
    ov::fuzz::Finding("a loaded picture has no size");
  const LONG side = 16;
  MemoryCanvas canvas(side, (how & 0x10) ? side : -side);
  OLE_HANDLE palette = 0;
  if (SUCCEEDED(picture.get_hPal(&palette)) && palette) {
    const auto handle = reinterpret_cast<HPALETTE>(static_cast<std::uintptr_t>(palette));
    PALETTEENTRY entries[256];
    if (GetPaletteEntries(handle, 0, 256, entries) > 256) ov::fuzz::Finding("a palette answered too many entries");
    SelectPalette(canvas.dc(), handle, TRUE);
    RealizePalette(canvas.dc());
  }
  switch (how % 4) {
    case 0:
      picture.Render(canvas.dc(), 0, 0, side, side, 0, 0, width, height, nullptr);
      break;
    case 1:
      picture.Render(canvas.dc(), 0, 0, side, side, width, height, -width, -height, nullptr);
      break;
    case 2:
      picture.Render(canvas.dc(), -5, -7, side + 9, side + 3, 0, 0, width, height, nullptr);
      break;
    default:
      picture.Render(canvas.dc(), 3, 2, side / 2, side, width / 2, height / 3, width * 2, height, nullptr);
      break;
  }
}

// What a client asks of the loader's answer for url.
void Load(IOVImageLoader& loader, const std::string& url, unsigned how) {
  const ov::BstrText text(url);
  ComPtr<IUnknown> result;
  if (FAILED(loader.LoadImage(text.get(), result.Put()))) {
    if (result) ov::fuzz::Finding("a failed load handed out a picture");
    return;
  }
  ComPtr<IPictureDisp> disp;
  ComPtr<IPicture> picture;
  if (!result || FAILED(result->QueryInterface(IID_IPictureDisp, disp.PutVoid())) ||
      FAILED(disp->QueryInterface(IID_IPicture, picture.PutVoid())))
    ov::fuzz::Finding("a loaded image is no picture");
  OLE_HANDLE handle = 0;
  SHORT type = 0;
  DWORD attributes = 0;
  HDC current = nullptr;
  picture->get_Handle(&handle);
  picture->get_Type(&type);
  picture->get_Attributes(&attributes);
  picture->get_CurDC(&current);
  Draw(*picture.get(), how);
  OLE_HANDLE palette = 0;
  picture->get_hPal(&palette);
  picture.Reset();
  disp.Reset();
  result.Reset();
  // The GDI keeps what it made until it is deleted, where no leak check sees it.
  if (palette && GetPaletteEntries(reinterpret_cast<HPALETTE>(static_cast<std::uintptr_t>(palette)), 0, 0, nullptr))
    ov::fuzz::Finding("a released picture left its palette behind");
}

// A texture of url through the public interfaces: applied twice on an OpenGL
// renderer (the pixels are made once), then on the VRML recorder.
void ApplyTexture(const std::string& url, VARIANT_BOOL saveState) {
  ComPtr<IOVImageTexture> texture;
  ComPtr<IOVRenderAspect> aspect;
  if (FAILED(CoCreateInstance(CLSID_OVImageTexture, nullptr, CLSCTX_INPROC_SERVER, IID_IOVImageTexture,
                              texture.PutVoid())) ||
      FAILED(texture->QueryInterface(IID_IOVRenderAspect, aspect.PutVoid())))
    ov::fuzz::Finding("the image texture cannot be made");
  texture->put_url(ov::BstrText(url).get());
  const auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
  renderer->StopRecording();
  DMGLRenderer* gl = renderer.get();
  for (int pass = 0; pass < 2; ++pass) {
    aspect->ApplyAspect(gl, saveState);
    aspect->RestoreAspect(gl, saveState);
  }
  ComPtr<IOVVrmlRecorder> recorder;
  if (FAILED(CoCreateInstance(CLSID_OVVrmlRecorder, nullptr, CLSCTX_INPROC_SERVER, IID_IOVVrmlRecorder,
                              recorder.PutVoid())))
    ov::fuzz::Finding("the VRML recorder cannot be made");
  aspect->ApplyAspect(recorder.get(), saveState);
  aspect->RestoreAspect(recorder.get(), saveState);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({"OVMisc.so", "OVOutside.so"});
  ov::fuzz::InputReader input(data, size);
  const unsigned control = input.Byte();
  const std::string path = ov::fuzz::ScratchFolder() + "/image" + kExtensions[control % 4];
  std::vector<std::uint8_t> file(input.Rest().begin(), input.Rest().end());
  if (!(control & 0x20)) MendPngCheckSums(file);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  ComPtr<IOVImageLoader> loader;
  if (FAILED(CoCreateInstance(CLSID_OVImageLoader, nullptr, CLSCTX_INPROC_SERVER, IID_IOVImageLoader,
                              loader.PutVoid())))
    ov::fuzz::Finding("the image loader cannot be made");
  Load(*loader.get(), path, control >> 2);
  Load(*loader.get(), "file://" + path, (control >> 2) + 1);

  ApplyTexture(path, (control & 0x10) ? VARIANT_TRUE : VARIANT_FALSE);
  // The pixels with colour masks, which no public path makes.
  auto texture = ComObject<ov::appearance::ImageTexture>::Create();
  texture->put_url(ov::BstrText(path).get());
  ov::ComBoundary([&] { texture->LoadTextureImage(ov::appearance::TextureLoadMode::Rgba); });
  return 0;
}
