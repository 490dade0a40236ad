/*
 * Declares the base interfaces as structs of pure virtual methods: the reference counting and
 * interface lookup every object answers, class objects that create instances, an enumerator of
 * objects, and the pair of interfaces for reading and writing a failure's description. Each
 * interface is paired with its identifier right after its declaration.
 */
#pragma once
// The base interfaces every object and class object speaks.
#include "platform/guid.h"
#include "platform/wintypes.h"

#define STDMETHODCALLTYPE
// Every interface slot is virtual, and because the calling-convention marker expands to nothing,
// each slot is declared the same way on every compiler; STDMETHOD_ gives a slot a return type
// other than HRESULT.
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name

struct IUnknown {
  STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) = 0;
  STDMETHOD_(ULONG, AddRef)() = 0;
  STDMETHOD_(ULONG, Release)() = 0;

  // Takes the identifier from the pointer's type, so the identifier asked for and the pointer it
  // fills cannot disagree.
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(ov::IidOf<Q>(), reinterpret_cast<void**>(pp));
  }
};
OV_DECLARE_IID(IUnknown, "00000000-0000-0000-C000-000000000046");

struct IClassFactory : IUnknown {
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  STDMETHOD(LockServer)(BOOL fLock) = 0;
};
OV_DECLARE_IID(IClassFactory, "00000001-0000-0000-C000-000000000046");

struct IEnumUnknown : IUnknown {
  STDMETHOD(Next)(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) = 0;
  STDMETHOD(Skip)(ULONG celt) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumUnknown** ppenum) = 0;
};
OV_DECLARE_IID(IEnumUnknown, "00000100-0000-0000-C000-000000000046");

struct ISupportErrorInfo : IUnknown {
  STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) = 0;
};
OV_DECLARE_IID(ISupportErrorInfo, "DF0B3D60-548F-101B-8E65-08002B2BD119");

using BSTR = OLECHAR*;

struct IErrorInfo : IUnknown {
  STDMETHOD(GetGUID)(GUID* pGUID) = 0;
  STDMETHOD(GetSource)(BSTR* pBstrSource) = 0;
  STDMETHOD(GetDescription)(BSTR* pBstrDescription) = 0;
  STDMETHOD(GetHelpFile)(BSTR* pBstrHelpFile) = 0;
  STDMETHOD(GetHelpContext)(DWORD* pdwHelpContext) = 0;
};
OV_DECLARE_IID(IErrorInfo, "1CF2B120-547D-101B-8E65-08002B2BD119");

struct ICreateErrorInfo : IUnknown {
  STDMETHOD(SetGUID)(REFGUID rguid) = 0;
  STDMETHOD(SetSource)(LPOLESTR szSource) = 0;
  STDMETHOD(SetDescription)(LPOLESTR szDescription) = 0;
  STDMETHOD(SetHelpFile)(LPOLESTR szHelpFile) = 0;
  STDMETHOD(SetHelpContext)(DWORD dwHelpContext) = 0;
};
OV_DECLARE_IID(ICreateErrorInfo, "22F03340-547D-101B-8E65-08002B2BD119");
