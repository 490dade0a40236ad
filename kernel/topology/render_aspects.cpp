#include "render_aspects.h"

#include <utility>

#include "platform/com_error.h"

namespace ov::topology {

namespace {

// Aspects push the attribute groups they change, so restoring can pop them.
constexpr VARIANT_BOOL kSaveState = 1;
constexpr VARIANT_BOOL kRestoreState = 1;

}  // namespace

DMGLRenderer& RendererOf(IUnknown* renderer) { return static_cast<DMGLRenderer&>(Deref(renderer)); }

void DrawVertex(DMGLRenderer& renderer, const GeoVector3& p) {
  const GLdouble xyz[3] = {p.x, p.y, p.z};
  renderer.Vertex3dv(xyz);
}

void DrawNormal(DMGLRenderer& renderer, const GeoVector3& n) {
  const GLdouble xyz[3] = {n.x, n.y, n.z};
  renderer.Normal3dv(xyz);
}

AppliedAspects::AppliedAspects(const AttributeHolder& entity, IUnknown* renderer) : renderer_(renderer) {
  // Gathered before any is applied: nothing can fail once the first one has
  // changed the renderer, and the destructor restores exactly these.
  for (IUnknown* attribute : entity.Attributes()) {
    ComPtr<IOVRenderAspect> aspect;
    if (attribute && SUCCEEDED(attribute->QueryInterface(IidOf<IOVRenderAspect>(), aspect.PutVoid())) && aspect)
      aspects_.push_back(std::move(aspect));
  }
  for (const auto& aspect : aspects_) aspect->ApplyAspect(renderer_, kSaveState);
}

AppliedAspects::~AppliedAspects() {
  for (const auto& aspect : aspects_) aspect->RestoreAspect(renderer_, kRestoreState);
}

}  // namespace ov::topology
