// OVGeoSeg3: a line segment in space, set only from a stream. The object
// already answers every interface of the class; until the segment's data
// lands, each of their methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

namespace ov::geometry {

namespace {

// IOVGeoSeg3 carries the IDispatch methods and is what the object hands out
// for IDispatch; no type library describes members for it.
class OVGeoSeg3 : public GeometryObject<OVGeoSeg3>,
                  public EmptyRecord,
                  public NoTypeInfoDispatch<IOVGeoSeg3>,
                  public IOVGeoBoundedCurve3,
                  public Curve3EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoSeg3, OV_INTERFACE_AS(IID_IDispatch, IOVGeoSeg3), OV_INTERFACE(IOVGeoSeg3),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(IOVGeoBoundedCurve3),
                     OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoSeg3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoSeg3};
    return list;
  }

  // IOVGeoBoundedCurve3 (also answered as IOVGeoCurve3)
  HRESULT STDMETHODCALLTYPE Ends(INT, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoSeg3)

}  // namespace ov::geometry
