#pragma once
// The OLE for Design and Modeling evaluation interfaces of curves and surfaces
// and the kind-data interfaces that hand out each kind's defining data.
//
// Array conventions of every method: count is the number of points or
// parameters of one call; a point or vector array holds count packed points
// (x, y, z for 3D curves and surfaces, u, v for 2D curves); a curve parameter
// array holds count doubles, a surface parameter array count (u, v) pairs. The
// caller owns and sizes every array, and a method writes exactly count entries
// into each output it is given. Outputs marked optional may be null.
//
// Methods are listed in slot order (the first in slot 3). Methods whose role
// the standard leaves to its type library are named ReservedN after their
// position N (counting from 1), with the argument shapes the kernel relies on;
// where even the types are unknown the arguments are untyped pointers.
#include "platform/unknown.h"

namespace ov::dm_detail {

// The 14 methods shared by DMCurve3Eval (Dim 3) and DMCurve2Eval (Dim 2).
template <int Dim>
struct CurveEval : IUnknown {
  static constexpr int kDimension = Dim;

  // 1: the IID of the curve's kind-data interface.
  STDMETHOD(GetTypeIID)(GUID* typeIid) = 0;
  // 2: corners of an axis-aligned box containing the curve (Dim doubles each).
  STDMETHOD(GetExtents)(double* minCorner, double* maxCorner) = 0;
  // 3: the points at the first and last parameter.
  STDMETHOD(GetEndPoints)(double* start, double* end) = 0;
  // 4
  STDMETHOD(GetParamRange)(double* first, double* last) = 0;
  // 5: projection. hints is never read (callers pass null); deviations and
  // flags are optional.
  STDMETHOD(PointsToParams)(ULONG count, const double* points, const double* hints, double* deviations,
                            double* params, LONG* flags) = 0;
  // 6
  STDMETHOD(ParamsToPoints)(ULONG count, const double* params, double* points) = 0;
  // 7
  STDMETHOD(GetTangents)(ULONG count, const double* params, double* tangents) = 0;
  // 8: both outputs optional.
  STDMETHOD(GetCurvatures)(ULONG count, const double* params, double* directions, double* curvatures) = 0;
  // 9: all three outputs optional.
  STDMETHOD(GetDerivatives)(ULONG count, const double* params, double* first, double* second, double* third) = 0;
  // 10: the parameter reached by moving length along the curve from start.
  STDMETHOD(ParamAtLength)(double start, double length, double* param) = 0;
  // 11
  STDMETHOD(LengthBetween)(double t0, double t1, double* length) = 0;
  // 12: a class constant (10 for circles, ellipses and hyperbolas).
  STDMETHOD(Reserved12)(LONG* value) = 0;
  // 13: period[0] the period (0 when not periodic), period[1] where one starts.
  STDMETHOD(GetPeriodicity)(double* period, BYTE* flag) = 0;
  // 14: a class constant (2 for the same classes as method 12).
  STDMETHOD(Reserved14)(LONG* value) = 0;
};

}  // namespace ov::dm_detail

// ---- Evaluation ---------------------------------------------------------------

struct DMCurve3Eval : ov::dm_detail::CurveEval<3> {};
OV_DECLARE_IID(DMCurve3Eval, "0002D211-0000-0000-C000-000000000046");

struct DMCurve2Eval : ov::dm_detail::CurveEval<2> {};
OV_DECLARE_IID(DMCurve2Eval, "0002D212-0000-0000-C000-000000000046");

// Surface points and vectors are 3D; parameters are (u, v) pairs.
struct DMSurfaceEval : IUnknown {
  // 1
  STDMETHOD(GetTypeIID)(GUID* typeIid) = 0;
  // 2
  STDMETHOD(GetExtents)(double* minCorner, double* maxCorner) = 0;
  // 3: the parameter box (two (u, v) corners).
  STDMETHOD(GetParamRange)(double* uvMin, double* uvMax) = 0;
  // 4: projection; hints never read, deviations and flags optional.
  STDMETHOD(PointsToParams)(ULONG count, const double* points, const double* hints, double* deviations,
                            double* uv, LONG* flags) = 0;
  // 5
  STDMETHOD(ParamsToPoints)(ULONG count, const double* uv, double* points) = 0;
  // 6: unit normals.
  STDMETHOD(GetNormals)(ULONG count, const double* uv, double* normals) = 0;
  // 7: the two first partial derivatives (which is which: each class says).
  STDMETHOD(GetDerivatives)(ULONG count, const double* uv, double* first, double* second) = 0;
  // 8: principal curvatures and a direction.
  STDMETHOD(GetCurvatures)(ULONG count, const double* uv, double* directions, double* curvature1,
                           double* curvature2) = 0;
  // 9: two first and three second partial derivatives, then two further
  // outputs no class of the kernel fills.
  STDMETHOD(GetSecondDerivatives)(ULONG count, const double* uv, double* first1, double* first2, double* second11,
                                  double* second12, double* second22, double* extra6, double* extra7) = 0;
  // 10: one byte per point.
  STDMETHOD(Reserved10)(ULONG count, const double* uv, BYTE* flags) = 0;
  // 11, 12
  STDMETHOD(Reserved11)(void* argument) = 0;
  STDMETHOD(Reserved12)(void* argument) = 0;
  // 13: u and v each (period, start of a period); unused1 and unused2 are never read.
  STDMETHOD(GetPeriodicity)(double* u, double* v, LONG* uFlag, void* unused1, LONG* vFlag, void* unused2) = 0;
  // 14
  STDMETHOD(Reserved14)(void* argument) = 0;
};
OV_DECLARE_IID(DMSurfaceEval, "0002D210-0000-0000-C000-000000000046");

