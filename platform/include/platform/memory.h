#pragma once
// Global memory blocks, as the clipboard, memory streams and older interfaces
// pass them. A fixed block's handle is its address; a moveable block's handle
// stays the same when the block is reallocated, and GlobalLock answers where
// its bytes are now.
#include "platform/export.h"
#include "platform/wintypes.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Null when the memory cannot be had. New bytes are always zero (GMEM_ZEROINIT
// or not); a moveable block of 0 bytes is allocated discarded (GlobalLock
// answers null until GlobalReAlloc gives it bytes).
OV_PLATFORM_API HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Changes the size. A fixed block moves only when uFlags holds GMEM_MOVEABLE
// (its handle is then the new address); a moveable block keeps its handle.
// Null on failure, the block unchanged.
OV_PLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
// The block's first byte, counting a lock on a moveable block; null for an
// unknown handle or a discarded block.
OV_PLATFORM_API LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked, FALSE once its lock count reaches zero.
OV_PLATFORM_API BOOL GlobalUnlock(HGLOBAL hMem);
// Null on success; answers hMem back for a handle it does not know.
OV_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL hMem);
// The block's size in bytes, 0 for an unknown handle.
OV_PLATFORM_API SIZE_T GlobalSize(HGLOBAL hMem);
