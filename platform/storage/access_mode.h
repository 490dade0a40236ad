#pragma once
// The access, sharing and creation flags of a grfMode, checked where a
// storage or stream is created or opened. Failures raise ComError.
#include "platform/storage.h"

namespace ov::stg {

constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;

inline bool CanRead(DWORD mode) { return (mode & kAccessMask) != STGM_WRITE; }
inline bool CanWrite(DWORD mode) { return (mode & kAccessMask) != STGM_READ; }

enum class RootUse { kCreate, kOpen };
enum class ChildKind { kStream, kStorage };

// A compound file's root (StgCreateDocfile, StgOpenStorage).
void CheckRootMode(DWORD mode, RootUse use);
// An element inside a storage whose own mode is parentMode; creating says
// whether STGM_CREATE may appear.
void CheckChildMode(DWORD mode, ChildKind kind, DWORD parentMode, bool creating);

}  // namespace ov::stg
