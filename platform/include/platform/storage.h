#pragma once
// Structured storage: compound files (a tree of storages and streams in one
// file), the class identifier helpers and streams over global memory.
//
//   IStorage* stg = nullptr;
//   StgCreateDocfile(u"part.ovp", STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &stg);
//   stg->SetClass(clsid);
//   IStream* contents = nullptr;
//   stg->CreateStream(u"Contents", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &contents);
//   ...                                   // write, then
//   stg->Commit(STGC_ONLYIFCURRENT);      // the file changes here, all at once
//
// Files are the public Compound File Binary format: written as version 3
// (512-byte sectors), read in versions 3 and 4. A file is read whole when it
// is opened and replaced whole (a new file renamed over it) when it is
// written: a transacted root writes on Commit only; a direct root writes on
// every Commit that reaches it and when it is released. Sharing flags are
// checked but not enforced between processes.
#include "platform/export.h"
#include "platform/memory.h"
#include "platform/stream.h"
#include "platform/unknown.h"

// ---- Access modes (grfMode) ----
constexpr DWORD STGM_DIRECT = 0x00000000;
constexpr DWORD STGM_TRANSACTED = 0x00010000;
constexpr DWORD STGM_SIMPLE = 0x08000000;
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_PRIORITY = 0x00040000;
constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;
constexpr DWORD STGM_NOSCRATCH = 0x00100000;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGM_CONVERT = 0x00020000;
constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
constexpr DWORD STGM_NOSNAPSHOT = 0x00200000;
constexpr DWORD STGM_DIRECT_SWMR = 0x00400000;

// ---- Commit flags ----
constexpr DWORD STGC_DEFAULT = 0;
constexpr DWORD STGC_OVERWRITE = 1;
constexpr DWORD STGC_ONLYIFCURRENT = 2;
constexpr DWORD STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4;
constexpr DWORD STGC_CONSOLIDATE = 8;

// ---- MoveElementTo flags ----
constexpr DWORD STGMOVE_MOVE = 0;
constexpr DWORD STGMOVE_COPY = 1;
constexpr DWORD STGMOVE_SHALLOWCOPY = 2;

// ---- Results ----
constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHResult(0x80030001);
constexpr HRESULT STG_E_FILENOTFOUND = MakeHResult(0x80030002);
constexpr HRESULT STG_E_PATHNOTFOUND = MakeHResult(0x80030003);
constexpr HRESULT STG_E_TOOMANYOPENFILES = MakeHResult(0x80030004);
constexpr HRESULT STG_E_ACCESSDENIED = MakeHResult(0x80030005);
constexpr HRESULT STG_E_INVALIDHANDLE = MakeHResult(0x80030006);
constexpr HRESULT STG_E_INSUFFICIENTMEMORY = MakeHResult(0x80030008);
constexpr HRESULT STG_E_INVALIDPOINTER = MakeHResult(0x80030009);
constexpr HRESULT STG_E_NOMOREFILES = MakeHResult(0x80030012);
constexpr HRESULT STG_E_DISKISWRITEPROTECTED = MakeHResult(0x80030013);
constexpr HRESULT STG_E_SEEKERROR = MakeHResult(0x80030019);
constexpr HRESULT STG_E_WRITEFAULT = MakeHResult(0x8003001D);
constexpr HRESULT STG_E_READFAULT = MakeHResult(0x8003001E);
constexpr HRESULT STG_E_SHAREVIOLATION = MakeHResult(0x80030020);
constexpr HRESULT STG_E_LOCKVIOLATION = MakeHResult(0x80030021);
constexpr HRESULT STG_E_FILEALREADYEXISTS = MakeHResult(0x80030050);
constexpr HRESULT STG_E_INVALIDPARAMETER = MakeHResult(0x80030057);
constexpr HRESULT STG_E_MEDIUMFULL = MakeHResult(0x80030070);
constexpr HRESULT STG_E_ABNORMALAPIEXIT = MakeHResult(0x800300FA);
constexpr HRESULT STG_E_INVALIDHEADER = MakeHResult(0x800300FB);
constexpr HRESULT STG_E_INVALIDNAME = MakeHResult(0x800300FC);
constexpr HRESULT STG_E_UNKNOWN = MakeHResult(0x800300FD);
constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = MakeHResult(0x800300FE);
constexpr HRESULT STG_E_INVALIDFLAG = MakeHResult(0x800300FF);
constexpr HRESULT STG_E_INUSE = MakeHResult(0x80030100);
constexpr HRESULT STG_E_NOTCURRENT = MakeHResult(0x80030101);
constexpr HRESULT STG_E_REVERTED = MakeHResult(0x80030102);
constexpr HRESULT STG_E_CANTSAVE = MakeHResult(0x80030103);
constexpr HRESULT STG_E_OLDFORMAT = MakeHResult(0x80030104);
constexpr HRESULT STG_E_OLDDLL = MakeHResult(0x80030105);
constexpr HRESULT STG_E_SHAREREQUIRED = MakeHResult(0x80030106);
constexpr HRESULT STG_E_NOTFILEBASEDSTORAGE = MakeHResult(0x80030107);
constexpr HRESULT STG_E_EXTANTMARSHALLINGS = MakeHResult(0x80030108);
constexpr HRESULT STG_E_DOCFILECORRUPT = MakeHResult(0x80030109);
constexpr HRESULT STG_E_DOCFILETOOLARGE = MakeHResult(0x80030111);
constexpr HRESULT STG_S_CONVERTED = MakeHResult(0x00030200);

