// OVGeoEllipse2: an ellipse in the plane that the kernel publishes but never
// fills in: every method of its own interfaces answers E_NOTIMPL, and so do
// Load and Save. Only its class flags say what it would be: closed.
#include "curve_flag_tables.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

namespace {

class OVGeoEllipse2 : public GeometryObject<OVGeoEllipse2, RecordKind::Unsupported>,
                      public EmptyRecord,
                      public IOVGeoEllipse2,
                      public DMEllipse2Data,
                      public IOVGeoCurve2,
                      public Curve2EvalUnsupported,
                      public Curve2FlagQueries<kEllipse2Flags> {
 public:
  OV_INTERFACE_TABLE(OVGeoEllipse2, OV_INTERFACE(IOVGeoEllipse2), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMEllipse2Data), OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoEllipse2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoEllipse2};
    return list;
  }

  // IOVGeoEllipse2
  HRESULT STDMETHODCALLTYPE SetEllipseData(double*, double*, double) override { return E_NOTIMPL; }

  // DMEllipse2Data
  HRESULT STDMETHODCALLTYPE Reserved1(void*, void*, void*, void*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoEllipse2)

}  // namespace ov::geometry
