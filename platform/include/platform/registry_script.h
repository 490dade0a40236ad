#pragma once
// The one registration mechanism of every server: a declarative tree of keys
// and values that DllRegisterServer writes and DllUnregisterServer removes.
// "%MODULE%" in any text stands for the module's path, "%MODULEDIR%" for its folder.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/export.h"
#include "platform/guid.h"
#include "platform/registry_tree.h"

namespace ov {

// What unregistration does with a key: Normal and ForceRemove keys are removed
// with their subtree; NoRemove keys stay and only their listed values and
// subkeys are removed. ForceRemove keys are also cleared before registration.
enum class RegRemove { Normal, NoRemove, ForceRemove };

struct RegScriptKey {
  std::string name;  // one key name, or a backslash path
  RegRemove remove = RegRemove::Normal;
  std::optional<std::string> defaultValue;
  std::vector<std::pair<std::string, RegValue>> values;  // string values may hold %MODULE%
  std::vector<RegScriptKey> subkeys;

  RegScriptKey& Key(std::string keyName, RegRemove mode = RegRemove::Normal);
  RegScriptKey& Default(std::string text);
  RegScriptKey& Value(std::string valueName, std::string text);
  RegScriptKey& Value(std::string valueName, RegValue value);
};

class OV_PLATFORM_API RegistryScript {
 public:
  // A root key (HKEY_CLASSES_ROOT ...) is never removed.
  RegScriptKey& Root(const std::string& rootName);

  // Writes every key and value in one registry transaction.
  HRESULT Register(const std::string& modulePath) const;
  HRESULT Unregister() const;

  const std::vector<RegScriptKey>& roots() const { return roots_; }

 private:
  std::vector<RegScriptKey> roots_;
};

// Which optional subkeys a class's program identifiers carry.
enum ClassKeys : unsigned {
  kProgIdClsid = 1,        // ProgID\CLSID
  kIndependentClsid = 2,   // VersionIndependentProgID\CLSID
  kIndependentCurVer = 4,  // VersionIndependentProgID\CurVer = ProgID
  kStandardClassKeys = kProgIdClsid | kIndependentClsid | kIndependentCurVer,
};

// The standard keys of a creatable class, as a literal a module's class table
// holds: HKCR\CLSID\{clsid} with InprocServer32, and the program identifiers.
struct ClassDescription {
  const CLSID* clsid = nullptr;
  const char* description = "";                // "OVGeoPoint3 Class"
  const char* progId = nullptr;                 // "OVGeoPoint3.1"; null: none
  const char* independentProgId = nullptr;      // "OVGeoPoint3"; null: none
  unsigned keys = kStandardClassKeys;
  const char* threadingModel = "Apartment";     // written as given ("both", "Both"); null: none
  bool programmable = false;
  const GUID* typeLibrary = nullptr;            // class subkey TypeLib; null: none
  const GUID* appId = nullptr;                  // class value AppId; null: none
};
OV_PLATFORM_API void AddClassRegistration(RegistryScript& script, const ClassDescription& cls);

// The key HKCR\CLSID\{clsid} of a class, for keys beyond the standard ones.
OV_PLATFORM_API RegScriptKey& ClassKey(RegistryScript& script, const CLSID& clsid);

// A type library and the dual interfaces it describes.
struct TypeLibraryInfo {
  GUID libid{};
  WORD major = 1;
  WORD minor = 0;
  std::string name;  // "OVGeometry 1.0 Type Library"
  std::vector<std::pair<IID, std::string>> interfaces;
};
// TypeLib\{libid}\major.minor with 0\win32 = module, FLAGS, HELPDIR; and
// Interface\{iid} for each described interface.
OV_PLATFORM_API void AddTypeLibraryRegistration(RegistryScript& script, const TypeLibraryInfo& lib);

}  // namespace ov
