// OVGeoArc3: a circular arc in space, set only from a stream. The object
// already answers every interface of the class; until the arc's data lands,
// each of their methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

namespace ov::geometry {

namespace {

// As for the 3D segment, IOVGeoArc3 carries the IDispatch methods and is what
// the object hands out for IDispatch.
class OVGeoArc3 : public GeometryObject<OVGeoArc3>,
                  public EmptyRecord,
                  public NoTypeInfoDispatch<IOVGeoArc3>,
                  public IOVGeoBoundedCurve3,
                  public Curve3EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoArc3, OV_INTERFACE_AS(IID_IDispatch, IOVGeoArc3), OV_INTERFACE(IOVGeoArc3),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(IOVGeoBoundedCurve3),
                     OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoArc3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoArc3, &IID_DMCurve3Eval};
    return list;
  }

  // IOVGeoBoundedCurve3 (also answered as IOVGeoCurve3)
  HRESULT STDMETHODCALLTYPE Ends(INT, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoArc3)

}  // namespace ov::geometry
