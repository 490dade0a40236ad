// OVGeoCylinder3: an unbounded circular cylinder. Its math is in
// cylinder_surface.h.
#include <cmath>

#include "batch_checks.h"
#include "cylinder_surface.h"
#include "dispatch_property.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"
#include "surface_match.h"
#include "kernel/dm_unsupported.h"

// Built once as a static; the seven properties give fourteen entries, a put and a get for each.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCylinder3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoCylinder3,
                                      "IOVDispGeoCylinder3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, Alpha),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, Beta),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, Radius),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, XO),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, YO),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, ZO),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, DO),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

// The angle of v about the world z axis from the world x axis, in [0, 2 pi).
double WorldAzimuth(const GeoVector3& v) {
  // atan2 returns a value in [-pi, pi], and negative results are shifted up by 2 pi. For example,
  // v = (0,-1,0) gives -pi/2, which becomes 3 pi/2.
  const double angle = std::atan2(v.y, v.x);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

// The angle between v and the world z axis, in [0, pi]. Nothing sets a
// reference for the cylinder's second angle, so it is measured from z, as the
// plane measures its polar angle.
double AngleFromWorldZ(const GeoVector3& v) {
  // The z of the unit vector is clamped to [-1, 1] so that rounding just past 1 cannot make acos
  // return NaN. For example, v = (1,0,1) normalizes to z of about 0.7071, and acos gives pi/4.
  const double cosine = Normalized3(v).z;
  return std::acos(std::fmax(-1.0, std::fmin(1.0, cosine)));
}

// Setters and dispatch properties write data_; GetCylinderData and the DMSurfaceEval members read
// it; WriteData and ReadData persist it. Every evaluation goes through the private Evaluate
// helper.
class OVGeoCylinder3 : public GeometryObject<OVGeoCylinder3>,
                       public DualInterface<IOVDispGeoCylinder3>,
                       public IOVGeoCylinder3,
                       public DMCylinderData,
                       public SurfaceEvalUnsupported,
                       public IOVGeoSurface3,
                       public SurfaceMatch<OVGeoCylinder3, IOVGeoCylinder3> {
 public:
  // IDispatch maps to the IOVDispGeoCylinder3 part, so late-bound calls reach the same put_ and
  // get_ members as the dual interface.
  OV_INTERFACE_TABLE(OVGeoCylinder3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoCylinder3), OV_INTERFACE(IOVGeoCylinder3),
                     OV_INTERFACE(IOVDispGeoCylinder3), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMCylinderData),
                     OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(IOVGeoSurface3), OV_INTERFACE(IOVGeoSurfaceMatch),
                     OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream))

  static const CLSID& ClassId() { return CLSID_OVGeoCylinder3; }
  // Only IOVGeoCylinder3 is listed here, and it is returned as a span over a static array that
  // outlives the call.
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoCylinder3};
    return list;
  }

  // The record: base point, radius, then axis, x and y directions as one frame.
  using Data = CylinderSurface;
  // Writes in the order that ReadData reads; a change to one order must be made in the other.
  static void WriteData(StreamRecordWriter& w, const Data& d) {
    w.Vector(d.basePoint);
    w.F64(d.radius);
    w.Frame(d.frame);
  }
  // Mirrors WriteData field by field: base point, radius, frame.
  static void ReadData(StreamRecordReader& r, Data& d) {
    d.basePoint = r.Vector3();
    d.radius = r.F64();
    d.frame = r.Frame();
  }
  Data data_;

  // The second value of the pair is 0.0 because a cylinder has no half angle; this keeps the same
  // layout as the cone's (radius, half angle).
  SurfaceIdentity Identity() const { return {data_.basePoint, data_.frame.axis, {data_.radius, 0.0}}; }

  // IOVGeoCylinder3
  HRESULT STDMETHODCALLTYPE SetCylinderData(double* pBasePoint, double* pAxisVector, double Radius) override {
    // Both arrays are checked before any field is written, so a null array leaves data_ unchanged.
    // OrthonormalizeFrame is passed false because no x direction is given.
    return ComBoundary([&] {
      RequireArrays(pBasePoint, pAxisVector);
      data_.basePoint = LoadVector3(pBasePoint);
      data_.frame.axis = LoadVector3(pAxisVector);
      data_.radius = Radius;
      OrthonormalizeFrame(data_.frame, false);
    });
  }
  HRESULT STDMETHODCALLTYPE SetCylinderData2(double* pBasePoint, double* pAxisVector, double* pXVector,
                                             double Radius) override {
    // Here the given x direction is loaded before OrthonormalizeFrame runs with true.
    return ComBoundary([&] {
      RequireArrays(pBasePoint, pAxisVector, pXVector);
      data_.basePoint = LoadVector3(pBasePoint);
      data_.frame.axis = LoadVector3(pAxisVector);
      data_.frame.xDirection = LoadVector3(pXVector);
      data_.radius = Radius;
      OrthonormalizeFrame(data_.frame, true);
    });
  }

  // IOVDispGeoCylinder3. Alpha and Beta both put the base point on the axis
  // line through the world origin and reset the frame.
  HRESULT STDMETHODCALLTYPE put_Alpha(double value) override {
    // PlaceOnAxisAt receives the whole frame, so this can change the frame as well as the base
    // point.
    return PutProperty([&] { PlaceOnAxisAt(data_.basePoint, data_.frame, value); });
  }
  HRESULT STDMETHODCALLTYPE get_Alpha(double* value) override {
    // Reads the azimuth of the frame's x direction, not a stored alpha. For example, an x
    // direction of (0,1,0) gives pi/2, whatever value was last put.
    return ComBoundary([&] { Deref(value) = WorldAzimuth(data_.frame.xDirection); });
  }
  // Writing Beta is exactly the same as writing Alpha.
  HRESULT STDMETHODCALLTYPE put_Beta(double value) override { return put_Alpha(value); }
  HRESULT STDMETHODCALLTYPE get_Beta(double* value) override {
    // Measured from the frame's x direction; for example, (1,0,0) gives pi/2, and (0,0,1) gives 0.
    return ComBoundary([&] { Deref(value) = AngleFromWorldZ(data_.frame.xDirection); });
  }
  HRESULT STDMETHODCALLTYPE put_Radius(double value) override {
    // Stored as given, with no range check in this lambda.
    return PutProperty([&] { data_.radius = value; });
  }
  HRESULT STDMETHODCALLTYPE get_Radius(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.radius; });
  }
  HRESULT STDMETHODCALLTYPE put_XO(double value) override {
    // XO, YO and ZO each replace one coordinate of the base point and leave the frame and the
    // other coordinates alone.
    return PutProperty([&] { data_.basePoint.x = value; });
  }
  HRESULT STDMETHODCALLTYPE get_XO(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.basePoint.x; });
  }
  HRESULT STDMETHODCALLTYPE put_YO(double value) override {
    return PutProperty([&] { data_.basePoint.y = value; });
  }
  HRESULT STDMETHODCALLTYPE get_YO(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.basePoint.y; });
  }
  HRESULT STDMETHODCALLTYPE put_ZO(double value) override {
    return PutProperty([&] { data_.basePoint.z = value; });
  }
  HRESULT STDMETHODCALLTYPE get_ZO(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.basePoint.z; });
  }
  HRESULT STDMETHODCALLTYPE put_DO(double value) override {
    // Moves only the base point, through SlideToDistance along the current axis.
    return PutProperty([&] { data_.basePoint = SlideToDistance(data_.basePoint, data_.frame.axis, value); });
  }
  HRESULT STDMETHODCALLTYPE get_DO(double* value) override {
    return ComBoundary([&] { Deref(value) = DistanceToOrigin(data_.basePoint, data_.frame.axis); });
  }

  // DMCylinderData: every output optional.
  HRESULT STDMETHODCALLTYPE GetCylinderData(double* point, double* axis, double* radius) override {
    // Not wrapped in ComBoundary; every pointer may be null, and S_OK is returned either way.
    if (point) StoreVector3(point, 0, data_.basePoint);
    if (axis) StoreVector3(axis, 0, data_.frame.axis);
    if (radius) *radius = data_.radius;
    return S_OK;
  }

  // DMSurfaceEval
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    // GetTypeIID reports IID_DMCylinderData.
    return ComBoundary([&] { Deref(typeIid) = IID_DMCylinderData; });
  }
  // Flag 2 marks a point on the axis, whose u says nothing.
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* uv, LONG* flags) override {
    // Deviations are zeroed before the loop. Flags are optional and written per point, so a point
    // on the axis gets 2 while the others get 0.
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, uv);
      FillIfGiven(deviations, count, 0.0);
      for (ULONG i = 0; i < count; ++i) {
        const AxialParams p = ProjectOntoCylinder(data_, LoadVector3(points, i));
        StoreVector2(uv, i, {p.u, p.v});
        if (flags) flags[i] = p.onAxis ? 2 : 0;
      }
    });
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* uv, double* points) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, uv);
      // Each uv pair is evaluated through Evaluate, and only the point of the sample is stored.
      for (ULONG i = 0; i < count; ++i) StoreVector3(points, i, Evaluate(uv, i).point);
    });
  }
  // GetNormals, GetDerivatives and GetCurvatures check no count: 0 writes nothing.
  HRESULT STDMETHODCALLTYPE GetNormals(ULONG count, const double* uv, double* normals) override {
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, uv, normals);
      // Same Evaluate path as ParamsToPoints, keeping the normal of each sample.
      for (ULONG i = 0; i < count; ++i) StoreVector3(normals, i, Evaluate(uv, i).normal);
    });
  }
  // du = r c(u + pi/2), dv = A.
  HRESULT STDMETHODCALLTYPE GetDerivatives(ULONG count, const double* uv, double* du, double* dv) override {
    // du scales the sample's u direction by the radius, and dv is the axis for every point
    // whatever its uv. For example, radius 2 with u direction (0,1,0) gives du = (0,2,0).
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, uv, du, dv);
      for (ULONG i = 0; i < count; ++i) {
        StoreVector3(du, i, Scale3(Evaluate(uv, i).uDirection, data_.radius));
        StoreVector3(dv, i, data_.frame.axis);
      }
    });
  }
  // Direction c(u + pi/2), curvatures 1 / r round the axis and 0 along it. The
  // faceter passes no directions array, so that one is optional.
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG count, const double* uv, double* directions, double* curvature1,
                                          double* curvature2) override {
    // curvature1 and curvature2 are required but directions is not, and Evaluate runs only when
    // directions is given. curvature1 is 1 / r, so r = 0.5 gives 2, and every curvature2 is 0.
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, uv, curvature1, curvature2);
      FillIfGiven(curvature2, count, 0.0);
      for (ULONG i = 0; i < count; ++i) {
        if (directions) StoreVector3(directions, i, Evaluate(uv, i).uDirection);
        curvature1[i] = 1.0 / data_.radius;
      }
    });
  }
  HRESULT STDMETHODCALLTYPE Reserved10(ULONG count, const double*, BYTE* flags) override {
    // Sets flags to 1 for each of the count entries; the double array argument is never read.
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, flags);
      FillIfGiven(flags, count, BYTE{1});
    });
  }
  // u is periodic from 0, v is not.
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* u, double* v, LONG* uFlag, void*, LONG* vFlag, void*) override {
    return ComBoundary([&] {
      // All four outputs are required, and the void* arguments are ignored. u[0] is the period and
      // u[1] its start, v gets zeros, and both flags are 0.
      RequireArrays(u, v, uFlag, vFlag);
      u[0] = kTwoPi, u[1] = 0.0;
      v[0] = v[1] = 0.0;
      *uFlag = *vFlag = 0;
    });
  }

 private:
  CylinderSample Evaluate(const double* uv, ULONG i) const {
    const GeoVector2 p = LoadVector2(uv, i);
    // x of the pair is u and y is v when passed to EvaluateCylinder.
    return EvaluateCylinder(data_, p.x, p.y);
  }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoCylinder3)

}  // namespace ov::geometry
