// OVGeoCone3: an unbounded circular cone. Its math is in cone_surface.h.
#include "batch_checks.h"
#include "cone_surface.h"
#include "dispatch_property.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"
#include "surface_match.h"
#include "kernel/dm_unsupported.h"

// Builds the dispatch table once, on first call, and returns the same static object each time;
// every OV_DISP_PROPERTY adds a put and a get entry, so these five properties give ten entries.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCone3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoCone3,
                                      "IOVDispGeoCone3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, DO),
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, Alpha),
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, Beta),
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, Radius),
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, HalfAngle),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

// Each setter writes data_, and each reader reads it: IOVGeoCone3 and the dispatch properties
// write it, while GetConeData and the DMSurfaceEval members read it. WriteData and ReadData carry
// the same ConeSurface through the stream record.
class OVGeoCone3 : public GeometryObject<OVGeoCone3>,
                   public IOVGeoCone3,
                   public DualInterface<IOVDispGeoCone3>,
                   public DMConeData,
                   public SurfaceEvalUnsupported,
                   public IOVGeoSurface3,
                   public SurfaceMatch<OVGeoCone3, IOVGeoCone3> {
 public:
  // IDispatch is answered with the IOVDispGeoCone3 part, so late-bound callers reach the same put_
  // and get_ members that the dual interface exposes.
  OV_INTERFACE_TABLE(OVGeoCone3, OV_INTERFACE(IOVGeoCone3), OV_INTERFACE(IOVDispGeoCone3),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoCone3), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMConeData), OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(IOVGeoSurface3),
                     OV_INTERFACE(IOVGeoSurfaceMatch), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoCone3; }
  // Returns a span over a static array, so the two IIDs stay valid after the call returns.
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoCone3, &IID_IOVGeoSurface3};
    return list;
  }

  // The record: base point, radius, half angle, slope, then axis, x and y
  // directions as one frame. The slope is read as stored, not recomputed.
  using Data = ConeSurface;
  // Fields go out in the same order that ReadData reads them back; changing the order in only one
  // of the two would misread every stored record.
  static void WriteData(StreamRecordWriter& w, const Data& d) {
    w.Vector(d.basePoint);
    w.F64(d.radius);
    w.F64(d.halfAngle);
    w.F64(d.slope);
    w.Frame(d.frame);
  }
  // Mirrors WriteData field by field; the slope is taken from the stream as it stands, even when
  // it does not agree with halfAngle.
  static void ReadData(StreamRecordReader& r, Data& d) {
    d.basePoint = r.Vector3();
    d.radius = r.F64();
    d.halfAngle = r.F64();
    d.slope = r.F64();
    d.frame = r.Frame();
  }
  Data data_;

  // Two cones give equal identities when base point, axis, radius and half angle all agree; the
  // slope and the x and y directions play no part in it.
  SurfaceIdentity Identity() const { return {data_.basePoint, data_.frame.axis, {data_.radius, data_.halfAngle}}; }

  // IOVGeoCone3. A cone given as narrowing (IsExpanding 0) is stored with its
  // axis turned round, so the stored axis always points the way it widens.
  HRESULT STDMETHODCALLTYPE SetConeData(double* pBasePoint, double* pAxisVector, double Radius, double HalfAngle,
                                        CHAR IsExpanding) override {
    // RequireArrays throws before Store runs, so a null array leaves data_ unchanged. Store turns
    // a narrowing axis round before OrthonormalizeFrame runs, so the frame is built on the
    // widening axis.
    return ComBoundary([&] {
      RequireArrays(pBasePoint, pAxisVector);
      Store(pBasePoint, pAxisVector, Radius, HalfAngle, IsExpanding);
      OrthonormalizeFrame(data_.frame, false);
    });
  }
  HRESULT STDMETHODCALLTYPE SetConeData2(double* pBasePoint, double* pAxisVector, double* pXVector, double Radius,
                                         double HalfAngle, CHAR IsExpanding) override {
    return ComBoundary([&] {
      RequireArrays(pBasePoint, pAxisVector, pXVector);
      Store(pBasePoint, pAxisVector, Radius, HalfAngle, IsExpanding);
      // The x direction is loaded after Store has set the axis, and OrthonormalizeFrame is passed
      // true here, unlike in SetConeData.
      data_.frame.xDirection = LoadVector3(pXVector);
      OrthonormalizeFrame(data_.frame, true);
    });
  }

  // IOVDispGeoCone3. Alpha and Beta are not angles here: they read the
  // distance to origin, and writing either puts the base point on the axis
  // line through the world origin and resets the frame.
  HRESULT STDMETHODCALLTYPE put_DO(double value) override {
    // Only the base point moves, through SlideToDistance along the current axis; the axis, radius
    // and half angle stay as they were.
    return PutProperty([&] { data_.basePoint = SlideToDistance(data_.basePoint, data_.frame.axis, value); });
  }
  HRESULT STDMETHODCALLTYPE get_DO(double* value) override {
    return ComBoundary([&] { Deref(value) = DistanceToOrigin(data_.basePoint, data_.frame.axis); });
  }
  HRESULT STDMETHODCALLTYPE put_Alpha(double value) override {
    // PlaceOnAxisAt takes the whole frame as well as the base point, so this write can change
    // both.
    return PutProperty([&] { PlaceOnAxisAt(data_.basePoint, data_.frame, value); });
  }
  // get_Alpha and get_Beta both forward to get_DO, and put_Beta forwards to put_Alpha. Beta is
  // therefore the same property as Alpha under another name.
  HRESULT STDMETHODCALLTYPE get_Alpha(double* value) override { return get_DO(value); }
  HRESULT STDMETHODCALLTYPE put_Beta(double value) override { return put_Alpha(value); }
  HRESULT STDMETHODCALLTYPE get_Beta(double* value) override { return get_DO(value); }
  HRESULT STDMETHODCALLTYPE put_Radius(double value) override {
    // The radius is stored as given; nothing in this lambda checks its sign or size.
    return PutProperty([&] { data_.radius = value; });
  }
  HRESULT STDMETHODCALLTYPE get_Radius(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.radius; });
  }
  HRESULT STDMETHODCALLTYPE put_HalfAngle(double value) override {
    // Uses the same SetConeHalfAngle call as Store, so a dispatch write and SetConeData set the
    // half angle the same way.
    return PutProperty([&] { SetConeHalfAngle(data_, value); });
  }
  HRESULT STDMETHODCALLTYPE get_HalfAngle(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.halfAngle; });
  }

  // DMConeData: every output optional; the stored axis always widens the cone.
  HRESULT STDMETHODCALLTYPE GetConeData(double* point, double* axis, double* radius, double* halfAngle,
                                        BYTE* expanding) override {
    // Not wrapped in ComBoundary and returns S_OK even when every pointer is null; each output is
    // written only when its pointer is given.
    if (point) StoreVector3(point, 0, data_.basePoint);
    if (axis) StoreVector3(axis, 0, data_.frame.axis);
    if (radius) *radius = data_.radius;
    if (halfAngle) *halfAngle = data_.halfAngle;
    // This is always 1 because Store has already turned any narrowing axis round.
    if (expanding) *expanding = 1;
    return S_OK;
  }

  // DMSurfaceEval
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IID_DMConeData; });
  }
  // Deviations are 0; points on the axis are not flagged, the flags stay as
  // the caller left them.
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* uv, LONG*) override {
    // RefuseEmptyBatch rejects count 0 before the arrays are checked. Each point is projected on
    // its own, and deviations are filled only after every point has been projected.
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, uv);
      for (ULONG i = 0; i < count; ++i) {
        const AxialParams p = ProjectOntoCone(data_, LoadVector3(points, i));
        StoreVector2(uv, i, {p.u, p.v});
      }
      FillIfGiven(deviations, count, 0.0);
    });
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* uv, double* points) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, uv);
      // Each uv pair goes through Evaluate, and only the point of the sample is kept.
      for (ULONG i = 0; i < count; ++i) StoreVector3(points, i, Evaluate(uv, i).point);
    });
  }
  // Checks no count: 0 writes nothing.
  HRESULT STDMETHODCALLTYPE GetNormals(ULONG count, const double* uv, double* normals) override {
    // Uses the same Evaluate path as ParamsToPoints, but keeps the normal of each sample.
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, uv, normals);
      for (ULONG i = 0; i < count; ++i) StoreVector3(normals, i, Evaluate(uv, i).normal);
    });
  }
  // u is periodic from 0, v is not.
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* u, double* v, LONG* uFlag, void*, LONG* vFlag, void*) override {
    // All four outputs must be given, and the two void* arguments are never read. u[0] is the
    // period 2 pi and u[1] its start; v gets zeros.
    return ComBoundary([&] {
      RequireArrays(u, v, uFlag, vFlag);
      u[0] = kTwoPi, u[1] = 0.0;
      v[0] = v[1] = 0.0;
      *uFlag = *vFlag = 0;
    });
  }

 private:
  // The half angle goes through SetConeHalfAngle after the radius is set, and the axis is negated
  // last. For example, axis (0,0,1) with IsExpanding 0 is stored as (0,0,-1), while any nonzero
  // value, such as 2, keeps the axis as given.
  void Store(const double* basePoint, const double* axis, double radius, double halfAngle, CHAR isExpanding) {
    data_.basePoint = LoadVector3(basePoint);
    data_.frame.axis = LoadVector3(axis);
    data_.radius = radius;
    SetConeHalfAngle(data_, halfAngle);
    if (isExpanding == 0) data_.frame.axis = Negate3(data_.frame.axis);
  }

  // Reads the i-th (u, v) pair from the packed uv array; x is u and y is v when it is passed to
  // EvaluateCone.
  ConeSample Evaluate(const double* uv, ULONG i) const {
    const GeoVector2 p = LoadVector2(uv, i);
    return EvaluateCone(data_, p.x, p.y);
  }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoCone3)

}  // namespace ov::geometry
