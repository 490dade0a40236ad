#pragma once
// State shared by the scan and the load: the open CATIA file and the flag of
// the cached line-thickness table, which every scan clears.
#include "catia/catia_file.h"

namespace ov::catia::detail {

CatiaFile& catia_file();
bool& thickness_cache_valid();

}  // namespace ov::catia::detail
