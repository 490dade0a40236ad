// Placeholder: DMSurfaceEval of the face.
#include "face.h"

namespace ov::topology {

HRESULT Face::GetTypeIID(GUID*) { return E_NOTIMPL; }
HRESULT Face::GetExtents(double*, double*) { return E_NOTIMPL; }
HRESULT Face::GetParamRange(double*, double*) { return E_NOTIMPL; }
HRESULT Face::PointsToParams(ULONG, const double*, const double*, double*, double*, LONG*) { return E_NOTIMPL; }
HRESULT Face::ParamsToPoints(ULONG, const double*, double*) { return E_NOTIMPL; }
HRESULT Face::GetNormals(ULONG, const double*, double*) { return E_NOTIMPL; }
HRESULT Face::GetDerivatives(ULONG, const double*, double*, double*) { return E_NOTIMPL; }
HRESULT Face::GetCurvatures(ULONG, const double*, double*, double*, double*) { return E_NOTIMPL; }
HRESULT Face::GetSecondDerivatives(ULONG, const double*, double*, double*, double*, double*, double*, double*, double*) { return E_NOTIMPL; }
HRESULT Face::Reserved10(ULONG, const double*, BYTE*) { return E_NOTIMPL; }
HRESULT Face::Reserved11(void*) { return E_NOTIMPL; }
HRESULT Face::Reserved12(void*) { return E_NOTIMPL; }
HRESULT Face::GetPeriodicity(double*, double*, LONG*, void*, LONG*, void*) { return E_NOTIMPL; }
HRESULT Face::Reserved14(void*) { return E_NOTIMPL; }
HRESULT Face::QueryInterfaceBeyondTable(REFIID, void**) { return E_NOTIMPL; }

}  // namespace ov::topology
