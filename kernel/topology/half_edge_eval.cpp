// Placeholder: DMCurve2Eval of the half-edge.
#include "half_edge.h"

namespace ov::topology {

HRESULT HalfEdge::GetTypeIID(GUID*) { return E_NOTIMPL; }
HRESULT HalfEdge::GetExtents(double*, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::GetEndPoints(double*, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::GetParamRange(double*, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::PointsToParams(ULONG, const double*, const double*, double*, double*, LONG*) { return E_NOTIMPL; }
HRESULT HalfEdge::ParamsToPoints(ULONG, const double*, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::GetTangents(ULONG, const double*, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::GetCurvatures(ULONG, const double*, double*, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::GetDerivatives(ULONG, const double*, double*, double*, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::ParamAtLength(double, double, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::LengthBetween(double, double, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::Reserved12(LONG*) { return E_NOTIMPL; }
HRESULT HalfEdge::GetPeriodicity(double*, BYTE*) { return E_NOTIMPL; }
HRESULT HalfEdge::Reserved14(LONG*) { return E_NOTIMPL; }
HRESULT HalfEdge::QueryInterfaceBeyondTable(REFIID, void**) { return E_NOTIMPL; }

}  // namespace ov::topology
