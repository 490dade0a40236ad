// OVGeoPolyline3: a chain of straight pieces in space. It has no stream
// record: Load and Save answer E_NOTIMPL. The object already answers every
// interface of the class; until the polyline's data lands, each of their
// methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

namespace ov::geometry {

namespace {

class OVGeoPolyline3 : public GeometryObject<OVGeoPolyline3, RecordKind::Unsupported>,
                       public EmptyRecord,
                       public IOVGeoPolyline3,
                       public DMPolyline3Data,
                       public IOVGeoCurve3,
                       public Curve3EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoPolyline3, OV_INTERFACE(IOVGeoPolyline3), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMPolyline3Data), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(DMCurve3Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoPolyline3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPolyline3};
    return list;
  }

  // IOVGeoPolyline3
  HRESULT STDMETHODCALLTYPE SetPolylineData(ULONG, double*, CHAR, CHAR, double*) override { return E_NOTIMPL; }

  // DMPolyline3Data
  HRESULT STDMETHODCALLTYPE Reserved1(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2(void*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoPolyline3)

}  // namespace ov::geometry
