#pragma once
// A tear-off of an entity: an interface the entity answers through a small
// object made on request, holding the entity and the module while it lives
// and answering QueryInterface as the entity (one object to a client, the
// same IUnknown). Its room comes from the shared slab pool: a tear-off asked
// of every entity of a large model, as a save asks, costs no heap call.
#include "entity.h"
#include "platform/com_tear_off.h"
#include "platform/slab_pool.h"

namespace ov::topology {

template <class Derived, class T, class I>
class EntityTearOff : public ComTearOff<Derived, I>, public PooledStorage {
 public:
  explicit EntityTearOff(T& entity) : entity_(&entity) {}
  IUnknown& Owner() const { return *entity_->Self(); }

 protected:
  T& Entity() const { return *entity_.get(); }

 private:
  Ref<T> entity_;
};

}  // namespace ov::topology
