// OVGeoSeg2: a line segment in the plane, set only from a stream. It answers
// no curve interface: the type library lists IOVGeoCurve2 for it, but the
// object refuses it. Until the segment's data lands its record ends after the
// counter.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"

namespace ov::geometry {

namespace {

class OVGeoSeg2 : public GeometryObject<OVGeoSeg2>, public EmptyRecord, public IOVGeoSeg2 {
 public:
  OV_INTERFACE_TABLE(OVGeoSeg2, OV_INTERFACE(IOVGeoSeg2), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoSeg2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoSeg2};
    return list;
  }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoSeg2)

}  // namespace ov::geometry
