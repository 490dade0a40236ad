#pragma once
// DMRenderable and DMBoundingBox of the entities a model has most of
// (half-edges, edges, vertices), made on request: a half-edge, an edge or a
// vertex draws nothing of its own and its box is asked hardly ever (its
// parents work theirs out from its geometry directly), so none carries the
// two interface pointers. Each tear-off answers QueryInterface as its entity,
// holds it and the module while it lives, and calls the entity's own Render
// or GetBox.
#include "entity.h"
#include "entity_tear_off.h"
#include "kernel/dm_render.h"

namespace ov::topology {

namespace drawing_detail {

template <class T>
class Renderable final : public EntityTearOff<Renderable<T>, T, DMRenderable> {
 public:
  using EntityTearOff<Renderable<T>, T, DMRenderable>::EntityTearOff;
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override {
    return this->Entity().Render(flags, renderer);
  }
};

template <class T>
class Boxed final : public EntityTearOff<Boxed<T>, T, DMBoundingBox> {
 public:
  using EntityTearOff<Boxed<T>, T, DMBoundingBox>::EntityTearOff;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override { return this->Entity().GetBox(flags, box); }
};

}  // namespace drawing_detail

// Answers DMRenderable or DMBoundingBox of entity with a new tear-off (one
// reference); anything else, and the moniker source, as Entity does.
template <class T>
HRESULT QueryDrawingTearOff(T& entity, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_DMRenderable)
    return ComBoundary([&] { *ppv = static_cast<DMRenderable*>(new drawing_detail::Renderable<T>(entity)); });
  if (riid == IID_DMBoundingBox)
    return ComBoundary([&] { *ppv = static_cast<DMBoundingBox*>(new drawing_detail::Boxed<T>(entity)); });
  return entity.Entity::QueryInterfaceBeyondTable(riid, ppv);
}

}  // namespace ov::topology
