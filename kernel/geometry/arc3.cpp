// OVGeoArc3: a circular arc in space with fixed ends. Nothing sets its ends
// and its record holds nothing after the counter; of the evaluation interface
// it answers only the periodicity of its circle.
#include "batch_checks.h"
#include "curve_flag_tables.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

namespace {

// The ends no method changes.
constexpr GeoVector3 kArcStart{1.0, 0.0, 0.0};
constexpr GeoVector3 kArcEnd{0.0, 1.0, 0.0};

// Closed only when its ends meet (so open), planar.
constexpr Curve3Flags kArc3Flags{Equal3(kArcStart, kArcEnd) ? kFlag1 : kFlag0, kFlag0, kFlag1, kFlag0};

// As for the 3D segment, IOVGeoArc3 carries the IDispatch methods and is what
// the object hands out for IDispatch.
class OVGeoArc3 : public GeometryObject<OVGeoArc3>,
                  public NoTypeInfoDispatch<IOVGeoArc3>,
                  public IOVGeoBoundedCurve3,
                  public Curve3EvalUnsupported,
                  public Curve3FlagQueries<kArc3Flags> {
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

  using Data = NoData;
  static void WriteData(StreamRecordWriter& w, const Data& d) { WriteNothing(w, d); }
  static void ReadData(StreamRecordReader& r, Data& d) { ReadNothing(r, d); }
  Data data_;

  // IOVGeoBoundedCurve3 (also answered as IOVGeoCurve3): side 0 is the start.
  HRESULT STDMETHODCALLTYPE Ends(INT Side, double* Result) override {
    return ComBoundary([&] {
      RequireArrays(Result);
      StoreVector3(Result, 0, Side == 0 ? kArcStart : kArcEnd);
    });
  }

  // DMCurve3Eval
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* period, BYTE* flag) override {
    return ComBoundary([&] {
      RequireArrays(period, flag);
      period[0] = kTwoPi, period[1] = 0.0;
      *flag = 0;
    });
  }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoArc3)

}  // namespace ov::geometry
