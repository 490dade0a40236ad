// The import's exports, bound by name by the host.
#include "catia/import_entry.h"
#include "catia/import_outcome.h"
#include "platform/export.h"

OV_SERVER_EXPORT int CatiaFelsmarkOpen(const void* path) {
  return ov::catia::import_models(ov::catia::import_path_text(path));
}

OV_SERVER_EXPORT int Configuration_32() { return 0; }

// Not one of the host's callbacks: a host that wants to know how the last
// CatiaFelsmarkOpen went asks this (0 every chosen model made documents, 1 a
// model failed, left something out or made nothing, 2 nothing was made, 3 the
// user aborted it).
OV_SERVER_EXPORT int CatiaFelsmarkOpenOutcome() { return ov::catia::import_status(); }
