#pragma once
// Loading shared modules and finding a module's own file. A name in Windows
// form (with a backslash or a drive) is translated as files.h says.
#include <string>

#include "platform/export.h"
#include "platform/wintypes.h"

using FARPROC = void (*)();

// nullptr on failure; LastLibraryError() then says why.
OV_PLATFORM_API HMODULE LoadLibraryA(LPCSTR lpLibFileName);
OV_PLATFORM_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
OV_PLATFORM_API BOOL FreeLibrary(HMODULE hLibModule);

namespace ov {
OV_PLATFORM_API std::string LastLibraryError();
// The absolute path of the module (program or shared object) that holds the address.
OV_PLATFORM_API std::string ModulePathOf(const void* address);
}  // namespace ov
