/*
 * Declares the OLE Automation value types and the calls that make, copy, convert and free them. A
 * VARIANT's vt tag picks which union member is live, and the Variant calls follow that tag to
 * release what it owns. BSTR, SAFEARRAY and interface members are the kinds that own something.
 * Safe arrays are made by the create calls and read element by element, or through pvData after a
 * lock or access. IDispatch::Invoke carries VARIANT arguments in DISPPARAMS and reports failures
 * through EXCEPINFO.
 */
#pragma once
// OLE Automation types: BSTR, VARIANT, SAFEARRAY and IDispatch, with the
// Windows ownership rules.
#include "platform/export.h"
#include "platform/unknown.h"

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using DATE = double;
using DISPID = LONG;
using MEMBERID = DISPID;

// VARIANT_TRUE is -1, with all 16 bits set, not 1, so test a VARIANT_BOOL against VARIANT_FALSE
// rather than compare it with 1.
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_CARRAY = 28,
  VT_USERDEFINED = 29,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_RECORD = 36,
  // The values from VT_VECTOR up are flags ORed onto a base type, and VT_TYPEMASK strips them:
  // VT_ARRAY | VT_BSTR is 0x2008, and 0x2008 & 0x0FFF gives 8, VT_BSTR.
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_TYPEMASK = 0x0FFF,
};

// Currency is one 64-bit integer counting ten-thousandths, so 1.5 is stored as 15000; s splits the
// same bytes into a low (Lo) and a high (Hi) half on a little-endian machine.
union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  } s;
  LONGLONG int64;
};

struct IDispatch;
struct ITypeInfo;

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

// rgsabound holds the bounds last dimension first, as on Windows.
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  // The array is declared with one entry, but an array of cDims dimensions carries cDims bounds
  // here, past the struct's sizeof; index only below cDims.
  SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

constexpr USHORT FADF_AUTO = 0x0001;
constexpr USHORT FADF_STATIC = 0x0002;
constexpr USHORT FADF_EMBEDDED = 0x0004;
constexpr USHORT FADF_FIXEDSIZE = 0x0010;
constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

struct VARIANT {
  VARTYPE vt;
  // The three reserved words pad the 2-byte vt out to 8 bytes, so the union starts at offset 8, as
  // in the Windows layout.
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    // The pointer members are the live ones when vt carries VT_BYREF: VT_BYREF | VT_I4 reads
    // plVal, which points at a LONG that the variant does not own.
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    PVOID byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
  };
};
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

// BSTR: length-prefixed, zero-terminated UTF-16. A null BSTR is the empty string.
OV_PLATFORM_API BSTR SysAllocString(const OLECHAR* psz);
OV_PLATFORM_API BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
OV_PLATFORM_API BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
OV_PLATFORM_API INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
OV_PLATFORM_API INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
OV_PLATFORM_API void SysFreeString(BSTR bstrString);
OV_PLATFORM_API UINT SysStringLen(BSTR pbstr);
// This is a length in bytes, not characters: a BSTR of 3 UTF-16 units has SysStringLen 3 and
// SysStringByteLen 6.
OV_PLATFORM_API UINT SysStringByteLen(BSTR bstr);

// VARIANT.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
// With VARIANT_ALPHABOOL, a bool converted to text gives the words True or False rather than a
// number.
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

OV_PLATFORM_API void VariantInit(VARIANTARG* pvarg);
OV_PLATFORM_API HRESULT VariantClear(VARIANTARG* pvarg);
OV_PLATFORM_API HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// Unlike VariantCopy, this follows a VT_BYREF source to the value it points at, so the copy owns
// its own data.
OV_PLATFORM_API HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
OV_PLATFORM_API HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                                          VARTYPE vt);
OV_PLATFORM_API HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid,
                                            USHORT wFlags, VARTYPE vt);

// SAFEARRAY.
OV_PLATFORM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
OV_PLATFORM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
OV_PLATFORM_API HRESULT SafeArrayDestroy(SAFEARRAY* psa);
OV_PLATFORM_API UINT SafeArrayGetDim(SAFEARRAY* psa);
OV_PLATFORM_API UINT SafeArrayGetElemsize(SAFEARRAY* psa);
OV_PLATFORM_API HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
// nDim counts from 1 for the first dimension, not from 0.
OV_PLATFORM_API HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
OV_PLATFORM_API HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
OV_PLATFORM_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
OV_PLATFORM_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
OV_PLATFORM_API HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);
OV_PLATFORM_API HRESULT SafeArrayLock(SAFEARRAY* psa);
OV_PLATFORM_API HRESULT SafeArrayUnlock(SAFEARRAY* psa);
OV_PLATFORM_API HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
OV_PLATFORM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
OV_PLATFORM_API HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
OV_PLATFORM_API HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

// IDispatch.
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_NEWENUM = -4;
constexpr DISPID DISPID_EVALUATE = -5;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

struct DISPPARAMS {
  // The arguments sit in reverse order, the last one first. The first cNamedArgs of them are the
  // named ones whose ids rgdispidNamedArgs lists, as a property put passes DISPID_PROPERTYPUT.
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  // When this is set, the callee has left the texts above unfilled, and the caller calls it to
  // fill them in.
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

struct IDispatch : IUnknown {
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) = 0;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};
OV_DECLARE_IID(IDispatch, "00020400-0000-0000-C000-000000000046");

// The enumerator of automation collections (_NewEnum): items are VARIANTs that
// the caller clears.
struct IEnumVARIANT : IUnknown {
  // Fills up to celt VARIANTs and sets pCeltFetched to how many came; fewer than celt answers
  // S_FALSE at the end of the collection.
  STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
  STDMETHOD(Skip)(ULONG celt) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumVARIANT** ppEnum) = 0;
};
OV_DECLARE_IID(IEnumVARIANT, "00020404-0000-0000-C000-000000000046");
