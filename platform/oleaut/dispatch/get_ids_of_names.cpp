// GetIDsOfNames over a dispatch table.
#include <algorithm>

#include "member_lookup.h"
#include "platform/dispatch.h"

namespace ov {

HRESULT DispatchGetIDsOfNames(const DispInterfaceInfo& info, LPOLESTR* names, UINT count, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  std::fill_n(ids, count, DISPID_UNKNOWN);
  const DispMember* member = dispatch_internal::FindByName(info, names[0]);
  if (!member) return DISP_E_UNKNOWNNAME;
  ids[0] = member->id;
  // Parameter names are not described; their slots keep DISPID_UNKNOWN.
  return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

}  // namespace ov
