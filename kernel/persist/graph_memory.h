#pragma once
// How saves and loads treat memory over a large graph. Walking its objects in
// order, a cache miss per object is most of the cost once the graph outgrows
// the caches: asking for an object's memory a few objects ahead of its turn
// overlaps those misses. The service keeps its lists' memory from one save or
// load to the next, so a large model saved again does not fault it in anew,
// but not memory far larger than the last one used.
#include <cstddef>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace ov::persist {

// How many objects ahead of the one being handled the next are fetched.
inline constexpr std::size_t kObjectsAhead = 4;

// Memory kept for the next save or load: at most this many times what the
// last one used.
inline constexpr std::size_t kKeptMemoryFactor = 8;

// The first two cache lines of an object, for writing: where an object keeps
// its table pointers, its reference count (which every query and release
// changes) and, mostly, the members it reads first. Only a hint: nothing is
// read, and an address that is no object is harmless.
inline void PrefetchObject(const void* object) {
  __builtin_prefetch(object, 1);
  __builtin_prefetch(static_cast<const char*>(object) + 64, 1);
}

// Releases the objects of list in list order and empties it, keeping its
// memory within kKeptMemoryFactor of what was used. The list is empty before
// the first release: a release may run code that saves or loads again through
// the same service, with the same list.
inline void ReleaseInOrder(std::vector<ComPtr<IUnknown>>& list) {
  std::vector<ComPtr<IUnknown>> objects;
  objects.swap(list);
  const std::size_t used = objects.size();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i + kObjectsAhead < objects.size()) PrefetchObject(objects[i + kObjectsAhead].get());
    objects[i].Reset();
  }
  objects.clear();
  if (objects.capacity() > list.capacity() && used * kKeptMemoryFactor >= objects.capacity()) objects.swap(list);
}

}  // namespace ov::persist
