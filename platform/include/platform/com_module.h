#pragma once
// A server module: its classes, its lock count and its four exports.
#include <atomic>
#include <span>
#include <string>

#include "platform/export.h"
#include "platform/registry_script.h"
#include "platform/unknown.h"

namespace ov {

// One creatable class of a module.
struct ClassEntry {
  const ClassDescription* description;  // its standard keys
  IClassFactory* (*factory)();          // the module-owned class object
  void (*moreKeys)(RegistryScript& script) = nullptr;  // keys beyond the standard ones
};

class OV_PLATFORM_API ComModule {
 public:
  // address: any address inside the module (its path is found from it).
  ComModule(std::span<const ClassEntry> classes, const TypeLibraryInfo* typeLibrary, const void* address);

  // Objects and LockServer count here; the module may unload at zero.
  void Lock();
  void Unlock();
  LONG LockCount() const;

  HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) const;
  HRESULT CanUnloadNow() const;
  HRESULT RegisterServer() const;
  HRESULT UnregisterServer() const;

  // The module's own file.
  const std::string& Path() const { return path_; }
  RegistryScript Script() const;

 private:
  std::span<const ClassEntry> classes_;
  const TypeLibraryInfo* typeLibrary_;
  std::string path_;
  // Counted by every object and tear-off made and let go of (a model's
  // hundreds of thousands): an atomic count, not a mutex's lock and unlock.
  std::atomic<LONG> locks_{0};
};

// The module the calling code belongs to. Every server (and every program that
// makes objects of its own) defines it once; it is hidden, so each module binds
// to its own.
__attribute__((visibility("hidden"))) ComModule& ServerModule();

}  // namespace ov

// Defines a server's four exports over its module.
#define OV_SERVER_EXPORTS(moduleExpr)                                                          \
  OV_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {      \
    return (moduleExpr).GetClassObject(rclsid, riid, ppv);                                     \
  }                                                                                            \
  OV_SERVER_EXPORT HRESULT DllCanUnloadNow() { return (moduleExpr).CanUnloadNow(); }           \
  OV_SERVER_EXPORT HRESULT DllRegisterServer() { return (moduleExpr).RegisterServer(); }       \
  OV_SERVER_EXPORT HRESULT DllUnregisterServer() { return (moduleExpr).UnregisterServer(); }
