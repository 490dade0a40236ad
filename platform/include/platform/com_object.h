#pragma once
// The object kit: a class lists the interfaces it answers in a table; ComObject<T>
// makes it a live COM object with a reference count that keeps its module loaded.
//
//   class Circle : public IOVGeoCircle2, public ISupportErrorInfo {
//    public:
//     OV_INTERFACE_TABLE(Circle, OV_INTERFACE(IOVGeoCircle2), OV_INTERFACE(ISupportErrorInfo))
//     ...
//   };
//   auto obj = ov::ComObject<Circle>::Create();   // ComPtr<ComObject<Circle>>
//
// The first entry is the object's identity (the pointer answered for IUnknown).
// An entry may answer one IID with another interface's vtable
// (OV_INTERFACE_AS(IID_IDispatch, IOVGeoSeg3)).
#include <atomic>
#include <concepts>
#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/com_error.h"
#include "platform/com_module.h"
#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace ov {

struct InterfaceEntry {
  const IID* iid;
  void* (*cast)(void* object);  // object is the class pointer (T*)
};

template <class T, class I>
void* CastTo(void* object) {
  return static_cast<I*>(static_cast<T*>(object));
}

// Looks riid up in the table; IUnknown answers the first entry. AddRefs through
// the answered pointer. E_POINTER for a null ppv, E_NOINTERFACE when absent.
OV_PLATFORM_API HRESULT QueryInterfaceFromTable(void* object, std::span<const InterfaceEntry> table, REFIID riid,
                                                void** ppv);

#define OV_INTERFACE(I) ::ov::InterfaceEntry{&::ov::IidOf<I>(), &::ov::CastTo<OvThisClass, I>}
#define OV_INTERFACE_AS(iid, I) ::ov::InterfaceEntry{&(iid), &::ov::CastTo<OvThisClass, I>}
#define OV_INTERFACE_TABLE(Class, ...)                                              \
  using OvThisClass = Class;                                                        \
  static std::span<const ::ov::InterfaceEntry> InterfaceTable() {                   \
    static const ::ov::InterfaceEntry table[] = {__VA_ARGS__};                      \
    return table;                                                                   \
  }

// A class may keep its object's reference count itself, in room its layout
// pads anyway (beside a 4-byte member between two pointers), by declaring
// `std::atomic<ULONG>& ReferenceCount()`; the object then adds no count of
// its own after the class.
template <class T>
concept KeepsReferenceCount = requires(T& t) {
  { t.ReferenceCount() } -> std::same_as<std::atomic<ULONG>&>;
};

// The live object. T derives from its interfaces and declares its table; its
// constructor may take arguments. A T may define `void FinalConstruct()`, run
// once the object is counted, which may raise ComError to refuse creation, and
// `HRESULT QueryInterfaceBeyondTable(REFIID, void**)`, asked for identifiers
// its table does not list (objects made on request, such as tear-offs).
template <class T>
class ComObject final : public T {
 public:
  template <class... Args>
  explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...) {
    ServerModule().Lock();
  }
  ~ComObject() { ServerModule().Unlock(); }

  // A new object holding one reference.
  template <class... Args>
  static ComPtr<ComObject> Create(Args&&... args) {
    auto obj = ComPtr<ComObject>::Attach(new ComObject(std::forward<Args>(args)...));
    obj->Refs().store(1, std::memory_order_relaxed);
    if constexpr (requires(T& t) { t.FinalConstruct(); }) obj->FinalConstruct();
    return obj;
  }
  // Creates an object and answers riid of it (the class factory's work).
  template <class... Args>
  static HRESULT CreateInstance(REFIID riid, void** ppv, Args&&... args) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return ComBoundary([&] { return Create(std::forward<Args>(args)...)->QueryInterface(riid, ppv); });
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    HRESULT hr = QueryInterfaceFromTable(static_cast<T*>(this), T::InterfaceTable(), riid, ppv);
    if constexpr (requires(T& t) { t.QueryInterfaceBeyondTable(riid, ppv); }) {
      if (hr == E_NOINTERFACE) hr = T::QueryInterfaceBeyondTable(riid, ppv);
    }
    return hr;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Refs().fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = Refs().fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  // The identity pointer, without a new reference.
  IUnknown* Identity() { return static_cast<IUnknown*>(T::InterfaceTable()[0].cast(static_cast<T*>(this))); }

 private:
  struct CountKeptByClass {};
  std::atomic<ULONG>& Refs() {
    if constexpr (KeepsReferenceCount<T>)
      return T::ReferenceCount();
    else
      return refs_;
  }

  [[no_unique_address]] std::conditional_t<KeepsReferenceCount<T>, CountKeptByClass, std::atomic<ULONG>> refs_{};
};

// ISupportErrorInfo over a list of IIDs that T declares as
//   static std::span<const IID* const> ErrorInfoInterfaces();
template <class T>
struct SupportErrorInfoImpl : ISupportErrorInfo {
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
    for (const IID* iid : T::ErrorInfoInterfaces())
      if (*iid == riid) return S_OK;
    return S_FALSE;
  }
};

}  // namespace ov
