// ODBC, execute, Menu and Link: settings of the system outside the installed
// files, which the uninstaller leaves in place.
#include <filesystem>
#include <string>

#include "install_paths.h"
#include "platform/files.h"
#include "platform/odbcinst.h"
#include "platform/registry.h"
#include "platform/shell_execute.h"
#include "program_menu.h"
#include "script_tokens.h"
#include "setup_session.h"

namespace ov::setup {

namespace {

int ReadNumber(std::string& rest) { return ParseScriptNumber(SplitKeyword(rest, " ")); }

// A system data source of that name, made by anyone.
bool SystemDataSourceExists(const std::string& dataSource) {
  HKEY key = nullptr;
  const std::string path = "SOFTWARE\\ODBC\\ODBC.INI\\" + dataSource;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void RemoveSystemDataSource(const std::string& driver, const std::string& dataSource) {
  const std::string attributes = "DSN=" + dataSource + '\0' + '\0';
  SQLConfigDataSource(nullptr, ODBC_REMOVE_SYS_DSN, driver.c_str(), attributes.c_str());
}

}  // namespace

std::string OdbcAttributes(const std::string& dataSource, const std::string& databasePath,
                           const std::string& description, const std::string& systemDirectory) {
  const std::string texts[] = {"DSN=" + dataSource,
                               "Database=" + dataSource,
                               "DBQ=" + databasePath,
                               "Description=" + description,
                               "Driver=" + systemDirectory + "\\odbcjt32.dll",
                               "DrivedID=19",
                               "FIL=MS Access; ",
                               "SafeTransactions=0",
                               "UID="};
  std::string list;
  for (const auto& text : texts) {
    list += text;
    list += '\0';
  }
  return list + '\0';
}

void SetupSession::DoOdbc(std::string& rest) {
  AdvanceStep(3);
  const std::string dataSource = ParseScriptValue(rest);
  const std::string driver = ParseScriptValue(rest);
  const int index = ReadNumber(rest);
  const std::string database = ParseScriptValue(rest);
  const std::string description = ParseScriptValue(rest);
  const std::string* root = Entry(index, kRootDirCount, "ODBC");
  if (!root) return;
  const std::string attributes = OdbcAttributes(dataSource, JoinPath(*root, database), description, rootDirs_[0]);
  if (!real_) {
    checkList_.push_back("ODBC Source DSN=" + dataSource + " would be created");
    return;
  }
  // Only a source this run made goes when the run stops; one that was there
  // stays, whoever made it.
  const bool existed = SystemDataSourceExists(dataSource);
  if (SQLConfigDataSource(nullptr, ODBC_ADD_SYS_DSN, driver.c_str(), attributes.c_str())) {
    if (!existed) OnStop([driver, dataSource] { RemoveSystemDataSource(driver, dataSource); });
  } else {
    DWORD code = 0;
    char message[256] = {};
    WORD length = 0;
    SQLInstallerError(1, &code, message, sizeof message, &length);
    Log("ODBC source " + dataSource + " not created: " + message);
  }
}

// The dry run changes nothing: what the real run would open or add to the
// program menu is only listed.
void SetupSession::DoExecute(std::string& rest) {
  AdvanceStep(3);
  const std::string file = ParseScriptValue(rest);
  SplitKeyword(rest, " ");
  if (!real_) {
    checkList_.push_back("Would open " + file);
    return;
  }
  ShellExecuteA(nullptr, "open", file.c_str(), nullptr, "", SW_SHOWNORMAL);
}

void SetupSession::DoMenu(std::string& rest) {
  AdvanceStep(3);
  const std::string folder = ParseScriptValue(rest);
  if (!real_) {
    checkList_.push_back("Would create the program menu folder " + folder);
    return;
  }
  const std::string made = CreateProgramGroup(folder);
  if (!made.empty()) OnStop([made] { ov::RemoveDirectoryPath(made); });
}

// Whether the script itself makes the path a folder: one of its directories,
// or a folder of a file it installs. The folder may not exist yet (it is made
// with the copies, after every Link line), so what is there now cannot say.
bool SetupSession::IsScriptFolder(const std::string& path) const {
  std::string wanted = UpperCase(path);
  while (wanted.size() > 3 && (wanted.back() == '\\' || wanted.back() == '/')) wanted.pop_back();
  for (const auto& entry : rootDirs_) {
    std::string upper = UpperCase(entry);
    while (upper.size() > 3 && (upper.back() == '\\' || upper.back() == '/')) upper.pop_back();
    if (!upper.empty() && upper == wanted) return true;
  }
  for (const auto* list : {&lists_.toCopy, &lists_.upToDate}) {
    for (const auto& file : *list) {
      for (std::string folder = GetDirectoryPart(file.target); !folder.empty(); folder = GetDirectoryPart(folder)) {
        if (UpperCase(folder) == wanted) return true;
      }
    }
  }
  return false;
}

void SetupSession::DoLink(std::string& rest) {
  AdvanceStep(3);
  const std::string name = ParseScriptValue(rest);
  const std::string target = ParseScriptValue(rest);
  const int index = ReadNumber(rest);
  const std::string* root = Entry(index, kRootDirCount, "Link");
  if (!root) return;
  const std::string path = JoinPath(*root, target);
  if (!real_) {
    checkList_.push_back("Would create the program menu link " + name + " to " + path);
    return;
  }
  const std::string written = CreateProgramLink(path, name, IsScriptFolder(path));
  if (written.empty()) return;
  OnStop([written] {
    std::error_code ignored;
    if (const auto host = ov::HostPath(written)) std::filesystem::remove(*host, ignored);
  });
}

}  // namespace ov::setup
