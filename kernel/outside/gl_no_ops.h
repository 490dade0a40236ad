#pragma once
// A DMGLRenderer whose every method does nothing: functions that return a
// value answer 0 (GL_NO_ERROR, GL_FALSE, no list), GetString an empty string.
// Renderers derive from it and override what they look at.
#include <type_traits>

#include "kernel/gl_renderer.h"

namespace ov::outside {

template <class R>
R NoAnswer() {
  static constexpr GLubyte kEmpty[1] = {0};
  if constexpr (std::is_void_v<R>)
    return;
  else if constexpr (std::is_pointer_v<R>)
    return kEmpty;
  else
    return R{};
}

class GlRendererNoOps : public DMGLRenderer {
 public:
#define OV_GL_ENTRY(ret, name, params, args) \
  ret STDMETHODCALLTYPE name params override { return NoAnswer<ret>(); }
#include "kernel/gl_entry_points.inc"
};

}  // namespace ov::outside
