#pragma once
// Class objects. They live as long as their module, so their reference count
// does not keep the module loaded; LockServer does.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/com_object.h"

namespace ov {

class FactoryBase : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    lock ? ServerModule().Lock() : ServerModule().Unlock();
    return S_OK;
  }

 protected:
  // Common checks of CreateInstance; true when creation may go on.
  static HRESULT Precheck(IUnknown* outer, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return outer ? CLASS_E_NOAGGREGATION : S_OK;
  }
};

// A new object for every CreateInstance; aggregation refused.
template <class T>
class ClassFactory final : public FactoryBase {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (HRESULT hr = Precheck(outer, ppv); hr != S_OK) return hr;
    return ComObject<T>::CreateInstance(riid, ppv);
  }
};

// The one object of a singleton class: it lives as long as its factory, and
// each reference handed out holds the module, so the module stays loaded while
// clients use the object but not merely because the factory keeps it.
template <class T>
class ComObjectGlobal final : public T {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return QueryInterfaceFromTable(static_cast<T*>(this), T::InterfaceTable(), riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    ServerModule().Lock();
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    ServerModule().Unlock();
    return refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  }

 private:
  std::atomic<ULONG> refs_{0};
};

// One object for the life of the module, made at the first CreateInstance.
template <class T>
class SingletonFactory final : public FactoryBase {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (HRESULT hr = Precheck(outer, ppv); hr != S_OK) return hr;
    return ComBoundary([&] {
      std::lock_guard guard(mutex_);
      if (!instance_) {
        auto made = std::make_unique<ComObjectGlobal<T>>();
        if constexpr (requires(T& t) { t.FinalConstruct(); }) made->FinalConstruct();
        instance_ = std::move(made);
      }
      return instance_->QueryInterface(riid, ppv);
    });
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<ComObjectGlobal<T>> instance_;
};

template <class Factory>
IClassFactory* FactoryInstance() {
  static Factory factory;
  return &factory;
}

// The class table entry of T: its description and, where it has them, the
// keys beyond the standard ones.
template <class T, template <class> class Factory = ClassFactory>
constexpr ClassEntry MakeClassEntry(const ClassDescription& description,
                                    void (*moreKeys)(RegistryScript&) = nullptr) {
  return ClassEntry{&description, &FactoryInstance<Factory<T>>, moreKeys};
}

}  // namespace ov
