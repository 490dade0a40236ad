#pragma once
// What Stat and the element enumerator report of an element.
#include <string>
#include <string_view>

#include "element_tree.h"

namespace ov::stg {

struct ElementInfo {
  std::u16string name;
  DWORD type = STGTY_STORAGE;
  ULONGLONG size = 0;
  CLSID clsid{};
  DWORD stateBits = 0;
  FILETIME created{};
  FILETIME modified{};
};

ElementInfo InfoOf(const Element& element);

// Fills a STATSTG; the name (unless STATFLAG_NONAME) is CoTaskMemAlloc'd for
// the caller. STG_E_INVALIDFLAG for an unknown flag.
void FillStat(const ElementInfo& info, DWORD mode, DWORD statFlag, STATSTG& out);

}  // namespace ov::stg
