/*
 * Tests the shell entry points. They cover version reporting from the environment and from a
 * setting, folder lookups with defaults, settings and short buffers, an injected clock, and an
 * exit handler that throws so the test process survives ExitProcess.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/process.h"
#include "platform/shell.h"

namespace {

TEST(GetVersionEx, ReportsTheConfiguredVersionAndChecksTheSize) {
  OSVERSIONINFOA info{};
  // dwOSVersionInfoSize is still zero here, so the call must refuse.
  EXPECT_FALSE(GetVersionExA(&info));
  info.dwOSVersionInfoSize = sizeof info;
  ov::SetEnv("OV_OS_VERSION", "4.0.1381.2.Service Pack 6");
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwMajorVersion, 4u);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  EXPECT_EQ(info.dwBuildNumber, 1381u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_STREQ(info.szCSDVersion, "Service Pack 6");
  // A setting overrides the environment variable set above.
  ov::SetOsVersion({4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS, ""});
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwMinorVersion, 10u);
  EXPECT_STREQ(info.szCSDVersion, "");
}

TEST(SystemFolders, DefaultsSettingsAndShortBuffers) {
  char buffer[64];
  // This checks the default, with neither a setting nor OV_WINDOWS_DIR. The 10 is the length of
  // C:\WINDOWS without its terminator.
  EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), 10u);
  EXPECT_STREQ(buffer, "C:\\WINDOWS");
  ov::SetWindowsFolders("D:\\WINNT", "D:\\WINNT\\system32");
  EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), 17u);
  EXPECT_STREQ(buffer, "D:\\WINNT\\system32");
  EXPECT_EQ(GetSystemDirectoryA(buffer, 17), 18u);  // needs room for the terminator
}

TEST(Clock, CanBeInjected) {
  ov::SetClock([] { return FILETIME{7, 9}; });
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  EXPECT_EQ(now.dwLowDateTime, 7u);
  EXPECT_EQ(now.dwHighDateTime, 9u);
  ov::SetClock({});
  GetSystemTimeAsFileTime(&now);
  // The host clock's high word is far above 9, which shows the injected clock is gone.
  EXPECT_GT(now.dwHighDateTime, 9u);
}

struct Exited {
  int code;
};

TEST(ExitProcess, GoesThroughTheHandler) {
  // Throwing is what keeps std::exit from ending the test.
  ov::SetExitHandler([](int code) { throw Exited{code}; });
  try {
    ExitProcess(3);
  } catch (const Exited& e) {
    EXPECT_EQ(e.code, 3);
  }
  ov::SetExitHandler({});
}

}  // namespace
