// PackageInstall and PackageDownload, and the check whether a package is
// present: its own setup script read as a list of conditions.
#include <cstdio>

#include "file_version_check.h"
#include "install_paths.h"
#include "installation_search.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/ui.h"
#include "program_start.h"
#include "script_tokens.h"
#include "setup_session.h"

namespace ov::setup {

namespace {

// Takes the next space-separated token and parses it as a script number.
int ReadNumber(std::string& rest) { return ParseScriptNumber(SplitKeyword(rest, " ")); }

}  // namespace

// A missing or unreadable name.iov counts as not installed. Otherwise the lines are checked in
// order, and a script with no File or DeleteFile conditions counts as installed.
bool SetupSession::IsPackageInstalled(const std::string& name) {
  const auto script = ov::ReadFileBytes(name + ".iov");
  if (!script) return false;
  for (const auto& text : SplitScriptLines(*script)) {
    std::string rest = text;
    const std::string keyword = SplitKeyword(rest, " ");
    // TestOS may stop the whole run. SetDirAs fills rootDirs_ as it is read, so only File and
    // DeleteFile lines after it see the directory it sets.
    if (keyword == "TestOS") {
      PackageTestOS(rest);
    } else if (keyword == "SetDirAs") {
      PackageSetDirAs(rest);
    } else if (keyword == "File") {
      // File fields in order: index, a skipped token, date, major, minor, low, another skipped
      // token, a number, then the relative path.
      const int index = ReadNumber(rest);
      SplitKeyword(rest, " ");
      const std::string dateText = SplitKeyword(rest, " ");
      const auto major = static_cast<WORD>(ReadNumber(rest));
      const auto minor = static_cast<WORD>(ReadNumber(rest));
      const auto low = static_cast<DWORD>(ReadNumber(rest));
      SplitKeyword(rest, " ");
      ReadNumber(rest);
      const std::string relative = ParseScriptValue(rest);
      // A line whose index is outside the root table is passed over, not treated as failing.
      if (index < 0 || index >= kRootDirCount) continue;
      // An unparseable date becomes a zero time, so a present file with the named version counts
      // as up to date.
      const FILETIME date = ParseScriptFileTime(dateText).value_or(FILETIME{});
      const std::string path = JoinPath(rootDirs_[static_cast<std::size_t>(index)], relative);
      // The first file that is missing or older settles it: not installed.
      if (!IsFileUpToDate(path, date, major, minor, low)) return false;
    } else if (keyword == "DeleteFile") {
      const int index = ReadNumber(rest);
      SplitKeyword(rest, " ");
      const std::string relative = ParseScriptValue(rest);
      if (index < 0 || index >= kRootDirCount) continue;
      // A file the package deletes that still exists means the package is not in place.
      if (FileExists(JoinPath(rootDirs_[static_cast<std::size_t>(index)], relative))) return false;
    }
  }
  return true;
}

void SetupSession::PackageTestOS(std::string& rest) {
  const std::string servicePack = ParseScriptValue(rest);
  OSVERSIONINFOA os{};
  os.dwOSVersionInfoSize = sizeof os;
  GetVersionExA(&os);
  // The service-pack text must match exactly, case included.
  if (servicePack == os.szCSDVersion) return;
  const std::string need = "Need " + servicePack;
  checkList_.push_back(need);
  // The process ends here: the check list would never be shown.
  std::fprintf(stderr, "OVInstaller: a package needs %s and this system has \"%s\"; the installation stops\n",
               servicePack.c_str(), os.szCSDVersion);
  MessageBoxA(nullptr, need.c_str(), kInstallerTitle, MB_OK | MB_ICONSTOP);
  StopRun(kExitCheckRefused);
}

void SetupSession::PackageSetDirAs(std::string& rest) {
  const int index = ReadNumber(rest);
  const std::string name = ParseScriptValue(rest);
  const std::string defaultDirectory = ParseScriptValue(rest);
  const std::string description = ParseScriptValue(rest);
  std::string* entry = Entry(index, kConfirmSlotCount, "SetDirAs");
  // A null entry means the index was rejected, and the line does nothing.
  if (!entry) return;
  bool found = FileExists(JoinPath(defaultDirectory, name));
  if (found) {
    *entry = defaultDirectory;
  } else {
    // The installation source is left out of the search, so a copy of the file on the setup media
    // is not taken for an installed one. "." is resolved first because the comparison is on full
    // upper-case paths.
    const std::string source = workingSource_ == "." ? ov::CurrentDirectory() : workingSource_;
    // Only C: and D: are searched, in that order, and the first directory holding the file wins.
    for (const char* drive : {"C:\\", "D:\\"}) {
      std::string where;
      if (FindExistingInstallation(drive, name, where, UpperCase(source), PumpMessages)) {
        *entry = where;
        found = true;
        break;
      }
    }
  }
  // Found nowhere: the default is used, and the slot is marked with the line's description.
  if (!found) {
    *entry = defaultDirectory;
    auto& slot = confirm_[static_cast<std::size_t>(index)];
    slot.flagged = true;
    slot.description = description;
  }
  ExpandRootDirMacros(rootDirs_);
}

std::vector<std::string> SetupSession::PackageEnvironment() const {
  std::vector<std::string> environment;
  for (int n = 0; n < kRootDirCount; ++n) {
    // Each root directory goes to the package as D0, D1 and so on; for example, entry 6 becomes
    // D6=<entry 6>.
    environment.push_back("D" + std::to_string(n) + "=" + rootDirs_[static_cast<std::size_t>(n)]);
  }
  environment.emplace_back("OVSetupAuto=True");
  // A package of the same product runs under this run's lock on the
  // product, which it must not wait for: this run waits for it.
  if (!appName_.empty()) environment.push_back(std::string(kLockedProductVariable) + "=" + appName_);
  return environment;
}

void SetupSession::DoPackageInstall(std::string& rest) {
  // PackageInstall fields: package name, program, one ignored value, argument.
  const std::string name = SplitKeyword(rest, " ");
  const std::string program = ParseScriptValue(rest);
  ParseScriptValue(rest);
  const std::string argument = ParseScriptValue(rest);
  // The step moves on before the check, so a package that is already installed still advances the
  // progress.
  AdvanceStep(4);
  if (IsPackageInstalled(name)) return;
  if (!real_) {
    checkList_.push_back("Should install Package " + name);
    return;
  }
  // The package's installer gets the root directories through its environment. A nonzero result
  // only brings a message, and the run goes on.
  if (StartAndWait(program, {argument}, PackageEnvironment()) != 0) {
    MessageBoxA(nullptr, ("Package Installation Failed for " + name).c_str(), kInstallerTitle, MB_OK);
  }
}

void SetupSession::DoPackageDownload(std::string& rest) {
  const std::string name = SplitKeyword(rest, " ");
  const std::string address = ParseScriptValue(rest);
  // Rechecked after each dialog, so the loop ends as soon as the package's script conditions hold.
  while (!IsPackageInstalled(name)) {
    // Without a dialog handler the result is IDCANCEL, and the line is given up at once.
    const INT_PTR result = packageDialog_ ? packageDialog_(name, address) : IDCANCEL;
    if (result == IDOK) continue;  // downloaded and installed, or asked to look again
    if (result != IDCANCEL) {
      // A dialog that cannot be shown would be offered again forever.
      Skip("the package dialog for " + name + " could not be shown");
    }
    // Cancel and a dialog that could not be shown both end the line here.
    return;
  }
}

}  // namespace ov::setup
