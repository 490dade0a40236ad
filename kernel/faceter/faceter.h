#pragma once
// OVFaceter: triangulates one face of the topology and hands out the mesh by
// index. Each Triangulate replaces the face, the tolerances and the mesh.
#include "face_triangulation.h"
#include "kernel/faceter_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVFaceter>::Info();

namespace ov::faceter {

class Faceter : public DualInterface<IOVFaceter>, public SupportErrorInfoImpl<Faceter> {
 public:
  OV_INTERFACE_TABLE(Faceter, OV_INTERFACE(IOVFaceter), OV_INTERFACE_AS(IID_IDispatch, IOVFaceter),
                     OV_INTERFACE(ISupportErrorInfo))
  static std::span<const IID* const> ErrorInfoInterfaces();

  HRESULT STDMETHODCALLTYPE Triangulate(DMFaceTopology* CYC, double PREC_CORPS, double PREC_BORD,
                                        ULONG Flags_) override;
  // The box in space of the last successful run's vertices; empty (+1e11
  // as minimum, -1e11 as maximum) before any run or for an empty mesh.
  HRESULT STDMETHODCALLTYPE GetExtent(double* pLower, double* pUpper) override;
  HRESULT STDMETHODCALLTYPE GetBorderError(double* pResult) override;
  HRESULT STDMETHODCALLTYPE GetInsideError(double* pResult) override;
  HRESULT STDMETHODCALLTYPE GetInsideErrorObtained(double* pResult) override;
  HRESULT STDMETHODCALLTYPE GetTriangleCount(USHORT* pCount) override;
  HRESULT STDMETHODCALLTYPE GetVerticesCount(USHORT* pCount) override;
  HRESULT STDMETHODCALLTYPE GetATriangle(USHORT I, USHORT* ip1, USHORT* ip2, USHORT* ip3) override;
  HRESULT STDMETHODCALLTYPE GetVertexXYZ(USHORT I, double* pPoint) override;
  HRESULT STDMETHODCALLTYPE GetUV(USHORT I, double* pUV) override;
  HRESULT STDMETHODCALLTYPE GetNormal(USHORT I, double* pNormal) override;
  HRESULT STDMETHODCALLTYPE GetTriangleXYZ(USHORT I, double* XYZ1, double* XYZ2, double* XYZ3) override;
  HRESULT STDMETHODCALLTYPE GetTriangleMate(USHORT I, USHORT* IB1, USHORT* IB2, USHORT* IB3) override;
  HRESULT STDMETHODCALLTYPE GetCurvatures(USHORT I, double* pMinCurvature, double* pMaxCurvature) override;

  const FaceterState& State() const { return state_; }

 private:
  const FacetTriangle& TriangleAt(USHORT i) const;
  VertexStore& VertexStoreFor(USHORT i);

  FaceterState state_;
};

}  // namespace ov::faceter
