// OVGeoSeg2: a line segment in the plane. It holds its two end points, which
// only Load sets and Save writes, and answers no curve interface: the type
// library lists IOVGeoCurve2 for it, but the object refuses it.
#include "geometry_classes.h"
#include "geometry_object.h"
#include "line_geometry.h"
#include "platform/class_factory.h"

namespace ov::geometry {

namespace {

class OVGeoSeg2 : public GeometryObject<OVGeoSeg2>, public IOVGeoSeg2 {
 public:
  OV_INTERFACE_TABLE(OVGeoSeg2, OV_INTERFACE(IOVGeoSeg2), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoSeg2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoSeg2};
    return list;
  }

  using Data = SegmentData2;
  static void WriteData(StreamRecordWriter& w, const Data& segment) {
    w.Vector(segment.start);
    w.Vector(segment.end);
  }
  static void ReadData(StreamRecordReader& r, Data& segment) {
    segment.start = r.Vector2();
    segment.end = r.Vector2();
  }
  Data data_;
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoSeg2)

}  // namespace ov::geometry
