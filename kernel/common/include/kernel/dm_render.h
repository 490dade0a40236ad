#pragma once
// The OLE for Design and Modeling interfaces by which clients draw objects and
// ask for their boxes and monikers, and the render options a renderer may answer.
// The renderer itself (DMGLRenderer) is in kernel/gl_renderer.h.
#include "kernel/kernel_ids.h"
#include "platform/unknown.h"

struct IEnumMoniker;

// Flags of DMGLRenderOptions::GetRenderFlags; without the shaded flag objects
// draw their wire frame.
inline constexpr LONG DM_RENDER_SHADED = 4;
inline constexpr LONG DM_RENDER_TEXTURED = 8;

struct DMRenderable : IUnknown {
  // renderer: the caller's DMGLRenderer, passed as IUnknown and called directly.
  // flags is handed on to children; the drawing mode comes from the renderer's
  // DMGLRenderOptions.
  STDMETHOD(Render)(LONG flags, IUnknown* renderer) = 0;
};
OV_DECLARE_IID(DMRenderable, "0002D201-0000-0000-C000-000000000046");

struct DMBoundingBox : IUnknown {
  // box: minimum x, y, z, then maximum x, y, z.
  STDMETHOD(GetBox)(LONG flags, double* box) = 0;
};
OV_DECLARE_IID(DMBoundingBox, "0002D202-0000-0000-C000-000000000046");

struct DMMonikerSource : IUnknown {
  // No implementation of the kernel looks at the two LONG arguments.
  STDMETHOD(EnumMonikers)(LONG argument1, LONG argument2, IEnumMoniker** monikers) = 0;
  // Three arguments whose types no caller of the kernel relies on; every
  // implementation answers E_NOTIMPL.
  STDMETHOD(Reserved2)(void* argument1, void* argument2, void* argument3) = 0;
};
OV_DECLARE_IID(DMMonikerSource, "0002D203-0000-0000-C000-000000000046");

// Asked of a renderer by QueryInterface. Only GetRenderFlags (slot 10) is
// called; the methods before it hold their slots.
struct DMGLRenderOptions : IUnknown {
  STDMETHOD(Reserved1)() = 0;
  STDMETHOD(Reserved2)() = 0;
  STDMETHOD(Reserved3)() = 0;
  STDMETHOD(Reserved4)() = 0;
  STDMETHOD(Reserved5)() = 0;
  STDMETHOD(Reserved6)() = 0;
  STDMETHOD(Reserved7)() = 0;
  // DM_RENDER_SHADED, DM_RENDER_TEXTURED.
  STDMETHOD(GetRenderFlags)(LONG* flags) = 0;
};
OV_DECLARE_IID(DMGLRenderOptions, "0002D281-0000-0000-C000-000000000046");
