#include "platform/library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {
thread_local std::string lastError;
}

HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) {
    lastError = "no library name";
    return nullptr;
  }
  void* handle = dlopen(lpLibFileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    lastError = why ? why : "cannot load library";
  }
  return handle;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!hModule || !lpProcName) return nullptr;
  dlerror();
  void* symbol = dlsym(hModule, lpProcName);
  if (!symbol) {
    const char* why = dlerror();
    lastError = why ? why : std::string("no export ") + lpProcName;
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE hLibModule) { return hLibModule && dlclose(hLibModule) == 0 ? TRUE : FALSE; }

namespace ov {

std::string LastLibraryError() { return lastError; }

std::string ModulePathOf(const void* address) {
  Dl_info info{};
  std::error_code ec;
  if (dladdr(address, &info) && info.dli_fname && std::string_view(info.dli_fname).find('/') != std::string_view::npos) {
    auto path = std::filesystem::canonical(info.dli_fname, ec);
    if (!ec) return path.string();
    return info.dli_fname;
  }
  // The main program reports the name it was started by; ask the kernel instead.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

}  // namespace ov
