#include "platform/com_module.h"

#include "platform/library.h"

namespace ov {

ComModule::ComModule(std::span<const ClassEntry> classes, const TypeLibraryInfo* typeLibrary, const void* address)
    : classes_(classes), typeLibrary_(typeLibrary), path_(ModulePathOf(address)) {}

void ComModule::Lock() {
  std::lock_guard guard(mutex_);
  ++locks_;
}

void ComModule::Unlock() {
  std::lock_guard guard(mutex_);
  --locks_;
}

LONG ComModule::LockCount() const {
  std::lock_guard guard(mutex_);
  return locks_;
}

HRESULT ComModule::GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) const {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (const ClassEntry& entry : classes_)
    if (*entry.description->clsid == rclsid) {
      IClassFactory* factory = entry.factory();
      return factory ? factory->QueryInterface(riid, ppv) : CLASS_E_CLASSNOTAVAILABLE;
    }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ComModule::CanUnloadNow() const { return LockCount() == 0 ? S_OK : S_FALSE; }

RegistryScript ComModule::Script() const {
  RegistryScript script;
  for (const ClassEntry& entry : classes_) {
    AddClassRegistration(script, *entry.description);
    if (entry.moreKeys) entry.moreKeys(script);
  }
  if (typeLibrary_) AddTypeLibraryRegistration(script, *typeLibrary_);
  return script;
}

HRESULT ComModule::RegisterServer() const { return Script().Register(path_); }

HRESULT ComModule::UnregisterServer() const { return Script().Unregister(); }

}  // namespace ov
