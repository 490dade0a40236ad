#pragma once
// The installer program's start: the command line chooses the installer or
// the uninstaller, whose dialog is the program's main window.
#include <string>
#include <vector>

#include "command_line.h"
#include "setup_session.h"

namespace ov::setup {

// What the installer's dialog is given for a command line.
SetupOptions OptionsFor(const SetupCommandLine& line);

// The running program's file, which the uninstaller deletes last (a host
// path).
std::string OwnProgramFile();

// Runs the program to its end; answers its exit code: 0 when a run completed
// without a failure; kExitQuit when the dialog closed without one or the
// script cannot be read; kExitCopyFailed, kExitRegistrarMissing or
// kExitRegistryFailed when it went to its end with such a failure;
// kExitNotInstalled when the uninstaller found no uninstall entry; kExitUsage
// for an unknown switch. (Quitting, and a refused check, end the process from
// within the run.)
int RunInstallerProgram(const std::vector<std::string>& args);

}  // namespace ov::setup
