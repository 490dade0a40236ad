/*
 * Validates grfMode flag sets for compound-file roots and their children, throwing ComError with
 * the matching HRESULT at the first rule broken. Both checks begin with CheckCombination, which
 * rejects unknown bits, both access bits together, a share value above deny-none, and create
 * combined with convert. Each check then adds the rules of its own use.
 */
#include "access_mode.h"

#include "platform/com_error.h"

namespace ov::stg {
namespace {

constexpr DWORD kKnownFlags = kAccessMask | kShareMask | STGM_TRANSACTED | STGM_SIMPLE | STGM_PRIORITY |
                              STGM_DELETEONRELEASE | STGM_NOSCRATCH | STGM_CREATE | STGM_CONVERT | STGM_NOSNAPSHOT |
                              STGM_DIRECT_SWMR;

void Refuse(HRESULT hr) { throw ComError(hr); }

// Flags that make sense together at all.
void CheckCombination(DWORD mode) {
  if (mode & ~kKnownFlags) Refuse(STG_E_INVALIDFLAG);
  if ((mode & kAccessMask) == kAccessMask) Refuse(STG_E_INVALIDFLAG);
  if ((mode & kShareMask) > STGM_SHARE_DENY_NONE) Refuse(STG_E_INVALIDFLAG);
  if ((mode & STGM_CREATE) && (mode & STGM_CONVERT)) Refuse(STG_E_INVALIDFLAG);
}

}  // namespace

void CheckRootMode(DWORD mode, RootUse use) {
  CheckCombination(mode);
  // Converting a flat file into a stream of a new compound file is not offered.
  if (mode & STGM_CONVERT) Refuse(STG_E_INVALIDFLAG);
  if (use == RootUse::kCreate && !CanWrite(mode)) Refuse(STG_E_INVALIDFLAG);
  if (use == RootUse::kOpen && (mode & (STGM_CREATE | STGM_DELETEONRELEASE))) Refuse(STG_E_INVALIDFLAG);
  bool direct = !(mode & STGM_TRANSACTED);
  bool exclusive = (mode & kShareMask) == STGM_SHARE_EXCLUSIVE;
  // A direct root opened for writing must be exclusive unless single-writer multiple-reader is
  // asked for. STGM_READWRITE with STGM_SHARE_DENY_WRITE and no STGM_TRANSACTED is refused.
  if (direct && CanWrite(mode) && !exclusive && !(mode & STGM_DIRECT_SWMR)) Refuse(STG_E_INVALIDFLAG);
}

void CheckChildMode(DWORD mode, ChildKind kind, DWORD parentMode, bool creating) {
  CheckCombination(mode);
  // Children must be exclusive, whatever the parent's sharing.
  if ((mode & kShareMask) != STGM_SHARE_EXCLUSIVE) Refuse(STG_E_INVALIDFLAG);
  if (mode & (STGM_CONVERT | STGM_PRIORITY)) Refuse(STG_E_INVALIDFLAG);
  if (!creating && (mode & STGM_CREATE)) Refuse(STG_E_INVALIDFLAG);
  if (mode & STGM_DELETEONRELEASE) Refuse(STG_E_INVALIDFUNCTION);
  if (kind == ChildKind::kStream && (mode & STGM_TRANSACTED)) Refuse(STG_E_INVALIDFUNCTION);
  // A child can never have more access than its parent. A writable child under a read-only parent
  // gets access denied rather than an invalid flag.
  if (CanWrite(mode) && !CanWrite(parentMode)) Refuse(STG_E_ACCESSDENIED);
}

}  // namespace ov::stg
