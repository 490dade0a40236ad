// OVImageTexture: its properties, its VRML text, its record, and the sizing
// and pixel conversion of its image.
#include "image_texture.h"

#include <algorithm>

#include "kernel/record_io.h"
#include "kernel/vrml_text.h"
#include "platform/owned_values.h"

namespace ov::appearance {

namespace {

// Written first by Save; Load reads it and discards it.
constexpr LONG kTextureSchema = 1;
constexpr LONG kHimetricPerPixel = 27;
constexpr GLint kLargestSide = 128;

}  // namespace

// Trace: 2700 HIMETRIC is 100 pixels, raised to 128. With a largest size of 100, 5400 gives 200,
// which is held to 100, raised to 128, then halved to 64. A negative side counts as 0.
GLsizei TextureSide(LONG himetric, GLint largestTextureSize) {
  const GLint limit = largestTextureSize > 0 ? std::min(largestTextureSize, kLargestSide) : kLargestSide;
  const GLint pixels = std::min(std::max(himetric, LONG{0}) / kHimetricPerPixel, limit);
  // A zero-pixel side still yields a usable 2-pixel texture rather than an empty one.
  if (pixels == 0) return 2;
  GLsizei side = 1;
  while (side < pixels) side *= 2;
  // A largest size that is no power of two still bounds the result.
  return side > limit ? side / 2 : side;
}

std::vector<BYTE> PaletteDibToRgba(const std::vector<BYTE>& dib) {
  // The size is rounded down to whole pixels, so a trailing one to three bytes are left out.
  std::vector<BYTE> rgba(dib.size() / 4 * 4);
  for (std::size_t i = 0; i + 3 < dib.size(); i += 4) {
    const BYTE blue = dib[i], green = dib[i + 1], red = dib[i + 2];
    const bool black = red == 0 && green == 0 && blue == 0;
    // Pure black becomes red 255, green 0, blue 255, alpha 0; any other pixel has its red and blue
    // swapped and gets alpha 255.
    rgba[i] = black ? 255 : red;
    rgba[i + 1] = green;
    rgba[i + 2] = black ? 255 : blue;
    rgba[i + 3] = black ? 0 : 255;
  }
  return rgba;
}

std::u16string TextureVrml(std::u16string_view url) {
  return u" Texture2 { filename " + VrmlQuoted(url) + u" image 0 0 0  wrapS REPEAT wrapT REPEAT }";
}

HRESULT ImageTexture::put_url(BSTR newVal) {
  return ComBoundary([&] { fields_.url = BstrChars(newVal); });
}

HRESULT ImageTexture::get_url(BSTR* pVal) {
  return ComBoundary([&] {
    BSTR& result = Deref(pVal);
    // An empty url comes back as a null BSTR, not an allocated empty one.
    result = fields_.url.empty() ? nullptr : BstrText(fields_.url).Detach();
  });
}

HRESULT ImageTexture::put_repeatS(VARIANT_BOOL newVal) {
  fields_.repeatS = newVal;
  return S_OK;
}

HRESULT ImageTexture::get_repeatS(VARIANT_BOOL* pVal) {
  return ComBoundary([&] { Deref(pVal) = fields_.repeatS; });
}

HRESULT ImageTexture::put_repeatT(VARIANT_BOOL newVal) {
  fields_.repeatT = newVal;
  return S_OK;
}

HRESULT ImageTexture::get_repeatT(VARIANT_BOOL* pVal) {
  return ComBoundary([&] { Deref(pVal) = fields_.repeatT; });
}

HRESULT ImageTexture::ExportVRML(float Version, BSTR* FileName) {
  return ComBoundary([&] {
    // The output is nulled before the version check, so a caller given E_FAIL never sees a stale
    // pointer.
    Deref(FileName) = nullptr;
    if (Version != 1.0f) throw ComError(E_FAIL);
    *FileName = BstrText(TextureVrml(fields_.url)).Detach();
  });
}

HRESULT ImageTexture::GetClassID(CLSID* pClassID) {
  return ComBoundary([&] { Deref(pClassID) = CLSID_OVImageTexture; });
}

HRESULT ImageTexture::Save(IOVPersist* Importer) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(Importer));
    writer.Schema(kTextureSchema);
    writer.String(fields_.url);
    // Any nonzero flag, VARIANT_TRUE included, is written as 1.
    writer.Integer(fields_.repeatS ? 1 : 0);
    writer.Integer(fields_.repeatT ? 1 : 0);
  });
}

// The record is read whole before anything is kept; the pixels stay.
HRESULT ImageTexture::Load(IOVPersist* Exporter) {
  return ComBoundary([&] {
    RecordReader reader(Deref(Exporter));
    reader.Schema();
    std::u16string url = reader.String();
    const LONG repeatS = reader.Integer();
    const LONG repeatT = reader.Integer();
    // The values are kept only after all three have been read, so a reader that throws part-way
    // leaves the url and flags unchanged.
    fields_.url = std::move(url);
    // Any positive integer sets the flag; zero or a negative one clears it.
    fields_.repeatS = repeatS > 0 ? 1 : 0;
    fields_.repeatT = repeatT > 0 ? 1 : 0;
  });
}

}  // namespace ov::appearance
