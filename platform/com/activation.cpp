// Activation of in-process servers: the registry names the module, which is
// loaded once per path and asked for its class object.
#include <map>
#include <mutex>
#include <string>

#include "com_internal.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/library.h"
#include "platform/registry_tree.h"

namespace {

class LoadedServers {
 public:
  // The module of path, loaded at the first request; nullptr when it cannot be loaded.
  HMODULE Get(const std::string& path) {
    std::lock_guard guard(mutex_);
    if (auto it = modules_.find(path); it != modules_.end()) return it->second;
    HMODULE module = LoadLibraryA(path.c_str());
    if (module) modules_.emplace(path, module);
    return module;
  }

  void FreeUnused() {
    std::lock_guard guard(mutex_);
    for (auto it = modules_.begin(); it != modules_.end();) {
      auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(it->second, "DllCanUnloadNow"));
      if (canUnload && canUnload() == S_OK) {
        FreeLibrary(it->second);
        it = modules_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  std::mutex mutex_;
  std::map<std::string, HMODULE> modules_;
};

LoadedServers& Servers() {
  static LoadedServers servers;
  return servers;
}

// The InprocServer32 path of a class, or the failure to answer.
HRESULT FindServerPath(REFCLSID rclsid, std::string& path) {
  ov::RegistryTree registry;
  if (ov::ReadRegistry(registry) != ERROR_SUCCESS) return REGDB_E_READREGDB;
  const ov::RegValue* value =
      registry.FindValue("HKEY_CLASSES_ROOT\\CLSID\\" + ov::GuidToString(rclsid) + "\\InprocServer32", "");
  if (!value) return REGDB_E_CLASSNOTREG;
  path = value->AsString();
  return path.empty() ? REGDB_E_CLASSNOTREG : S_OK;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!ov::detail::ThreadInitialised()) return CO_E_NOTINITIALIZED;
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::string path;
  if (HRESULT hr = FindServerPath(rclsid, path); FAILED(hr)) return hr;
  HMODULE module = Servers().Get(path);
  if (!module) return CO_E_ERRORINDLL;
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (!getClassObject) return CO_E_ERRORINDLL;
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
