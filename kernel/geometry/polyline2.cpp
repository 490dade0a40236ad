// OVGeoPolyline2: a chain of straight pieces in the plane. It has no stream
// record: Load and Save answer E_NOTIMPL. The object already answers every
// interface of the class; until the polyline's data lands, each of their
// methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

namespace ov::geometry {

namespace {

class OVGeoPolyline2 : public GeometryObject<OVGeoPolyline2, RecordKind::Unsupported>,
                       public EmptyRecord,
                       public IOVGeoPolyline2,
                       public DMPolyline2Data,
                       public IOVGeoCurve2,
                       public Curve2EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoPolyline2, OV_INTERFACE(IOVGeoPolyline2), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMPolyline2Data), OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoPolyline2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPolyline2};
    return list;
  }

  // IOVGeoPolyline2
  HRESULT STDMETHODCALLTYPE SetPolylineData(ULONG, double*, CHAR) override { return E_NOTIMPL; }

  // DMPolyline2Data
  HRESULT STDMETHODCALLTYPE Reserved1(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2(void*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoPolyline2)

}  // namespace ov::geometry