// A list of element names, ended by a null pointer.
using SNB = LPOLESTR*;

// ---- Interfaces ----
struct IEnumSTATSTG : IUnknown {
  STDMETHOD(Next)(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) = 0;
  STDMETHOD(Skip)(ULONG celt) = 0;
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Clone)(IEnumSTATSTG** ppenum) = 0;
};
OV_DECLARE_IID(IEnumSTATSTG, "0000000D-0000-0000-C000-000000000046");

struct IStorage : IUnknown {
  STDMETHOD(CreateStream)
  (const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStream** ppstm) = 0;
  STDMETHOD(OpenStream)(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2, IStream** ppstm) = 0;
  STDMETHOD(CreateStorage)
  (const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2, IStorage** ppstg) = 0;
  STDMETHOD(OpenStorage)
  (const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
   IStorage** ppstg) = 0;
  STDMETHOD(CopyTo)(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest) = 0;
  STDMETHOD(MoveElementTo)(const OLECHAR* pwcsName, IStorage* pstgDest, const OLECHAR* pwcsNewName, DWORD grfFlags) = 0;
  STDMETHOD(Commit)(DWORD grfCommitFlags) = 0;
  STDMETHOD(Revert)() = 0;
  STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) = 0;
  STDMETHOD(DestroyElement)(const OLECHAR* pwcsName) = 0;
  STDMETHOD(RenameElement)(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName) = 0;
  STDMETHOD(SetElementTimes)
  (const OLECHAR* pwcsName, const FILETIME* pctime, const FILETIME* patime, const FILETIME* pmtime) = 0;
  STDMETHOD(SetClass)(REFCLSID clsid) = 0;
  STDMETHOD(SetStateBits)(DWORD grfStateBits, DWORD grfMask) = 0;
  STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};
OV_DECLARE_IID(IStorage, "0000000B-0000-0000-C000-000000000046");

// An object saved into and loaded from a storage.
struct IPersistStorage : IPersist {
  STDMETHOD(IsDirty)() = 0;
  STDMETHOD(InitNew)(IStorage* pStg) = 0;
  STDMETHOD(Load)(IStorage* pStg) = 0;
  STDMETHOD(Save)(IStorage* pStgSave, BOOL fSameAsLoad) = 0;
  STDMETHOD(SaveCompleted)(IStorage* pStgNew) = 0;
  STDMETHOD(HandsOffStorage)() = 0;
};
OV_DECLARE_IID(IPersistStorage, "0000010A-0000-0000-C000-000000000046");

// ---- Compound files ----
// pwcsName null makes a file with a unique name in the temporary folder.
OV_PLATFORM_API HRESULT StgCreateDocfile(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
// pstgPriority and snbExclude must be null.
OV_PLATFORM_API HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                       DWORD reserved, IStorage** ppstgOpen);
// S_OK for a compound file, S_FALSE for any other file.
OV_PLATFORM_API HRESULT StgIsStorageFile(const OLECHAR* pwcsName);

// ---- Class identifiers ----
// The 16 bytes of the GUID, Data1, Data2 and Data3 little-endian.
OV_PLATFORM_API HRESULT WriteClassStm(IStream* pStm, REFCLSID rclsid);
// STG_E_READFAULT when the stream holds fewer than 16 bytes.
OV_PLATFORM_API HRESULT ReadClassStm(IStream* pStm, CLSID* pclsid);
OV_PLATFORM_API HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid);
OV_PLATFORM_API HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid);

// ---- Streams over global memory ----
// hGlobal null allocates a new block. The stream starts at the block's size,
// grows the block as it is written, and frees it with its last reference (the
// clones' included) when fDeleteOnRelease is set.
OV_PLATFORM_API HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
// The block under a stream made by CreateStreamOnHGlobal; E_INVALIDARG for any other stream.
OV_PLATFORM_API HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal);
