/*
 * Keeps the walker's single shared state in a function-local static, counts DITTO detail nesting
 * through DetailLevel objects that raise and lower its depth, and supplies the configuration,
 * output names and record-header lookup the walker's files share.
 */
#include "walker_state.h"

#include "catia/output_names.h"
#include "toolkit/vx_format.h"

namespace ov::catia::detail {

WalkerState& walker_state() {
  static WalkerState state;
  return state;
}

// Only the level that raises depth from 0 to 1 is outermost and clears part_name; nested levels
// leave it as it is.
DetailLevel::DetailLevel() : outermost_(++walker_state().depth == 1) {
  if (outermost_) walker_state().part_name.clear();
}

DetailLevel::~DetailLevel() {
  WalkerState& state = walker_state();
  // Swapping with an empty string frees the name's storage, not only its text.
  if (outermost_) std::string().swap(state.part_name);
  --state.depth;
}

const conf_record& walker_conf() {
  static const conf_record none{};
  const conf_record* conf = current_conf();
  return conf != nullptr ? *conf : none;
}

const char* walker_base_name() { return output_base_name; }

const char* walker_short_name() { return log_base_name != nullptr ? log_base_name : output_base_name; }

std::string part_file_name(int part_number) { return vx_format("%s_%d.sldprt", walker_base_name(), part_number); }

entity_header* record_header(select_ref* select) {
  if (select == nullptr || select->target == nullptr) return nullptr;
  if (select->code == 120 || select->code == 237) return &static_cast<select_ref*>(select->target)->head;
  return static_cast<entity_header*>(select->target);
}

}  // namespace ov::catia::detail
