// Placeholder: DMCurve3Eval of the edge.
#include "edge.h"

namespace ov::topology {

HRESULT Edge::GetTypeIID(GUID*) { return E_NOTIMPL; }
HRESULT Edge::GetExtents(double*, double*) { return E_NOTIMPL; }
HRESULT Edge::GetEndPoints(double*, double*) { return E_NOTIMPL; }
HRESULT Edge::GetParamRange(double*, double*) { return E_NOTIMPL; }
HRESULT Edge::PointsToParams(ULONG, const double*, const double*, double*, double*, LONG*) { return E_NOTIMPL; }
HRESULT Edge::ParamsToPoints(ULONG, const double*, double*) { return E_NOTIMPL; }
HRESULT Edge::GetTangents(ULONG, const double*, double*) { return E_NOTIMPL; }
HRESULT Edge::GetCurvatures(ULONG, const double*, double*, double*) { return E_NOTIMPL; }
HRESULT Edge::GetDerivatives(ULONG, const double*, double*, double*, double*) { return E_NOTIMPL; }
HRESULT Edge::ParamAtLength(double, double, double*) { return E_NOTIMPL; }
HRESULT Edge::LengthBetween(double, double, double*) { return E_NOTIMPL; }
HRESULT Edge::Reserved12(LONG*) { return E_NOTIMPL; }
HRESULT Edge::GetPeriodicity(double*, BYTE*) { return E_NOTIMPL; }
HRESULT Edge::Reserved14(LONG*) { return E_NOTIMPL; }
HRESULT Edge::QueryInterfaceBeyondTable(REFIID, void**) { return E_NOTIMPL; }

}  // namespace ov::topology
