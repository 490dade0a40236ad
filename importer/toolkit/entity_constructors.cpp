// Every constructor is the value-initialised record: its defaults are the
// default member initialisers of its type.
#include "toolkit/surface_records.h"

namespace ov {

#define OV_DEFINE_NEW_RECORD(name) \
  name* new_##name() { return make_record<name>(); }
OV_CURVE_RECORDS(OV_DEFINE_NEW_RECORD)
OV_SURFACE_RECORDS(OV_DEFINE_NEW_RECORD)
#undef OV_DEFINE_NEW_RECORD

}  // namespace ov
