// Add-ins as the host meets them: found through the registry, loaded, started
// with InitUserDLL3; their file types and menu commands called by name.
#include <cstdio>

#include "call_text.h"
#include "host/cad_host.h"
#include "platform/com_error.h"
#include "platform/guid.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace ov::host {

namespace {

// Under HKEY_LOCAL_MACHINE, each subkey of this key names one registered add-in.
constexpr const char* kApplicationsKey = "SOFTWARE\\SolidWorks\\Applications";

// The text value of a key (the default value for an empty name); none when missing.
std::optional<std::string> ReadText(HKEY root, const std::string& subKey, const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  // The first query passes no buffer, so it learns only the value's type and its size in bytes.
  // Values that are not string types are treated as missing.
  DWORD type = 0, size = 0;
  std::optional<std::string> text;
  if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The buffer is sized from the first query, including any terminating NULs stored with the
    // value.
    std::string buffer(size, '\0');
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) ==
        ERROR_SUCCESS) {
      // The second query may report a different size; the min keeps the string from growing past
      // its buffer. Trailing NULs are then removed so the text ends at its last character.
      buffer.resize(std::min<std::size_t>(size, buffer.size()));
      while (!buffer.empty() && buffer.back() == '\0') buffer.pop_back();
      text = std::move(buffer);
    }
  }
  // Reached on every path after a successful open, so the key is always closed.
  RegCloseKey(key);
  return text;
}

// "C:\dir\addin.dll" gives "addin". A name whose only dot is its first character, such as ".cfg",
// is kept whole.
std::string FileStem(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// "a.b.c" gives "c". "dir.v2\file" gives an empty string, because the last dot comes before the
// last separator.
std::string Extension(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

// Sixteen characters hold "0x", eight hex digits and the terminator.
std::string HexResult(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// Runs add-in code; what it raises becomes the result's message.
template <class F>
RunResult Guarded(F&& call) {
  // ok is set only once the call has returned, so after any exception value keeps its default and
  // message says what was raised.
  RunResult result;
  try {
    result.value = call();
    result.ok = true;
  } catch (const ComError& e) {
    result.message = "the add-in raised " + HexResult(e.hr());
  } catch (const std::exception& e) {
    result.message = std::string("the add-in raised: ") + e.what();
  } catch (...) {
    result.message = "the add-in raised an unknown exception";
  }
  return result;
}

// True on the NT platform family; OpenFile uses it to choose between a UTF-16 and a narrow path.
bool WidePaths() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

}  // namespace

// Takes two registry reads: the add-in's CLSID under the applications key, then the default value
// of that class's InProcServer32 key. Any missing or unparsable step gives an empty path.
std::string CadHost::AddInModulePath(const std::string& name) {
  // A name is one key below the applications key, never a path to another.
  if (name.empty() || name.find('\\') != std::string::npos) return {};
  const auto clsidText = ReadText(HKEY_LOCAL_MACHINE, std::string(kApplicationsKey) + "\\" + name, "CLSID");
  GUID clsid{};
  // The GUID is parsed and formatted again, so the class key is built from its canonical text
  // rather than from the raw registry value.
  if (!clsidText || !GuidFromString(*clsidText, clsid)) return {};
  return ReadText(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid) + "\\InProcServer32", "").value_or("");
}

std::vector<std::string> CadHost::RegisteredAddIns() {
  std::vector<std::string> names;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kApplicationsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  // Enumeration stops at the first failing RegEnumKeyExA, whether from running out of subkeys or
  // from an error.
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // After the call, size holds the name's length without its terminator.
    names.emplace_back(name, size);
  }
  RegCloseKey(key);
  return names;
}

RunResult CadHost::LoadAddIn(const std::string& name) {
  // The request is journaled before the lookup, so unregistered names are recorded too.
  session_->journal.Record("Host.LoadAddIn", "Host.LoadAddIn name=" + QuotedText(name));
  const std::string path = AddInModulePath(name);
  if (path.empty()) return {false, 0, "the add-in \"" + name + "\" is not registered"};
  return LoadAddInModule(path);
}

RunResult CadHost::LoadAddInModule(const std::string& path) {
  if (!application_) return {false, 0, "the host has shut down"};
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) return {false, 0, "cannot load " + path + ": " + LastLibraryError()};
  // The module is recorded before InitUserDLL3 is looked up. A library without it therefore stays
  // loaded, reachable through CallExport and freed by UnloadModules.
  modules_.push_back({path, FileStem(path), module});
  using InitFn = int (*)(IUnknown*);
  const auto init = reinterpret_cast<InitFn>(GetProcAddress(module, "InitUserDLL3"));
  if (!init) return {false, 0, path + " has no InitUserDLL3"};
  session_->journal.Record("Host.InitUserDLL3", "Host.InitUserDLL3 module=" + QuotedText(FileStem(path)));
  IUnknown* host = ApplicationUnknown();
  // The int that InitUserDLL3 returns becomes the result's value.
  return Guarded([&] { return init(host); });
}

CadHost::LoadedModule* CadHost::FindModule(const std::string& stem) {
  // The first module whose stem matches wins.
  for (LoadedModule& m : modules_)
    if (SameName(m.stem, stem)) return &m;
  return nullptr;
}

