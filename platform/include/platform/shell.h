#pragma once
// What a program asks of the system it runs on: the operating system's version,
// its folders, the time and the end of the process. Each answer can be set, so
// tests and the installer's fixtures decide what the program sees.
#include <functional>
#include <string>

#include "platform/export.h"
#include "platform/files.h"
#include "platform/wintypes.h"

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};

// Fails (FALSE) unless dwOSVersionInfoSize is sizeof(OSVERSIONINFOA).
OV_PLATFORM_API BOOL GetVersionExA(OSVERSIONINFOA* lpVersionInformation);
// Copy at most uSize - 1 characters and a terminator; answer the length, or the
// size needed (terminator included) when the buffer is too small.
OV_PLATFORM_API UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize);
OV_PLATFORM_API UINT GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize);
OV_PLATFORM_API void GetSystemTimeAsFileTime(FILETIME* lpSystemTimeAsFileTime);
// Waits, through the sleeper (see SetSleeper).
OV_PLATFORM_API void Sleep(DWORD dwMilliseconds);
// Ends the process through the exit handler (see SetExitHandler).
[[noreturn]] OV_PLATFORM_API void ExitProcess(UINT uExitCode);

namespace ov {

struct OsVersion {
  DWORD major = 5;
  DWORD minor = 1;
  DWORD build = 2600;
  DWORD platform = VER_PLATFORM_WIN32_NT;
  std::string servicePack = "Service Pack 2";
};
// The version GetVersionExA reports. Without a setting it reads OV_OS_VERSION
// ("major.minor.build.platform.service pack") and else the values above.
OV_PLATFORM_API void SetOsVersion(const OsVersion& version);
OV_PLATFORM_API OsVersion CurrentOsVersion();

// The Windows and system folders (default "C:\WINDOWS" and "C:\WINDOWS\system32",
// or OV_WINDOWS_DIR and OV_SYSTEM_DIR).
OV_PLATFORM_API void SetWindowsFolders(const std::string& windowsDir, const std::string& systemDir);
OV_PLATFORM_API std::string WindowsFolder();
OV_PLATFORM_API std::string SystemFolder();

// The clock GetSystemTimeAsFileTime reads; an empty function restores the host's.
OV_PLATFORM_API void SetClock(std::function<FILETIME()> clock);

// What Sleep does (a test's sleeper may only record the pause); an empty
// function restores the host's.
OV_PLATFORM_API void SetSleeper(std::function<void(DWORD)> sleeper);

// What ExitProcess does; the handler must not return (a test's handler throws).
// An empty function restores the host's exit.
OV_PLATFORM_API void SetExitHandler(std::function<void(int)> handler);

}  // namespace ov
