#pragma once
// An object on the stack that counts its references, so a test can see that
// every AddRef was matched by a Release. Its value property (DISPID_VALUE)
// answers whatever value it was given.
#include "platform/oleauto.h"

namespace ov::test {

class CountedObject : public IDispatch {
 public:
  enum class Exposes { UnknownOnly, Dispatch };

  explicit CountedObject(Exposes exposes = Exposes::Dispatch) : exposes_(exposes) { VariantInit(&value_); }
  ~CountedObject() { VariantClear(&value_); }
  CountedObject(const CountedObject&) = delete;
  CountedObject& operator=(const CountedObject&) = delete;

  // The test's own reference is the first one.
  ULONG refs() const { return refs_; }
  void SetValue(const VARIANT& value) { VariantCopy(&value_, &value); }

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && (exposes_ != Exposes::Dispatch || riid != IID_IDispatch)) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
  STDMETHOD_(ULONG, Release)() override { return --refs_; }

  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override { return E_NOTIMPL; }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*, VARIANT* pVarResult, EXCEPINFO*,
                    UINT*) override {
    if (dispIdMember != DISPID_VALUE || !(wFlags & DISPATCH_PROPERTYGET) || value_.vt == VT_EMPTY)
      return DISP_E_MEMBERNOTFOUND;
    return VariantCopy(pVarResult, &value_);
  }

 private:
  Exposes exposes_;
  ULONG refs_ = 1;
  VARIANT value_;
};

}  // namespace ov::test
