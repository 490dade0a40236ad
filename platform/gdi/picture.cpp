// The picture object: an image in memory that renders itself into the bitmap
// selected into a memory device context.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/com_object.h"
#include "platform/picture.h"

namespace ov {

namespace {

// HIMETRIC units are hundredths of a millimetre, so an inch is 2540 of them. At the fixed 96
// pixels per inch, one pixel is about 26.46 units.
constexpr LONG kHimetricPerInch = 2540;
constexpr LONG kPixelsPerInch = 96;

// Widens to 64 bits before multiplying, so pixels * 2540 cannot overflow a LONG. The division
// truncates: 100 pixels gives 254000 / 96 = 2645.83, reported as 2645.
LONG ToHimetric(LONG pixels) {
  return static_cast<LONG>(static_cast<std::int64_t>(pixels) * kHimetricPerInch / kPixelsPerInch);
}

// The pixel index under a HIMETRIC position, held inside 0 .. count - 1.
LONG PixelAt(double himetric, LONG himetricSize, LONG count) {
  // Scales a position within the HIMETRIC extent to a pixel index. Clamping pulls positions at or
  // past either edge back inside: 2645 in a 2645-unit, 100-pixel image gives 100, held to 99. A
  // negative position gives 0. The cast then truncates the remaining fraction.
  const double index = himetric * count / himetricSize;
  return static_cast<LONG>(std::clamp(index, 0.0, static_cast<double>(count - 1)));
}

// Serves an in-memory PixelImage through the picture interfaces. Size, type and palette are
// derived from the image, Render draws it, and most other members answer fixed values.
class Picture : public IPicture, public NoTypeInfoDispatch<IPictureDisp> {
 public:
  // IDispatch queries are answered with the IPictureDisp face.
  OV_INTERFACE_TABLE(Picture, OV_INTERFACE(IPicture), OV_INTERFACE(IPictureDisp),
                     OV_INTERFACE_AS(IID_IDispatch, IPictureDisp))

  explicit Picture(PixelImage image) : image_(std::move(image)) {
    // A GDI palette exists only when the image carries entries; the object owns it and deletes it
    // in the destructor.
    if (!image_.palette.empty())
      palette_ = CreatePalette(image_.palette.data(), static_cast<UINT>(image_.palette.size()));
  }
  ~Picture() {
    if (palette_) DeleteObject(palette_);
  }

  // No GDI bitmap handle stands behind the picture, so 0 is reported and drawing goes through
  // Render.
  HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* pHandle) override { return Answer(pHandle, OLE_HANDLE{0}); }
  HRESULT STDMETHODCALLTYPE get_hPal(OLE_HANDLE* phPal) override {
    // The palette handle is passed through uintptr_t into OLE_HANDLE; with no palette the answer
    // is 0.
    return Answer(phPal, static_cast<OLE_HANDLE>(reinterpret_cast<std::uintptr_t>(palette_)));
  }
  HRESULT STDMETHODCALLTYPE get_Type(SHORT* pType) override { return Answer(pType, SHORT{PICTYPE_BITMAP}); }
  HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* pWidth) override {
    return Answer(pWidth, ToHimetric(image_.width));
  }
  HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* pHeight) override {
    return Answer(pHeight, ToHimetric(image_.height));
  }
  HRESULT STDMETHODCALLTYPE Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                   OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                   LPCRECT) override;
  HRESULT STDMETHODCALLTYPE set_hPal(OLE_HANDLE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CurDC(HDC* phDC) override { return Answer(phDC, HDC{}); }
  HRESULT STDMETHODCALLTYPE SelectPicture(HDC, HDC*, OLE_HANDLE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_KeepOriginalFormat(BOOL* pKeep) override { return Answer(pKeep, BOOL{FALSE}); }
  HRESULT STDMETHODCALLTYPE put_KeepOriginalFormat(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PictureChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SaveAsFile(IStream*, BOOL, LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Attributes(DWORD* pDwAttr) override { return Answer(pDwAttr, DWORD{0}); }

 private:
  // Shared by every getter: a null out pointer gives E_POINTER, otherwise the value is stored and
  // S_OK returned.
  template <class T>
  static HRESULT Answer(T* out, T value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }

  PixelImage image_;
  HPALETTE palette_ = nullptr;
};

// Each target pixel takes the picture pixel under its centre (nearest
// neighbour); the source rectangle runs from the picture's top left, and a
// negative size mirrors it.
HRESULT Picture::Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                        OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT) {
  // Only a device context that SurfaceOf resolves to a GdiSurface can be drawn into; any other
  // gives E_INVALIDARG.
  GdiSurface* surface = SurfaceOf(hDC);
  if (!surface) return E_INVALIDARG;
  // Target sizes must be positive and source sizes non-zero, since all are divisors below. A
  // negative source size is allowed and mirrors the image.
  if (cx <= 0 || cy <= 0 || cxSrc == 0 || cySrc == 0 || image_.width <= 0 || image_.height <= 0) return E_INVALIDARG;
  const LONG width = ToHimetric(image_.width);
  const LONG height = ToHimetric(image_.height);
  if (width <= 0 || height <= 0) return E_INVALIDARG;
  // right and bottom clip the loops at the surface's far edges. Starting each loop at -x or -y
  // skips target pixels that lie left of or above the surface.
  const LONG right = std::min(cx, SurfaceWidth(*surface) - x);
  const LONG bottom = std::min(cy, SurfaceHeight(*surface) - y);
  for (LONG dy = std::max(LONG{0}, -y); dy < bottom; ++dy) {
    // Samples at the centre of each target row. With ySrc 0, cySrc 2645, cy 10 and a 100-pixel
    // height, dy 0 maps to 132.25 units, which is row 5. With ySrc 2645 and cySrc -2645, the same
    // dy maps to 2512.75, which is row 95.
    const LONG row = PixelAt(ySrc + (dy + 0.5) * cySrc / cy, height, image_.height);
    for (LONG dx = std::max(LONG{0}, -x); dx < right; ++dx) {
      const LONG column = PixelAt(xSrc + (dx + 0.5) * cxSrc / cx, width, image_.width);
      // The rgb buffer is row-major with 3 bytes per pixel. CreatePictureFromImage requires its
      // size to be exactly width*height*3, so clamped row and column indexes stay inside it.
      const BYTE* p = image_.rgb.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(image_.width) +
                                           static_cast<std::size_t>(column)) * 3;
      // The three bytes are passed in their stored order.
      SetSurfacePixel(*surface, x + dx, y + dy, p[0], p[1], p[2]);
    }
  }
  return S_OK;
}

}  // namespace

// Validates the image, builds a Picture from it and returns the interface named by riid.
HRESULT CreatePictureFromImage(PixelImage image, REFIID riid, void** picture) {
  // The out pointer is cleared first, so every later failure leaves the caller holding null.
  if (!picture) return E_POINTER;
  *picture = nullptr;
  return ComBoundary([&] {
    // Each side must be 1 to 0x8000 pixels, and rgb exactly width*height*3 bytes. The palette may
    // have at most 256 entries. At 32768 pixels, ToHimetric yields 866986, well inside a LONG.
    if (image.width <= 0 || image.height <= 0 || image.width > 0x8000 || image.height > 0x8000 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3 ||
        image.palette.size() > 256)
      throw ComError(E_INVALIDARG);
    // The image is moved into the object. The requested interface is then taken through the
    // IPicture face, and an unsupported riid becomes a raised failure.
    auto made = ComObject<Picture>::Create(std::move(image));
    RaiseIfFailed(static_cast<IPicture*>(made.get())->QueryInterface(riid, picture));
  });
}

}  // namespace ov
