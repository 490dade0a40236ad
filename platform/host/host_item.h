#pragma once
// What every object of the host is besides its interfaces: something that can
// say what it is in the journal, and be recognised when the add-in hands it
// back (a definition to FindAttribute, a body to CreateFeatureFromBody ...).
#include <string>

#include "platform/unknown.h"

namespace ov::host {

class HostItem {
 public:
  virtual ~HostItem() = default;
  // A short text for the journal: "face 3 of body 1", "plane 2" ...
  virtual std::string Describe() const = 0;
};

// The host object behind an interface pointer, or null for one the host did
// not make (the add-in's own objects and test fakes).
template <class T>
T* HostObjectOf(IUnknown* object) {
  return object ? dynamic_cast<T*>(object) : nullptr;
}

}  // namespace ov::host
