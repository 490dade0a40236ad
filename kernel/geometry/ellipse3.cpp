// OVGeoEllipse3: a full ellipse in space. The object already answers every
// interface of the class; until the ellipse's data lands, each of their
// methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

namespace ov::geometry {

namespace {

class OVGeoEllipse3 : public GeometryObject<OVGeoEllipse3>,
                      public EmptyRecord,
                      public IOVGeoEllipse3,
                      public DMEllipse3Data,
                      public IOVGeoCurve3,
                      public Curve3EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoEllipse3, OV_INTERFACE(IOVGeoEllipse3), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMEllipse3Data), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(DMCurve3Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoEllipse3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoEllipse3};
    return list;
  }

  // IOVGeoEllipse3
  HRESULT STDMETHODCALLTYPE SetEllipseData(double*, double*, double*, double) override { return E_NOTIMPL; }

  // DMEllipse3Data
  HRESULT STDMETHODCALLTYPE GetEllipseData(double*, double*, double*, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoEllipse3)

}  // namespace ov::geometry
