#pragma once
// A small in-memory GDI: memory device contexts, 32-bit DIB sections and
// palettes, enough to draw a picture into pixels one can read. There is no
// screen: every device context is a memory one, and drawing happens when a
// picture renders itself into the bitmap selected into it.
#include <cstdint>

#include "platform/export.h"
#include "platform/wintypes.h"

using HDC = struct HDC__*;
using HBITMAP = struct HBITMAP__*;
using HPALETTE = struct HPALETTE__*;
using HGDIOBJ = void*;
using COLORREF = DWORD;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows bottom-up; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

// With BI_BITFIELDS, bmiColors holds the red, green and blue masks as three DWORDs.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[3];
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// Memory device contexts. hdc is ignored: every context is compatible with every other.
OV_PLATFORM_API HDC CreateCompatibleDC(HDC hdc);
OV_PLATFORM_API BOOL DeleteDC(HDC hdc);
// Only 32-bit sections (BI_RGB: blue, green, red, unused bytes; BI_BITFIELDS:
// the masks of bmiColors, each a whole byte); anything else answers null.
// *bits receives the section's memory, rows bottom-up for a positive height.
OV_PLATFORM_API HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                         DWORD offset);
// Selects a bitmap into a context; answers the one selected before (null for
// none) or null when either handle is unknown.
OV_PLATFORM_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Deletes a bitmap or palette that no context holds selected.
OV_PLATFORM_API BOOL DeleteObject(HGDIOBJ object);
OV_PLATFORM_API BOOL GdiFlush();

OV_PLATFORM_API HPALETTE CreatePalette(const PALETTEENTRY* entries, UINT count);
// Answers the palette selected before, or null.
OV_PLATFORM_API HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// The number of entries of the selected palette mapped, or GDI_ERROR.
OV_PLATFORM_API UINT RealizePalette(HDC hdc);
OV_PLATFORM_API UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

namespace ov {

// What a picture draws into: the 32-bit bitmap selected into hdc, or null.
// SetPixel writes one pixel of it (x from the left, y from the top) in the
// bitmap's own layout; pixels outside are left alone.
struct GdiSurface;
OV_PLATFORM_API GdiSurface* SurfaceOf(HDC hdc);
OV_PLATFORM_API LONG SurfaceWidth(const GdiSurface& surface);
OV_PLATFORM_API LONG SurfaceHeight(const GdiSurface& surface);
OV_PLATFORM_API void SetSurfacePixel(GdiSurface& surface, LONG x, LONG y, BYTE red, BYTE green, BYTE blue);

}  // namespace ov
