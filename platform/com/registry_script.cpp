/*
 * Describes registry entries as a tree of RegScriptKey nodes and applies the whole tree inside one
 * EditRegistry call. The builders append children and return references so calls can chain. Root,
 * ClassKey and FindOrAddKey reuse an existing node by name instead of adding a second one.
 * Register writes each key under its root and replaces %MODULEDIR% and %MODULE% in default values
 * and string values. Unregister deletes every key not marked NoRemove, while under NoRemove keys
 * it removes only the listed values and then visits the children.
 */
#include "platform/registry_script.h"

#include "platform/registry.h"

namespace ov {

namespace {

// Keeps the trailing slash, for example "/opt/bin/x.so" gives "/opt/bin/". A path without a slash
// gives an empty string.
std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ReplaceAll(std::string text, const std::string& token, const std::string& by) {
  // The search resumes after the inserted text, so a replacement that contains the token cannot
  // loop. For example, "a" replaced by "aa" in "a" gives "aa".
  for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    text.replace(at, token.size(), by);
  return text;
}

std::string Substitute(const std::string& text, const std::string& modulePath) {
  // With module "/opt/x.so", "%MODULEDIR%lib" becomes "/opt/lib" and "%MODULE%" becomes
  // "/opt/x.so".
  return ReplaceAll(ReplaceAll(text, "%MODULEDIR%", DirectoryOf(modulePath)), "%MODULE%", modulePath);
}

RegValue SubstituteValue(const RegValue& value, const std::string& modulePath) {
  // Only REG_SZ and REG_EXPAND_SZ are expanded, and the result keeps its original type. Every
  // other type is copied unchanged.
  if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return value;
  return RegValue::String(Substitute(value.AsString(), modulePath), value.type);
}

void WriteKey(RegistryTree& tree, const std::string& parent, const RegScriptKey& key, const std::string& modulePath) {
  const std::string path = parent + "\\" + key.name;
  // ForceRemove wipes the existing key first, so values or subkeys left by an earlier registration
  // do not survive. CreateKey then makes sure the key exists even when it has no values.
  if (key.remove == RegRemove::ForceRemove) tree.DeleteKey(path);
  tree.CreateKey(path);
  if (key.defaultValue) tree.SetString(path, "", Substitute(*key.defaultValue, modulePath));
  for (const auto& [name, value] : key.values) tree.SetValue(path, name, SubstituteValue(value, modulePath));
  // Runs depth first, so a parent is always created before its children.
  for (const RegScriptKey& sub : key.subkeys) WriteKey(tree, path, sub, modulePath);
}

void RemoveKey(RegistryTree& tree, const std::string& parent, const RegScriptKey& key) {
  const std::string path = parent + "\\" + key.name;
  // Any mode other than NoRemove deletes the whole key, including content the script never listed.
  // Shared NoRemove keys such as HKEY_CLASSES_ROOT\CLSID survive.
  if (key.remove != RegRemove::NoRemove) {
    tree.DeleteKey(path);
    return;
  }
  for (const auto& [name, value] : key.values) tree.DeleteValue(path, name);
  for (const RegScriptKey& sub : key.subkeys) RemoveKey(tree, path, sub);
}

// The subkey already in the script, else a new one: a class key written twice
// with ForceRemove would clear what the first entry wrote.
RegScriptKey& FindOrAddKey(RegScriptKey& parent, const std::string& name, RegRemove mode) {
  // Linear search by exact name. Without it, a second ForceRemove class entry would wipe what the
  // first one wrote.
  for (RegScriptKey& key : parent.subkeys)
    if (key.name == name) return key;
  return parent.Key(name, mode);
}

}  // namespace

RegScriptKey& RegScriptKey::Key(std::string keyName, RegRemove mode) {
  // The new child starts with no default, no values and no subkeys.
  subkeys.push_back(RegScriptKey{std::move(keyName), mode, {}, {}, {}});
  return subkeys.back();
}

RegScriptKey& RegScriptKey::Default(std::string text) {
  defaultValue = std::move(text);
  return *this;
}

RegScriptKey& RegScriptKey::Value(std::string valueName, std::string text) {
  // Shorthand for a string value of RegValue::String's default type.
  return Value(std::move(valueName), RegValue::String(text));
}

RegScriptKey& RegScriptKey::Value(std::string valueName, RegValue value) {
  values.emplace_back(std::move(valueName), std::move(value));
  return *this;
}

RegScriptKey& RegistryScript::Root(const std::string& rootName) {
  // Roots are deduplicated by name, so repeated Root calls share one node.
  for (RegScriptKey& root : roots_)
    if (root.name == rootName) return root;
  roots_.push_back(RegScriptKey{rootName, RegRemove::NoRemove, {}, {}, {}});
  return roots_.back();
}

HRESULT RegistryScript::Register(const std::string& modulePath) const {
  // Any non-success result from the edit maps to SELFREG_E_CLASS.
  LONG rc = EditRegistry([&](RegistryTree& tree) {
    for (const RegScriptKey& root : roots_)
      for (const RegScriptKey& key : root.subkeys) WriteKey(tree, root.name, key, modulePath);
  });
  return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegistryScript::Unregister() const {
  // Removal matches keys by name only, so no module path is needed.
  LONG rc = EditRegistry([&](RegistryTree& tree) {
    for (const RegScriptKey& root : roots_)
      for (const RegScriptKey& key : root.subkeys) RemoveKey(tree, root.name, key);
  });
  return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

RegScriptKey& ClassKey(RegistryScript& script, const CLSID& clsid) {
  // HKEY_CLASSES_ROOT\CLSID is shared and is never deleted. The class's own GUID key is
  // ForceRemove and is reused if the script already has it.
  RegScriptKey& classes = FindOrAddKey(script.Root("HKEY_CLASSES_ROOT"), "CLSID", RegRemove::NoRemove);
  return FindOrAddKey(classes, GuidToString(clsid), RegRemove::ForceRemove);
}

void AddClassRegistration(RegistryScript& script, const ClassDescription& cls) {
  const std::string clsid = GuidToString(*cls.clsid);
  RegScriptKey& root = script.Root("HKEY_CLASSES_ROOT");
  if (cls.progId) {
    // Key always appends here, so the ProgID keys are not deduplicated the way the class key is.
    RegScriptKey& progId = root.Key(cls.progId).Default(cls.description);
    if (cls.keys & kProgIdClsid) progId.Key("CLSID").Default(clsid);
  }
  if (cls.independentProgId) {
    RegScriptKey& independent = root.Key(cls.independentProgId).Default(cls.description);
    if (cls.keys & kIndependentClsid) independent.Key("CLSID").Default(clsid);
    // CurVer points the version-independent ProgID at the versioned one. It falls back to an empty
    // string when the class has no progId.
    if (cls.keys & kIndependentCurVer) independent.Key("CurVer").Default(cls.progId ? cls.progId : "");
  }
  RegScriptKey& classKey = ClassKey(script, *cls.clsid).Default(cls.description);
  if (cls.appId) classKey.Value("AppId", GuidToString(*cls.appId));
  if (cls.progId) classKey.Key("ProgID").Default(cls.progId);
  if (cls.independentProgId) classKey.Key("VersionIndependentProgID").Default(cls.independentProgId);
  // An empty marker key. It gets no values, only its presence.
  if (cls.programmable) classKey.Key("Programmable", RegRemove::ForceRemove);
  // %MODULE% becomes the module path when Register runs.
  RegScriptKey& server = classKey.Key("InprocServer32").Default("%MODULE%");
  if (cls.threadingModel) server.Value("ThreadingModel", cls.threadingModel);
  if (cls.typeLibrary) classKey.Key("TypeLib").Default(GuidToString(*cls.typeLibrary));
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
    // Ties each interface back to its library GUID and version.
    itf.Key("TypeLib").Default(libid).Value("Version", version);
  }
}

}  // namespace ov
