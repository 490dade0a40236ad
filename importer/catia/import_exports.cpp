// The import's exports, bound by name by the host.
#include "catia/import_entry.h"
#include "platform/export.h"

OV_SERVER_EXPORT int CatiaFelsmarkOpen(const void* path) {
  return ov::catia::import_models(ov::catia::import_path_text(path));
}

OV_SERVER_EXPORT int Configuration_32() { return 0; }
