#pragma once
// The interfaces of the geometry server, shared by the server and its clients.
//
// Every interface is a struct of pure virtual methods in the exact slot order of
// its published table, so a slot number seen by a client is a vtable index here.
// Custom interfaces (IOVGeo...) derive from IUnknown; their dual twins
// (IOVDispGeo...) derive from IDispatch and list property accessors the way a
// type library lays them out: put_X before get_X, one dispatch member identifier
// per property (ov::dispid in kernel_ids.h).
//
// Array parameters are plain double pointers, owned and sized by the caller:
// 3 values (x, y, z) for a 3D point or vector, 2 values (u, v) for a 2D one,
// unless the parameter says otherwise. Vector properties travel as a VARIANT
// holding a one-dimensional array of doubles: by value into put_, through a
// VARIANT* out of get_.
//
// The evaluation and kind-data interfaces (DMCurve3Eval, DMCircle3Data ...) and
// the rendering ones (DMRenderable, DMBoundingBox, DMMonikerSource) are not here:
// see dm_eval.h and dm_render.h.
#include "kernel/kernel_ids.h"
#include "platform/oleauto.h"
#include "platform/unknown.h"

// ===========================================================================
// Shared by every class
// ===========================================================================

// The change counter every geometry object carries. Only the property setters
// of the dual interfaces move it; persistence saves and restores it. No type
// library describes it, so its IDispatch part offers no type information.
struct IOVChangeCount : IDispatch {
  STDMETHOD(GetChangeCount)(LONG* count) = 0;
  STDMETHOD(SetChangeCount)(LONG count) = 0;
};
OV_BIND_IID(IOVChangeCount);

// Moves points and planes by a transform source. The source is called through
// its method table as it is (the thirteenth method after IUnknown fills three
// doubles), so no interface of the source is declared. The second and third
// methods have no behaviour of their own anywhere in the kernel: the second
// accepts its argument and does nothing, the third is refused.
struct IOVTransformable : IUnknown {
  STDMETHOD(Transform)(IUnknown* source) = 0;
  STDMETHOD(SetTransformSource)(IUnknown* source) = 0;
  STDMETHOD(TransformedCopy)(IUnknown* source, IUnknown** copy) = 0;
};
OV_BIND_IID(IOVTransformable);

// What IOVTransformable::Transform asks of its source: coordinates holds the
// object's current coordinates (3 values, 2 for 2D objects) and receives the
// transformed ones. A failure leaves the object unchanged.
struct IOVTransformSource : IUnknown {
  STDMETHOD(TransformCoordinates)(ULONG dimension, double* coordinates) = 0;
};
OV_BIND_IID(IOVTransformSource);

// Same-surface test used when faces are merged. Kernel-internal and reached
// through its method table; its IDispatch part has no type information.
struct IOVGeoSurfaceMatch : IDispatch {
  // same: 1 when other is the same kind of surface with the same defining data.
  STDMETHOD(IsSameSurface)(IUnknown* other, SHORT* same) = 0;
};
OV_BIND_IID(IOVGeoSurfaceMatch);

// Classifying interfaces. They carry no methods; asking for one only tells what
// kind of geometry an object is.
struct IOVGeoCurve3 : IUnknown {};
OV_BIND_IID(IOVGeoCurve3);

struct IOVGeoCurve2 : IUnknown {};
OV_BIND_IID(IOVGeoCurve2);

struct IOVGeoSurface3 : IUnknown {};
OV_BIND_IID(IOVGeoSurface3);

// Curves with fixed ends. Side 0 gives the start point, any other value the end.
struct IOVGeoBoundedCurve3 : IOVGeoCurve3 {
  STDMETHOD(Ends)(INT Side, double* Result) = 0;
};
OV_BIND_IID(IOVGeoBoundedCurve3);

// Shares its method table with IOVGeoCurve2 in the objects that answer both.
struct IOVGeoBoundedCurve2 : IOVGeoCurve2 {
  STDMETHOD(Ends)(INT Side, double* Result) = 0;
};
OV_BIND_IID(IOVGeoBoundedCurve2);

// ===========================================================================
// Points: OVGeoPoint3, OVGeoPoint2
// ===========================================================================

struct IOVGeoPoint3 : IUnknown {
  STDMETHOD(set_COORD)(double* X) = 0;
  STDMETHOD(get_COORD)(double* X) = 0;
};
OV_BIND_IID(IOVGeoPoint3);

