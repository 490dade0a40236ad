// OVInstaller: installs (or, with /u, uninstalls) what a setup script names.
//   OVInstaller [/u] [/Test...] [/Auto...] [script]     (default script: setup.iov)
#include <string>
#include <vector>

#include "installer_start.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return ov::setup::RunInstallerProgram(args);
}
