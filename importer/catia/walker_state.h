#pragma once
// The walker's module state and the helpers its files share.
#include <string>

#include "toolkit/conf_record.h"
#include "toolkit/surface_records.h"
#include "writer/model_writer.h"

namespace ov::catia::detail {

struct WalkerState {
  // DITTO detail nesting: 0 outside details.
  int depth = 0;
  // The part file name of the detail being written; exists while depth >= 1.
  // A string rather than a fixed buffer: a long base name must not overflow it.
  std::string part_name;
  // Faces written through write_entity since the model started.
  int face_count = 0;
  // Set while the segments of a blanked composite curve are written.
  bool blanked_composite = false;
};

WalkerState& walker_state();

// One level of DITTO detail nesting for the life of the object; the
// outermost level owns the part-name buffer.
class DetailLevel {
 public:
  DetailLevel();
  ~DetailLevel();
  DetailLevel(const DetailLevel&) = delete;
  DetailLevel& operator=(const DetailLevel&) = delete;
  bool outermost() const { return outermost_; }

 private:
  bool outermost_;
};

// The current configuration, or a zeroed one when none is current.
const conf_record& walker_conf();

// The output base name and its short name ("" until they are made).
const char* walker_base_name();
const char* walker_short_name();
// "<base>_<number>.sldprt".
std::string part_file_name(int part_number);

// The header of the record a select points to (the nested select's for codes
// 120 and 237); null for an empty select.
entity_header* record_header(select_ref* select);

}  // namespace ov::catia::detail
