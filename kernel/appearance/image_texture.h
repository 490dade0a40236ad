#pragma once
// OVImageTexture: an image named by a url, as VRML 1.0's Texture2 node, made
// into an OpenGL texture around the drawing of the entity that carries it.
#include <string>
#include <vector>

#include "kernel/appearance_interfaces.h"
#include "kernel/gl_renderer.h"
#include "kernel/persist_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"
#include "platform/picture.h"

namespace ov::appearance {

// How a loaded picture becomes pixels.
enum class TextureLoadMode : LONG { None = 0, Rgba = 1, Palette = 2 };

// The side of the texture, in pixels, for a picture side in HIMETRIC units:
// one pixel per 27 units, no more than the largest texture size (128 at most,
// and 128 when OpenGL gave none), raised to a power of two; 0 gives 2.
GLsizei TextureSide(LONG himetric, GLint largestTextureSize);

// The pixels of a 32-bit DIB (blue, green, red, unused bytes) as red, green,
// blue, alpha: opaque, except black, which becomes transparent magenta.
std::vector<BYTE> PaletteDibToRgba(const std::vector<BYTE>& dib);

// The VRML 1.0 Texture2 node of url, whose quotes and backslashes are escaped.
std::u16string TextureVrml(std::u16string_view url);

struct TextureFields {
  std::u16string url;
  VARIANT_BOOL repeatS = VARIANT_FALSE;
  VARIANT_BOOL repeatT = VARIANT_FALSE;
  std::vector<BYTE> pixels;  // width * height * 4 bytes, row 0 the picture's bottom
  GLenum format = 0x1907;    // GL_RGB
  GLsizei width = 0;
  GLsizei height = 0;
  LONG pictureWidth = 0;  // HIMETRIC
  LONG pictureHeight = 0;
  TextureLoadMode mode = TextureLoadMode::None;
};

class ImageTexture : public DualInterface<IOVImageTexture>,
                     public SupportErrorInfoImpl<ImageTexture>,
                     public IOVPersistObject,
                     public IOVRenderAspect,
                     public DualInterface<IOVVrml> {
 public:
  OV_INTERFACE_TABLE(ImageTexture, OV_INTERFACE(IOVImageTexture), OV_INTERFACE_AS(IID_IDispatch, IOVImageTexture),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IPersist), OV_INTERFACE(IOVPersistObject),
                     OV_INTERFACE(IOVRenderAspect), OV_INTERFACE(IOVVrml))
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVImageTexture};
    return list;
  }

  // IOVImageTexture
  HRESULT STDMETHODCALLTYPE put_url(BSTR newVal) override;
  HRESULT STDMETHODCALLTYPE get_url(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE put_repeatS(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_repeatS(VARIANT_BOOL* pVal) override;
  HRESULT STDMETHODCALLTYPE put_repeatT(VARIANT_BOOL newVal) override;
  HRESULT STDMETHODCALLTYPE get_repeatT(VARIANT_BOOL* pVal) override;

  // IOVRenderAspect: a VRML recorder is told of the texture; any other
  // renderer gets the pixels (loaded on first use) and clamped, nearest,
  // decal texturing.
  HRESULT STDMETHODCALLTYPE ApplyAspect(IUnknown* renderer, VARIANT_BOOL saveState) override;
  HRESULT STDMETHODCALLTYPE RestoreAspect(IUnknown* renderer, VARIANT_BOOL restoreState) override;

  // IOVVrml: version 1.0 only; E_FAIL for any other.
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override;

  // IOVPersistObject: schema 1, the url (VT_BSTR), repeatS and repeatT (VT_I4 1 or 0).
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* Importer) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* Exporter) override;

  const TextureFields& fields() const { return fields_; }

  // The picture of the url through the outside image loader, made into pixels.
  void LoadTextureImage(TextureLoadMode mode);
  void SizeTextureImage(IPicture& picture, TextureLoadMode mode);

 private:
  void UploadTexture(DMGLRenderer& gl);

  TextureFields fields_;
};

}  // namespace ov::appearance
