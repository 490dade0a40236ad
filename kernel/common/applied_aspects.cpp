#include "kernel/applied_aspects.h"

#include <utility>

namespace ov {

namespace {

// Aspects push the attribute groups they change, so restoring can pop them.
constexpr VARIANT_BOOL kSaveState = 1;
constexpr VARIANT_BOOL kRestoreState = 1;

}  // namespace

AppliedAspects::AppliedAspects(const ComList<IUnknown>& attributes, IUnknown* renderer) : renderer_(renderer) {
  // Gathered before any is applied: nothing can fail once the first one has
  // changed the renderer, and the destructor restores exactly these.
  for (IUnknown* attribute : attributes) {
    ComPtr<IOVRenderAspect> aspect;
    if (attribute && SUCCEEDED(attribute->QueryInterface(IidOf<IOVRenderAspect>(), aspect.PutVoid())) && aspect)
      aspects_.push_back(std::move(aspect));
  }
  for (const auto& aspect : aspects_) aspect->ApplyAspect(renderer_, kSaveState);
}

AppliedAspects::~AppliedAspects() {
  for (const auto& aspect : aspects_) aspect->RestoreAspect(renderer_, kRestoreState);
}

}  // namespace ov
