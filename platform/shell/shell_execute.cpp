/*
 * Carries out ShellExecuteA through a replaceable handler. When no handler is set, a default
 * either appends the verb and file to the log named by OV_SHELL_LOG or passes the file to xdg-open
 * for the verb "open".
 */
#include "platform/shell_execute.h"

#include <fstream>
#include <mutex>

#include "platform/files.h"
#include "platform/process.h"

namespace ov {

namespace {

std::mutex handlerMutex;
ShellHandler handlerHook;

bool DefaultOpen(const std::string& verb, const std::string& file) {
  const std::string log = GetEnv("OV_SHELL_LOG");
  if (!log.empty()) {
    std::ofstream out(log, std::ios::app);
    out << verb << " " << file << "\n";
    // Success here is whether the stream is still good after the write.
    return static_cast<bool>(out);
  }
  if (verb != "open") return false;
  // A file by its host path; anything else (an address) as written.
  const auto host = PathExists(file) ? HostPath(file) : std::nullopt;
  return RunProcess("xdg-open", {host.value_or(file)}) == 0;
}

}  // namespace

void SetShellHandler(ShellHandler handler) {
  std::lock_guard lock(handlerMutex);
  handlerHook = std::move(handler);
}

}  // namespace ov

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR, LPCSTR, INT) {
  if (!lpFile || !*lpFile) return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_FNF));
  const std::string verb = lpOperation ? lpOperation : "open";
  ov::ShellHandler handler;
  {
    std::lock_guard lock(ov::handlerMutex);
    handler = ov::handlerHook;
  }
  const bool opened = handler ? handler(verb, lpFile) : ov::DefaultOpen(verb, lpFile);
  // Win32 callers treat any return above 32 as success, so 42 means opened and SE_ERR_NOASSOC
  // covers every refusal.
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(opened ? 42 : SE_ERR_NOASSOC));
}
