// OVImageTexture around drawing: the recorder path, the OpenGL texture state,
// and the image made into pixels through the outside loader and the GDI.
#include <cstring>
#include <optional>

#include "image_texture.h"
#include "kernel/gl_constants.h"
#include "platform/com.h"
#include "platform/gl.h"
#include "platform/owned_values.h"
#include "renderer_access.h"

namespace ov::appearance {

namespace {

// OpenGL errors are only drained, never reported.
void DrainGLErrors() {
  // The loop runs until glGetError returns 0, so no error from an earlier call is left over. The
  // text gluErrorString gives is discarded.
  for (GLenum code = glGetError(); code != 0; code = glGetError()) gluErrorString(code);
}

// A memory device context with a 32-bit DIB section selected, removed again
// on every path out.
class DibCanvas {
 public:
  // Either failure throws E_OUTOFMEMORY. A throwing constructor runs no destructor, so the device
  // context is deleted here before the second throw.
  DibCanvas(GLsizei width, GLsizei height, bool rgbaMasks) : dc_(CreateCompatibleDC(nullptr)) {
    if (!dc_) throw ComError(E_OUTOFMEMORY);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up: row 0 is the picture's bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // With the masks, red is the lowest byte, so each pixel's bytes come out red, green, blue,
    // then unused. Without them they come out blue, green, red, unused, which PaletteDibToRgba
    // reorders.
    info.bmiHeader.biCompression = rgbaMasks ? BI_BITFIELDS : BI_RGB;
    if (rgbaMasks) {
      const DWORD masks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
      std::memcpy(info.bmiColors, masks, sizeof masks);
    }
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (!bitmap_) {
      DeleteDC(dc_);
      throw ComError(E_OUTOFMEMORY);
    }
    old_ = SelectObject(dc_, bitmap_);
    // Computed in size_t, so a large width times height cannot overflow int; 16 by 8 gives 512.
    bytes_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  }
  ~DibCanvas() {
    // The original object is selected back first, because GDI will not delete a bitmap still
    // selected into a device context.
    if (old_) SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return dc_; }
  // A copy, since the bits go with the DIB section when the canvas is destroyed.
  std::vector<BYTE> Bytes() const {
    const BYTE* bits = static_cast<const BYTE*>(bits_);
    return std::vector<BYTE>(bits, bits + bytes_);
  }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
  std::size_t bytes_ = 0;
};

std::vector<BYTE> RenderPicture(IPicture& picture, const TextureFields& f, bool palette) {
  DibCanvas canvas(f.width, f.height, !palette);
  if (palette) {
    OLE_HANDLE handle = 0;
    // A palette is selected and realized only when the picture has one; otherwise the device
    // context keeps its default.
    if (SUCCEEDED(picture.get_hPal(&handle)) && handle) {
      SelectPalette(canvas.dc(), reinterpret_cast<HPALETTE>(static_cast<std::uintptr_t>(handle)), TRUE);
      RealizePalette(canvas.dc());
    }
  }
  // The whole picture, in its HIMETRIC extents, is drawn scaled to width by height pixels.
  RaiseIfFailed(picture.Render(canvas.dc(), 0, 0, f.width, f.height, 0, 0, f.pictureWidth, f.pictureHeight, nullptr));
  // GDI may batch drawing, so it is flushed before the DIB's bits are read.
  GdiFlush();
  return palette ? PaletteDibToRgba(canvas.Bytes()) : canvas.Bytes();
}

}  // namespace

// The sizes are stored before RenderPicture runs, because it reads width, height and the picture
// extents from fields_.
void ImageTexture::SizeTextureImage(IPicture& picture, TextureLoadMode mode) {
  RaiseIfFailed(picture.get_Width(&fields_.pictureWidth));
  RaiseIfFailed(picture.get_Height(&fields_.pictureHeight));
  GLint largest = 0;  // left as it is without an OpenGL context
  glGetIntegerv(gl::kMaxTextureSize, &largest);
  fields_.width = TextureSide(fields_.pictureWidth, largest);
  fields_.height = TextureSide(fields_.pictureHeight, largest);
  fields_.mode = mode;
  switch (mode) {
    // None sets the format only and leaves the pixels empty.
    case TextureLoadMode::None:
      fields_.format = gl::kRgb;
      break;
    case TextureLoadMode::Rgba:
      fields_.format = gl::kRgba;
      fields_.pixels = RenderPicture(picture, fields_, false);
      break;
    case TextureLoadMode::Palette:
      // The conversion writes red, green, blue and alpha.
      fields_.format = gl::kRgba;
      fields_.pixels = RenderPicture(picture, fields_, true);
      break;
  }
}

// Pixels and sizes are cleared first, so after any throw below the object holds no pixels and the
// next upload tries the load again.
void ImageTexture::LoadTextureImage(TextureLoadMode mode) {
  fields_.pixels.clear();
  fields_.width = fields_.height = 0;
  constexpr DWORD kAnyServer = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
  ComPtr<IOVImageLoader> loader;
  RaiseIfFailed(CoCreateInstance(CLSID_OVImageLoader, nullptr, kAnyServer, IID_IOVImageLoader, loader.PutVoid()));
  // A null loader despite success is still refused.
  if (!loader) throw ComError(E_NOINTERFACE);
  const BstrText url(fields_.url);
  ComPtr<IUnknown> result;
  RaiseIfFailed(loader->LoadImage(url.get(), result.Put()));
  if (!result) throw ComError(E_POINTER);
  ComPtr<IPictureDisp> pictureDisp;
  RaiseIfFailed(result->QueryInterface(IID_IPictureDisp, pictureDisp.PutVoid()));
  ComPtr<IPicture> picture;
  RaiseIfFailed(pictureDisp->QueryInterface(IID_IPicture, picture.PutVoid()));
  if (!pictureDisp || !picture) throw ComError(E_NOINTERFACE);
  SizeTextureImage(*picture.get(), mode);
}

// The image is loaded once, in Palette mode, only while no pixels are held, so later uploads reuse
// them. A load failure throws before Enable is called.
void ImageTexture::UploadTexture(DMGLRenderer& gl) {
  // Errors are drained before each renderer call, so none left by one call is seen after the next.
  DrainGLErrors();
  if (fields_.pixels.empty()) {
    LoadTextureImage(TextureLoadMode::Palette);
    DrainGLErrors();
  }
  gl.Enable(gl::kTexture2D);
  DrainGLErrors();
  gl.PixelStorei(gl::kUnpackAlignment, 1);
  DrainGLErrors();
  gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapS, static_cast<GLint>(gl::kClamp));
  DrainGLErrors();
  gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapT, static_cast<GLint>(gl::kClamp));
  DrainGLErrors();
  gl.TexEnvi(gl::kTextureEnv, gl::kTextureEnvMode, static_cast<GLint>(gl::kDecal));
  DrainGLErrors();
  gl.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, static_cast<GLint>(gl::kNearest));
  DrainGLErrors();
  gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, static_cast<GLint>(gl::kNearest));
  DrainGLErrors();
  gl.PixelStorei(gl::kUnpackAlignment, 1);
  DrainGLErrors();
  gl.TexImage2D(gl::kTexture2D, 0, 4, fields_.width, fields_.height, 0, gl::kRgba, gl::kUnsignedByte,
                fields_.pixels.data());
  DrainGLErrors();
}

