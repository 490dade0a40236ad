// Constructors of the presentation, draughting and topology records: each is
// the value-initialised record; the carriers come with their callout.
#include <type_traits>

#include "toolkit/draughting_records.h"

namespace ov {

#define OV_DEFINE_NEW_RECORD(name) \
  name* new_##name() { return make_record<name>(); }
OV_DRAUGHTING_RECORDS(OV_DEFINE_NEW_RECORD)
OV_TOPOLOGY_RECORDS(OV_DEFINE_NEW_RECORD)
#undef OV_DEFINE_NEW_RECORD

draughting_callout_element* new_callout_element_select() { return make_record<draughting_callout_element>(); }

namespace {

template <class Carrier>
Carrier* carrier_with_callout() {
  Carrier* carrier = make_record<Carrier>();
  try {
    carrier->callout = make_record<std::remove_pointer_t<decltype(carrier->callout)>>();
  } catch (const toolkit_memory_error&) {
    free_entity_block(carrier, Carrier::kCode);  // no half-built carrier survives
    throw;
  }
  return carrier;
}

}  // namespace

draughting_callout_carrier* new_draughting_callout_with_carrier() {
  return carrier_with_callout<draughting_callout_carrier>();
}
leader_callout_carrier* new_leader_callout_with_carrier() { return carrier_with_callout<leader_callout_carrier>(); }
radius_callout_carrier* new_radius_callout_with_carrier() { return carrier_with_callout<radius_callout_carrier>(); }
dimension_curve_callout_carrier* new_dimension_curve_callout_with_carrier() {
  return carrier_with_callout<dimension_curve_callout_carrier>();
}

}  // namespace ov
