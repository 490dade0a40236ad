// ITypeInfo over a dispatch table: a TKIND_DISPATCH description of a dual
// interface that answers names, documentation (names and help strings), type
// attributes and Invoke; what only a type library can describe answers E_NOTIMPL.
#include <memory>
#include <string>

#include "member_lookup.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"
#include "platform/owned_values.h"

namespace ov {

namespace {

// The IDispatch part of every dispatch interface: IUnknown's 3 slots and its own 4.
constexpr WORD kDispatchSlots = 7;

class DispatchTypeInfo : public ITypeInfo {
 public:
  OV_INTERFACE_TABLE(DispatchTypeInfo, OV_INTERFACE(ITypeInfo))

  // A copy: the table lives in the server that made it, which may unload while a
  // client still holds this object. Invoke needs a live instance of that server,
  // so the invokers it copies are safe to call.
  explicit DispatchTypeInfo(DispInterfaceInfo info) : info_(std::move(info)) {}

  // ---- Implemented ----
  HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** ppTypeAttr) override {
    return ComBoundary([&] {
      TYPEATTR*& out = Deref(ppTypeAttr);
      auto attr = std::make_unique<TYPEATTR>();
      attr->guid = info_.iid;
      attr->memidConstructor = MEMBERID_NIL;
      attr->memidDestructor = MEMBERID_NIL;
      attr->typekind = TKIND_DISPATCH;
      attr->cFuncs = static_cast<WORD>(info_.members.size());
      attr->cbSizeVft = static_cast<WORD>(kDispatchSlots * sizeof(void*));
      attr->cbAlignment = static_cast<WORD>(alignof(void*));
      attr->wTypeFlags = TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE;
      attr->tdescAlias.vt = VT_EMPTY;
      out = attr.release();
    });
  }
  void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* pTypeAttr) override { delete pTypeAttr; }

  // Parameter names are not described: the member's own name is the only one.
  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override {
    return ComBoundary([&]() -> HRESULT {
      if (!rgBstrNames || !pcNames) return E_INVALIDARG;
      *pcNames = 0;
      const DispMember* member = dispatch_internal::FindById(info_, memid);
      if (!member) return TYPE_E_ELEMENTNOTFOUND;
      if (cMaxNames == 0) return S_OK;
      rgBstrNames[0] = BstrText(member->name).Detach();
      *pcNames = 1;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override {
    return DispatchGetIDsOfNames(info_, rgszNames, cNames, pMemId);
  }

  HRESULT STDMETHODCALLTYPE Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    return DispatchInvoke(info_, pvInstance, memid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  }

  // MEMBERID_NIL asks about the interface itself. Every output is optional.
  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                                             DWORD* pdwHelpContext, BSTR* pBstrHelpFile) override {
    return ComBoundary([&]() -> HRESULT {
      const std::string* name = &info_.name;
      const std::string* doc = &info_.doc;
      if (memid != MEMBERID_NIL) {
        const DispMember* member = dispatch_internal::FindById(info_, memid);
        if (!member) return TYPE_E_ELEMENTNOTFOUND;
        name = &member->name;
        doc = &member->doc;
      }
      if (pBstrDocString) *pBstrDocString = doc->empty() ? nullptr : BstrText(*doc).Detach();
      if (pdwHelpContext) *pdwHelpContext = 0;
      if (pBstrHelpFile) *pBstrHelpFile = nullptr;
      if (pBstrName) *pBstrName = BstrText(*name).Detach();
      return S_OK;
    });
  }

  // ---- Only a type library could answer these ----
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** ppTComp) override { return NotImplemented(ppTComp); }
  HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT, FUNCDESC** ppFuncDesc) override { return NotImplemented(ppFuncDesc); }
  HRESULT STDMETHODCALLTYPE GetVarDesc(UINT, VARDESC** ppVarDesc) override { return NotImplemented(ppVarDesc); }
  HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT, HREFTYPE* pRefType) override {
    if (pRefType) *pRefType = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT, INT* pImplTypeFlags) override {
    if (pImplTypeFlags) *pImplTypeFlags = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID, INVOKEKIND, BSTR* pBstrDllName, BSTR* pBstrName,
                                        WORD* pwOrdinal) override {
    if (pBstrDllName) *pBstrDllName = nullptr;
    if (pBstrName) *pBstrName = nullptr;
    if (pwOrdinal) *pwOrdinal = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE, ITypeInfo** ppTInfo) override { return NotImplemented(ppTInfo); }
  HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID, INVOKEKIND, PVOID* ppv) override { return NotImplemented(ppv); }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, PVOID* ppvObj) override {
    return NotImplemented(ppvObj);
  }
  HRESULT STDMETHODCALLTYPE GetMops(MEMBERID, BSTR* pBstrMops) override { return NotImplemented(pBstrMops); }
  HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override {
    if (pIndex) *pIndex = 0;
    return NotImplemented(ppTLib);
  }
  void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC*) override {}
  void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC*) override {}

 private:
  template <class T>
  static HRESULT NotImplemented(T** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

  const DispInterfaceInfo info_;
};

}  // namespace

HRESULT CreateTypeInfo(const DispInterfaceInfo& info, ITypeInfo** out) {
  return ComObject<DispatchTypeInfo>::CreateInstance(IID_ITypeInfo, reinterpret_cast<void**>(out), info);
}

}  // namespace ov
