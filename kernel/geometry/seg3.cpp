// OVGeoSeg3: a line segment in space, set only from a stream. It answers its
// end points and the arc-length parameter arithmetic; it evaluates nothing
// else.
#include "arc_length_eval.h"
#include "curve_flag_tables.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "line_geometry.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"

namespace ov::geometry {

namespace {

// Straight: open and planar.
constexpr Curve3Flags kSeg3Flags{kFlag0, kFlag0, kFlag1, kFlag0};

// IOVGeoSeg3 carries the IDispatch methods and is what the object hands out
// for IDispatch; no type library describes members for it.
class OVGeoSeg3 : public GeometryObject<OVGeoSeg3>,
                  public NoTypeInfoDispatch<IOVGeoSeg3>,
                  public IOVGeoBoundedCurve3,
                  public ArcLengthCurveEval<DMCurve3Eval>,
                  public Curve3FlagQueries<kSeg3Flags> {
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

  using Data = SegmentData3;
  static void WriteData(StreamRecordWriter& w, const Data& segment) {
    w.Vector(segment.start);
    w.Vector(segment.end);
  }
  static void ReadData(StreamRecordReader& r, Data& segment) {
    segment.start = r.Vector3();
    segment.end = r.Vector3();
  }
  Data data_;

  // IOVGeoBoundedCurve3 (also answered as IOVGeoCurve3): side 0 is the start,
  // any other side the end.
  HRESULT STDMETHODCALLTYPE Ends(INT Side, double* Result) override {
    return ComBoundary([&] { StoreVector3(&Deref(Result), 0, Side == 0 ? data_.start : data_.end); });
  }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoSeg3)

}  // namespace ov::geometry
