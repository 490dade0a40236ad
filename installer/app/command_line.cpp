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

bool EqualsNoCase(const std::string& text, const std::string& word) {
  return text.size() == word.size() && StartsWithNoCase(text, word);
}

void ParseParam(SetupCommandLine& line, const std::string& param, bool flag, const std::string& written) {
  // Only a switch uninstalls: a script named update.iov is a script.
  if (flag && !param.empty() && param[0] == 'u') {
    line.uninstall = true;
  } else if (flag && (EqualsNoCase(param, "U") || EqualsNoCase(param, "Uninstall"))) {
    line.uninstall = true;
  } else if (StartsWithNoCase(param, "Test")) {
    line.testMode = true;
  } else if (StartsWithNoCase(param, "Auto")) {
    line.autoMode = true;
  } else if (flag) {
    // Ignoring it would run a whole installation for a request of help.
    line.unknownSwitches.push_back(written);
  } else if (line.scriptPath.empty()) {
    line.scriptPath = param;
  } else {
    // A second script, or a word meant as something else: nothing to guess.
    line.unusedParameters.push_back(written);
  }
}

}  // namespace

SetupCommandLine ParseSetupCommandLine(const std::vector<std::string>& args) {
  SetupCommandLine line;
  for (const auto& arg : args) {
    // A host path starts with '/' too; a flag holds no further one.
    const bool flag = !arg.empty() && (arg[0] == '-' || (arg[0] == '/' && arg.find('/', 1) == std::string::npos));
    ParseParam(line, flag ? arg.substr(1) : arg, flag, arg);
  }
  // Read once whatever the number of parameters, so that a program started
  // with none still follows the installer that started it.
  if (ov::GetEnv("OVSetupAuto").size() >= 2) line.autoMode = true;
  return line;
}

std::string SetupUsage() {
  return "usage: OVInstaller [/TestRun] [/Auto] [script]   install what the setup script names\n"
         "       OVInstaller /u [/Auto] [script]           uninstall the product the script installed\n"
         "The script defaults to setup.iov in the current directory; /U and /Uninstall are /u.\n";
}

bool AsksForHelp(const std::string& written) {
  for (const char* help : {"/?", "-?", "/h", "-h", "/help", "-help", "--help"}) {
    if (EqualsNoCase(written, help)) return true;
  }
  return false;
}

}  // namespace ov::setup
