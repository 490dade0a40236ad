// The keywords of the setup script.
#include "file_version_check.h"
#include "install_paths.h"
#include "installation_search.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/ui.h"
#include "product_record.h"
#include "run_status.h"
#include "script_tokens.h"
#include "setup_session.h"

namespace ov::setup {

namespace {
int ReadNumber(std::string& rest) { return ParseScriptNumber(SplitKeyword(rest, " ")); }
}  // namespace

void SetupSession::DoInstallerLanguage(std::string& rest) { language_ = ParseScriptDouble(SplitKeyword(rest, " ")); }

void SetupSession::DoAppName(std::string& rest) {
  std::string name = ParseScriptValue(rest);
  std::string prefix = ParseScriptValue(rest);
  const int index = ParseScriptNumber(rest);
  if (!Entry(index, kRootDirCount, "AppName")) return;
  appName_ = std::move(name);
  prefix_ = std::move(prefix);
  scriptDirIndex_ = index;
  caption_ = "Installing " + appName_;
  if (captionHandler_) captionHandler_(caption_);
}

void SetupSession::DoTestOS(std::string& rest) {
  OSVERSIONINFOA os{};
  os.dwOSVersionInfoSize = sizeof os;
  GetVersionExA(&os);
  std::string refused;
  while (!rest.empty()) {
    const auto major = static_cast<DWORD>(ParseScriptNumber(SplitKeyword(rest, ".")));
    const auto minor = static_cast<DWORD>(ParseScriptNumber(SplitKeyword(rest, ".")));
    const auto build = static_cast<DWORD>(ParseScriptNumber(SplitKeyword(rest, ".")));
    const auto platform = static_cast<DWORD>(ParseScriptNumber(SplitKeyword(rest, ".")));
    const std::string servicePack = SplitKeyword(rest, "=");
    const std::string label = SplitKeyword(rest, "|");
    if (major == os.dwMajorVersion && minor == os.dwMinorVersion && build == os.dwBuildNumber &&
        platform == os.dwPlatformId && servicePack == os.szCSDVersion) {
      return;
    }
    refused += (refused.empty() ? "" : " or ") + label;
  }
  const std::string text = "This Software requires " + refused + " Your system is " +
                           std::to_string(os.dwMajorVersion) + "." + std::to_string(os.dwMinorVersion) + "." +
                           std::to_string(os.dwBuildNumber) + "." + std::to_string(os.dwPlatformId) + "." +
                           os.szCSDVersion;
  if (MessageBoxA(nullptr, text.c_str(), kInstallerTitle, MB_OKCANCEL) == IDCANCEL) StopRun(kExitCheckRefused);
}

void SetupSession::DoCheckSolidWorks(std::string& rest) {
  const std::string a = SplitKeyword(rest, " ");
  const std::string b = SplitKeyword(rest, " ");
  const std::string text = "This system requires Solidworks " + a + "/" + b;
  if (MessageBoxA(nullptr, text.c_str(), kInstallerTitle, MB_OKCANCEL) == IDCANCEL) StopRun(kExitCheckRefused);
}

// The search takes the first folder of the drives that holds a file of the
// marker's name, which may be anybody's: no answer is assumed for a person
// (No is the default) and an unattended run does not search at all.
bool SetupSession::AskForSearch() {
  if (searchAnswer_ == SearchAnswer::NotAsked) {
    if (options_.autoMode) {
      searchAnswer_ = SearchAnswer::No;
      return false;
    }
    const int answer =
        MessageBoxA(nullptr, "Do you want this program to find an existing installation ?", kInstallerTitle,
                    MB_YESNOCANCEL | MB_DEFBUTTON2);
    if (answer == IDCANCEL) ConfirmQuit();
    searchAnswer_ = answer == IDYES ? SearchAnswer::Yes : SearchAnswer::No;
  }
  return searchAnswer_ == SearchAnswer::Yes;
}

bool SetupSession::ConfirmFoundFolder(const std::string& folder) {
  const std::string text = "An existing installation was found in " + folder + ". Install there ?";
  return MessageBoxA(nullptr, text.c_str(), kInstallerTitle, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

void SetupSession::DoSetDirAs(std::string& rest) {
  AdvanceStep(2);
  const int index = ReadNumber(rest);
  const std::string name = ParseScriptValue(rest);
  const std::string defaultDirectory = ParseScriptValue(rest);
  const std::string description = ParseScriptValue(rest);
  std::string* entry = Entry(index, kConfirmSlotCount, "SetDirAs");
  if (!entry) return;
  const std::string source = workingSource_ == "." ? ov::CurrentDirectory() : workingSource_;
  const std::string skip = UpperCase(source);
  if (entry->empty()) {
    bool found = false;
    if (FileExists(JoinPath(defaultDirectory, name))) {
      *entry = defaultDirectory;
      found = true;
    } else if (AskForSearch()) {
      for (const char* drive : {"C:\\", "D:\\"}) {
        std::string where;
        if (FindExistingInstallation(drive, name, where, skip, PumpMessages)) {
          // The folder holds a file of that name, not necessarily this
          // product: the person who asked for the search decides.
          if (ConfirmFoundFolder(where)) {
            *entry = where;
            found = true;
            adoptedFolders_.push_back(UpperCase(where));
          }
          break;
        }
      }
    }
    if (!found) {
      *entry = defaultDirectory;
      auto& slot = confirm_[static_cast<std::size_t>(index)];
      slot.description = description;
      // Unattended, the default is the answer: nobody is there to confirm it.
      slot.flagged = !options_.autoMode;
    }
  }
  ExpandRootDirMacros(rootDirs_);
}

void SetupSession::DoSetDirSameAs(std::string& rest) {
  AdvanceStep(2);
  const int index = ReadNumber(rest);
  const std::string tail = ParseScriptValue(rest);
  const int other = ParseScriptNumber(ParseScriptValue(rest));
  std::string* entry = Entry(index, kRootDirCount, "SetDirSameAs");
  if (!entry || !Entry(other, kRootDirCount, "SetDirSameAs")) return;
  if (other == index && !entry->empty()) {
    // The entry's own reference stands for what the entry held until now.
    *entry += "\\" + tail;
  } else {
    *entry = "%" + std::to_string(other) + "%\\" + tail;
  }
  ExpandRootDirMacros(rootDirs_);
}

void SetupSession::DoFile(std::string& rest) {
  AdvanceStep(3);
  const int index = ReadNumber(rest);
  SplitKeyword(rest, " ");
  const std::string dateText = SplitKeyword(rest, " ");
  const auto major = static_cast<WORD>(ReadNumber(rest));
  const auto minor = static_cast<WORD>(ReadNumber(rest));
  const auto low = static_cast<DWORD>(ReadNumber(rest));
  SplitKeyword(rest, " ");
  const bool registerFlag = ReadNumber(rest) == 1;
  const std::string relative = ParseScriptValue(rest);
  const std::string* root = Entry(index, kRootDirCount, "File");
  if (!root) return;
  if (root->empty()) {
    Skip("File directory " + std::to_string(index) + " is empty");
    return;
  }
  if (relative.empty()) {
    Skip("File names no file");
    if (real_) NoteRefusedFile(lineNumber_, relative, "names no file");
    return;
  }
  if (!StaysInside(relative)) {
    // The uninstaller removes nothing outside the product's directories, so
    // a file put there could never be uninstalled.
    Skip("File path \"" + relative + "\" leaves its directory; it is not installed");
    if (real_) NoteRefusedFile(lineNumber_, relative, "is outside the product's directory");
    return;
  }
  FILETIME date{};  // a date that does not read counts as the earliest
  if (const auto parsed = ParseScriptFileTime(dateText)) {
    date = *parsed;
  } else {
    Log("line " + std::to_string(lineNumber_) + ": \"" + dateText + "\" is not a date; the earliest is taken");
  }
  const std::string source = JoinPath(workingSource_, relative);
  const std::string target = JoinPath(*root, relative);
  const bool shared = index == 0 || index == 10 || index == 11 || !WildcardMatch(relative, prefix_ + "*");
  if (!KeepsUsersFile(index, *root, target)) return;
  // A shared file already up to date is still one more product's use of it:
  // uninstalling lowers its count, so installing must raise it.
  if (!options_.testMode && IsFileUpToDate(target, date, major, minor, low)) {
    lists_.upToDate.push_back({source, target, registerFlag, shared});
    return;
  }
  lists_.toCopy.push_back({source, target, registerFlag, shared});
}

// A file found in a folder the search adopted (or one the user kept before)
// may be the user's own: it is replaced only on a person's Yes. Answers
// whether the File line goes on.
bool SetupSession::KeepsUsersFile(int index, const std::string& root, const std::string& target) {
  if (!FileExists(target) || IsDirectory(target)) return true;
  const ProductRecord record(appName_);
  bool ask = record.Kept(target);
  if (!ask) {
    const std::string upper = UpperCase(target);
    for (const auto& folder : adoptedFolders_) {
      if (upper.size() > folder.size() && upper.compare(0, folder.size(), folder) == 0 &&
          (upper[folder.size()] == '\\' || folder.ends_with('\\'))) {
        ask = true;
      }
    }
    // A folder this product recorded at its installation is its own.
    const auto recorded = record.Directory(index);
    if (ask && recorded && UpperCase(*recorded) == UpperCase(root)) ask = false;
  }
  if (!ask) return true;
  if (!real_) {
    checkList_.push_back("Would ask before replacing " + target + ", which " + appName_ + " did not install");
    return true;
  }
  const std::string text = target + " was not installed by " + appName_ + ". Replace it ?";
  if (MessageBoxA(nullptr, text.c_str(), kInstallerTitle, MB_YESNO | MB_DEFBUTTON2) == IDYES) return true;
  Log("line " + std::to_string(lineNumber_) + ": " + target + " is kept as it is; it is not the product's");
  keptFiles_.push_back(target);
  return false;
}

void SetupSession::DoDeleteFile(std::string& rest) {
  AdvanceStep(3);
  const int index = ReadNumber(rest);
  SplitKeyword(rest, " ");
  const std::string relative = ParseScriptValue(rest);
  const std::string* root = Entry(index, kRootDirCount, "DeleteFile");
  if (!root) return;
  if (root->empty()) {
    Skip("DeleteFile directory " + std::to_string(index) + " is empty");
    return;
  }
  if (!StaysInside(relative)) {
    Skip("DeleteFile path \"" + relative + "\" leaves its directory");
    return;
  }
  const std::string path = JoinPath(*root, relative);
  if (FileExists(path)) lists_.toDelete.push_back(path);
}

void SetupSession::DoLoadLib(std::string& rest) {
  const std::string library = ParseScriptValue(rest);
  switch (extensions_.Load(library)) {
    case ExtensionTable::LoadResult::Loaded:
      break;
    case ExtensionTable::LoadResult::Failed:
      MessageBoxA(nullptr, ("Failed to load " + library).c_str(), kInstallerTitle, MB_OK);
      break;
    case ExtensionTable::LoadResult::Full:
      Skip("loadlib " + library + ": no more than " + std::to_string(ExtensionTable::kCapacity) + " libraries");
      break;
  }
}

}  // namespace ov::setup
