#pragma once
// Monikers: IMoniker, its enumerator, and the pointer moniker, which names a
// live object by holding a counted reference to it. A pointer moniker binds to
// the object it holds and cannot be saved, parsed or shown as a name.
#include "platform/export.h"
#include "platform/stream.h"
#include "platform/unknown.h"

// The bind context is passed through untouched by every moniker here.
struct IBindCtx;
OV_DECLARE_IID(IBindCtx, "0000000E-0000-0000-C000-000000000046");

struct IEnumMoniker;

struct IMoniker : IPersistStream {
  STDMETHOD(BindToObject)(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) = 0;
  STDMETHOD(BindToStorage)(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) = 0;
  STDMETHOD(Reduce)(IBindCtx* pbc, DWORD dwReduceHowFar, IMoniker** ppmkToLeft, IMoniker** ppmkReduced) = 0;
  STDMETHOD(ComposeWith)(IMoniker* pmkRight, BOOL fOnlyIfNotGeneric, IMoniker** ppmkComposite) = 0;
  STDMETHOD(Enum)(BOOL fForward, IEnumMoniker** ppenumMoniker) = 0;
  STDMETHOD(IsEqual)(IMoniker* pmkOtherMoniker) = 0;
  STDMETHOD(Hash)(DWORD* pdwHash) = 0;
  STDMETHOD(IsRunning)(IBindCtx* pbc, IMoniker* pmkToLeft, IMoniker* pmkNewlyRunning) = 0;
  STDMETHOD(GetTimeOfLastChange)(IBindCtx* pbc, IMoniker* pmkToLeft, FILETIME* pFileTime) = 0;
  STDMETHOD(Inverse)(IMoniker** ppmk) = 0;
  STDMETHOD(CommonPrefixWith)(IMoniker* pmkOther, IMoniker** ppmkPrefix) = 0;
  STDMETHOD(RelativePathTo)(IMoniker* pmkOther, IMoniker** ppmkRelPath) = 0;
  STDMETHOD(GetDisplayName)(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR* ppszDisplayName) = 0;
  STDMETHOD(ParseDisplayName)(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR pszDisplayName, ULONG* pchEaten,
                              IMoniker** ppmkOut) = 0;
  STDMETHOD(IsSystemMoniker)(DWORD* pdwMksys) = 0;
};
OV_DECLARE_IID(IMoniker, "0000000F-0000-0000-C000-000000000046");

// The layout of IEnumUnknown, with monikers as items.
struct IEnumMoniker : IUnknown {
  STDMETHOD(Next)(ULONG celt, IMoniker** rgelt, ULONG* pceltFetched) = 0;
  STDMETHOD(Skip)(ULONG celt) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumMoniker** ppenum) = 0;
};
OV_DECLARE_IID(IEnumMoniker, "00000102-0000-0000-C000-000000000046");

inline constexpr CLSID CLSID_PointerMoniker = ov::MakeGuid("00000306-0000-0000-C000-000000000046");

// IMoniker::IsSystemMoniker kinds.
constexpr DWORD MKSYS_NONE = 0;
constexpr DWORD MKSYS_POINTERMONIKER = 4;

constexpr HRESULT MK_S_REDUCED_TO_SELF = 0x000401E2;
constexpr HRESULT MK_S_US = 0x000401E6;
constexpr HRESULT MK_E_NEEDGENERIC = MakeHResult(0x800401E2);
constexpr HRESULT MK_E_NOINVERSE = MakeHResult(0x800401EC);
constexpr HRESULT MK_E_NOPREFIX = MakeHResult(0x800401EE);

// A new pointer moniker that holds a reference to punk. Null punk or ppmk: E_INVALIDARG.
OV_PLATFORM_API HRESULT CreatePointerMoniker(IUnknown* punk, IMoniker** ppmk);
