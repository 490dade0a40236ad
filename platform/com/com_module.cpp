/*
 * Serves a module's class table: GetClassObject asks the first entry whose CLSID matches for its
 * factory, then asks that factory for the requested interface. Lock and Unlock keep a count that
 * CanUnloadNow reads, allowing unload only at zero. Script gathers each class's registration, its
 * extra keys and any type library; RegisterServer records that under the path of the module
 * holding the constructor's address.
 */
#include "platform/com_module.h"

#include "platform/library.h"

namespace ov {

ComModule::ComModule(std::span<const ClassEntry> classes, const TypeLibraryInfo* typeLibrary, const void* address)
    : classes_(classes), typeLibrary_(typeLibrary), path_(ModulePathOf(address)) {}

void ComModule::Lock() { locks_.fetch_add(1, std::memory_order_relaxed); }

// Release: what the object did before it let go is done before a caller that
// reads the count at zero unloads the module.
void ComModule::Unlock() { locks_.fetch_sub(1, std::memory_order_release); }

LONG ComModule::LockCount() const { return locks_.load(std::memory_order_acquire); }

HRESULT ComModule::GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) const {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (const ClassEntry& entry : classes_)
    if (*entry.description->clsid == rclsid) {
      IClassFactory* factory = entry.factory();
      // A match with a null factory ends the search; a later entry with the same CLSID is never
      // tried.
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
