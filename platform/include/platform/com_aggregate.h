#pragma once
// Aggregation: an object that can live inside another ("outer") object and
// pass for a part of it.
//
// An aggregated object has two faces. Its own interfaces belong to the
// aggregate: their QueryInterface, AddRef and Release go to the outer object,
// so a client never sees two identities or two reference counts. The outer
// object alone holds the inner's non-delegating IUnknown, which owns the
// inner's real count and answers the inner's interface table; the outer asks
// it for the interfaces it exposes on the inner's behalf. The outer must ask
// for IID_IUnknown at creation, since any other interface would delegate and
// leave it no way to reach, or release, the inner.
//
//   class Tool : public ITool { OV_INTERFACE_TABLE(Tool, OV_INTERFACE(ITool)) ... };
//   MakeClassEntry<Tool, AggregatableClassFactory>(kToolDescription);
//
// Created without an outer object, the class is an ordinary ComObject<T>.
#include <atomic>
#include <utility>

#include "platform/class_factory.h"
#include "platform/com_object.h"

namespace ov {

// T inside an aggregate: every IUnknown call goes to the outer object. The
// outer pointer is not counted (the outer owns us, not the other way round).
template <class T>
class ComContainedObject final : public T {
 public:
  template <class... Args>
  explicit ComContainedObject(IUnknown* outer, Args&&... args) : T(std::forward<Args>(args)...), outer_(outer) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return outer_->QueryInterface(riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return outer_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return outer_->Release(); }

 private:
  IUnknown* outer_;
};

// The inner object of an aggregate, seen through its non-delegating IUnknown:
// the count here is the outer's hold on the inner, and QueryInterface answers
// T's table (each interface it hands out counts on the outer, as it delegates).
template <class T>
class ComAggObject final : public IUnknown {
 public:
  template <class... Args>
  explicit ComAggObject(IUnknown* outer, Args&&... args) : contained_(outer, std::forward<Args>(args)...) {
    ServerModule().Lock();
  }
  ~ComAggObject() { ServerModule().Unlock(); }
  ComAggObject(const ComAggObject&) = delete;
  ComAggObject& operator=(const ComAggObject&) = delete;

  // A new inner object for outer, answered as its non-delegating IUnknown
  // (holding one reference) in *ppv. Any riid but IID_IUnknown is
  // CLASS_E_NOAGGREGATION; a null outer is E_INVALIDARG.
  template <class... Args>
  static HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv, Args&&... args) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!outer) return E_INVALIDARG;
    if (riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    return ComBoundary([&] {
      auto inner = ComPtr<ComAggObject>::Attach(new ComAggObject(outer, std::forward<Args>(args)...));
      inner->refs_.store(1, std::memory_order_relaxed);
      if constexpr (requires(T& t) { t.FinalConstruct(); }) inner->contained_.FinalConstruct();
      *ppv = static_cast<IUnknown*>(inner.Detach());
    });
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    T* object = &contained_;
    HRESULT hr = QueryInterfaceFromTable(object, T::InterfaceTable(), riid, ppv);
    if constexpr (requires(T& t) { t.QueryInterfaceBeyondTable(riid, ppv); }) {
      if (hr == E_NOINTERFACE) hr = object->QueryInterfaceBeyondTable(riid, ppv);
    }
    return hr;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{0};
  ComContainedObject<T> contained_;
};

// A class factory that makes T alone (a ComObject<T>) or, given an outer
// object, as the inner object of an aggregate.
template <class T>
class AggregatableClassFactory final : public FactoryBase {
 public:
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!outer) return ComObject<T>::CreateInstance(riid, ppv);
    return ComAggObject<T>::CreateInstance(outer, riid, ppv);
  }
};

}  // namespace ov
