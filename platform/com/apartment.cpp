// Apartments: each thread counts its own initialisations. The last
// uninitialisation in the process unloads the servers that allow it.
#include <atomic>

#include "platform/com.h"
#include "com_internal.h"

namespace {
struct ThreadApartment {
  int count = 0;
  DWORD mode = 0;
};
thread_local ThreadApartment apartment;
std::atomic<int> initialisedThreads{0};
}  // namespace

namespace ov::detail {
bool ThreadInitialised() { return apartment.count > 0; }
}  // namespace ov::detail

HRESULT CoInitialize(LPVOID) { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  DWORD mode = dwCoInit & COINIT_APARTMENTTHREADED;
  if (apartment.count > 0) {
    if (apartment.mode != mode) return RPC_E_CHANGED_MODE;
    ++apartment.count;
    return S_FALSE;
  }
  apartment.count = 1;
  apartment.mode = mode;
  ++initialisedThreads;
  return S_OK;
}

void CoUninitialize() {
  if (apartment.count == 0) return;
  if (--apartment.count > 0) return;
  if (--initialisedThreads == 0) CoFreeUnusedLibraries();
}
