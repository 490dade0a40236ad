#include "installer_start.h"

#include "platform/ui.h"
#include "platform/library.h"
#include "registry_values.h"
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
  return dialog.DoModal() == IDOK ? 0 : static_cast<int>(kExitQuit);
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
  const SetupOptions options = OptionsFor(line);
  if (line.uninstall) return RunUninstaller(options);
  SetupDialog dialog(options);
  if (dialog.DoModal() != IDOK) return static_cast<int>(kExitQuit);
  return RegistryWritesFailed() ? static_cast<int>(kExitRegistryFailed) : 0;
}

}  // namespace ov::setup
