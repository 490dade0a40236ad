#pragma once
// Creating the objects of a graph being loaded. A class that cannot be created
// may be replaced: HKEY_CLASSES_ROOT\Replacement\{CLSID} names, in its default
// value, the class to create instead, and that class may be replaced in turn.
#include <optional>
#include <unordered_map>

#include "platform/com_ptr.h"
#include "platform/guid.h"

namespace ov::persist {

// The class the registry names to replace clsid, if any. A missing key, an
// empty value, a value longer than 2000 bytes or text that names no class all
// mean "no replacement".
std::optional<CLSID> ReplacementOf(const CLSID& clsid);

// Creates objects by class identifier for one load. The class object that
// served a class identifier (its own, or its replacement's) is kept for the
// length of the load, so a graph of many objects of few classes asks the
// registry once per class, not once per object.
class GraphObjectFactory {
 public:
  // A new object of clsid, or of its replacement chain. The chain stops at a
  // class that can be created, at one without replacement, or at one already
  // tried (the registry may name a cycle). When nothing can be created, raises
  // the last creation's HRESULT with the description "Cannot Create " and the
  // ProgID of the last class tried.
  ComPtr<IUnknown> Create(const CLSID& clsid);

 private:
  // CoCreateInstance in its two steps; factory receives the class object.
  static HRESULT TryCreate(const CLSID& clsid, ComPtr<IClassFactory>& factory, ComPtr<IUnknown>& object);

  std::unordered_map<CLSID, ComPtr<IClassFactory>, GuidHash> served_;  // asked-for class -> class object
};

}  // namespace ov::persist
