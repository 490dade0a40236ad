/*
 * Answers GetWindowsDirectoryA and GetSystemDirectoryA. The folders come from SetWindowsFolders
 * first, then from OV_WINDOWS_DIR and OV_SYSTEM_DIR, then from fixed defaults. An empty variable
 * counts as unset.
 */
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/shell.h"

namespace {

std::mutex foldersMutex;
std::optional<std::pair<std::string, std::string>> configured;

std::string FromEnv(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// Follows the Win32 convention. With room, it copies the text and its terminator and returns the
// length. Without room, or with a null buffer, it returns the size needed including the
// terminator: 17 characters into 17 bytes returns 18.
UINT CopyOut(const std::string& text, LPSTR buffer, UINT size) {
  const auto length = static_cast<UINT>(text.size());
  if (!buffer || size <= length) return length + 1;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return length;
}

}  // namespace

namespace ov {

void SetWindowsFolders(const std::string& windowsDir, const std::string& systemDir) {
  std::lock_guard lock(foldersMutex);
  // Both folders are set together, so one call replaces both and the environment is no longer
  // read.
  configured = std::make_pair(windowsDir, systemDir);
}

std::string WindowsFolder() {
  std::lock_guard lock(foldersMutex);
  return configured ? configured->first : FromEnv("OV_WINDOWS_DIR", "C:\\WINDOWS");
}

std::string SystemFolder() {
  std::lock_guard lock(foldersMutex);
  return configured ? configured->second : FromEnv("OV_SYSTEM_DIR", "C:\\WINDOWS\\system32");
}

}  // namespace ov

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) { return CopyOut(ov::WindowsFolder(), lpBuffer, uSize); }
UINT GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) { return CopyOut(ov::SystemFolder(), lpBuffer, uSize); }
