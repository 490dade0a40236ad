// IDispatch of IOVFaceter. Automation hands each [out] argument over as one
// by-reference value, so the getters that write arrays (points, normals, (u, v))
// or several outputs (triangle vertices, mates, curvatures) are reachable
// through the interface's vtable only; writing three doubles through a
// reference to one would overrun the caller's variable.
#include "faceter.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVFaceter>::Info() {
  namespace id = dispid::IOVFaceter;
  static const DispInterfaceInfo info{
      IID_IOVFaceter,
      "IOVFaceter",
      {
          DispMethod<&IOVFaceter::Triangulate>("Triangulate", id::Triangulate),
          DispMethod<&IOVFaceter::GetBorderError>("GetBorderError", id::GetBorderError),
          DispMethod<&IOVFaceter::GetInsideError>("GetInsideError", id::GetInsideError),
          DispMethod<&IOVFaceter::GetInsideErrorObtained>("GetInsideErrorObtained", id::GetInsideErrorObtained),
          DispMethod<&IOVFaceter::GetTriangleCount>("GetTriangleCount", id::GetTriangleCount),
          DispMethod<&IOVFaceter::GetVerticesCount>("GetVerticesCount", id::GetVerticesCount),
      }};
  return info;
}
