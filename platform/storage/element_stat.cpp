/*
 * Turns an element into the record that Stat reports, then copies that record into a STATSTG.
 * InfoOf takes the snapshot. FillStat checks the flag, allocates the name and fills every field;
 * the caller owns the name afterwards.
 */
#include "element_stat.h"

#include <algorithm>

#include "platform/com.h"
#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::stg {

ElementInfo InfoOf(const Element& element) {
  return {element.name,      element.type,    element.data.size(), element.clsid,
          element.stateBits, element.created, element.modified};
}

void FillStat(const ElementInfo& info, DWORD mode, DWORD statFlag, STATSTG& out) {
  // The flag is checked before anything is allocated, so an unknown flag allocates nothing and
  // leaves out untouched.
  if (statFlag != STATFLAG_DEFAULT && statFlag != STATFLAG_NONAME) throw ComError(STG_E_INVALIDFLAG);
  LPOLESTR name = nullptr;
  if (statFlag == STATFLAG_DEFAULT) {
    // One more code unit holds the terminator: a 5-character name takes 6 OLECHARs.
    name = static_cast<LPOLESTR>(CoTaskMemAlloc((info.name.size() + 1) * sizeof(OLECHAR)));
    if (!name) throw ComError(STG_E_INSUFFICIENTMEMORY);
    std::copy(info.name.begin(), info.name.end(), name);
    name[info.name.size()] = 0;
  }
  out = STATSTG{};
  out.pwcsName = name;
  out.type = info.type;
  out.cbSize.QuadPart = info.size;
  out.mtime = info.modified;
  out.ctime = info.created;
  out.grfMode = mode;
  out.clsid = info.clsid;
  out.grfStateBits = info.stateBits;
}

}  // namespace ov::stg
