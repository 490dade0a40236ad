#pragma once
// The installer's command line. Each parameter is looked at alone (a flag
// without its leading '/' or '-'):
//   first character a lower-case 'u'   uninstall (a plain parameter too; it is
//                                       then not the script);
//   starts with "Test", in any case     test mode;
//   starts with "Auto", in any case     auto mode;
//   otherwise                           the first plain parameter is the script.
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
};

inline constexpr const char* kDefaultScript = "setup.iov";

// args: the parameters after the program's name.
SetupCommandLine ParseSetupCommandLine(const std::vector<std::string>& args);

}  // namespace ov::setup
