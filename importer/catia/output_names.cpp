#include "catia/output_names.h"

namespace ov::catia {

char output_base_name[kOutputBaseNameSize] = {};
char* log_base_name = nullptr;

}  // namespace ov::catia
