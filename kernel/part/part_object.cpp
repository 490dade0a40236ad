/*
 * Returns an object's IUnknown identity; a null object gives null, a failed query raises.
 */
#include "part_object.h"

#include "platform/guid.h"

namespace ov::part {

ComPtr<IUnknown> IdentityOf(IUnknown* object) {
  ComPtr<IUnknown> identity;
  if (object) RaiseIfFailed(object->QueryInterface(IID_IUnknown, identity.PutVoid()));
  return identity;
}

}  // namespace ov::part
