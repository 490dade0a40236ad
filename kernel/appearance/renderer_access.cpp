/*
 * Resolves the renderer handed to an appearance aspect into its DMGLRenderer, or throws
 * E_INVALIDARG.
 */
#include "renderer_access.h"

#include "platform/com_error.h"

namespace ov::appearance {

ComPtr<DMGLRenderer> GlRendererOf(IUnknown* renderer) {
  ComPtr<DMGLRenderer> gl;
  if (FAILED(Deref(renderer).QueryInterface(IID_DMGLRenderer, gl.PutVoid())) || !gl) throw ComError(E_INVALIDARG);
  return gl;
}

}  // namespace ov::appearance
