#include "installer_start.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "install_paths.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/registry_lock.h"
#include "platform/setupapi.h"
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
    case UninstallDialog::kIncomplete:
      return static_cast<int>(kExitUninstallIncomplete);
    default:
      return static_cast<int>(kExitQuit);
  }
}

int RefuseCommandLine(const SetupCommandLine& line) {
  const bool help = line.unknownSwitches.size() == 1 && line.unusedParameters.empty() &&
                    AsksForHelp(line.unknownSwitches.front());
  std::FILE* out = help ? stdout : stderr;
  if (!help) {
    for (const auto& written : line.unknownSwitches) std::fprintf(stderr, "OVInstaller: unknown switch %s\n", written.c_str());
    for (const auto& written : line.unusedParameters) {
      std::fprintf(stderr, "OVInstaller: %s is not used (the script is %s)\n", written.c_str(), line.scriptPath.c_str());
    }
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

// Two runs for one product at once would each read what the other is about
// to change (its record, its files): the second waits until the first ends.
std::unique_ptr<ov::RegistryNamedLock> LockProduct(const std::string& scriptPath) {
  const std::string product = ReadScriptAppName(scriptPath).value_or("");
  if (product.empty() || ov::GetEnv(kLockedProductVariable) == product) return nullptr;
  auto lock = std::make_unique<ov::RegistryNamedLock>("product " + product);
  if (lock->TryLock()) return lock;
  if (lock->Failed()) {
    std::fprintf(stderr, "OVInstaller: %s cannot be locked; another run for %s is not kept out\n",
                 lock->Path().c_str(), product.c_str());
    return nullptr;
  }
  std::fprintf(stderr, "OVInstaller: another installer is running for %s; waiting until it ends\n", product.c_str());
  while (!lock->TryLock()) {
    if (lock->Failed()) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return lock;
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
  // What an uninstaller or a replaced file in use left for the next start of
  // the system is done now: the system's own start does not run here.
  ov::CompletePendingFileOperations();
  const SetupCommandLine line = ParseSetupCommandLine(args);
  if (!line.unknownSwitches.empty() || !line.unusedParameters.empty()) return RefuseCommandLine(line);
  const SetupOptions options = OptionsFor(line);
  if (!ScriptReadable(options.scriptPath)) return static_cast<int>(kExitQuit);
  const auto productLock = LockProduct(options.scriptPath);
  if (line.uninstall) return RunUninstaller(options);
  if (ReadScriptAppName(options.scriptPath).value_or("").empty()) {
    // Nothing installed without a name could be uninstalled.
    const std::string text = options.scriptPath + " names no product (no AppName line); nothing was installed";
    std::fprintf(stderr, "OVInstaller: %s\n", text.c_str());
    MessageBoxA(nullptr, text.c_str(), kInstallerTitle, MB_OK | MB_ICONERROR);
    return static_cast<int>(kExitNoProduct);
  }
  SetupDialog dialog(options);
  if (dialog.DoModal() != IDOK) return static_cast<int>(kExitQuit);
  return CompletedRunStatus();
}

}  // namespace ov::setup
