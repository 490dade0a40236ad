#pragma once
// The COM runtime: apartments, activation, task memory and error information.
#include <string>

#include "platform/export.h"
#include "platform/unknown.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Apartments. Each thread counts its own initialisations; activation needs one.
OV_PLATFORM_API HRESULT CoInitialize(LPVOID pvReserved);
OV_PLATFORM_API HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
OV_PLATFORM_API void CoUninitialize();

// Activation of in-process servers registered under HKCR\CLSID\{...}\InprocServer32.
OV_PLATFORM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid,
                                         LPVOID* ppv);
OV_PLATFORM_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid,
                                         LPVOID* ppv);
// Puts an object into its running state. In-process objects run as soon as
// they exist (no class here answers IRunnableObject), so this only refuses a
// null object with E_INVALIDARG.
OV_PLATFORM_API HRESULT OleRun(IUnknown* pUnknown);
// Asks every loaded server whether it can unload and unloads those that can.
OV_PLATFORM_API void CoFreeUnusedLibraries();

// Program identifiers; CLSIDFromProgID follows CurVer of a version-independent ProgID.
OV_PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid);
OV_PLATFORM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

OV_PLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb);
OV_PLATFORM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
OV_PLATFORM_API void CoTaskMemFree(LPVOID pv);

// Per-thread error information.
OV_PLATFORM_API HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
OV_PLATFORM_API HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
OV_PLATFORM_API HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);

namespace ov {
// A CoTaskMemAlloc'd zero-terminated OLECHAR copy of UTF-8 text.
OV_PLATFORM_API HRESULT Utf8ToTaskMem(const std::string& text, LPOLESTR* out);
}  // namespace ov

// The signatures of a server's exports.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
using LPFNCANUNLOADNOW = HRESULT (*)();
using LPFNREGISTERSERVER = HRESULT (*)();
