// The inventory: entering entities, the layer and visibility filters, and
// the build over the loaded model.
#include "catia/inventory.h"

#include <cstring>
#include <vector>

#include "catia/interrogation.h"
#include "catia/model_load.h"
#include "catia/progress.h"
#include "inventory_state.h"
#include "toolkit/conf_record.h"
#include "toolkit/pool.h"

namespace ov::catia {
namespace detail {

// Holds one inventory state for the whole module, made on first use; the pool-reset hook below
// puts it back to its defaults, dropping the inventory pointer and the first-item index together.
InventoryState& inventory_state() {
  static InventoryState state;
  return state;
}

namespace {

// The inventory lives in the pool; its index of first items goes with it.
const PoolResetRegistration forget_inventory{[] { inventory_state() = {}; }};

}  // namespace

// Reallocates the owner's child list to the old count plus the new children and copies them behind
// the old ones (3 held plus 2 given makes 5, the new ones at 3 and 4). If the reallocation fails,
// the list stays as it was and the children are dropped. Expects a current inventory and a valid
// owner index.
void append_children(int owner, const std::vector<int>& children) {
  if (children.empty()) return;
  inventory_item& item = current_inventory()->items[owner];
  const std::size_t total = static_cast<std::size_t>(item.child_count) + children.size();
  auto* list = static_cast<int*>(st_realloc(item.child_list, total * sizeof(int)));
  if (!list) return;
  std::memcpy(list + item.child_count, children.data(), children.size() * sizeof(int));
  item.child_list = list;
  item.child_count = static_cast<int>(total);
}

}  // namespace detail

namespace {

using detail::inventory_state;
bool grow_items(inventory& inv, int capacity);

constexpr int kEdge = 12, kCurve = 3;

// The counter an entity of `type` adds to in the entity list.
int counter_index(int type, int number) {
  // Edges count under 24 and other non-curve types under their own code. A curve asks curve_kind
  // for its holder: 247 counts as 3, 248 as 20, and any other holder as 0.
  if (type == kEdge) return 24;
  if (type != kCurve) return type;
  int entity = 0, holder = 0, error = 0;
  curve_kind(nullptr, &number, &entity, &holder, &error);
  if (holder == 247) return 3;
  if (holder == 248) return 20;
  return 0;
}

static_assert(sizeof(inventory_item) == 40);

// Grows the array to hold capacity items. On failure the old array and capacity are kept.
bool grow_items(inventory& inv, int capacity) {
  auto* items =
      static_cast<inventory_item*>(st_realloc(inv.items, static_cast<std::size_t>(capacity) * sizeof(inventory_item)));
  if (!items) return false;
  inv.items = items;
  inv.capacity = capacity;
  return true;
}

}  // namespace

// Only grows the item array, never shrinks it; the first-item index is reserved even when there is
// no inventory.
void detail::reserve_items(int capacity) {
  inventory* inv = current_inventory();
  if (inv && capacity > inv->capacity) grow_items(*inv, capacity);
  if (capacity > 0) inventory_state().first_item.Reserve(static_cast<std::size_t>(capacity));
}

// Follows next_member from 0 and stops at an error, a zero member or the last flag. The guard
// allows at most entry_count() + 1 steps, so a member chain that loops cannot run forever.
std::vector<int> detail::members_of(int owner) {
  std::vector<int> members;
  int current = 0;
  for (int guard = 0; guard <= entry_count(); ++guard) {
    int next = 0, last = 0, error = 0;
    next_member(nullptr, &owner, &current, &next, &last, &error);
    if (error || next == 0) break;
    members.push_back(next);
    if (last) break;
    current = next;
  }
  return members;
}

namespace {}  // namespace

// Frees any earlier inventory first. When the allocation fails, the state holds null and later
// adds do nothing.
inventory* new_inventory() {
  free_inventory();
  auto* inv = static_cast<inventory*>(st_alloc(sizeof(inventory)));
  if (inv) inv->unit_scale = 1.0;
  inventory_state().inv = inv;
  return inv;
}

// Frees each item's child list, then the items and the inventory, and finally clears the
// first-item index as well.
void free_inventory() {
  auto& state = inventory_state();
  if (state.inv) {
    for (unsigned i = 0; state.inv->items && i < state.inv->count; ++i) st_free(state.inv->items[i].child_list);
    st_free(state.inv->items);
    st_free(state.inv);
  }
  state = {};
}

inventory* current_inventory() { return inventory_state().inv; }

// The first matching entry in list order decides: the layer itself keeps it, its negation drops
// it. With no match, the entity is kept only when every entry is negative: {-5, -7} keeps layer 3
// but drops 5; {2, -5} drops layer 3.
bool layer_filter_keeps(int layer) {
  const conf_record* c = current_conf();
  if (!c || c->layer_filter.count <= 0 || !c->layer_filter.entries) return true;
  bool all_negative = true;
  for (int i = 0; i < c->layer_filter.count; ++i) {
    const int entry = c->layer_filter.entries[i];
    if (entry == layer) return true;
    if (entry == -layer) return false;
    if (entry >= 0) all_negative = false;
  }
  return all_negative;
}

// A blanked entity is dropped only when the configuration's visibility is -1.
bool visibility_keeps(int blank_flag) {
  const conf_record* c = current_conf();
  return !(blank_flag && c && c->visibility == -1);
}

void inventory_add(int type, int number) {
  inventory* inv = current_inventory();
  if (!inv) return;
  int layer = 0, error = 0;
  entity_layer(nullptr, &number, &layer, &error);
  const conf_record* c = current_conf();
  if (c && c->layer_filter.count > 0 && !layer_filter_keeps(layer)) return;
  // Capacity doubles from 16; if growing fails, the entity is silently left out.
  if (static_cast<int>(inv->count) >= inv->capacity && !grow_items(*inv, inv->capacity < 16 ? 16 : inv->capacity * 2))
    return;
  int show = 0, second = 0, colour = 0, zero = 0, thickness = 0, line_type = 0;
  graphic_attributes(nullptr, &number, &show, &second, &colour, &zero, &thickness, &line_type, &error);
  const int index = static_cast<int>(inv->count);
  // The item is marked hidden unless graphic_attributes reports show 1.
  inv->items[index] = inventory_item{type, number, 0, 0, 0, 0, 0, show == 1 ? 0 : 1, nullptr};
  inventory_state().first_item.Emplace(number, index);
  if (type >= 0 && type < 1003) ++inv->counters[0][counter_index(type, number)];
  ++inv->count;
}

int inventory_find(int number) {
  return inventory_state().first_item.Find(number);
}

// The same counter runs over the entity ring and then the detail records; it answers true so each
// walk goes on.
int count_model_entities() {
  int count = 0;
  auto counting = [&count](int) {
    ++count;
    return true;
  };
  detail::walk_all(
      [](int* current, int* next, int* end, int* error) { next_entity(nullptr, nullptr, current, next, end, error); },
      counting);
  detail::walk_all(
      [](int* current, int* next, int* end, int* error) { next_detail_record(nullptr, current, next, end, error); },
      counting);
  return count;
}

}  // namespace ov::catia
