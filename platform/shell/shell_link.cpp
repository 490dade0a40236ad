/*
 * Writes program-menu shortcuts as desktop entry files and reports the folder that holds them.
 * SaveShellLink swaps a .lnk suffix for .desktop and maps both the link and the target to host
 * paths. A program target becomes an Application entry with an Exec command; any other target,
 * folders included, becomes a Link entry with a file URL. Every entry also records the Windows
 * target. The programs folder comes from SetProgramsFolder, then OV_PROGRAMS_DIR, then a fixed
 * default.
 */
#include "platform/shell_link.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>

#include "platform/files.h"
#include "platform/process.h"

namespace ov {

namespace {

std::mutex programsMutex;
std::optional<std::string> programsFolder;

// A value of the desktop entry: one line, backslashes escaped.
std::string EntryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') continue;
    // Doubling each backslash stops the desktop reader from taking it as an escape, so C:\a is
    // written as C:\\a.
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A quoted argument of the Exec key.
std::string ExecArgument(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    // Quote, backtick, dollar and backslash get a backslash, and % is doubled because it starts a
    // field code. The result then passes through EntryValue, which doubles those backslashes
    // again: $ ends up as \\$, as the test expects.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

// A path whose last component has no extension counts as a program. Otherwise only exe, com or
// bat, in any letter case, does. "C:\dir.x\run" has its dot before the separator, so it counts as
// a program.
bool IsProgram(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto separator = path.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return true;
  std::string extension = path.substr(dot + 1);
  for (auto& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == "exe" || extension == "com" || extension == "bat";
}

// Returns the last path component without its last extension, so "C:\Menu\Odd.desktop" gives
// "Odd".
std::string NameOf(const std::string& linkFile) {
  const auto separator = linkFile.find_last_of("\\/");
  std::string name = separator == std::string::npos ? linkFile : linkFile.substr(separator + 1);
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Creates missing parents first by recursing on the part before the last separator, then creates
// the folder itself. The condition separator > 0 stops the recursion at a leading separator. A
// create that fails still counts as success when the folder exists afterwards.
bool MakeFolders(const std::string& folder) {
  if (folder.empty() || IsDirectoryPath(folder)) return true;
  const auto separator = folder.find_last_of("\\/");
  if (separator != std::string::npos && separator > 0 && !MakeFolders(folder.substr(0, separator))) return false;
  return CreateDirectoryPath(folder) || IsDirectoryPath(folder);
}

}  // namespace

void SetProgramsFolder(const std::string& windowsFolder) {
  std::lock_guard lock(programsMutex);
  programsFolder = windowsFolder;
}

std::string ProgramsFolder() {
  std::lock_guard lock(programsMutex);
  if (programsFolder) return *programsFolder;
  const std::string configured = GetEnv("OV_PROGRAMS_DIR");
  return configured.empty() ? "C:\\Documents and Settings\\User\\Start Menu\\Programs" : configured;
}

// Only a case-sensitive ".lnk" suffix is replaced; any other path is returned unchanged.
std::string ShellLinkFile(const std::string& linkPath) {
  constexpr std::string_view kLnk = ".lnk";
  if (linkPath.size() >= kLnk.size() && linkPath.compare(linkPath.size() - kLnk.size(), kLnk.size(), kLnk) == 0) {
    return linkPath.substr(0, linkPath.size() - kLnk.size()) + ".desktop";
  }
  return linkPath;
}

bool SaveShellLink(const std::string& linkPath, const std::string& targetPath) {
  return SaveShellLink(linkPath, targetPath, LinkTargetKind::AsItStands);
}

bool SaveShellLink(const std::string& linkPath, const std::string& targetPath, LinkTargetKind kind) {
  const std::string file = ShellLinkFile(linkPath);
  const auto host = HostPath(file);
  const auto target = HostPath(targetPath);
  // Fails without writing when either path has no host form or the target is empty. The empty
  // check also keeps the back() calls below in range.
  if (!host || !target || targetPath.empty()) return false;
  std::ofstream out(*host, std::ios::binary | std::ios::trunc);
  out << "[Desktop Entry]\n";
  // A folder opens in the file manager, whatever its name looks like.
  const bool folder = kind == LinkTargetKind::Folder || IsDirectoryPath(targetPath) || targetPath.back() == '\\' ||
                      targetPath.back() == '/';
  if (!folder && IsProgram(targetPath)) {
    out << "Type=Application\n";
    out << "Name=" << EntryValue(NameOf(file)) << "\n";
    out << "Exec=" << EntryValue(ExecArgument(*target)) << "\n";
  } else {
    out << "Type=Link\n";
    out << "Name=" << EntryValue(NameOf(file)) << "\n";
    out << "URL=file://" << EntryValue(*target) << "\n";
  }
  out << "X-Windows-Target=" << EntryValue(targetPath) << "\n";
  out.close();
  // A file that could not be opened leaves the stream failed through every write, so this single
  // check reports it.
  return static_cast<bool>(out);
}

}  // namespace ov

BOOL SHGetSpecialFolderPathA(HWND, LPSTR lpszPath, int csidl, BOOL fCreate) {
  // Only CSIDL_PROGRAMS is answered; any other folder id fails.
  if (!lpszPath || csidl != CSIDL_PROGRAMS) return FALSE;
  const std::string folder = ov::ProgramsFolder();
  // The caller's buffer is expected to hold MAX_PATH (260) bytes, so a folder of 260 characters or
  // more fails instead of overrunning it.
  if (folder.size() >= 260) return FALSE;
  if (fCreate && !ov::MakeFolders(folder)) return FALSE;
  std::memcpy(lpszPath, folder.c_str(), folder.size() + 1);
  return TRUE;
}
