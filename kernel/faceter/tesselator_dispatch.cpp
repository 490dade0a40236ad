// The dispatch description of IOVDispTesselator. Every member binds straight
// to its method; the four extent getters all name their result pLower.
#include "kernel/faceter_interfaces.h"
#include "platform/dispatch.h"

// Defines the specialization that tesselator.h declares, so the Tesselator's dual interface is
// served from this one table: each DispMethod pairs the member's name with its dispid from the
// dispid::IOVDispTesselator namespace.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispTesselator>::Info() {
  namespace id = dispid::IOVDispTesselator;
  using I = IOVDispTesselator;
  // A function-local static, built on the first call and only once; the language makes that first
  // build safe when threads race to it. It holds the interface's IID, its name, the fourteen
  // members and a description string.
  static const DispInterfaceInfo info{
      IID_IOVDispTesselator,
      "IOVDispTesselator",
      {
          DispMethod<&I::StartContour>("StartContour", id::StartContour),
          DispMethod<&I::AppendVertex>("AppendVertex", id::AppendVertex),
          DispMethod<&I::CloseContour>("CloseContour", id::CloseContour),
          DispMethod<&I::Execute>("Execute", id::Execute),
          DispMethod<&I::GetExtentXLower>("GetExtentXLower", id::GetExtentXLower),
          DispMethod<&I::GetExtentXUpper>("GetExtentXUpper", id::GetExtentXUpper),
          DispMethod<&I::GetExtentYLower>("GetExtentYLower", id::GetExtentYLower),
          DispMethod<&I::GetExtentYUpper>("GetExtentYUpper", id::GetExtentYUpper),
          DispMethod<&I::GetTriangleCount>("GetTriangleCount", id::GetTriangleCount),
          DispMethod<&I::GetVerticesCount>("GetVerticesCount", id::GetVerticesCount),
          DispMethod<&I::GetATriangle>("GetATriangle", id::GetATriangle),
          DispMethod<&I::GetVertexU>("GetVertexU", id::GetVertexU),
          DispMethod<&I::GetVertexV>("GetVertexV", id::GetVertexV),
          DispMethod<&I::GetTriangleMateBySide>("GetTriangleMateBySide", id::GetTriangleMateBySide),
      },
      "IOVDispTesselator Interface"};
  // Every caller gets the same object, which lives until the program ends.
  return info;
}
