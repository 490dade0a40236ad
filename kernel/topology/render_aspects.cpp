/*
 * Hands IUnknown renderers to drawing code as DMGLRenderer, and passes points and normals to it as
 * three-GLdouble arrays.
 */
#include "render_aspects.h"

#include "platform/com_error.h"

namespace ov::topology {

// Cast, not queried: the object passed must already be a DMGLRenderer.
DMGLRenderer& RendererOf(IUnknown* renderer) { return static_cast<DMGLRenderer&>(Deref(renderer)); }

void DrawVertex(DMGLRenderer& renderer, const GeoVector3& p) {
  const GLdouble xyz[3] = {p.x, p.y, p.z};
  renderer.Vertex3dv(xyz);
}

void DrawNormal(DMGLRenderer& renderer, const GeoVector3& n) {
  const GLdouble xyz[3] = {n.x, n.y, n.z};
  renderer.Normal3dv(xyz);
}

}  // namespace ov::topology
