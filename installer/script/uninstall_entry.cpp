// The entry through which the system's control panel uninstalls the product.
#include "install_paths.h"
#include "platform/registry.h"
#include "registry_values.h"
#include "setup_session.h"
#include "uninstall_entry.h"

namespace ov::setup {

namespace {

// Joining directories that end in a backslash doubles it; a UNC path's leading
// pair is kept.
std::string CollapseBackslashes(const std::string& path) {
  std::string out;
  std::size_t at = 0;
  if (path.rfind("\\\\", 0) == 0) {
    out = "\\\\";
    at = 2;
  }
  for (; at < path.size(); ++at) {
    if (path[at] == '\\' && !out.empty() && out.back() == '\\') continue;
    out += path[at];
  }
  return out;
}

}  // namespace

std::string SetupSession::UninstallCommand() const {
  const std::string program = JoinPath(JoinPath(rootDirs_[4], "OVSetup"), "OVSetup.exe");
  const std::string script = JoinPath(rootDirs_[static_cast<std::size_t>(scriptDirIndex_)], options_.scriptPath);
  return "\"" + CollapseBackslashes(program) + "\" /u \"" + CollapseBackslashes(script) + "\"";
}

void SetupSession::WriteUninstallEntry() {
  if (appName_.empty() || appName_.find('\\') != std::string::npos) {
    Log("no uninstall entry for the application name \"" + appName_ + "\"");
    return;
  }
  const std::string key = UninstallKey(appName_);
  WriteRegistryString(HKEY_LOCAL_MACHINE, key, "DisplayName", "Orvane " + appName_);
  WriteRegistryString(HKEY_LOCAL_MACHINE, key, "UninstallString", UninstallCommand());
  // Added to by later runs: a folder made by any of them is the product's.
  for (const auto& directory : engine_.CreatedDirectories()) {
    WriteRegistryString(HKEY_LOCAL_MACHINE, key + "\\" + kCreatedDirectoriesKey, directory, "");
  }
}

}  // namespace ov::setup
