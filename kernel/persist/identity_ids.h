#pragma once
// The ids a save has handed out, by object identity: an open-addressed table
// of ids hashed by address, over a list of the objects in the order entered.
// A graph of a million objects asks it three million times; a node-based map
// spent that on allocating nodes, rehashing and two cache misses per look-up,
// and a table of (address, id) pairs on three times the memory, which a
// process pays for in page faults.
//
// Each slot keeps the address's 32-bit hash beside the id: a probe passes over
// other objects' slots without reading their addresses (a cache miss each in a
// large graph), and growing the table places ids without reading the objects.
//
// The hash keeps the objects of one memory page together, in address order,
// in one stretch of the table (SpreadOf says how). A graph refers to its
// objects mostly in about the order they were made, and objects made one after
// another mostly lie in the same pages: at a million objects a random slot of
// a 16 MB table was a miss to memory per reference (with small pages, a page
// walk besides), where slots met in order are fetched ahead by the caches.
//
// In front of the table, a few recently found objects by hash: graphs refer
// again and again to the objects they referred to last (a shared parent, the
// neighbour just written), which are then answered from a few kilobytes that
// stay in the first-level cache.
//
// A save holds the table beside the whole model, so it is kept between 60 %
// and 75 % full (10.7 to 13.3 bytes an object) rather than between a quarter
// and a half in steps of a power of two (16 to 32): a page's stretch begins
// at a slot scaled from its hash to the table's size (a multiply, not a
// mask), so any size serves. Growing by a quarter places the ids again more
// often (about five times each in all, against twice), which reads the list
// alone, in order; a table of under 512 kB, whose memory does not count,
// doubles instead. A growth holds the old table and the new one for as long
// as it places the ids again: a growth that fails keeps the old table whole.
// No memory is kept beside the table.
//
// The table's memory outlives a save (Clear keeps it): a service that saves a
// large model again does not fault it in anew, nor grow the table step by step
// when the graph announces its size (Reserve).
#include <array>
#include <cstdint>

#include "object_list.h"
#include "platform/large_block.h"
#include "platform/unknown.h"

namespace ov::persist {

class IdentityIds {
 public:
  // objects: the save's objects by id, which the table refers to; it must
  // outlive the table and only ever grow at its end (or be emptied, followed
  // by Clear).
  explicit IdentityIds(const ObjectList& objects) : objects_(objects) {
    recent_.fill({nullptr, -1});
  }

  // The id of object, or -1 when it has none yet.
  LONG Find(const void* object);
  // Enters the object last appended to the list (whose id is its position).
  void AddLast();

  // Forgets every id (the list has been emptied); the memory stays.
  void Clear();
  // Makes room for objects.size() + more ids without growing again. Throws
  // std::bad_alloc when that memory cannot be had, the table unchanged.
  void Reserve(std::size_t more);

  // The bytes the table holds, kept or in use.
  std::size_t MemoryBytes() const { return slots_.size(); }
  // Asks the processor to fetch what a Find of object will read: a hint given
  // a few look-ups ahead, for objects whose turn is known to come.
  void Prefetch(const void* object) const;

 private:
  // All zero bytes are a free slot, as fresh memory comes.
  struct Slot {
    std::uint32_t entry;  // the id + 1; 0 for a free slot
    std::uint32_t hash;   // of the object's address (Hash)
  };
  static constexpr Slot kFree{0, 0};

  struct Recent {
    const void* object;
    LONG id;
  };

  // Where an object's address sends it: its page's mixed number and its
  // place in the page's stretch.
  struct Spread {
    std::uint32_t page;
    std::uint32_t offset;
  };
  static Spread SpreadOf(const void* object);
  static std::uint32_t Hash(Spread spread) { return spread.page + spread.offset; }
  static std::size_t RecentIndex(std::uint32_t hash);
  // The table that holds count ids three fifths full.
  static std::size_t SizeFor(std::size_t count);
  // The size to grow to for count ids, one at a time.
  std::size_t GrownSize(std::size_t count) const;
  std::size_t Home(Spread spread) const;
  void Place(std::uint32_t entry, Spread spread);
  void GrowTo(std::size_t size);
  static Slot* SlotsOf(const LargeBlock& block) { return static_cast<Slot*>(block.data()); }
  static std::size_t CapacityOf(const LargeBlock& block) { return block.size() / sizeof(Slot); }

  const ObjectList& objects_;  // by id
  // The table is the first size_ slots of slots_ (at most three quarters
  // full), which may be larger when kept from an earlier save.
  // Every slot outside the table is free. A graph that refers to its objects
  // out of the order they were made reads a large table at random places: it
  // lies in large pages where the system has them.
  LargeBlock slots_;
  std::size_t size_ = 0;
  std::size_t placed_ = 0;  // ids in the table: the first placed_ of the list
  std::array<Recent, 256> recent_;  // by RecentIndex; a null object for none
};

}  // namespace ov::persist