void CadHost::UnloadModules() {
  // Libraries are freed in the reverse of their loading order.
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) FreeLibrary(it->module);
  modules_.clear();
}

// Resolves the export by name on every call. withArgument picks the signature: int(const void*) or
// int() with no argument.
RunResult CadHost::CallInt(const std::string& moduleStem, const std::string& exportName, const void* argument,
                           bool withArgument) {
  LoadedModule* module = FindModule(moduleStem);
  if (!module) return {false, 0, "no add-in module \"" + moduleStem + "\" is loaded"};
  FARPROC address = GetProcAddress(module->module, exportName.c_str());
  if (!address) return {false, 0, module->path + " has no export " + exportName};
  if (withArgument) return Guarded([&] { return reinterpret_cast<int (*)(const void*)>(address)(argument); });
  return Guarded([&] { return reinterpret_cast<int (*)()>(address)(); });
}

RunResult CadHost::CallExport(const std::string& moduleStem, const std::string& exportName) {
  session_->journal.Record("Host.CallExport",
                           "Host.CallExport module=" + QuotedText(moduleStem) + " export=" + QuotedText(exportName));
  return CallInt(moduleStem, exportName, nullptr, false);
}

RunResult CadHost::CallExport(const std::string& moduleStem, const std::string& exportName, const void* argument) {
  session_->journal.Record("Host.CallExport",
                           "Host.CallExport module=" + QuotedText(moduleStem) + " export=" + QuotedText(exportName));
  return CallInt(moduleStem, exportName, argument, true);
}

std::vector<std::string> CadHost::ModuleStems() const {
  std::vector<std::string> stems;
  for (const LoadedModule& module : modules_) stems.push_back(module.stem);
  return stems;
}

RunResult CadHost::OpenFile(const std::string& path) {
  session_->journal.Record("Host.OpenFile", "Host.OpenFile path=" + QuotedText(path));
  const std::string extension = Extension(path);
  const FileOpenType* type = nullptr;
  for (const FileOpenType& t : session_->fileOpenTypes)
    if (!extension.empty() && SameName(t.extension, extension)) type = &t;
  if (!type) {
    // The types there are, so the user can rename the file or start the add-in.
    std::string types;
    // Builds the list of distinct extensions, each followed by a space; the substr below drops the
    // final space. Types "abc", "xyz", "abc" give ".abc .xyz".
    for (const FileOpenType& t : session_->fileOpenTypes)
      if (types.find("." + t.extension + " ") == std::string::npos) types += "." + t.extension + " ";
    const std::string what = extension.empty() ? std::string("a file without an extension")
                                               : "files of type \"" + extension + "\"";
    return {false, 0,
            "no add-in opens " + what +
                (types.empty() ? "; no add-in registered a file type"
                               : "; the add-ins open " + types.substr(0, types.size() - 1))};
  }
  const FileOpenType chosen = *type;  // the add-in may register more types while it runs
  // Listeners are told of the open before the add-in's export runs.
  RaiseFileOpenNotify(path);
  // The path goes over in the form the add-in reads on this system.
  if (WidePaths()) {
    const std::u16string wide = Utf8ToUtf16(path);
    return CallInt(chosen.module, chosen.exportName, wide.c_str(), true);
  }
  return CallInt(chosen.module, chosen.exportName, path.c_str(), true);
}

RunResult CadHost::RunMenuCommand(const std::string& text) {
  session_->journal.Record("Host.RunMenuCommand", "Host.RunMenuCommand text=" + QuotedText(text));
  const MenuItem* found = nullptr;
  for (const MenuItem& item : session_->menuItems) {
    // Items that come from the frame compare their whole text. Others compare only the part before
    // '@', so "Run@&Tools" matches "Run".
    const std::string itemText = item.fromFrame ? item.menu : item.menu.substr(0, item.menu.find('@'));
    // The last matching item that has a callback wins.
    if (itemText == text && !item.callback.empty()) found = &item;
  }
  if (!found) return {false, 0, "no menu command \"" + text + "\""};
  // "Module@CallBackN@UpdateMenuN", then "\n" hint or "," hint.
  std::string command = found->callback.substr(0, found->callback.find_first_of("\n,"));
  // "Mod@Do@Upd\nhint" has already become "Mod@Do@Upd" and splits into "Mod", "Do", "Upd". Empty
  // pieces are kept.
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const auto at = command.find('@', start);
    parts.push_back(command.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() < 2) return {false, 0, "the command's callback \"" + command + "\" names no export"};
  // When an update export is named, it runs first and the low bit of its result enables the
  // command. A result of 3 runs it; 2 reports it disabled, carrying 2 as the value.
  if (parts.size() >= 3 && !parts[2].empty()) {
    const RunResult state = CallInt(parts[0], parts[2], nullptr, false);
    if (!state.ok) return state;
    if (!(state.value & 1)) return {false, state.value, "the command \"" + text + "\" is disabled"};
  }
  // parts[0] is the module stem and parts[1] the command's export.
  return CallInt(parts[0], parts[1], nullptr, false);
}

}  // namespace ov::host
