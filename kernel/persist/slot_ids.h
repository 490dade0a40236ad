#pragma once
// The ids a save has handed out to objects that live in the shared pool's
// slots, kept in an array by slot for each block of the pool that holds one:
// 4 bytes a slot of such a block, where a table by address took 11 to 13
// bytes an object (and a page fault for every 4 kB of it). A model's objects
// nearly all live in the pool, and its blocks are nearly all full of them.
//
// An entry keeps where in its slot the object's identity lies: only that
// address finds the id, as in a table by address. An object whose identity
// the entry cannot place (or a slot's second identity) is the caller's to
// keep elsewhere. Every
// block that holds an object entered here, or an object the caller keeps
// elsewhere, is known by its number: a block not known holds no object with an
// id, and a block known stays the same block for as long as the save holds
// the object that made it known.
//
// An entry holds a reference to its object until Clear: the save keeps every
// object it has given an id alive to its end (a freed object's address, taken
// by a new object, would find the old id), and the entries are where it does,
// so that no list of every object is needed besides.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/unknown.h"

namespace ov::persist {

class SlotIds {
 public:
  // What Find answers when at may be an object kept elsewhere: at lies in no
  // block of the pool but in memory the save knows, or in a block that holds
  // such an object. Any other answer below 0 means at has no id at all.
  static constexpr LONG kAskElsewhere = -2;
  // The id of the object whose identity is at, -1, or kAskElsewhere.
  LONG Find(const void* at) const;
  // What Add answers for an object kept elsewhere; any other answer is
  // below it.
  static constexpr std::uint32_t kElsewhere = 0x8000'0000u;
  // Enters id for object, taking over one reference to it, and answers where
  // it is entered (for ObjectAt). kElsewhere when the object is kept
  // elsewhere: the reference stays with the caller, the block is then marked
  // as holding such an object, and nothing else changes. Throws
  // std::bad_alloc when memory cannot be had, the reference the caller's.
  std::uint32_t Add(IUnknown* object, LONG id);
  // The object Add entered at place.
  IUnknown* ObjectAt(std::uint32_t place) const {
    const Shape& shape = shapes_[place >> kSlotBits];
    const std::size_t slot = place & ((1u << kSlotBits) - 1);
    const std::uint32_t entry = shape.ids[slot];
    return reinterpret_cast<IUnknown*>(shape.first + slot * shape.slotBytes + (entry & kOffsetMask) * kOffsetGrain);
  }
  // Asks the processor to fetch what a Find of at will read first.
  void Prefetch(const void* at) const;
  // Asks the processor to fetch what ObjectAt(place) will read last.
  void PrefetchPlace(std::uint32_t place) const {
    __builtin_prefetch(shapes_[place >> kSlotBits].ids + (place & ((1u << kSlotBits) - 1)));
  }

  // Forgets every id and releases the objects entered, block by block; the
  // arrays' memory is kept, up to a limit. The table is empty before the
  // first release: a release may run code that saves again with it.
  void Clear();
  // The bytes held, kept or in use.
  std::size_t MemoryBytes() const;

 private:
  // An entry: the id + 1 above where the identity lies in its slot, in steps
  // of 8 bytes (an object's identity is a table pointer, aligned to 8).
  static constexpr unsigned kOffsetBits = 6;
  static constexpr std::uint32_t kOffsetMask = (1u << kOffsetBits) - 1;
  static constexpr std::size_t kOffsetGrain = 8;
  static constexpr std::uint32_t kMostIds = (1u << (32 - kOffsetBits)) - 1;

  // A block as the save knows it; ids is null for a block of no pool.
  struct Known {
    std::uintptr_t number = 0;  // the block's address / kBlockBytes; 0 for a free place
    std::uint32_t* ids = nullptr;  // by slot: the entry, 0 for none
    std::uint16_t slotBytes = 0;
    std::uint16_t firstOffset = 0;  // of the first slot from the block's start
    std::uint16_t slots = 0;
    bool elsewhere = false;  // holds an object kept elsewhere
    std::uint32_t order = 0;  // among the blocks with ids, as entered (shapes_)
  };
  // A block with ids, by its order: where an entry's object lies.
  struct Shape {
    std::uintptr_t first = 0;  // the first slot's address
    std::uint32_t* ids = nullptr;
    std::size_t slotBytes = 0;
  };
  // A place: the block's order above the slot.
  static constexpr unsigned kSlotBits = 11;
  static constexpr std::size_t kMostOrders = std::size_t{1} << (31 - kSlotBits);
  // Room for the arrays, carved from chunks that are never moved.
  static constexpr std::size_t kChunkIds = std::size_t{1} << 16;

  using Chunks = std::vector<std::unique_ptr<std::uint32_t[]>>;

  static void ReleaseObjectsOf(const Known& known);
  const Known* Lookup(std::uintptr_t number) const;
  Known& Enter(const void* at);
  std::uint32_t* Carve(std::size_t count);
  void Grow();

  std::vector<Known> known_;  // open addressing, a power of two, at most half full
  std::size_t count_ = 0;
  std::vector<Shape> shapes_;  // by order
  Chunks chunks_;
  std::size_t chunksUsed_ = 0;  // the last of them being carved
  std::size_t carved_ = kChunkIds;  // in the last chunk used
};

}  // namespace ov::persist
