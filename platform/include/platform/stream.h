/*
 * Declares the byte-stream and persistence interfaces in COM slot order. ISequentialStream reads
 * and writes bytes. IStream adds seeking, sizing, copying, commit and revert, region locks, Stat
 * and clones. Each persistence interface starts from IPersist::GetClassID. The order of methods in
 * each struct is its binary vtable layout, so moving one changes which function every compiled
 * caller reaches.
 */
#pragma once
// Streams and the persistence interfaces that write objects into them.
#include "platform/unknown.h"

// The record that Stat fills; the enumerator in storage.h hands out the same record for each
// element.
struct STATSTG {
  LPOLESTR pwcsName;
  DWORD type;
  // Size in bytes, held as a 64-bit unsigned value.
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

// Seek origins: with STREAM_SEEK_END and a move of -4 on a 100-byte stream, the new position is
// 96.
constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STORAGE = 1;
constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STGTY_LOCKBYTES = 3;
constexpr DWORD STGTY_PROPERTY = 4;

struct ISequentialStream : IUnknown {
  STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};
OV_DECLARE_IID(ISequentialStream, "0C733A30-2A1C-11CE-ADE5-00AA0044773D");

struct IStream : ISequentialStream {
  // dlibMove is signed, so a move backward from STREAM_SEEK_CUR or STREAM_SEEK_END is negative;
  // the resulting position comes back through plibNewPosition.
  STDMETHOD(Seek)(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  STDMETHOD(SetSize)(ULARGE_INTEGER libNewSize) = 0;
  STDMETHOD(CopyTo)(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) = 0;
  STDMETHOD(Commit)(DWORD grfCommitFlags) = 0;
  STDMETHOD(Revert)() = 0;
  STDMETHOD(LockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  STDMETHOD(UnlockRegion)(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  STDMETHOD(Clone)(IStream** ppstm) = 0;
};
OV_DECLARE_IID(IStream, "0000000C-0000-0000-C000-000000000046");

struct IPersist : IUnknown {
  STDMETHOD(GetClassID)(CLSID* pClassID) = 0;
};
OV_DECLARE_IID(IPersist, "0000010C-0000-0000-C000-000000000046");

struct IPersistStream : IPersist {
  STDMETHOD(IsDirty)() = 0;
  STDMETHOD(Load)(IStream* pStm) = 0;
  STDMETHOD(Save)(IStream* pStm, BOOL fClearDirty) = 0;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pcbSize) = 0;
};
OV_DECLARE_IID(IPersistStream, "00000109-0000-0000-C000-000000000046");

// IPersistStream with a last slot that starts a new, empty object.
struct IPersistStreamInit : IPersist {
  STDMETHOD(IsDirty)() = 0;
  STDMETHOD(Load)(IStream* pStm) = 0;
  STDMETHOD(Save)(IStream* pStm, BOOL fClearDirty) = 0;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pcbSize) = 0;
  STDMETHOD(InitNew)() = 0;
};
OV_DECLARE_IID(IPersistStreamInit, "7FD52380-4E07-101B-AE2D-08002B2EC713");

// An object saved to and loaded from a file by name.
struct IPersistFile : IPersist {
  STDMETHOD(IsDirty)() = 0;
  STDMETHOD(Load)(LPCOLESTR pszFileName, DWORD dwMode) = 0;
  STDMETHOD(Save)(LPCOLESTR pszFileName, BOOL fRemember) = 0;
  STDMETHOD(SaveCompleted)(LPCOLESTR pszFileName) = 0;
  // A new name the caller frees with CoTaskMemFree.
  STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName) = 0;
};
OV_DECLARE_IID(IPersistFile, "0000010B-0000-0000-C000-000000000046");
