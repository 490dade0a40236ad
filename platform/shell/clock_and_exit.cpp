/*
 * Lets callers replace the wall clock, sleeping and process exit with functions of their own, and
 * routes GetSystemTimeAsFileTime, Sleep and ExitProcess through them. Each setter stores its
 * function under one shared mutex. Each entry point copies the function out under that mutex and
 * calls it only after the lock is released, so a hook can itself call a setter. An empty function
 * falls back to the host clock, a real sleep or std::exit.
 */
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <mutex>

#include "../files/files_internal.h"
#include "platform/shell.h"

namespace {

std::mutex hooksMutex;
std::function<FILETIME()> clockHook;
std::function<void(int)> exitHook;
std::function<void(DWORD)> sleepHook;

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

void SetSleeper(std::function<void(DWORD)> sleeper) {
  std::lock_guard lock(hooksMutex);
  sleepHook = std::move(sleeper);
}

}  // namespace ov

void Sleep(DWORD dwMilliseconds) {
  std::function<void(DWORD)> sleeper;
  {
    std::lock_guard lock(hooksMutex);
    sleeper = sleepHook;
  }
  if (sleeper) {
    sleeper(dwMilliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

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
  // The handler runs first. If it returns, std::exit still ends the process, so a handler can keep
  // the process alive only by throwing.
  if (handler) handler(static_cast<int>(uExitCode));
  std::exit(static_cast<int>(uExitCode));
}
