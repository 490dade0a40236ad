#pragma once
// The ids a save has handed out, by object identity: an open-addressed table
// of ids hashed by address, over the save's own list of objects in id order.
// A graph of a million objects asks it three million times; a node-based map
// spent that on allocating nodes, rehashing and two cache misses per look-up,
// and a table of (address, id) pairs on three times the memory, which a
// process pays for in page faults.
#include <cstdint>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace ov::persist {

class IdentityIds {
 public:
  // objects: the save's objects by id, which the table refers to; it must
  // outlive the table and only ever grow at its end.
  explicit IdentityIds(const std::vector<ComPtr<IUnknown>>& objects) : objects_(objects) {}

  // The id of object, or -1 when it has none yet.
  LONG Find(const void* object) const;
  // Enters the object last appended to the list (whose id is its position).
  void AddLast();

 private:
  std::size_t Home(const void* object) const;
  void Place(LONG id);
  void Grow();

  const std::vector<ComPtr<IUnknown>>& objects_;  // by id
  std::vector<LONG> slots_;  // ids, -1 for free; a power of two in size, at most half full
};

}  // namespace ov::persist
