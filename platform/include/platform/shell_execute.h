#pragma once
// Opening a file or an address as the desktop would: ShellExecuteA with the
// verb "open" hands it to the desktop's opener (xdg-open) and does not wait
// for the program that shows it. Tests put a handler of their own in place,
// and OV_SHELL_LOG names a file to which each opening is appended ("verb
// file" lines) instead of opening anything.
#include <functional>
#include <string>

#include "platform/export.h"
#include "platform/ui.h"
#include "platform/wintypes.h"

// Results at or below 32 are errors.
constexpr INT SE_ERR_FNF = 2;
constexpr INT SE_ERR_NOASSOC = 31;

OV_PLATFORM_API HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                        LPCSTR lpDirectory, INT nShowCmd);

namespace ov {

// Answers whether the file was opened; an empty function restores the
// default.
using ShellHandler = std::function<bool(const std::string& verb, const std::string& file)>;
OV_PLATFORM_API void SetShellHandler(ShellHandler handler);

}  // namespace ov
