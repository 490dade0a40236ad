#pragma once
// What the part server's classes share: the private interface by which the
// server recognises its own objects behind an interface pointer, the owned
// BSTRs and VARIANTs of their calls, the change counter, and the IDispatch
// slots that end the two contents interfaces.
#include "kernel/geometry_interfaces.h"
#include "kernel/part_interfaces.h"
#include "platform/com_error.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "platform/dispatch.h"
#include "platform/owned_values.h"

namespace ov::part {

enum class PartObjectKind : LONG { Part, Assembly, Instance, Placement, Mate };

}  // namespace ov::part

// Answered only by objects of this server, with the object itself. Another
// server's object that answers IOVInstance (or any interface of ours) cannot
// pass for one of ours: it does not know this identifier.
struct IOVPartObject : IUnknown {
  virtual ov::part::PartObjectKind STDMETHODCALLTYPE Kind() = 0;
};
OV_BIND_IID(IOVPartObject);

namespace ov::part {

// A counted reference to an object of this server's class T, held through
// its IOVPartObject (the classes answer IUnknown on several paths).
template <class T>
class Held {
 public:
  Held() = default;
  explicit Held(T* target) : held_(static_cast<IOVPartObject*>(target)), target_(target) {}
  T* get() const { return target_; }
  T* operator->() const { return target_; }
  explicit operator bool() const { return target_ != nullptr; }

 private:
  ComPtr<IOVPartObject> held_;
  T* target_ = nullptr;
};

// A new object of class T, held once.
template <class T>
Held<T> MakeHeld() {
  return Held<T>(ComObject<T>::Create().get());
}

// The object of class T (T::kKind) behind an interface pointer of this server.
// Null, or an object that is not a T of this server, is refused with E_INVALIDARG.
template <class T>
Held<T> ObjectBehind(IUnknown* given) {
  if (!given) throw ComError(E_INVALIDARG);
  ComPtr<IOVPartObject> own;
  if (FAILED(given->QueryInterface(IID_IOVPartObject, own.PutVoid())) || !own || own->Kind() != T::kKind)
    throw ComError(E_INVALIDARG);
  return Held<T>(static_cast<T*>(own.get()));
}

// Writes target (with a reference added) or null to out; a null out is E_POINTER.
template <class I>
void HandOut(I** out, I* target) {
  Deref(out) = target;
  if (target) target->AddRef();
}

// Marks an object as being walked (drawn, boxed, written) for the length of a
// scope. Walking it again inside the walk, as an assembly that holds itself
// through its instances would, is refused with E_FAIL instead of recursing
// without end.
class WalkGuard {
 public:
  explicit WalkGuard(bool& walking) : walking_(walking) {
    if (walking_) throw ComError(E_FAIL);
    walking_ = true;
  }
  ~WalkGuard() { walking_ = false; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

 private:
  bool& walking_;
};

// The IUnknown identity of an object; null stays null.
ComPtr<IUnknown> IdentityOf(IUnknown* object);

// IOVChangeCount of parts and assemblies: nothing but SetChangeCount (and
// loading) moves it.
class ChangeCounter : public NoTypeInfoDispatch<IOVChangeCount> {
 public:
  HRESULT STDMETHODCALLTYPE GetChangeCount(LONG* count) override {
    return ComBoundary([&] { Deref(count) = count_; });
  }
  HRESULT STDMETHODCALLTYPE SetChangeCount(LONG count) override {
    count_ = count;
    return S_OK;
  }

 private:
  LONG count_ = 0;
};

// The four IDispatch slots at the end of IOVPartContents and
// IOVAssemblyContents, answered as an interface without type information.
template <class I>
class ContentsDispatch : public I {
 public:
  HRESULT STDMETHODCALLTYPE ContentsGetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContentsGetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ContentsGetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    if (ids)
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE ContentsInvoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                           UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

}  // namespace ov::part
