#pragma once
// The renderer an appearance aspect is handed: a DMGLRenderer passed as IUnknown.
#include "kernel/gl_renderer.h"
#include "platform/com_ptr.h"

namespace ov::appearance {

// E_POINTER for a null renderer, E_INVALIDARG when it answers no DMGLRenderer.
ComPtr<DMGLRenderer> GlRendererOf(IUnknown* renderer);

// The same interface, typed; null when the renderer does not answer it.
template <class I>
ComPtr<I> Optional(IUnknown& object) {
  ComPtr<I> found;
  if (FAILED(object.QueryInterface(IidOf<I>(), found.PutVoid()))) found.Reset();
  return found;
}

}  // namespace ov::appearance
