// The memory GDI: every handle is a small number naming an object this file
// owns (small, so that it fits the 32-bit OLE_HANDLE a picture hands out, as
// Windows handles do), looked up before use, so a stale or foreign handle is
// refused instead of followed. Numbers are never reused.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi.h"

namespace ov {

// Memory behind a 32-bit DIB section, at four bytes a pixel with no row padding. selections counts
// the device contexts that have it selected, and DeleteObject refuses it while that count is
// nonzero.
struct GdiSurface {
  LONG width = 0;
  LONG height = 0;
  // True for a positive biHeight, where row 0 of bits is the bottom of the image.
  bool bottomUp = true;
  // Byte offsets of red, green and blue inside a pixel's four bytes.
  int redByte = 2;
  int greenByte = 1;
  int blueByte = 0;
  // width * height * 4 bytes, zeroed on creation.
  std::vector<BYTE> bits;
  int selections = 0;
};

namespace {

// A copy of 1 to 256 entries, counted by selection like a bitmap.
struct Palette {
  std::vector<PALETTEENTRY> entries;
  int selections = 0;
};

// The bitmap and palette are kept both as pointers, for use, and as handles, to give back from the
// next SelectObject or SelectPalette.
struct DeviceContext {
  GdiSurface* bitmap = nullptr;
  Palette* palette = nullptr;
  HPALETTE paletteHandle = nullptr;
  HGDIOBJ bitmapHandle = nullptr;
};

// All live objects, behind one mutex that every exported function takes. next starts at 1, so no
// handle is ever null.
struct Objects {
  std::mutex mutex;
  std::uintptr_t next = 1;
  std::map<void*, std::unique_ptr<GdiSurface>> bitmaps;
  std::map<void*, std::unique_ptr<Palette>> palettes;
  std::map<void*, std::unique_ptr<DeviceContext>> contexts;
};

// A function-local static, built on first use.
Objects& Live() {
  static Objects objects;
  return objects;
}

template <class T>
T* Find(std::map<void*, std::unique_ptr<T>>& table, void* handle) {
  const auto found = table.find(handle);
  return found == table.end() ? nullptr : found->second.get();
}

// Must be called with live.mutex held, since it advances the shared counter.
template <class T>
void* Keep(Objects& live, std::map<void*, std::unique_ptr<T>>& table, std::unique_ptr<T> object) {
  void* handle = reinterpret_cast<void*>(live.next++);
  table.emplace(handle, std::move(object));
  return handle;
}

// The byte of a whole-byte mask inside a little-endian pixel; -1 for any other mask.
int MaskByte(DWORD mask) {
  // For example, 0x00FF0000 matches at i = 2, so red sits in byte 2 of each pixel; 0x00FFFF00
  // matches nothing.
  for (int i = 0; i < 4; ++i)
    if (mask == (DWORD{0xFF} << (8 * i))) return i;
  return -1;
}

// Reads mask number index from the colour table as a little-endian DWORD, the form in which
// BI_BITFIELDS gives its three masks.
DWORD MaskAt(const BITMAPINFO& info, int index) {
  DWORD mask = 0;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&info.bmiColors[index]);
  for (int i = 0; i < 4; ++i) mask |= DWORD{bytes[i]} << (8 * i);
  return mask;
}

}  // namespace

// nullptr for an unknown context or one with no bitmap selected.
GdiSurface* SurfaceOf(HDC hdc) {
  Objects& live = Live();
  std::lock_guard lock(live.mutex);
  DeviceContext* context = Find(live.contexts, hdc);
  return context ? context->bitmap : nullptr;
}

LONG SurfaceWidth(const GdiSurface& surface) { return surface.width; }
LONG SurfaceHeight(const GdiSurface& surface) { return surface.height; }

void SetSurfacePixel(GdiSurface& surface, LONG x, LONG y, BYTE red, BYTE green, BYTE blue) {
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
  // Bottom-up surfaces store the top row last: on a surface of height 10, y = 0 is row 9.
  const LONG row = surface.bottomUp ? surface.height - 1 - y : y;
  BYTE* pixel = surface.bits.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(surface.width) +
                                       static_cast<std::size_t>(x)) * 4;
  pixel[surface.redByte] = red;
  pixel[surface.greenByte] = green;
  pixel[surface.blueByte] = blue;
}

}  // namespace ov

using ov::GdiSurface;

HDC CreateCompatibleDC(HDC) {
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  return static_cast<HDC>(ov::Keep(live, live.contexts, std::make_unique<ov::DeviceContext>()));
}