// set_COORD and get_COORD are dispatch methods, not a property.
struct IOVDispGeoPoint3 : IDispatch {
  STDMETHOD(set_COORD)(double X, double Y, double Z) = 0;
  STDMETHOD(get_COORD)(double* X, double* Y, double* Z) = 0;
};
OV_BIND_IID(IOVDispGeoPoint3);

struct IOVGeoPoint2 : IUnknown {
  STDMETHOD(set_COORD)(double* X) = 0;
  STDMETHOD(get_COORD)(double* X) = 0;
};
OV_BIND_IID(IOVGeoPoint2);

struct IOVDispGeoPoint2 : IDispatch {
  STDMETHOD(set_COORD)(double X, double Y) = 0;
  STDMETHOD(get_COORD)(double* X, double* Y) = 0;
};
OV_BIND_IID(IOVDispGeoPoint2);

// The point access through which topology vertices read their position.
struct IOVDMPoint : IUnknown {
  STDMETHOD(GetPointData)(double* point) = 0;
};
OV_BIND_IID(IOVDMPoint);

struct IOVDMPoint2 : IUnknown {
  STDMETHOD(GetPointData)(double* point) = 0;
};
OV_BIND_IID(IOVDMPoint2);

// ===========================================================================
// Lines and segments: OVGeoLine3, OVGeoLine2, OVGeoSeg3, OVGeoSeg2
// ===========================================================================

struct IOVGeoLine3 : IUnknown {
  STDMETHOD(SetLineData)(double* pBasePoint, double* pAxisVector) = 0;
};
OV_BIND_IID(IOVGeoLine3);

