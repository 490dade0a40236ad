#include "installer_start.h"

#include "platform/ui.h"
#include "setup_dialog.h"

namespace ov::setup {

namespace {

// The uninstaller's dialog comes with its own part of the program.
int RunUninstaller(const SetupOptions&) {
  MessageBoxA(nullptr, "This version of OVInstaller cannot uninstall.", kInstallerTitle, MB_OK);
  return static_cast<int>(kExitQuit);
}

}  // namespace

SetupOptions OptionsFor(const SetupCommandLine& line) {
  SetupOptions options;
  options.scriptPath = line.scriptPath.empty() ? kDefaultScript : line.scriptPath;
  options.sourceDirectory = ".";
  options.testMode = line.testMode;
  options.autoMode = line.autoMode;
  return options;
}

int RunInstallerProgram(const std::vector<std::string>& args) {
  const SetupCommandLine line = ParseSetupCommandLine(args);
  const SetupOptions options = OptionsFor(line);
  if (line.uninstall) return RunUninstaller(options);
  SetupDialog dialog(options);
  return dialog.DoModal() == IDOK ? 0 : static_cast<int>(kExitQuit);
}

}  // namespace ov::setup
