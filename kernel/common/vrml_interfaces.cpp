// The dispatch description of IOVVrml, shared by every server that answers it.
#include "kernel/vrml_interfaces.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVVrml>::Info() {
  static const DispInterfaceInfo info{IID_IOVVrml,
                                      "IOVVrml",
                                      {DispMethod<&IOVVrml::ExportVRML>("ExportVRML", dispid::IOVVrml::ExportVRML)},
                                      "IOVVRML Interface"};
  return info;
}
