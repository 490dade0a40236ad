#include "command_line.h"

#include "platform/process.h"

namespace ov::setup {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

void ParseParam(SetupCommandLine& line, const std::string& param, bool flag) {
  if (!param.empty() && param[0] == 'u') {
    line.uninstall = true;
  } else if (StartsWithNoCase(param, "Test")) {
    line.testMode = true;
  } else if (StartsWithNoCase(param, "Auto")) {
    line.autoMode = true;
  } else if (!flag && line.scriptPath.empty()) {
    line.scriptPath = param;
  }
}

}  // namespace

SetupCommandLine ParseSetupCommandLine(const std::vector<std::string>& args) {
  SetupCommandLine line;
  for (const auto& arg : args) {
    // A host path starts with '/' too; a flag holds no further one.
    const bool flag = !arg.empty() && (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos));
    ParseParam(line, flag ? arg.substr(1) : arg, flag);
  }
  // Read once whatever the number of parameters, so that a program started
  // with none still follows the installer that started it.
  if (ov::GetEnv("OVSetupAuto").size() >= 2) line.autoMode = true;
  return line;
}

}  // namespace ov::setup