// ---- Kind data of 3D curves -----------------------------------------------------

struct DMCircle3Data : IUnknown {
  STDMETHOD(GetCircleData)(double* centre, double* axis, double* radius) = 0;
};
OV_DECLARE_IID(DMCircle3Data, "0002D219-0000-0000-C000-000000000046");

struct DMEllipse3Data : IUnknown {
  STDMETHOD(GetEllipseData)(double* centre, double* axis, double* majorAxis, double* minorMajorRatio) = 0;
};
OV_DECLARE_IID(DMEllipse3Data, "0002D21A-0000-0000-C000-000000000046");

struct DMLine3Data : IUnknown {
  STDMETHOD(GetLineData)(double* point, double* direction) = 0;
};
OV_DECLARE_IID(DMLine3Data, "0002D21B-0000-0000-C000-000000000046");

struct DMPolyline3Data : IUnknown {
  STDMETHOD(Reserved1)(void* argument) = 0;
  STDMETHOD(Reserved2)(void* argument) = 0;
};
OV_DECLARE_IID(DMPolyline3Data, "0002D21C-0000-0000-C000-000000000046");

struct DMBSplineCurve3Data : IUnknown {
  // order = degree + 1; knotCount = poleCount + order. extra (3 doubles) must
  // be given and is left unchanged.
  STDMETHOD(GetBSplineInfo)(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational, BYTE* closed,
                            BYTE* periodic, BYTE* planar, double* extra) = 0;
  // Copies weightCount weights, poleCount poles (3 doubles each) and knotCount knots.
  STDMETHOD(GetBSplineData)(LONG poleCount, LONG knotCount, LONG weightCount, double* poles, double* knots,
                            double* weights) = 0;
};
OV_DECLARE_IID(DMBSplineCurve3Data, "0002D21D-0000-0000-C000-000000000046");

// ---- Kind data of 2D curves -----------------------------------------------------

struct DMCircle2Data : IUnknown {
  STDMETHOD(GetCircleData)(double* centre, double* radius) = 0;
};
OV_DECLARE_IID(DMCircle2Data, "0002D21E-0000-0000-C000-000000000046");

struct DMEllipse2Data : IUnknown {
  STDMETHOD(Reserved1)(void* argument1, void* argument2, void* argument3, void* argument4) = 0;
};
OV_DECLARE_IID(DMEllipse2Data, "0002D21F-0000-0000-C000-000000000046");

struct DMLine2Data : IUnknown {
  STDMETHOD(GetLineData)(double* point, double* direction) = 0;
};
OV_DECLARE_IID(DMLine2Data, "0002D220-0000-0000-C000-000000000046");

struct DMPolyline2Data : IUnknown {
  STDMETHOD(Reserved1)(void* argument) = 0;
  STDMETHOD(Reserved2)(void* argument) = 0;
};
OV_DECLARE_IID(DMPolyline2Data, "0002D221-0000-0000-C000-000000000046");

struct DMBSplineCurve2Data : IUnknown {
  STDMETHOD(GetBSplineInfo)(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational, BYTE* closed,
                            BYTE* periodic) = 0;
  // Copies weightCount weights, poleCount poles (2 doubles each) and knotCount knots.
  STDMETHOD(GetBSplineData)(LONG poleCount, LONG knotCount, LONG weightCount, double* poles, double* knots,
                            double* weights) = 0;
};
OV_DECLARE_IID(DMBSplineCurve2Data, "0002D222-0000-0000-C000-000000000046");

// ---- Kind data of surfaces ------------------------------------------------------

struct DMConeData : IUnknown {
  STDMETHOD(GetConeData)(double* point, double* axis, double* radius, double* halfAngle, BYTE* expanding) = 0;
};
OV_DECLARE_IID(DMConeData, "0002D213-0000-0000-C000-000000000046");

struct DMCylinderData : IUnknown {
  STDMETHOD(GetCylinderData)(double* point, double* axis, double* radius) = 0;
};
OV_DECLARE_IID(DMCylinderData, "0002D214-0000-0000-C000-000000000046");

struct DMSphereData : IUnknown {
  STDMETHOD(Reserved1)(void* argument1, void* argument2, void* argument3) = 0;
};
OV_DECLARE_IID(DMSphereData, "0002D215-0000-0000-C000-000000000046");

struct DMTorusData : IUnknown {
  STDMETHOD(Reserved1)(void* argument1, void* argument2, void* argument3, void* argument4, void* argument5) = 0;
};
OV_DECLARE_IID(DMTorusData, "0002D216-0000-0000-C000-000000000046");

struct DMPlaneData : IUnknown {
  STDMETHOD(GetPlaneData)(double* point, double* normal) = 0;
};
OV_DECLARE_IID(DMPlaneData, "0002D217-0000-0000-C000-000000000046");

struct DMBSplineSurfaceData : IUnknown {
  // order, poleCount, knotCount, closed and periodic are (u, v) pairs.
  STDMETHOD(GetBSplineInfo)(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational, BYTE* closed,
                            BYTE* periodic, BYTE* planar) = 0;
  // Copies weightCount weights, poleCount poles (3 doubles each, u index
  // fastest), knotCountU and knotCountV knots.
  STDMETHOD(GetBSplineData)(LONG poleCount, LONG knotCountU, LONG knotCountV, LONG weightCount, double* poles,
                            double* knotsU, double* knotsV, double* weights) = 0;
};
OV_DECLARE_IID(DMBSplineSurfaceData, "0002D218-0000-0000-C000-000000000046");
