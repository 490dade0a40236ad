// OVMaterialAspectDefinition around drawing: the lighting material of a shaded
// renderer, the current colour of a wire-frame one.
#include <array>

#include "kernel/dm_render.h"
#include "kernel/gl_constants.h"
#include "material_aspect.h"
#include "renderer_access.h"

namespace ov::appearance {

namespace {

using Rgba = std::array<GLfloat, 4>;

Rgba WithAlpha(const Color& color, double alpha, double scale = 1.0) {
  return {static_cast<GLfloat>(color[0] * scale), static_cast<GLfloat>(color[1] * scale),
          static_cast<GLfloat>(color[2] * scale), static_cast<GLfloat>(alpha)};
}

bool DrawsShaded(IUnknown& renderer) {
  const ComPtr<DMGLRenderOptions> options = Optional<DMGLRenderOptions>(renderer);
  LONG flags = 0;
  return options && SUCCEEDED(options->GetRenderFlags(&flags)) && (flags & DM_RENDER_SHADED) != 0;
}

void ApplyLit(DMGLRenderer& gl, const MaterialFields& m, bool save) {
  if (save) gl.PushAttrib(gl::kLightingBit);
  const double alpha = m.transparency;
  const Rgba diffuse = WithAlpha(m.diffuseColor, alpha);
  const Rgba ambient = WithAlpha(m.diffuseColor, alpha, m.ambientIntensity);
  const Rgba specular = WithAlpha(m.specularColor, alpha);
  const Rgba emission = WithAlpha(m.emissiveColor, alpha);
  const GLfloat shininess = static_cast<GLfloat>(m.shininess);
  gl.Materialfv(gl::kFrontAndBack, gl::kDiffuse, diffuse.data());
  gl.Materialfv(gl::kFrontAndBack, gl::kAmbient, ambient.data());
  gl.Materialfv(gl::kFrontAndBack, gl::kSpecular, specular.data());
  gl.Materialfv(gl::kFrontAndBack, gl::kEmission, emission.data());
  gl.Materialfv(gl::kFrontAndBack, gl::kShininess, &shininess);
}

// A pure red of about 100 (red - 100 truncates to 0) marks a highlighted
// entity, drawn with wider lines. Compared as a range, so that no red, however
// large or not a number, is converted to an integer it does not fit.
bool IsHighlightRed(const Rgba& color) {
  const GLfloat offset = color[0] - 100.0f;
  return offset > -1.0f && offset < 1.0f && color[1] == 0.0f && color[2] == 0.0f;
}

void ApplyUnlit(DMGLRenderer& gl, const MaterialFields& m, bool save) {
  if (save) gl.PushAttrib(gl::kCurrentBit | gl::kLineBit);
  const Rgba color = WithAlpha(m.emissiveColor, m.transparency);
  if (IsHighlightRed(color)) gl.LineWidth(2.0f);
  gl.Color4fv(color.data());
}

}  // namespace

HRESULT MaterialAspect::ApplyAspect(IUnknown* renderer, VARIANT_BOOL saveState) {
  return ComBoundary([&] {
    const ComPtr<DMGLRenderer> gl = GlRendererOf(renderer);
    if (DrawsShaded(*gl.get()))
      ApplyLit(*gl.get(), fields_, saveState != 0);
    else
      ApplyUnlit(*gl.get(), fields_, saveState != 0);
  });
}

HRESULT MaterialAspect::RestoreAspect(IUnknown* renderer, VARIANT_BOOL restoreState) {
  return ComBoundary([&] {
    const ComPtr<DMGLRenderer> gl = GlRendererOf(renderer);
    if (restoreState) gl->PopAttrib();
  });
}

}  // namespace ov::appearance
