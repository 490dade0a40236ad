#pragma once
// State shared by the scan and the load: the open CATIA file and the flag of
// the loaded model's cached line-thickness table, which every scan, load and
// release clears.
#include "catia/catia_file.h"

namespace ov::catia::detail {

CatiaFile& catia_file();
bool& thickness_cache_valid();

}  // namespace ov::catia::detail
