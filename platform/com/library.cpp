#include "platform/library.h"

#include <dlfcn.h>

#include "platform/files.h"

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
  // A Windows path goes through the drive mapping; a bare name or a host path
  // is searched for as the host does.
  const std::string name = lpLibFileName;
  std::string target = name;
  const bool windowsForm = name.find('\\') != std::string::npos || (name.size() >= 2 && name[1] == ':');
  if (windowsForm) {
    const auto host = ov::HostPath(name);
    if (!host) {
      lastError = "cannot resolve " + name;
      return nullptr;
    }
    target = *host;
  }
  void* handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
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
