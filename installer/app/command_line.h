#pragma once
// The installer's command line. Each parameter is looked at alone (a flag
// without its leading '/' or '-'):
//   a switch whose first character is a lower-case 'u'   uninstall;
//   starts with "Test", in any case     test mode;
//   starts with "Auto", in any case     auto mode;
//   otherwise                           the first plain parameter is the script;
//                                       any further one is not used, and the
//                                       program refuses it as it does an
//                                       unknown switch.
// A switch spelt "U" or "Uninstall" in any case is taken as /u; any other
// switch (such as /? or --help) is unknown: the program then shows its usage
// and runs nothing.
// A parameter that starts with '/' and holds another '/' is a host path, not
// a flag. The environment variable OVSetupAuto with a value of two or more characters
// also selects auto mode.
#include <string>
#include <vector>

namespace ov::setup {

struct SetupCommandLine {
  bool uninstall = false;
  bool testMode = false;
  bool autoMode = false;
  std::string scriptPath;  // empty: the default script
  std::vector<std::string> unknownSwitches;  // as written
  std::vector<std::string> unusedParameters;  // plain parameters after the script
};

inline constexpr const char* kDefaultScript = "setup.iov";

// args: the parameters after the program's name.
SetupCommandLine ParseSetupCommandLine(const std::vector<std::string>& args);

// What the program prints for a command line it does not take.
std::string SetupUsage();

// A switch that asks for the usage rather than a mistyped one.
bool AsksForHelp(const std::string& written);

}  // namespace ov::setup
