// SetEnv and AddPath: the user's environment variables, kept in the registry
// under HKEY_CURRENT_USER "Environment". The change reaches programs started
// after the user applies it, hence the message.
#include <vector>

#include "install_paths.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "registry_values.h"
#include "script_tokens.h"
#include "setup_session.h"

namespace ov::setup {

namespace {

constexpr const char* kEnvironmentKey = "Environment";

// "%RootDir[6]%" stands for entry 6; nothing else is replaced.
std::string ReplaceRootDirReference(std::string value, const std::string& entry6) {
  static const std::string kReference = "RootDir[6]";
  for (auto open = value.find('%'); open != std::string::npos;) {
    const auto close = value.find('%', open + 1);
    if (close == std::string::npos) break;
    if (value.compare(open + 1, close - open - 1, kReference) == 0) {
      value.replace(open, close - open + 1, entry6);
      open = value.find('%', open + entry6.size());
    } else {
      open = value.find('%', open + 1);
    }
  }
  return value;
}

struct PresentValue {
  std::string text;
  DWORD type = REG_SZ;
  bool exists = false;
};

// The variable as it is, whatever its length; empty when missing.
PresentValue ReadVariable(HKEY key, const std::string& name) {
  DWORD size = 0;
  DWORD type = 0;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return {};
  }
  std::vector<BYTE> buffer(size + 1, 0);
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS) return {};
  std::string text(reinterpret_cast<const char*>(buffer.data()), size);
  if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return {text, type, true};
}

void WriteVariable(HKEY key, const std::string& name, const std::string& value, DWORD type) {
  const LONG status = RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1));
  if (status != ERROR_SUCCESS) NoteRegistryFailure("Environment\\" + name, status);
}

// Puts the variable back as it was before the run changed it.
void RestoreVariable(const std::string& name, const PresentValue& before) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kEnvironmentKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  if (before.exists) {
    RegSetValueExA(key, name.c_str(), 0, before.type, reinterpret_cast<const BYTE*>(before.text.c_str()),
                   static_cast<DWORD>(before.text.size() + 1));
  } else {
    RegDeleteValueA(key, name.c_str());
  }
  RegCloseKey(key);
}

void ShowModified(const std::string& name) {
  MessageBoxA(nullptr, ("variable " + name + " modified need <APPLY> in control panel").c_str(), kInstallerTitle,
              MB_OK);
}

}  // namespace

void SetupSession::DoSetEnv(std::string& rest) { ChangeVariable(rest, false); }
void SetupSession::DoAddPath(std::string& rest) { ChangeVariable(rest, true); }

void SetupSession::ChangeVariable(std::string& rest, bool addPath) {
  AdvanceStep(3);
  const std::string name = ParseScriptValue(rest);
  const std::string value = ReplaceRootDirReference(ParseScriptValue(rest), rootDirs_[6]);
  if (!real_) {
    checkList_.push_back("variable " + name + " would be modified");
    return;
  }
  if (name.empty()) {
    Skip("a variable without a name");
    return;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kEnvironmentKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return;
  }
  const PresentValue present = ReadVariable(key, name);
  OnStop([name, present] { RestoreVariable(name, present); });
  // An expandable variable stays expandable, whatever the script writes.
  const DWORD type = present.type == REG_EXPAND_SZ ? REG_EXPAND_SZ : REG_SZ;
  const std::string reference = "%" + name + "%";
  const auto at = value.find(reference);
  if (at == std::string::npos) {
    WriteVariable(key, name, value, type);
    RegCloseKey(key);
    if (addPath) ShowModified(name);
    return;
  }
  // The value adds to the variable: it is written unless the variable holds
  // what follows the reference already. Nothing follows a reference at the
  // end, so a directory put in front is never added.
  const std::string head = value.substr(0, at);
  const std::string tail = value.substr(at + reference.size());
  if (tail.empty()) {
    Log("line " + std::to_string(lineNumber_) + ": " + (addPath ? "AddPath " : "SetEnv ") + name +
        " ends with its own reference " + reference + ", so " + name +
        " stays as it is (write the directories after the reference to add them)");
  }
  const bool holds = UpperCase(present.text).find(UpperCase(tail)) != std::string::npos;
  if (!holds) WriteVariable(key, name, head + present.text + tail, type);
  RegCloseKey(key);
  if (!holds) ShowModified(name);
}

}  // namespace ov::setup
