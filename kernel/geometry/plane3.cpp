// OVGeoPlane3: an unbounded plane, the one surface that can also be moved,
// drawn and boxed like a point. Its math is in plane_surface.h.
#include <array>

#include "axis_placement.h"
#include "batch_checks.h"
#include "dispatch_property.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "kernel/gl_renderer.h"
#include "kernel/packed_vectors.h"
#include "plane_surface.h"
#include "platform/class_factory.h"
#include "surface_match.h"
#include "transform_source.h"
#include "kernel/dm_unsupported.h"

// Built once, on the first call, and shared by every plane: the dispatch table names three
// properties, DO, Alpha and Beta, each served by the put_ and get_ pair of that name below.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoPlane3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoPlane3,
                                      "IOVDispGeoPlane3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoPlane3, DO),
                                          OV_DISP_PROPERTY(IOVDispGeoPlane3, Alpha),
                                          OV_DISP_PROPERTY(IOVDispGeoPlane3, Beta),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

// The primitive mode that Render passes to Begin; no vertex is sent between Begin and End.
constexpr GLenum kGlPoints = 0;

// All of the plane's state is data_, an origin and a frame. Every interface below reads or writes
// that one value, and the stream record saves it.
class OVGeoPlane3 : public GeometryObject<OVGeoPlane3>,
                    public DualInterface<IOVDispGeoPlane3>,
                    public IOVGeoPlane3,
                    public IOVTransformable,
                    public DMRenderable,
                    public DMBoundingBox,
                    public MonikerSourceUnsupported,
                    public DMPlaneData,
                    public SurfaceEvalUnsupported,
                    public IOVGeoSurface3,
                    public SurfaceMatch<OVGeoPlane3, IOVGeoPlane3> {
 public:
  OV_INTERFACE_TABLE(OVGeoPlane3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoPlane3), OV_INTERFACE(IOVDispGeoPlane3),
                     OV_INTERFACE(IOVGeoPlane3), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVTransformable),
                     OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox), OV_INTERFACE(DMMonikerSource),
                     OV_INTERFACE(DMPlaneData), OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IOVGeoSurface3), OV_INTERFACE(IOVGeoSurfaceMatch),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoPlane3; }
  // The dispatch, plane-data, surface-eval and surface interfaces are not in this list.
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPlane3, &IID_IOVTransformable, &IID_DMRenderable, &IID_DMBoundingBox,
                                      &IID_DMMonikerSource};
    return list;
  }

  // The record: origin, then normal, x and y directions as one frame. A loaded
  // frame is kept as read, not normalised.
  using Data = PlaneSurface;
  static void WriteData(StreamRecordWriter& w, const Data& d) {
    w.Vector(d.origin);
    w.Frame(d.frame);
  }
  // Load passes a staged copy as d, so a read that fails after the origin leaves the live plane
  // unchanged.
  static void ReadData(StreamRecordReader& r, Data& d) {
    d.origin = r.Vector3();
    d.frame = r.Frame();
  }
  Data data_;

  // The identity holds the origin and the normal only; the x and y directions play no part in it.
  SurfaceIdentity Identity() const { return {data_.origin, data_.frame.axis}; }

  // IOVGeoPlane3
  HRESULT STDMETHODCALLTYPE SetPlaneData(double* pRootPoint, double* pNormalVector) override {
    // Both arrays are checked before anything is written, so a null argument leaves the plane as
    // it was. The frame is then rebuilt around the new normal. The flag passed is false here and
    // true in SetPlaneData2, which is the only setter that takes an x direction.
    return ComBoundary([&] {
      RequireArrays(pRootPoint, pNormalVector);
      data_.origin = LoadVector3(pRootPoint);
      data_.frame.axis = LoadVector3(pNormalVector);
      OrthonormalizeFrame(data_.frame, false);
    });
  }
  HRESULT STDMETHODCALLTYPE SetPlaneData2(double* pRootPoint, double* pNormalVector, double* pXVector) override {
    return ComBoundary([&] {
      RequireArrays(pRootPoint, pNormalVector, pXVector);
      data_.origin = LoadVector3(pRootPoint);
      data_.frame.axis = LoadVector3(pNormalVector);
      data_.frame.xDirection = LoadVector3(pXVector);
      OrthonormalizeFrame(data_.frame, true);
    });
  }

  // IOVDispGeoPlane3
  HRESULT STDMETHODCALLTYPE put_DO(double value) override {
    // Moves the origin along the normal, so that get_DO then reads the given value. Neither the
    // normal nor the x and y directions change.
    return PutProperty([&] { data_.origin = SlideToDistance(data_.origin, data_.frame.axis, value); });
  }
  HRESULT STDMETHODCALLTYPE get_DO(double* value) override {
    return ComBoundary([&] { Deref(value) = DistanceToOrigin(data_.origin, data_.frame.axis); });
  }
  HRESULT STDMETHODCALLTYPE put_Alpha(double value) override {
    // The setters for Alpha and Beta take the whole plane, while the getters read only the normal.
    return PutProperty([&] { SetNormalAzimuth(data_, value); });
  }
  HRESULT STDMETHODCALLTYPE get_Alpha(double* value) override {
    return ComBoundary([&] { Deref(value) = NormalAzimuth(data_.frame.axis); });
  }
  HRESULT STDMETHODCALLTYPE put_Beta(double value) override {
    return PutProperty([&] { SetNormalPolarAngle(data_, value); });
  }
  HRESULT STDMETHODCALLTYPE get_Beta(double* value) override {
    return ComBoundary([&] { Deref(value) = NormalPolarAngle(data_.frame.axis); });
  }

  // IOVTransformable: the source moves the origin, then the normal; the x and
  // y directions stay as they are. Both results are staged, so a source that
  // fails on the normal leaves the origin unmoved too.
  HRESULT STDMETHODCALLTYPE Transform(IUnknown* source) override {
    return ComBoundary([&] {
      // The values are copied into plain arrays because TransformBySource works on arrays in
      // place; data_ is written only once both calls have returned.
      auto origin = Coordinates(data_.origin);
      auto normal = Coordinates(data_.frame.axis);
      TransformBySource(source, origin);
      TransformBySource(source, normal);
      data_.origin = LoadVector3(origin.data());
      data_.frame.axis = LoadVector3(normal.data());
    });
  }
  // Accepts any source and keeps nothing of it, so Transform is always given its source directly.
  HRESULT STDMETHODCALLTYPE SetTransformSource(IUnknown*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TransformedCopy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }

  // DMRenderable: an empty point batch; an unbounded plane has nothing to draw.
  HRESULT STDMETHODCALLTYPE Render(LONG, IUnknown* renderer) override {
    return ComBoundary([&] {
      // The renderer is cast straight to DMGLRenderer, with no interface query, so the caller must
      // pass one; Deref refuses a null renderer first.
      auto& gl = static_cast<DMGLRenderer&>(Deref(renderer));
      gl.Begin(kGlPoints);
      gl.End();
    });
  }

  // DMBoundingBox: the origin as both corners.
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double* box) override {
    return ComBoundary([&] {
      // The box is two corners of three doubles each. Both corners are the origin, so the box has
      // zero size.
      Deref(box);
      StoreVector3(box, 0, data_.origin);
      StoreVector3(box, 1, data_.origin);
    });
  }

  // DMPlaneData
  HRESULT STDMETHODCALLTYPE GetPlaneData(double* point, double* normal) override {
    // Runs outside ComBoundary and always answers S_OK; a null output is skipped rather than
    // refused.
    if (point) StoreVector3(point, 0, data_.origin);
    if (normal) StoreVector3(normal, 0, data_.frame.axis);
    return S_OK;
  }

  // DMSurfaceEval
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IID_DMPlaneData; });
  }
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* uv, LONG* flags) override {
    // A count of 0 is refused here, unlike in GetNormals and the three methods after it. The third
    // argument is not read. Deviations and flags are optional and are filled with zeros, while uv
    // receives the projection of each point.
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, uv);
      FillIfGiven(deviations, count, 0.0);
      for (ULONG i = 0; i < count; ++i) StoreVector2(uv, i, ProjectOntoPlane(data_, LoadVector3(points, i)));
      FillIfGiven(flags, count, LONG{0});
    });
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* uv, double* points) override {
    // Does the reverse of PointsToParams: each (u, v) pair is mapped to a point through
    // PlanePoint, and count 0 is refused.
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, uv);
      for (ULONG i = 0; i < count; ++i) {
        const GeoVector2 p = LoadVector2(uv, i);
        StoreVector3(points, i, PlanePoint(data_, p.x, p.y));
      }
    });
  }
  // These four check no count (0 writes nothing) and read no parameter: the
  // plane's normal, derivatives and curvatures are the same everywhere.
  HRESULT STDMETHODCALLTYPE GetNormals(ULONG count, const double*, double* normals) override {
    // The same stored normal is written for every index.
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, normals);
      for (ULONG i = 0; i < count; ++i) StoreVector3(normals, i, data_.frame.axis);
    });
  }
  // du = X, dv = Y.
  HRESULT STDMETHODCALLTYPE GetDerivatives(ULONG count, const double*, double* du, double* dv) override {
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, du, dv);
      for (ULONG i = 0; i < count; ++i) {
        StoreVector3(du, i, data_.frame.xDirection);
        StoreVector3(dv, i, data_.frame.yDirection);
      }
    });
  }
  // Direction X, both curvatures 0. The faceter asks for curvatures only and
  // passes no directions array, so that one is optional.
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG count, const double*, double* directions, double* curvature1,
                                          double* curvature2) override {
    return ComBoundary([&] {
      // With a count above 0, both curvature arrays must be given; directions may be null and is
      // then skipped.
      RequireArraysWhenUsed(count, curvature1, curvature2);
      for (ULONG i = 0; i < count; ++i) {
        if (directions) StoreVector3(directions, i, data_.frame.xDirection);
        curvature1[i] = curvature2[i] = 0.0;
      }
    });
  }
  HRESULT STDMETHODCALLTYPE Reserved10(ULONG count, const double*, BYTE* flags) override {
    // Writes 1 for each point when flags is given.
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, flags);
      FillIfGiven(flags, count, BYTE{1});
    });
  }
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* u, double* v, LONG* uFlag, void*, LONG* vFlag, void*) override {
    // The plane is not periodic: both periods are 0 and both flags 0, whereas PeriodicSurfaceEval
    // reports 2 pi. All four outputs are required.
    return ComBoundary([&] {
      RequireArrays(u, v, uFlag, vFlag);
      u[0] = u[1] = v[0] = v[1] = 0.0;
      *uFlag = *vFlag = 0;
    });
  }

 private:
  static std::array<double, 3> Coordinates(const GeoVector3& v) { return {v.x, v.y, v.z}; }
};

}  // namespace

// Registers the class factory, so that OVGeoPlane3 can be created by its class id.
OV_GEOMETRY_FACTORY(OVGeoPlane3)

}  // namespace ov::geometry
