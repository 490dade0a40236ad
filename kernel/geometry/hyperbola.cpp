// OVGeoHyperbola3 and OVGeoHyperbola2: a hyperbola in space and in the plane.
// The twins differ only in dimension, so one template serves both. The
// objects already answer every interface of the classes; until the
// hyperbola's data lands, each of their methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

namespace ov::geometry {

namespace {

// Custom: IOVGeoHyperbola3 or 2; Curve, Eval: the classifying and evaluation
// interfaces of the same dimension.
template <class Custom, const CLSID& Clsid, class Curve, class Eval>
class Hyperbola : public GeometryObject<Hyperbola<Custom, Clsid, Curve, Eval>>,
                  public EmptyRecord,
                  public Custom,
                  public Curve,
                  public CurveEvalUnsupported<Eval> {
 public:
  OV_INTERFACE_TABLE(Hyperbola, OV_INTERFACE(Custom), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(Curve),
                     OV_INTERFACE(Eval), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return Clsid; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IidOf<Custom>()};
    return list;
  }

  // IOVGeoHyperbola3 / IOVGeoHyperbola2
  HRESULT STDMETHODCALLTYPE SetHyperbolaData(double*, double*, double*, double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetHyperbolaData(double*, double*, double*, double*) override { return E_NOTIMPL; }
};

using OVGeoHyperbola3 = Hyperbola<IOVGeoHyperbola3, CLSID_OVGeoHyperbola3, IOVGeoCurve3, DMCurve3Eval>;
using OVGeoHyperbola2 = Hyperbola<IOVGeoHyperbola2, CLSID_OVGeoHyperbola2, IOVGeoCurve2, DMCurve2Eval>;

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoHyperbola3)
OV_GEOMETRY_FACTORY(OVGeoHyperbola2)

}  // namespace ov::geometry
