/*
 * Builds paths under the shell's program menu and creates folders and .lnk files there. Each call
 * answers a path only when it created something, so a caller can later remove exactly that.
 */
#include "program_menu.h"

#include "install_paths.h"
#include "platform/files.h"
#include "platform/shell_link.h"

namespace ov::setup {

namespace {

// The program menu, or nothing when the shell has none.
std::string ProgramMenu() {
  // 260 is MAX_PATH; TRUE asks the shell to create the program menu folder when it is missing.
  char folder[260] = {};
  return SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PROGRAMS, TRUE) ? std::string(folder) : std::string();
}

}  // namespace

std::string CreateProgramGroup(const std::string& folder) {
  const std::string menu = ProgramMenu();
  if (menu.empty() || folder.empty() || !StaysInside(folder)) return {};
  const std::string path = JoinPath(menu, folder);
  // A folder that already exists answers empty, so a rollback never removes a folder that was
  // there before.
  if (ov::IsDirectoryPath(path)) return {};
  return ov::CreateDirectoryPath(path) ? path : std::string();
}

std::string ProgramLinkPath(const std::string& name) {
  const std::string menu = ProgramMenu();
  if (menu.empty() || name.empty() || !StaysInside(name)) return {};
  const std::string link = menu + "\\" + name + ".lnk";
  // A link path longer than 260 characters is refused rather than written.
  return link.size() > 260 ? std::string() : link;
}

std::string CreateProgramLink(const std::string& target, const std::string& name, bool folder) {
  const std::string link = ProgramLinkPath(name);
  if (link.empty()) return {};
  const std::string file = ov::ShellLinkFile(link);
  const bool existed = ov::PathExists(file);
  const bool saved = folder ? ov::SaveShellLink(link, target, ov::LinkTargetKind::Folder) : ov::SaveShellLink(link, target);
  // Overwriting an existing link answers empty, so the caller never removes a link it did not
  // make.
  return saved && !existed ? file : std::string();
}

}  // namespace ov::setup
