#pragma once
// The inventory's module state, shared by its build, links and reports.
#include <vector>

#include "catia/inventory.h"
#include "catia/model_load.h"
#include "first_items.h"

namespace ov::catia::detail {

struct InventoryState {
  inventory* inv = nullptr;
  FirstItems first_item;  // entity number -> its first item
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
