// OVGeoPolyline3: a chain of straight pieces in space, parameterised by vertex
// index. The B-spline curve hands out its control polygon as one. It has no
// stream record: Load and Save answer E_NOTIMPL.
#include "curve_flag_tables.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "polyline_eval.h"

namespace ov::geometry {

namespace {

class OVGeoPolyline3 : public GeometryObject<OVGeoPolyline3, RecordKind::Unsupported>,
                       public EmptyRecord,
                       public IOVGeoPolyline3,
                       public DMPolyline3Data,
                       public IOVGeoCurve3,
                       public PolylineEval<DMCurve3Eval, GeoVector3, false>,
                       public Curve3FlagQueries<kPolyline3Flags> {
 public:
  OV_INTERFACE_TABLE(OVGeoPolyline3, OV_INTERFACE(IOVGeoPolyline3), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMPolyline3Data), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(DMCurve3Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoPolyline3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPolyline3};
    return list;
  }

  // IOVGeoPolyline3: 0 vertices empty the polyline. The closed and planar
  // flags and the plane vector are accepted and not kept.
  HRESULT STDMETHODCALLTYPE SetPolylineData(ULONG nPoints, double* pPoints, CHAR, CHAR, double*) override {
    return ComBoundary([&] { Assign(nPoints, pPoints); });
  }

  // DMPolyline3Data
  HRESULT STDMETHODCALLTYPE Reserved1(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2(void*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoPolyline3)

}  // namespace ov::geometry