struct IOVDispGeoLine3 : IDispatch {
  STDMETHOD(put_XO)(double newVal) = 0;
  STDMETHOD(get_XO)(double* pVal) = 0;
  STDMETHOD(put_YO)(double newVal) = 0;
  STDMETHOD(get_YO)(double* pVal) = 0;
  STDMETHOD(put_ZO)(double newVal) = 0;
  STDMETHOD(get_ZO)(double* pVal) = 0;
  STDMETHOD(put_XD)(double newVal) = 0;
  STDMETHOD(get_XD)(double* pVal) = 0;
  STDMETHOD(put_YD)(double newVal) = 0;
  STDMETHOD(get_YD)(double* pVal) = 0;
  STDMETHOD(put_ZD)(double newVal) = 0;
  STDMETHOD(get_ZD)(double* pVal) = 0;
  STDMETHOD(put_Origin)(VARIANT newVal) = 0;
  STDMETHOD(get_Origin)(VARIANT* pVal) = 0;
  STDMETHOD(put_Direction)(VARIANT newVal) = 0;
  STDMETHOD(get_Direction)(VARIANT* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoLine3);

struct IOVGeoLine2 : IUnknown {
  STDMETHOD(SetLineData)(double* pBasePoint, double* pAxisVector) = 0;
};
OV_BIND_IID(IOVGeoLine2);

struct IOVDispGeoLine2 : IDispatch {
  STDMETHOD(put_XO)(double newVal) = 0;
  STDMETHOD(get_XO)(double* pVal) = 0;
  STDMETHOD(put_YO)(double newVal) = 0;
  STDMETHOD(get_YO)(double* pVal) = 0;
  STDMETHOD(put_XD)(double newVal) = 0;
  STDMETHOD(get_XD)(double* pVal) = 0;
  STDMETHOD(put_YD)(double newVal) = 0;
  STDMETHOD(get_YD)(double* pVal) = 0;
  STDMETHOD(put_Origin)(VARIANT newVal) = 0;
  STDMETHOD(get_Origin)(VARIANT* pVal) = 0;
  STDMETHOD(put_Direction)(VARIANT newVal) = 0;
  STDMETHOD(get_Direction)(VARIANT* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoLine2);

// Segments are set only from a stream. The 3D segment hands this interface out
// as its IDispatch, so its table starts with the IDispatch methods; it has no
// methods of its own.
struct IOVGeoSeg3 : IDispatch {};
OV_BIND_IID(IOVGeoSeg3);

struct IOVGeoSeg2 : IUnknown {};
OV_BIND_IID(IOVGeoSeg2);

// ===========================================================================
// Circles and arcs: OVGeoCircle3, OVGeoCircle2, OVGeoArc3, OVGeoArc2
// ===========================================================================

struct IOVGeoCircle3 : IUnknown {
  STDMETHOD(SetCircleData)(double* pBasePoint, double* pAxisVector, double Radius) = 0;
  STDMETHOD(SetCircleData2)(double* pBasePoint, double* pAxisVector, double* pXVector, double Radius) = 0;
};
OV_BIND_IID(IOVGeoCircle3);

struct IOVDispGeoCircle3 : IDispatch {
  STDMETHOD(put_XC)(double newVal) = 0;
  STDMETHOD(get_XC)(double* pVal) = 0;
  STDMETHOD(put_YC)(double newVal) = 0;
  STDMETHOD(get_YC)(double* pVal) = 0;
  STDMETHOD(put_ZC)(double newVal) = 0;
  STDMETHOD(get_ZC)(double* pVal) = 0;
  STDMETHOD(put_XD)(double newVal) = 0;
  STDMETHOD(get_XD)(double* pVal) = 0;
  STDMETHOD(put_YD)(double newVal) = 0;
  STDMETHOD(get_YD)(double* pVal) = 0;
  STDMETHOD(put_ZD)(double newVal) = 0;
  STDMETHOD(get_ZD)(double* pVal) = 0;
  STDMETHOD(put_Radius)(double newVal) = 0;
  STDMETHOD(get_Radius)(double* pVal) = 0;
  STDMETHOD(put_Center)(VARIANT newVal) = 0;
  STDMETHOD(get_Center)(VARIANT* pVal) = 0;
  STDMETHOD(put_Direction)(VARIANT newVal) = 0;
  STDMETHOD(get_Direction)(VARIANT* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoCircle3);

struct IOVGeoCircle2 : IUnknown {
  STDMETHOD(SetCircleData)(double* pBasePoint, double Radius) = 0;
  STDMETHOD(SetCircleData2)(double* pBasePoint, double* pXVector, double Radius) = 0;
};
OV_BIND_IID(IOVGeoCircle2);

struct IOVDispGeoCircle2 : IDispatch {
  STDMETHOD(put_XC)(double newVal) = 0;
  STDMETHOD(get_XC)(double* pVal) = 0;
  STDMETHOD(put_YC)(double newVal) = 0;
  STDMETHOD(get_YC)(double* pVal) = 0;
  STDMETHOD(put_Radius)(double newVal) = 0;
  STDMETHOD(get_Radius)(double* pVal) = 0;
  STDMETHOD(put_Center)(VARIANT newVal) = 0;
  STDMETHOD(get_Center)(VARIANT* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoCircle2);

// Like the 3D segment, the 3D arc hands this interface out as its IDispatch.
struct IOVGeoArc3 : IDispatch {};
OV_BIND_IID(IOVGeoArc3);

struct IOVGeoArc2 : IUnknown {};
OV_BIND_IID(IOVGeoArc2);

// ===========================================================================
// Polylines: OVGeoPolyline3, OVGeoPolyline2
// ===========================================================================

// pPoints holds nPoints vertices packed (3 or 2 doubles each). The closed and
// planar flags and the plane vector are accepted and not kept.
struct IOVGeoPolyline3 : IUnknown {
  STDMETHOD(SetPolylineData)(ULONG nPoints, double* pPoints, CHAR pIsClosed, CHAR pIsPlanar,
                             double* pPlaneVector) = 0;
};
OV_BIND_IID(IOVGeoPolyline3);

struct IOVGeoPolyline2 : IUnknown {
  STDMETHOD(SetPolylineData)(ULONG nPoints, double* pPoints, CHAR pIsClosed) = 0;
};
OV_BIND_IID(IOVGeoPolyline2);

// ===========================================================================
// Plane: OVGeoPlane3
// ===========================================================================

struct IOVGeoPlane3 : IUnknown {
  STDMETHOD(SetPlaneData)(double* pRootPoint, double* pNormalVector) = 0;
  STDMETHOD(SetPlaneData2)(double* pRootPoint, double* pNormalVector, double* pXVector) = 0;
};
OV_BIND_IID(IOVGeoPlane3);

// DO: distance of the plane from the world origin; Alpha, Beta: azimuth and
// polar angle of its normal.
struct IOVDispGeoPlane3 : IDispatch {
  STDMETHOD(put_DO)(double newVal) = 0;
  STDMETHOD(get_DO)(double* pVal) = 0;
  STDMETHOD(put_Alpha)(double newVal) = 0;
  STDMETHOD(get_Alpha)(double* pVal) = 0;
  STDMETHOD(put_Beta)(double newVal) = 0;
  STDMETHOD(get_Beta)(double* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoPlane3);

// ===========================================================================
// Cylinder and cone: OVGeoCylinder3, OVGeoCone3
// ===========================================================================

struct IOVGeoCylinder3 : IUnknown {
  STDMETHOD(SetCylinderData)(double* pBasePoint, double* pAxisVector, double Radius) = 0;
  STDMETHOD(SetCylinderData2)(double* pBasePoint, double* pAxisVector, double* pXVector, double Radius) = 0;
};
OV_BIND_IID(IOVGeoCylinder3);

struct IOVDispGeoCylinder3 : IDispatch {
  STDMETHOD(put_Alpha)(double newVal) = 0;
  STDMETHOD(get_Alpha)(double* pVal) = 0;
  STDMETHOD(put_Beta)(double newVal) = 0;
  STDMETHOD(get_Beta)(double* pVal) = 0;
  STDMETHOD(put_Radius)(double newVal) = 0;
  STDMETHOD(get_Radius)(double* pVal) = 0;
  STDMETHOD(put_XO)(double newVal) = 0;
  STDMETHOD(get_XO)(double* pVal) = 0;
  STDMETHOD(put_YO)(double newVal) = 0;
  STDMETHOD(get_YO)(double* pVal) = 0;
  STDMETHOD(put_ZO)(double newVal) = 0;
  STDMETHOD(get_ZO)(double* pVal) = 0;
  STDMETHOD(put_DO)(double newVal) = 0;
  STDMETHOD(get_DO)(double* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoCylinder3);

// IsExpanding 0 turns the given axis round, so the stored axis always points the
// way the cone widens.
struct IOVGeoCone3 : IUnknown {
  STDMETHOD(SetConeData)(double* pBasePoint, double* pAxisVector, double Radius, double HalfAngle,
                         CHAR IsExpanding) = 0;
  STDMETHOD(SetConeData2)(double* pBasePoint, double* pAxisVector, double* pXVector, double Radius,
                          double HalfAngle, CHAR IsExpanding) = 0;
};
OV_BIND_IID(IOVGeoCone3);

struct IOVDispGeoCone3 : IDispatch {
  STDMETHOD(put_DO)(double newVal) = 0;
  STDMETHOD(get_DO)(double* pVal) = 0;
  STDMETHOD(put_Alpha)(double newVal) = 0;
  STDMETHOD(get_Alpha)(double* pVal) = 0;
  STDMETHOD(put_Beta)(double newVal) = 0;
  STDMETHOD(get_Beta)(double* pVal) = 0;
  STDMETHOD(put_Radius)(double newVal) = 0;
  STDMETHOD(get_Radius)(double* pVal) = 0;
  STDMETHOD(put_HalfAngle)(double newVal) = 0;
  STDMETHOD(get_HalfAngle)(double* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoCone3);

// ===========================================================================
// Sphere and torus: OVGeoSphere, OVGeoTorus
// ===========================================================================

struct IOVGeoSphere : IUnknown {
  STDMETHOD(SetSphereData)(double* pCenterPoint, double Radius) = 0;
};
OV_BIND_IID(IOVGeoSphere);

struct IOVDispGeoSphere : IDispatch {
  STDMETHOD(put_Radius)(double newVal) = 0;
  STDMETHOD(get_Radius)(double* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoSphere);

struct IOVGeoTorus : IUnknown {
  STDMETHOD(SetTorusData)(double* pCenterPoint, double* pAxisVector, double MajorRadius, double MinorRadius) = 0;
};
OV_BIND_IID(IOVGeoTorus);

struct IOVDispGeoTorus : IDispatch {
  STDMETHOD(put_Alpha)(double newVal) = 0;
  STDMETHOD(get_Alpha)(double* pVal) = 0;
  STDMETHOD(put_Beta)(double newVal) = 0;
  STDMETHOD(get_Beta)(double* pVal) = 0;
  STDMETHOD(put_MajorRadius)(double newVal) = 0;
  STDMETHOD(get_MajorRadius)(double* pVal) = 0;
  STDMETHOD(put_MinorRadius)(double newVal) = 0;
  STDMETHOD(get_MinorRadius)(double* pVal) = 0;
};
OV_BIND_IID(IOVDispGeoTorus);

// ===========================================================================
// Ellipses: OVGeoEllipse3, OVGeoEllipse2
// ===========================================================================

// pMinorMajorRatio is a value (minor radius over major radius), not a pointer.
struct IOVGeoEllipse3 : IUnknown {
  STDMETHOD(SetEllipseData)(double* pBasePoint, double* pAxisVector, double* pMajorAxis,
                            double pMinorMajorRatio) = 0;
};
OV_BIND_IID(IOVGeoEllipse3);

struct IOVGeoEllipse2 : IUnknown {
  STDMETHOD(SetEllipseData)(double* pBasePoint, double* pMajorAxis, double pMinorMajorRatio) = 0;
};
OV_BIND_IID(IOVGeoEllipse2);

// ===========================================================================
// Hyperbolas and parabolas: OVGeoHyperbola3/2, OVGeoParabola3/2
// ===========================================================================

// A conic by its focus, a point and unit direction of its directrix, and (for
// the hyperbola) its eccentricity. The getters fill the same arrays.
struct IOVGeoHyperbola3 : IUnknown {
  STDMETHOD(SetHyperbolaData)(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector,
                              double Excentricity) = 0;
  STDMETHOD(GetHyperbolaData)(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector,
                              double* Excentricity) = 0;
};
OV_BIND_IID(IOVGeoHyperbola3);

struct IOVGeoHyperbola2 : IUnknown {
  STDMETHOD(SetHyperbolaData)(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector,
                              double Excentricity) = 0;
  STDMETHOD(GetHyperbolaData)(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector,
                              double* Excentricity) = 0;
};
OV_BIND_IID(IOVGeoHyperbola2);

struct IOVGeoParabola3 : IUnknown {
  STDMETHOD(SetParabolaData)(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector) = 0;
  STDMETHOD(GetParabolaData)(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector) = 0;
};
OV_BIND_IID(IOVGeoParabola3);

struct IOVGeoParabola2 : IUnknown {
  STDMETHOD(SetParabolaData)(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector) = 0;
  STDMETHOD(GetParabolaData)(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector) = 0;
};
OV_BIND_IID(IOVGeoParabola2);

// ===========================================================================
// NURBS curves: OVGeoNurbs3, OVGeoNurbs2
// ===========================================================================

// pPoles holds NumPoles points packed (3 or 2 doubles each), pKnots
// NumPoles + Order values and pWeights NumPoles values (read only when
// IsRational is not 0).
struct IOVGeoNurbs3 : IUnknown {
  STDMETHOD(SetBSplineData)(INT Order, INT NumPoles, CHAR IsRational, CHAR IsClosed, CHAR IsPeriodic,
                            CHAR IsPlanar, double* pPoles, double* pKnots, double* pWeights) = 0;
};
OV_BIND_IID(IOVGeoNurbs3);

// The dispatch form of the setter, a circular-arc constructor (each VARIANT a
// point or vector of 3 doubles) and the control polygon as a new polyline,
// which the caller owns.
struct IOVDispGeoNurbs3 : IDispatch {
  STDMETHOD(SetBSplineDataD)(INT Order, INT NumPoles, LONG IsRational, LONG IsClosed, LONG IsPeriodic,
                             LONG IsPlanar, VARIANT pPoles, VARIANT pKnots, VARIANT pWeights) = 0;
  STDMETHOD(SetAsCircle)(VARIANT Center, VARIANT Start, VARIANT End, VARIANT Normal) = 0;
  STDMETHOD(Poles)(IOVGeoPolyline3** Result) = 0;
};
OV_BIND_IID(IOVDispGeoNurbs3);

struct IOVGeoNurbs2 : IUnknown {
  STDMETHOD(SetBSplineData)(INT Order, INT NumPoles, CHAR IsRational, CHAR IsClosed, CHAR IsPeriodic,
                            double* pPoles, double* pKnots, double* pWeights) = 0;
};
OV_BIND_IID(IOVGeoNurbs2);

// ===========================================================================
// NURBS surface: OVGeoNurbsSurface
// ===========================================================================

// Order, NumPoles, IsClosed and IsPeriodic hold two values each, u then v.
// The poles (3 doubles each) and weights run u index fastest; pWeights is always
// read, so a polynomial surface passes weights of 1.
struct IOVGeoNurbsSurface : IUnknown {
  STDMETHOD(SetBSplineData)(INT* Order, INT* NumPoles, CHAR IsRational, CHAR* IsClosed, CHAR* IsPeriodic,
                            CHAR IsPlanar, double* pPoles, double* pKnotsU, double* pKnotsV,
                            double* pWeights) = 0;
};
OV_BIND_IID(IOVGeoNurbsSurface);

// ===========================================================================
// Classes without geometry: OVGeoAxis3, COVGeoFrame3, OVGeoLinearPattern3
// ===========================================================================

struct IOVGeoAxis3 : IUnknown {};
OV_BIND_IID(IOVGeoAxis3);

struct IOVGeoFrame3 : IUnknown {};
OV_BIND_IID(IOVGeoFrame3);

struct IOVGeoLinearPattern3 : IUnknown {};
OV_BIND_IID(IOVGeoLinearPattern3);
