#pragma once
// The inventory's module state, shared by its build, links and reports.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catia/inventory.h"
#include "catia/model_load.h"

namespace ov::catia::detail {

// Entity number -> its first item, in one table of (number, item) pairs
// found by open addressing, at most half full: 16 bytes an item or less,
// where a node-based hash map took some 40 and an allocation call an item.
// It lives as long as the inventory, through the model's conversion.
class FirstItems {
 public:
  // Room for this many numbers without growing.
  void Reserve(std::size_t numbers);
  // Notes item as number's first, unless number has one already.
  void Add(int number, int item);
  // number's first item, or -1.
  int Find(int number) const;

 private:
  struct Slot {
    std::int32_t number = 0;
    std::int32_t item = -1;  // -1: empty
  };
  std::size_t SlotOf(int number) const;
  void Rehash(std::size_t slots);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

struct InventoryState {
  inventory* inv = nullptr;
  FirstItems first_item;
};

InventoryState& inventory_state();
// Calls visit with each entity a stateless walk (next_entity and its kin)
// gives, from the first, until the walk ends, fails, or visit answers false;
// false in that last case. At most as many steps as the directory has entries.
template <typename Step, typename Visit>
bool walk_all(Step step, Visit visit) {
  int current = 0;
  for (int guard = 0; guard <= entry_count(); ++guard) {
    int next = 0, end = 0, error = 0;
    step(&current, &next, &end, &error);
    if (error || end || next == 0) return true;
    if (!visit(next)) return false;
    current = next;
  }
  return true;
}

// Room for at least this many items.
void reserve_items(int capacity);
// Appends item indices to the owner's child list.
void append_children(int owner, const std::vector<int>& children);
// The members of an owner (next_member), in order, up to the last or an error.
std::vector<int> members_of(int owner);

}  // namespace ov::catia::detail
