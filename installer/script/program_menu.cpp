#include "program_menu.h"

#include "install_paths.h"
#include "platform/files.h"
#include "platform/shell_link.h"

namespace ov::setup {

namespace {

// The program menu, or nothing when the shell has none.
std::string ProgramMenu() {
  char folder[260] = {};
  return SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PROGRAMS, TRUE) ? std::string(folder) : std::string();
}

}  // namespace

void CreateProgramGroup(const std::string& folder) {
  const std::string menu = ProgramMenu();
  if (menu.empty() || folder.empty() || !StaysInside(folder)) return;
  ov::CreateDirectoryPath(JoinPath(menu, folder));
}

void CreateProgramLink(const std::string& target, const std::string& name) {
  const std::string menu = ProgramMenu();
  if (menu.empty() || name.empty() || !StaysInside(name)) return;
  const std::string link = menu + "\\" + name + ".lnk";
  if (link.size() > 260) return;
  ov::SaveShellLink(link, target);
}

}  // namespace ov::setup
