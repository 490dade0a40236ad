#include "platform/registry_script.h"

#include "platform/registry.h"

namespace ov {

namespace {

std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ReplaceAll(std::string text, const std::string& token, const std::string& by) {
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    text.replace(at, token.size(), by);
  return text;
}

std::string Substitute(const std::string& text, const std::string& modulePath) {
  return ReplaceAll(ReplaceAll(text, "%MODULEDIR%", DirectoryOf(modulePath)), "%MODULE%", modulePath);
}

RegValue SubstituteValue(const RegValue& value, const std::string& modulePath) {
  if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return value;
  return RegValue::String(Substitute(value.AsString(), modulePath), value.type);
}

void WriteKey(RegistryTree& tree, const std::string& parent, const RegScriptKey& key, const std::string& modulePath) {
  const std::string path = parent + "\\" + key.name;
  if (key.remove == RegRemove::ForceRemove) tree.DeleteKey(path);
  tree.CreateKey(path);
  if (key.defaultValue) tree.SetString(path, "", Substitute(*key.defaultValue, modulePath));
  for (const auto& [name, value] : key.values) tree.SetValue(path, name, SubstituteValue(value, modulePath));
  for (const RegScriptKey& sub : key.subkeys) WriteKey(tree, path, sub, modulePath);
}

void RemoveKey(RegistryTree& tree, const std::string& parent, const RegScriptKey& key) {
  const std::string path = parent + "\\" + key.name;
  if (key.remove != RegRemove::NoRemove) {
    tree.DeleteKey(path);
    return;
  }
  for (const auto& [name, value] : key.values) tree.DeleteValue(path, name);
  for (const RegScriptKey& sub : key.subkeys) RemoveKey(tree, path, sub);
}

}  // namespace

RegScriptKey& RegScriptKey::Key(std::string keyName, RegRemove mode) {
  subkeys.push_back(RegScriptKey{std::move(keyName), mode, {}, {}, {}});
  return subkeys.back();
}

RegScriptKey& RegScriptKey::Default(std::string text) {
  defaultValue = std::move(text);
  return *this;
}

RegScriptKey& RegScriptKey::Value(std::string valueName, std::string text) {
  return Value(std::move(valueName), RegValue::String(text));
}

RegScriptKey& RegScriptKey::Value(std::string valueName, RegValue value) {
  values.emplace_back(std::move(valueName), std::move(value));
  return *this;
}

RegScriptKey& RegistryScript::Root(const std::string& rootName) {
  for (RegScriptKey& root : roots_)
    if (root.name == rootName) return root;
  roots_.push_back(RegScriptKey{rootName, RegRemove::NoRemove, {}, {}, {}});
  return roots_.back();
}

HRESULT RegistryScript::Register(const std::string& modulePath) const {
  LONG rc = EditRegistry([&](RegistryTree& tree) {
    for (const RegScriptKey& root : roots_)
      for (const RegScriptKey& key : root.subkeys) WriteKey(tree, root.name, key, modulePath);
  });
  return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegistryScript::Unregister() const {
  LONG rc = EditRegistry([&](RegistryTree& tree) {
    for (const RegScriptKey& root : roots_)
      for (const RegScriptKey& key : root.subkeys) RemoveKey(tree, root.name, key);
  });
  return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

void AddClassRegistration(RegistryScript& script, const ClassRegistration& reg) {
  const std::string clsid = GuidToString(reg.clsid);
  RegScriptKey& root = script.Root("HKEY_CLASSES_ROOT");
  if (!reg.progId.empty()) {
    RegScriptKey& progId = root.Key(reg.progId).Default(reg.description);
    if (reg.progIdHasClsid) progId.Key("CLSID").Default(clsid);
  }
  if (!reg.versionIndependentProgId.empty()) {
    RegScriptKey& independent = root.Key(reg.versionIndependentProgId).Default(reg.description);
    if (reg.independentHasClsid) independent.Key("CLSID").Default(clsid);
    if (reg.independentHasCurVer) independent.Key("CurVer").Default(reg.progId);
  }
  RegScriptKey& classKey = root.Key("CLSID", RegRemove::NoRemove).Key(clsid, RegRemove::ForceRemove);
  classKey.Default(reg.description);
  for (const auto& [name, text] : reg.classValues) classKey.Value(name, text);
  if (!reg.progId.empty()) classKey.Key("ProgID").Default(reg.progId);
  if (!reg.versionIndependentProgId.empty()) classKey.Key("VersionIndependentProgID").Default(reg.versionIndependentProgId);
  if (reg.programmable) classKey.Key("Programmable", RegRemove::ForceRemove);
  RegScriptKey& server = classKey.Key("InprocServer32").Default("%MODULE%");
  if (!reg.threadingModel.empty()) server.Value("ThreadingModel", reg.threadingModel);
  if (reg.typeLibrary) classKey.Key("TypeLib").Default(GuidToString(*reg.typeLibrary));
  for (const RegScriptKey& sub : reg.classSubkeys) classKey.subkeys.push_back(sub);
}

void AddTypeLibraryRegistration(RegistryScript& script, const TypeLibraryInfo& lib) {
  const std::string libid = GuidToString(lib.libid);
  const std::string version = std::to_string(lib.major) + "." + std::to_string(lib.minor);
  RegScriptKey& root = script.Root("HKEY_CLASSES_ROOT");
  RegScriptKey& versionKey =
      root.Key("TypeLib", RegRemove::NoRemove).Key(libid, RegRemove::ForceRemove).Key(version).Default(lib.name);
  versionKey.Key("0").Key("win32").Default("%MODULE%");
  versionKey.Key("FLAGS").Default("0");
  versionKey.Key("HELPDIR").Default("%MODULEDIR%");
  RegScriptKey& interfaces = root.Key("Interface", RegRemove::NoRemove);
  for (const auto& [iid, name] : lib.interfaces) {
    RegScriptKey& itf = interfaces.Key(GuidToString(iid), RegRemove::ForceRemove).Default(name);
    // The standard automation marshaller: the type library describes the interface.
    itf.Key("ProxyStubClsid32").Default("{00020424-0000-0000-C000-000000000046}");
    itf.Key("TypeLib").Default(libid).Value("Version", version);
  }
}

}  // namespace ov
