#pragma once
// OLE Automation's picture object: IPicture and IPictureDisp, and a picture
// made from pixels (the platform's image loader makes its pictures so).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/dispatch.h"
#include "platform/export.h"
#include "platform/gdi.h"
#include "platform/oleauto.h"
#include "platform/stream.h"

using OLE_HANDLE = UINT;
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPCRECT = const RECT*;

constexpr SHORT PICTYPE_UNINITIALIZED = -1;
constexpr SHORT PICTYPE_NONE = 0;
constexpr SHORT PICTYPE_BITMAP = 1;

struct IPicture : IUnknown {
  STDMETHOD(get_Handle)(OLE_HANDLE* pHandle) = 0;
  STDMETHOD(get_hPal)(OLE_HANDLE* phPal) = 0;
  STDMETHOD(get_Type)(SHORT* pType) = 0;
  STDMETHOD(get_Width)(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  STDMETHOD(get_Height)(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  // Draws the part (xSrc, ySrc, cxSrc, cySrc) of the picture, in HIMETRIC
  // from its top left, into the rectangle (x, y, cx, cy) of hdc's bitmap.
  STDMETHOD(Render)(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                    OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT pRcWBounds) = 0;
  STDMETHOD(set_hPal)(OLE_HANDLE hPal) = 0;
  STDMETHOD(get_CurDC)(HDC* phDC) = 0;
  STDMETHOD(SelectPicture)(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) = 0;
  STDMETHOD(get_KeepOriginalFormat)(BOOL* pKeep) = 0;
  STDMETHOD(put_KeepOriginalFormat)(BOOL keep) = 0;
  STDMETHOD(PictureChanged)() = 0;
  STDMETHOD(SaveAsFile)(IStream* pStream, BOOL fSaveMemCopy, LONG* pCbSize) = 0;
  STDMETHOD(get_Attributes)(DWORD* pDwAttr) = 0;
};
OV_DECLARE_IID(IPicture, "7BF80980-BF32-101A-8BBB-00AA00300CAB");

struct IPictureDisp : IDispatch {};
OV_DECLARE_IID(IPictureDisp, "7BF80981-BF32-101A-8BBB-00AA00300CAB");

namespace ov {

// An image in memory: width x height pixels, rows from the top, red, green,
// blue bytes each; and, for an image of palette indexes, its palette.
struct PixelImage {
  LONG width = 0;
  LONG height = 0;
  std::vector<BYTE> rgb;  // width * height * 3
  std::vector<PALETTEENTRY> palette;
};

// A bitmap picture of image at 96 pixels an inch (its HIMETRIC size is
// pixels * 2540 / 96), holding a palette when the image has one. E_INVALIDARG
// when the pixel count does not match the size. The picture keeps the image it
// is given: a caller done with its image moves it in rather than copy it.
OV_PLATFORM_API HRESULT CreatePictureFromImage(PixelImage image, REFIID riid, void** picture);

}  // namespace ov
