#include <time.h>

#include <cstdlib>
#include <mutex>

#include "../files/files_internal.h"
#include "platform/shell.h"

namespace {

std::mutex hooksMutex;
std::function<FILETIME()> clockHook;
std::function<void(int)> exitHook;

}  // namespace

namespace ov {

void SetClock(std::function<FILETIME()> clock) {
  std::lock_guard lock(hooksMutex);
  clockHook = std::move(clock);
}

void SetExitHandler(std::function<void(int)> handler) {
  std::lock_guard lock(hooksMutex);
  exitHook = std::move(handler);
}

}  // namespace ov

void GetSystemTimeAsFileTime(FILETIME* result) {
  if (!result) return;
  std::function<FILETIME()> clock;
  {
    std::lock_guard lock(hooksMutex);
    clock = clockHook;
  }
  if (clock) {
    *result = clock();
    return;
  }
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  *result = ov::files::FileTimeOf(now);
}

void ExitProcess(UINT uExitCode) {
  std::function<void(int)> handler;
  {
    std::lock_guard lock(hooksMutex);
    handler = exitHook;
  }
  if (handler) handler(static_cast<int>(uExitCode));
  std::exit(static_cast<int>(uExitCode));
}
