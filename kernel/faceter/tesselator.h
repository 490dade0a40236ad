#pragma once
// OVTesselator: triangulates a plane polygon with holes that a client hands in
// point by point. The first contour is the outer boundary (counter-clockwise,
// x to the right and y up), every later one a hole (clockwise); each closes
// implicitly. One object serves one tessellation: contours, one Execute, then
// the queries. The class may be created alone or inside an aggregate.
#include "kernel/faceter_interfaces.h"
#include "mesh_holder.h"
#include "platform/com_aggregate.h"
#include "platform/com_module.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"

// Served from the table in tesselator_dispatch.cpp.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispTesselator>::Info();

namespace ov::faceter {

class Tesselator : public DualInterface<IOVDispTesselator>, public SupportErrorInfoImpl<Tesselator> {
 public:
  OV_INTERFACE_TABLE(Tesselator, OV_INTERFACE(IOVDispTesselator), OV_INTERFACE_AS(IID_IDispatch, IOVDispTesselator),
                     OV_INTERFACE(ISupportErrorInfo))
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVDispTesselator};
    return list;
  }

  // ---- IOVDispTesselator: building the contours ----
  // Non-finite coordinates are E_INVALIDARG; AppendVertex before any
  // StartContour, and either after Execute, are E_UNEXPECTED; beyond 65534
  // points, E_FAIL. A refused call changes nothing.
  HRESULT STDMETHODCALLTYPE StartContour(double X, double Y) override;
  HRESULT STDMETHODCALLTYPE AppendVertex(double X, double Y) override;
  HRESULT STDMETHODCALLTYPE CloseContour() override;  // nothing to do: contours close implicitly

  // ---- IOVDispTesselator: the run ----
  // E_FAIL when a hole cannot be bridged or the triangles or bridge points
  // outgrow the 16-bit indices; E_UNEXPECTED without contours or a second time.
  HRESULT STDMETHODCALLTYPE Execute() override;

  // ---- IOVDispTesselator: the results ----
  // The box of the contours' points once executed; the empty box before.
  HRESULT STDMETHODCALLTYPE GetExtentXLower(double* pLower) override;
  HRESULT STDMETHODCALLTYPE GetExtentXUpper(double* pLower) override;
  HRESULT STDMETHODCALLTYPE GetExtentYLower(double* pLower) override;
  HRESULT STDMETHODCALLTYPE GetExtentYUpper(double* pLower) override;
  HRESULT STDMETHODCALLTYPE GetTriangleCount(USHORT* pCount) override;
  HRESULT STDMETHODCALLTYPE GetVerticesCount(USHORT* pCount) override;
  // Indices at or beyond the counts, and a Side other than 0, 1 or 2, are
  // E_INVALIDARG. Vertex numbers and mates come out as 0 to 65535 (65535:
  // no mate, which is every mate here).
  HRESULT STDMETHODCALLTYPE GetATriangle(USHORT I, LONG Side, LONG* ip1) override;
  HRESULT STDMETHODCALLTYPE GetVertexU(USHORT I, double* U) override;
  HRESULT STDMETHODCALLTYPE GetVertexV(USHORT I, double* V) override;
  HRESULT STDMETHODCALLTYPE GetTriangleMateBySide(USHORT I, LONG Side, LONG* IB1) override;

 private:
  void AddContourPoint(double x, double y, bool startsContour);
  void StartContours();  // the store and list of a first point
  const FacetTriangle& TriangleAt(USHORT i) const;
  const GeoVector2& VertexAt(USHORT i) const;

  MeshHolder mesh_;
  GeoBox2 pointBox_;  // of the vertices added so far
  bool executed_ = false;
};

inline constexpr ClassDescription kTesselatorDescription{.clsid = &CLSID_OVTesselator,
                                                         .description = "OVTesselator Class",
                                                         .progId = "OVTesselator.OVTesselator.1",
                                                         .independentProgId = "OVTesselator.OVTesselator",
                                                         .keys = kProgIdClsid | kIndependentCurVer,
                                                         .programmable = true};

// The class table entry of OVTesselator, for the faceter server's module: a
// factory that accepts an outer object. A constant, so the module's class
// table needs no code run to fill it.
constexpr ClassEntry TesselatorClassEntry() {
  return MakeClassEntry<Tesselator, AggregatableClassFactory>(kTesselatorDescription);
}

}  // namespace ov::faceter
