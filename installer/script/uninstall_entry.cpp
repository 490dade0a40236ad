// The entry through which the system's control panel uninstalls the product.
#include "install_paths.h"
#include <stdexcept>

#include "platform/registry.h"
#include "platform/registry_tree.h"
#include "product_record.h"
#include "registry_values.h"
#include "setup_session.h"
#include "uninstall_entry.h"

namespace ov::setup {

namespace {

// Joining directories that end in a backslash doubles it: the finished command
// has its first three doubled backslashes made single, each found from the
// start. A UNC path's leading pair is not one of them.
std::string UninstallCommandLine(const std::string& program, const std::string& script) {
  std::string command = "\"" + program + "\" /u \"" + script + "\"";
  std::size_t scriptStart = program.size() + 7;
  const bool uncProgram = program.starts_with("\\\\");
  const bool uncScript = script.starts_with("\\\\");
  for (int collapsed = 0; collapsed < 3;) {
    std::size_t at = 0;
    for (;; ++at) {
      at = command.find("\\\\", at);
      if (at == std::string::npos) return command;
      if (!(uncProgram && at == 1) && !(uncScript && at == scriptStart)) break;
    }
    command.erase(at, 1);
    if (at < scriptStart) --scriptStart;
    ++collapsed;
  }
  return command;
}

bool IsAbsolute(const std::string& path) {
  const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
  return drive || path.starts_with("\\\\");
}

}  // namespace

std::string SetupSession::UninstallCommand() const {
  const std::string program = JoinPath(JoinPath(rootDirs_[4], "OVSetup"), "OVSetup.exe");
  const std::string script = JoinPath(rootDirs_[static_cast<std::size_t>(scriptDirIndex_)], options_.scriptPath);
  return UninstallCommandLine(program, script);
}

void SetupSession::WriteUninstallEntry(const std::vector<std::string>& foldersToMake) {
  if (!IsEntryName(appName_)) {
    Log("no uninstall entry for the application name \"" + appName_ + "\"");
    return;
  }
  const std::string key = "HKEY_LOCAL_MACHINE\\" + UninstallKey(appName_);
  const std::string command = UninstallCommand();
  // One registry edit: a stop at any moment leaves the whole entry or none
  // of it, never an entry without its directories.
  std::string error;
  LONG status = ERROR_SUCCESS;
  try {
    status = ov::EditRegistry(
        [&](ov::RegistryTree& tree) {
          tree.SetString(key, "DisplayName", "Orvane " + appName_);
          tree.SetString(key, "UninstallString", command);
          // Added to by later runs: a folder made by any of them is the
          // product's. Recorded before the folders are made.
          for (const auto& directory : foldersToMake) {
            tree.SetString(key + "\\" + kCreatedDirectoriesKey, directory, "");
          }
          // The uninstaller removes files only from these directories; a
          // repair may have chosen others.
          tree.DeleteKey(key + "\\" + kDirectoriesKey);
          tree.CreateKey(key + "\\" + kDirectoriesKey);
          for (int index = 0; index < kRootDirCount; ++index) {
            const std::string& entry = rootDirs_[static_cast<std::size_t>(index)];
            if (!entry.empty()) tree.SetString(key + "\\" + kDirectoriesKey, std::to_string(index), entry);
          }
          tree.DeleteKey(key + "\\" + kKeptFilesKey);
          for (const auto& path : keptFiles_) tree.SetString(key + "\\" + kKeptFilesKey, path, "");
        },
        &error);
  } catch (const std::invalid_argument& e) {
    status = ERROR_INVALID_PARAMETER;  // a name the registry cannot hold; nothing was written
    error = e.what();
  }
  if (status != ERROR_SUCCESS) NoteRegistryFailure(UninstallKey(appName_) + " (" + error + ")", status);
}

// The control panel runs the recorded command as it stands: an uninstaller or
// a script that this installation did not put there leaves the product
// without a working uninstall.
void SetupSession::WarnIfUninstallCannotRun() {
  const std::string program = JoinPath(JoinPath(rootDirs_[4], "OVSetup"), "OVSetup.exe");
  const std::string script = JoinPath(rootDirs_[static_cast<std::size_t>(scriptDirIndex_)], options_.scriptPath);
  std::string problem;
  for (const auto& [what, path] : {std::pair{"uninstaller", program}, std::pair{"script", script}}) {
    if (!IsAbsolute(path)) {
      problem += std::string(problem.empty() ? "" : "; ") + "its " + what + " " + path + " is not a full path";
    } else if (!FileExists(path)) {
      problem += std::string(problem.empty() ? "" : "; ") + "its " + what + " " + path + " was not installed";
    }
  }
  if (problem.empty()) return;
  Log("Orvane " + appName_ + " cannot be uninstalled from the control panel: " + problem +
      " (install them with File lines, or uninstall with OVInstaller /u and this script)");
}

}  // namespace ov::setup
