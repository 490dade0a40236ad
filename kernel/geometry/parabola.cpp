// OVGeoParabola3 and OVGeoParabola2: parabolas in space and in the plane that
// can be created and identified but hold no data. Every method of their own
// interfaces, evaluation included, answers E_NOTIMPL, and so do Load and Save;
// nothing in the system creates one. Only their class flags answer: open and,
// in space, planar. The twins differ only in dimension, so one template
// serves both.
#include "curve_flag_tables.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

namespace {

// Custom: IOVGeoParabola3 or 2; Curve, Eval, FlagQueries: the classifying and
// evaluation interfaces and the class flags of the same dimension.
template <class Custom, const CLSID& Clsid, class Curve, class Eval, class FlagQueries>
class Parabola : public GeometryObject<Parabola<Custom, Clsid, Curve, Eval, FlagQueries>, RecordKind::Unsupported>,
                 public EmptyRecord,
                 public Custom,
                 public Curve,
                 public CurveEvalUnsupported<Eval>,
                 public FlagQueries {
 public:
  OV_INTERFACE_TABLE(Parabola, OV_INTERFACE(Custom), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(Curve),
                     OV_INTERFACE(Eval), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return Clsid; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IidOf<Custom>()};
    return list;
  }

  // IOVGeoParabola3 / IOVGeoParabola2
  HRESULT STDMETHODCALLTYPE SetParabolaData(double*, double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetParabolaData(double*, double*, double*) override { return E_NOTIMPL; }
};

using OVGeoParabola3 =
    Parabola<IOVGeoParabola3, CLSID_OVGeoParabola3, IOVGeoCurve3, DMCurve3Eval, Curve3FlagQueries<kConic3Flags>>;
using OVGeoParabola2 =
    Parabola<IOVGeoParabola2, CLSID_OVGeoParabola2, IOVGeoCurve2, DMCurve2Eval, Curve2FlagQueries<kConic2Flags>>;

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoParabola3)
OV_GEOMETRY_FACTORY(OVGeoParabola2)

}  // namespace ov::geometry