HRESULT ImageTexture::ApplyAspect(IUnknown* renderer, VARIANT_BOOL saveState) {
  return ComBoundary([&] {
    const ComPtr<DMGLRenderer> gl = GlRendererOf(renderer);
    // The push comes before the recorder check, so both paths push under the flag and
    // RestoreAspect's pop always pairs with it.
    if (saveState) gl->PushAttrib(gl::kTextureBit | gl::kEnableBit);
    if (const ComPtr<IOVVrmlRecorder> recorder = Optional<IOVVrmlRecorder>(*renderer)) {
      // An empty url goes to the recorder as no text at all.
      std::optional<BstrText> url;
      if (!fields_.url.empty()) url.emplace(fields_.url);
      RaiseIfFailed(recorder->RecordTexture(url ? url->get() : nullptr, fields_.repeatS, fields_.repeatT));
      return;
    }
    // Only a renderer that is not a recorder gets the texture uploaded.
    UploadTexture(*gl.get());
  });
}

HRESULT ImageTexture::RestoreAspect(IUnknown* renderer, VARIANT_BOOL restoreState) {
  return ComBoundary([&] {
    // The renderer is checked even when the flag is 0, so a bad renderer still fails.
    const ComPtr<DMGLRenderer> gl = GlRendererOf(renderer);
    if (restoreState) {
      gl->Disable(gl::kTexture2D);
      gl->PopAttrib();
    }
  });
}

}  // namespace ov::appearance
