#include "catia/reader_exports.h"

#include "catia/interrogation.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "platform/export.h"
#include "toolkit/pool.h"

using namespace ov::catia;

namespace {

// A pool in use means the caller has scanned the file before, and so does a
// model list held from `_gimnum` / `_wgimnum`: the list lives outside the
// pool, so that dropping the pool cannot leave it dangling.
template <class Scan, class Path>
int ScanThenLoad(Scan scan, const int* model, Path path, int* error) {
  if (ov::st_init() == 1 && !model_list_held()) {
    int count = 0;
    scan(path, &count, error);
    if (*error) return *error;
  }
  return gimrea_load(model, nullptr, 0, 0, 0, error);
}

}  // namespace

OV_SERVER_EXPORT int _gimnum(const char* path, int* count, int* error) {
  gimnum_scan(path, count, error);
  return 0;
}

OV_SERVER_EXPORT int _wgimnum(const WCHAR* path, int* count, int* error) {
  wgimnum_scan(path, count, error);
  return 0;
}

OV_SERVER_EXPORT int _gimnam(const int* model, int ignored, char* name, int* error) {
  gimnam_lookup(model, ignored, name, error);
  return 0;
}

OV_SERVER_EXPORT int _gimrea(const int* model, const char* path, int, int, int, int* error) {
  return ScanThenLoad(gimnum_scan, model, path, error);
}

OV_SERVER_EXPORT int _wgimrea(const int* model, const WCHAR* path, int, int, int, int* error) {
  return ScanThenLoad(wgimnum_scan, model, path, error);
}

OV_SERVER_EXPORT void _girfil(const int* model, const int* entity, int bits[256], int* length, char* text, int* error) {
  entity_identification(model, entity, bits, length, text, error);
}

OV_SERVER_EXPORT void _gisfil(const int* model, const int* current, int* next, int* end, int* error) {
  next_set(model, current, next, end, error);
}

OV_SERVER_EXPORT void _free_catia_model() {
  free_model();
  ov::st_free_all();
}
