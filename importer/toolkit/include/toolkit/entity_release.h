#pragma once
// Releasing neutral records.
//
// Every release takes a record (or a select) and answers null when it freed
// the block, or the same pointer when other owners still hold it: a nonzero
// use_count is decremented and nothing else changes. Callers store the
// answer back into the field they released. A record's release releases what
// its pointer fields own, through the release of their family or record, and
// returns arrays and grids (each row before the grid) to the pool.
//
// The dispatchers take a select_ref and switch on its code: code 0 frees the
// select alone; an accepted code releases the target and then frees the
// select; any other code writes the family's message to the toolkit's message
// stream and frees the select without touching the target.
#include "toolkit/draughting_records.h"

namespace ov {

// --- dispatchers ------------------------------------------------------------

select_ref* libere_vector_or_direction(select_ref* select);
select_ref* libere_point(select_ref* select);
select_ref* libere_axis2_placement(select_ref* select);
select_ref* libere_pcurve_or_surface(select_ref* select);
select_ref* libere_curve_on_surface(select_ref* select);
select_ref* libere_curve_entity(select_ref* select);
// Frees the target's block and the select's without looking at the target's
// use_count or contents (the select's own use_count is honoured).
select_ref* libere_curve_entity_shallow(select_ref* select);
select_ref* libere_surface_entity(select_ref* select);
select_ref* libere_bounded_surface_entity(select_ref* select);
select_ref* libere_geometric_set_select(select_ref* select);
// Alone in treating a negative use_count like 0.
select_ref* libere_representation_item(select_ref* select);

// Releases the target of a select of the given code (or a select record's
// kind), whatever the family: the typed release of that code's record (120
// and 237: the nested select). A code without a record leaves the target
// alone and answers it.
void* release_entity(entity_code code, void* target);
// Whether release_entity knows the code.
bool is_releasable_code(entity_code code);

// --- records ----------------------------------------------------------------

// Any record that owns nothing.
void* libere_simple(void* record);

#define OV_DECLARE_RELEASE(name) name* libere_##name(name* record);
OV_CURVE_RECORDS(OV_DECLARE_RELEASE)
OV_SURFACE_RECORDS(OV_DECLARE_RELEASE)
OV_DRAUGHTING_RECORDS(OV_DECLARE_RELEASE)
OV_TOPOLOGY_RECORDS(OV_DECLARE_RELEASE)

// The kind-carrying records under their release names.
placement_select* libere_placement(placement_select* record);
swept_surface* libere_sweep_surface(swept_surface* record);

}  // namespace ov
