// OVGeoPolyline2: a chain of straight pieces in the parameter plane,
// parameterised by vertex index. It has no stream record: Load and Save answer
// E_NOTIMPL.
#include "curve_flag_tables.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "polyline_eval.h"

namespace ov::geometry {

namespace {

class OVGeoPolyline2 : public GeometryObject<OVGeoPolyline2, RecordKind::Unsupported>,
                       public EmptyRecord,
                       public IOVGeoPolyline2,
                       public DMPolyline2Data,
                       public IOVGeoCurve2,
                       public PolylineEval<DMCurve2Eval, GeoVector2, true>,
                       public Curve2FlagQueries<kPolyline2Flags> {
 public:
  OV_INTERFACE_TABLE(OVGeoPolyline2, OV_INTERFACE(IOVGeoPolyline2), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMPolyline2Data), OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoPolyline2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPolyline2};
    return list;
  }

  // IOVGeoPolyline2: unlike the 3D class it refuses 0 vertices. The closed
  // flag is accepted and not kept.
  HRESULT STDMETHODCALLTYPE SetPolylineData(ULONG nPoints, double* pPoints, CHAR) override {
    return ComBoundary([&] {
      if (nPoints == 0) throw ComError(E_INVALIDARG);
      Assign(nPoints, pPoints);
    });
  }

  // DMPolyline2Data
  HRESULT STDMETHODCALLTYPE Reserved1(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2(void*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoPolyline2)

}  // namespace ov::geometry
