#pragma once
// The CATIA label attribute's class, interface and type library identifiers.
// The class identifier and program identifier are known to files and to the
// registry and never change.
#include "kernel/kernel_ids.h"
#include "platform/dispatch.h"
#include "platform/guid.h"

OV_DECLARE_CLSID(OVCATIALabelAttr, "F53601E4-D94E-11D3-9BC7-004005A43229");
inline constexpr GUID LIBID_BrenvikLib = ov::MakeGuid("A9659366-765C-11D3-9BA9-004005A43208");

// The CATIA entity number a kernel face, half-edge or edge was made from.
struct IOVCATIALabelAttr : IDispatch {
  STDMETHOD(put_Label)(LONG newVal) = 0;
  STDMETHOD(get_Label)(LONG* pVal) = 0;
};
OV_DECLARE_IID(IOVCATIALabelAttr, "F53601E3-D94E-11D3-9BC7-004005A43229");

namespace ov::dispid::IOVCATIALabelAttr {
constexpr DISPID Label = 1;
}  // namespace ov::dispid::IOVCATIALabelAttr

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVCATIALabelAttr>::Info();
