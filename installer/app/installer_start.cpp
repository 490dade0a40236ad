#include "installer_start.h"

#include <cstdio>

#include "install_paths.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/ui.h"
#include "run_status.h"
#include "setup_dialog.h"
#include "uninstall_dialog.h"

namespace ov::setup {

namespace {

int RunUninstaller(const SetupOptions& setup) {
  UninstallOptions options;
  options.scriptPath = setup.scriptPath;
  options.testMode = setup.testMode;
  options.autoMode = setup.autoMode;
  options.ownProgram = OwnProgramFile();
  UninstallDialog dialog(options);
  switch (dialog.DoModal()) {
    case IDOK:
      return CompletedRunStatus();
    case UninstallDialog::kNotInstalled:
      return static_cast<int>(kExitNotInstalled);
    default:
      return static_cast<int>(kExitQuit);
  }
}

int RefuseCommandLine(const SetupCommandLine& line) {
  const bool help = line.unknownSwitches.size() == 1 && AsksForHelp(line.unknownSwitches.front());
  std::FILE* out = help ? stdout : stderr;
  if (!help) {
    for (const auto& written : line.unknownSwitches) std::fprintf(stderr, "OVInstaller: unknown switch %s\n", written.c_str());
  }
  std::fputs(SetupUsage().c_str(), out);
  return static_cast<int>(kExitUsage);
}

// Where a script name was looked for: the folder it names, resolved against
// the current directory.
std::string FolderLookedIn(const std::string& scriptPath) {
  const std::string folder = GetDirectoryPart(scriptPath);
  const bool absolute = !folder.empty() && (folder[0] == '\\' || folder[0] == '/' || folder.find(':') != std::string::npos);
  if (absolute) return folder;
  return folder.empty() ? ov::CurrentDirectory() : JoinPath(ov::CurrentDirectory(), folder);
}

// Without its script the program has nothing to do; said so plainly rather
// than with an idle dialog.
bool ScriptReadable(const std::string& scriptPath) {
  if (ov::ReadFileBytes(scriptPath)) return true;
  const std::string text = GetFileNamePart(scriptPath) +
                           (FileExists(scriptPath) ? " cannot be read in " : " not found in ") +
                           FolderLookedIn(scriptPath);
  std::fprintf(stderr, "OVInstaller: %s\n", text.c_str());
  MessageBoxA(nullptr, text.c_str(), kInstallerTitle, MB_OK | MB_ICONERROR);
  return false;
}

}  // namespace

std::string OwnProgramFile() { return ov::ModulePathOf(reinterpret_cast<const void*>(&RunInstallerProgram)); }

SetupOptions OptionsFor(const SetupCommandLine& line) {
  SetupOptions options;
  options.scriptPath = line.scriptPath.empty() ? std::string(kDefaultScript) : line.scriptPath;
  options.sourceDirectory = std::string(".");  // assigning the literal trips a false -Wrestrict of GCC 12 at -O2
  options.testMode = line.testMode;
  options.autoMode = line.autoMode;
  return options;
}

int RunInstallerProgram(const std::vector<std::string>& args) {
  const SetupCommandLine line = ParseSetupCommandLine(args);
  if (!line.unknownSwitches.empty()) return RefuseCommandLine(line);
  const SetupOptions options = OptionsFor(line);
  if (!ScriptReadable(options.scriptPath)) return static_cast<int>(kExitQuit);
  if (line.uninstall) return RunUninstaller(options);
  SetupDialog dialog(options);
  if (dialog.DoModal() != IDOK) return static_cast<int>(kExitQuit);
  return CompletedRunStatus();
}

}  // namespace ov::setup