BOOL DeleteDC(HDC hdc) {
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  ov::DeviceContext* context = ov::Find(live.contexts, hdc);
  if (!context) return FALSE;
  // Releases the selections so the bitmap and palette can be deleted afterwards.
  if (context->bitmap) --context->bitmap->selections;
  if (context->palette) --context->palette->selections;
  live.contexts.erase(hdc);
  return TRUE;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  // Accepts only 32-bit uncompressed or whole-byte bit-field DIBs with no section handle, a width
  // of 1 to 32768 and a height of 1 to 32768 either way up. bits is cleared first, so every
  // refusal leaves it null.
  if (!info || usage != DIB_RGB_COLORS || section || info->bmiHeader.biBitCount != 32 ||
      info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0 || info->bmiHeader.biWidth > 0x8000 ||
      info->bmiHeader.biHeight > 0x8000 || info->bmiHeader.biHeight < -0x8000)
    return nullptr;
  auto surface = std::make_unique<GdiSurface>();
  surface->width = info->bmiHeader.biWidth;
  surface->bottomUp = info->bmiHeader.biHeight > 0;
  surface->height = surface->bottomUp ? info->bmiHeader.biHeight : -info->bmiHeader.biHeight;
  // Without bit fields the defaults 2, 1, 0 keep blue in the lowest byte.
  if (info->bmiHeader.biCompression == BI_BITFIELDS) {
    surface->redByte = ov::MaskByte(ov::MaskAt(*info, 0));
    surface->greenByte = ov::MaskByte(ov::MaskAt(*info, 1));
    surface->blueByte = ov::MaskByte(ov::MaskAt(*info, 2));
    if (surface->redByte < 0 || surface->greenByte < 0 || surface->blueByte < 0) return nullptr;
  } else if (info->bmiHeader.biCompression != BI_RGB) {
    return nullptr;
  }
  surface->bits.assign(static_cast<std::size_t>(surface->width) * static_cast<std::size_t>(surface->height) * 4, 0);
  // The vector's buffer does not move when the surface is handed to the table, so its address can
  // be taken first.
  void* memory = surface->bits.data();
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  HBITMAP made = static_cast<HBITMAP>(ov::Keep(live, live.bitmaps, std::move(surface)));
  if (bits) *bits = memory;
  return made;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  ov::DeviceContext* context = ov::Find(live.contexts, hdc);
  // Only bitmaps are selected here; palettes go through SelectPalette.
  GdiSurface* bitmap = ov::Find(live.bitmaps, object);
  if (!context || !bitmap) return nullptr;
  // The first selection returns null, since a new context starts with no bitmap handle.
  const HGDIOBJ before = context->bitmapHandle;
  if (context->bitmap) --context->bitmap->selections;
  context->bitmap = bitmap;
  context->bitmapHandle = object;
  ++bitmap->selections;
  return before;
}

BOOL DeleteObject(HGDIOBJ object) {
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  if (GdiSurface* bitmap = ov::Find(live.bitmaps, object)) {
    // A selected object is refused until every context holding it is deleted or selects something
    // else.
    if (bitmap->selections > 0) return FALSE;
    live.bitmaps.erase(object);
    return TRUE;
  }
  if (ov::Palette* palette = ov::Find(live.palettes, object)) {
    if (palette->selections > 0) return FALSE;
    live.palettes.erase(object);
    return TRUE;
  }
  // Contexts are deleted with DeleteDC, not here.
  return FALSE;
}

BOOL GdiFlush() { return TRUE; }

HPALETTE CreatePalette(const PALETTEENTRY* entries, UINT count) {
  if (!entries || count == 0 || count > 256) return nullptr;
  auto palette = std::make_unique<ov::Palette>();
  palette->entries.assign(entries, entries + count);
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  return static_cast<HPALETTE>(ov::Keep(live, live.palettes, std::move(palette)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  ov::DeviceContext* context = ov::Find(live.contexts, hdc);
  ov::Palette* selected = ov::Find(live.palettes, palette);
  if (!context || !selected) return nullptr;
  const HPALETTE before = context->paletteHandle;
  if (context->palette) --context->palette->selections;
  context->palette = selected;
  context->paletteHandle = palette;
  ++selected->selections;
  return before;
}

UINT RealizePalette(HDC hdc) {
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  ov::DeviceContext* context = ov::Find(live.contexts, hdc);
  if (!context) return GDI_ERROR;
  // The selected palette's entry count, or 0 when none is selected.
  return context->palette ? static_cast<UINT>(context->palette->entries.size()) : 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  auto& live = ov::Live();
  std::lock_guard lock(live.mutex);
  ov::Palette* found = ov::Find(live.palettes, palette);
  if (!found) return 0;
  const UINT size = static_cast<UINT>(found->entries.size());
  // A null buffer asks for the total entry count.
  if (!entries) return size;
  UINT copied = 0;
  // Copies from start to the palette's end, at most count entries: 16 entries, start 10 and count
  // 8 copy 6.
  for (UINT i = start; i < size && copied < count; ++i, ++copied) entries[copied] = found->entries[i];
  return copied;
}
