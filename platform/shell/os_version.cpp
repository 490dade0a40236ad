/*
 * Supplies the OS version that GetVersionExA reports. A version set with SetOsVersion wins.
 * Otherwise the text of OV_OS_VERSION is parsed, and when that is unset or empty a
 * default-constructed OsVersion is used.
 */
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/shell.h"

namespace {

std::mutex versionMutex;
std::optional<ov::OsVersion> configured;

// Reads decimal digits starting at at, then steps past one following dot. No digits gives 0, and
// the unsigned DWORD wraps on overflow.
DWORD ReadNumber(const std::string& text, std::size_t& at) {
  DWORD value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + static_cast<DWORD>(text[at] - '0');
    ++at;
  }
  if (at < text.size() && text[at] == '.') ++at;
  return value;
}

// "major.minor.build.platform.service pack"
ov::OsVersion Parse(const std::string& text) {
  ov::OsVersion version;
  std::size_t at = 0;
  version.major = ReadNumber(text, at);
  version.minor = ReadNumber(text, at);
  version.build = ReadNumber(text, at);
  version.platform = ReadNumber(text, at);
  // Takes whatever follows the fourth number: "4.0.1381.2.Service Pack 6" leaves "Service Pack 6".
  version.servicePack = text.substr(std::min(at, text.size()));
  return version;
}

}  // namespace

namespace ov {

void SetOsVersion(const OsVersion& version) {
  std::lock_guard lock(versionMutex);
  configured = version;
}

OsVersion CurrentOsVersion() {
  std::lock_guard lock(versionMutex);
  if (configured) return *configured;
  const char* env = std::getenv("OV_OS_VERSION");
  return env && *env ? Parse(env) : OsVersion{};
}

}  // namespace ov

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  // Only the exact struct size is accepted, so a size left at zero fails.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
  const auto version = ov::CurrentOsVersion();
  info->dwMajorVersion = version.major;
  info->dwMinorVersion = version.minor;
  info->dwBuildNumber = version.build;
  info->dwPlatformId = version.platform;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  // The buffer is zeroed first and at most its size minus one bytes are copied, so a longer
  // service pack is cut short and stays terminated.
  std::strncpy(info->szCSDVersion, version.servicePack.c_str(), sizeof info->szCSDVersion - 1);
  return TRUE;
}
