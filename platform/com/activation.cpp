// Activation of in-process servers: the registry names the module, which is
// loaded once per path and asked for its class object.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "com_internal.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/guid.h"
#include "platform/library.h"
#include "platform/registry_tree.h"

namespace {

// The loaded servers, and for each class already asked for, the entry point of
// its server. Which server serves a class is what the registry said at the
// version the entries were found in: a new version of the registry file (a
// registration or removal by any process replaces the file) drops them, so the
// next call looks again.
class LoadedServers {
 public:
  // The DllGetClassObject that serves rclsid, loading its server at the first
  // request; fails as CoGetClassObject does.
  HRESULT EntryPointOf(REFCLSID rclsid, LPFNGETCLASSOBJECT& entry) {
    std::shared_ptr<const ov::RegistryTree> registry;
    if (ov::ReadSharedRegistry(registry) != ERROR_SUCCESS) return REGDB_E_READREGDB;
    std::lock_guard guard(mutex_);
    if (registry != registry_) {
      classes_.clear();
      registry_ = std::move(registry);
    }
    if (auto known = classes_.find(rclsid); known != classes_.end()) {
      entry = known->second;
      return S_OK;
    }
    std::string path;
    if (HRESULT hr = FindServerPath(*registry_, rclsid, path); FAILED(hr)) return hr;
    HMODULE module = Load(path);
    if (!module) return CO_E_ERRORINDLL;
    entry = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    if (!entry) return CO_E_ERRORINDLL;
    classes_.emplace(rclsid, entry);
    return S_OK;
  }

  void FreeUnused() {
    std::lock_guard guard(mutex_);
    for (auto it = modules_.begin(); it != modules_.end();) {
      auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(it->second, "DllCanUnloadNow"));
      if (canUnload && canUnload() == S_OK) {
        FreeLibrary(it->second);
        it = modules_.erase(it);
        classes_.clear();  // their entry points may be gone with the module
      } else {
        ++it;
      }
    }
  }

 private:
  // The module of path, loaded once; nullptr when it cannot be loaded.
  HMODULE Load(const std::string& path) {
    if (auto it = modules_.find(path); it != modules_.end()) return it->second;
    HMODULE module = LoadLibraryA(path.c_str());
    if (module) modules_.emplace(path, module);
    return module;
  }

  // The InprocServer32 path of a class, or the failure to answer.
  static HRESULT FindServerPath(const ov::RegistryTree& registry, REFCLSID rclsid, std::string& path) {
    const ov::RegValue* value =
        registry.FindValue("HKEY_CLASSES_ROOT\\CLSID\\" + ov::GuidToString(rclsid) + "\\InprocServer32", "");
    if (!value) return REGDB_E_CLASSNOTREG;
    path = value->AsString();
    return path.empty() ? REGDB_E_CLASSNOTREG : S_OK;
  }

  std::mutex mutex_;
  std::map<std::string, HMODULE> modules_;
  std::shared_ptr<const ov::RegistryTree> registry_;  // the version classes_ was found in
  std::unordered_map<CLSID, LPFNGETCLASSOBJECT, ov::GuidHash> classes_;
};

LoadedServers& Servers() {
  static LoadedServers servers;
  return servers;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!ov::detail::ThreadInitialised()) return CO_E_NOTINITIALIZED;
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  LPFNGETCLASSOBJECT getClassObject = nullptr;
  if (HRESULT hr = Servers().EntryPointOf(rclsid, getClassObject); FAILED(hr)) return hr;
  return getClassObject(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ov::ComPtr<IClassFactory> factory;
  if (HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, factory.PutVoid()); FAILED(hr))
    return hr;
  HRESULT hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT OleRun(IUnknown* pUnknown) { return pUnknown ? S_OK : E_INVALIDARG; }

void CoFreeUnusedLibraries() { Servers().FreeUnused(); }
