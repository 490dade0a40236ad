#pragma once
// The inventory's module state, shared by its build, links and reports.
#include <unordered_map>
#include <vector>

#include "catia/inventory.h"

namespace ov::catia::detail {

struct InventoryState {
  inventory* inv = nullptr;
  std::unordered_map<int, int> first_item;  // entity number -> its first item
};

InventoryState& inventory_state();
// Room for at least this many items.
void reserve_items(int capacity);
// Appends item indices to the owner's child list.
void append_children(int owner, const std::vector<int>& children);
// The members of an owner (next_member), in order, up to the last or an error.
std::vector<int> members_of(int owner);

}  // namespace ov::catia::detail
