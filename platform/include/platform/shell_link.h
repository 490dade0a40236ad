#pragma once
// The user's program menu and the links in it. The menu is a folder of the
// drives (default "C:\Documents and Settings\User\Start Menu\Programs", or
// OV_PROGRAMS_DIR); a link is a freedesktop desktop entry: the link
// "<folder>\<name>.lnk" is written as "<folder>\<name>.desktop", which
// starts the target (a program) or opens it (anything else).
#include <string>

#include "platform/export.h"
#include "platform/wintypes.h"

constexpr int CSIDL_PROGRAMS = 0x0002;

// Only CSIDL_PROGRAMS is known; with fCreate the folder and its missing
// parents are made. FALSE for other folders, or when it cannot be made.
OV_PLATFORM_API BOOL SHGetSpecialFolderPathA(HWND hwndOwner, LPSTR lpszPath, int csidl, BOOL fCreate);

namespace ov {

OV_PLATFORM_API void SetProgramsFolder(const std::string& windowsFolder);
OV_PLATFORM_API std::string ProgramsFolder();

// Writes the link to the target (both Windows paths); answers whether it
// was written. A link whose name ends in ".lnk" is written with ".desktop".
OV_PLATFORM_API bool SaveShellLink(const std::string& linkPath, const std::string& targetPath);

// What a link's target is when the caller knows it (a folder not made yet).
enum class LinkTargetKind { AsItStands, Folder };
OV_PLATFORM_API bool SaveShellLink(const std::string& linkPath, const std::string& targetPath, LinkTargetKind kind);

// The file a link path is written to.
OV_PLATFORM_API std::string ShellLinkFile(const std::string& linkPath);

}  // namespace ov
