#pragma once
// The inventory of a loaded model: the entities the conversion goes through,
// in order, with the parent and child links between solids, volumes, skins,
// details and their faces or members.
//
// Build order: the detail ring (its first record as pseudo-type 1002, the
// others as 30), then every live surface, then every other live entity in
// ring order. Faces mark their support surface as used; solids, volumes and
// skins take their faces as children (volumes and skins unless CATIA_VOLUME
// or CATIA_SKIN is 1). link_ditto_details then hangs the detail records and
// their entities under the detail items.
//
// Entities whose layer the [FILTRAGE LAYER] list drops are not entered.
// Module-wide: one inventory at a time; items, child lists and counters live
// in the toolkit pool.
#include <string>

namespace ov::catia {

inline constexpr int kTypeCounters = 1004;
inline constexpr int kFirstDetailType = 1002;  // the first record of the detail ring
inline constexpr int kDetailType = 30;         // the other detail records

// The list pointer last: 40 bytes, not 48 with the padding about it (an
// item an entity, held through the whole conversion).
struct inventory_item {
  int type;
  int entity_number;
  int flags;
  int use_count;  // parents that list the item
  int child_count;
  int reserved;
  int detail_number;  // of 1002 and 30 items: the record's byte 7
  int blank_flag;     // 1 when the entity is not shown
  int* child_list;    // item indices
};

struct inventory {
  unsigned count;
  int capacity;
  double unit_scale;
  inventory_item* items;
  // [0]: entity count per CATIA type for the entity list; [1]: the walker's;
  // [2]: unused.
  int counters[3][kTypeCounters];
};

// Makes the module's inventory (replacing none: free the last one first).
inventory* new_inventory();
void free_inventory();
inventory* current_inventory();

// 1 when the user cancelled in the progress dialog, else 0.
int build_inventory();
// Live entities plus the records of the detail ring.
int count_model_entities();
void inventory_add(int type, int entity_number);
// The first item of the entity, or -1.
int inventory_find(int entity_number);
void link_ditto_details();

bool layer_filter_keeps(int layer);
// False only for a blank entity while VISIBILITY is -1.
bool visibility_keeps(int blank_flag);

// "dependance.rap" in the current directory (or the given path).
void write_dependency_report(const std::string& path = "dependance.rap");
// The entity counts into the reader report.
void write_entity_list();
// The name of a CATIA type index in the entity list ("" from 29 on).
const char* catia_type_name(int index);

}  // namespace ov::catia
