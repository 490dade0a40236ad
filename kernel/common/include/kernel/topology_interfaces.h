#pragma once
// The interfaces of the topology server (OVSolid.so): the building interfaces
// of its seven entity classes (IOVSolid ... IOVVertex), the tolerance attribute,
// and the OLE for Design and Modeling topology interfaces through which clients
// walk a finished solid.
//
// Every interface is a struct of pure virtual methods in slot order. The IOV
// interfaces are dual: slots 0 to 2 are IUnknown's, 3 to 6 IDispatch's, their
// own methods follow from slot 7 in the order listed. The D&M interfaces derive
// from IUnknown; methods whose role the standard leaves to its type library are
// named ReservedN after their position N (counting from 1), with the argument
// shapes the kernel answers.
//
// Setters that take another entity accept only entities of this server.
// Navigation methods hand out the target's interface with a reference added,
// or null (S_OK) when the link is absent. Lists come out as snapshot
// enumerators with IEnumUnknown's layout.
#include "kernel/attribute_holder_interfaces.h"
#include "kernel/dm_eval.h"
#include "kernel/dm_render.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/kernel_ids.h"
#include "kernel/vrml_interfaces.h"
#include "platform/dispatch.h"
#include "platform/oleauto.h"

struct IOVSolid;
struct IOVShell;
struct IOVFace;
struct IOVLoop;
struct IOVHEdge;
struct IOVEdge;
struct IOVVertex;

// ===========================================================================
// Building interfaces
// ===========================================================================

// Links and ranges of an edge. Its curve is counted; its owner is the
// half-edge through which the edge is reached, uncounted.
struct IOVEdge : IDispatch {
  STDMETHOD(GetGeometry)(DMCurve3Eval** Geometry) = 0;
  // Null clears the curve and resets the range to [0, 1].
  STDMETHOD(SetGeometry)(DMCurve3Eval* Geometry) = 0;
  STDMETHOD(SetOwner)(IOVHEdge* pMate) = 0;
  STDMETHOD(SetParamExtents)(double* MinParam, double* MaxParam) = 0;
  STDMETHOD(SetStartVertex)(IOVVertex* pVertex) = 0;
  STDMETHOD(SetEndVertex)(IOVVertex* pVertex) = 0;
};
OV_BIND_IID(IOVEdge);

// A half-edge (a coedge to D&M clients). Ring and mate links are uncounted and
// set on both sides by one call; the edge and the 2D curve are counted.
struct IOVHEdge : IDispatch {
  STDMETHOD(SetMate)(IOVHEdge* pMate) = 0;
  STDMETHOD(GetGeometry)(DMCurve2Eval** Geometry) = 0;
  STDMETHOD(SetGeometry)(DMCurve2Eval* Geometry) = 0;
  // +1: along the edge's curve, -1: against it; stored unchecked.
  STDMETHOD(SetSense)(int Sense) = 0;
  STDMETHOD(SetParamExtents)(double* MinParam, double* MaxParam) = 0;
  STDMETHOD(Negate)() = 0;
  // Makes pPrecedingEdge this one's previous half-edge.
  STDMETHOD(ChainAfter)(IOVHEdge* pPrecedingEdge) = 0;
  // Makes pFollowingEdge this one's next half-edge.
  STDMETHOD(ChainBefore)(IOVHEdge* pFollowingEdge) = 0;
  STDMETHOD(SetEdge)(IOVEdge* pEdge) = 0;
  // Negates the sense and swaps the parameter range.
  STDMETHOD(NegateAs2DCurve)() = 0;
};
OV_BIND_IID(IOVHEdge);

// A loop holds its half-edges; the ring itself is linked by the half-edges.
struct IOVLoop : IDispatch {
  // Makes the half-edge the loop's first one and its owner this loop.
  STDMETHOD(AddSubTopo)(IOVHEdge* SubTopo) = 0;
  STDMETHOD(RemoveSubTopo)(IOVHEdge* SubTopo) = 0;
};
OV_BIND_IID(IOVLoop);

struct IOVFace : IDispatch {
  STDMETHOD(GetGeometry)(DMSurfaceEval** Geometry) = 0;
  STDMETHOD(SetGeometry)(DMSurfaceEval* Geometry) = 0;
  STDMETHOD(AddSubTopo)(IOVLoop* SubTopo) = 0;
  // +1: the face normal is the surface normal; -1: reversed.
  STDMETHOD(SetSense)(int Sense) = 0;
  // Each argument points at a (u, v) pair; the parameter box becomes their box.
  STDMETHOD(SetParamExtents)(double* MinParam, double* MaxParam) = 0;
  STDMETHOD(RemoveSubTopo)(IOVLoop* SubTopo) = 0;
};
OV_BIND_IID(IOVFace);

struct IOVShell : IDispatch {
  STDMETHOD(AddSubTopo)(IOVFace* SubTopo) = 0;
  STDMETHOD(RemoveSubTopo)(IOVFace* SubTopo) = 0;
};
OV_BIND_IID(IOVShell);

struct IOVVertex : IDispatch {
  STDMETHOD(GetGeometry)(IOVDMPoint** pPoint) = 0;
  STDMETHOD(SetGeometry)(IOVDMPoint* Geometry) = 0;
  STDMETHOD(SetOwner)(IOVEdge* pMate) = 0;
  // Accepted and ignored.
  STDMETHOD(SetGeometry2)(double* X) = 0;
};
OV_BIND_IID(IOVVertex);

// The whole-solid operations work on the first shell only.
struct IOVSolid : IDispatch {
  // The first shell's surfaces and, per face, the vertices of its first loop.
  STDMETHOD(GetGeometry)(IEnumUnknown** Enum) = 0;
  STDMETHOD(UnifySurfaces)() = 0;
  STDMETHOD(Reorientate)() = 0;
  STDMETHOD(Check)() = 0;
  STDMETHOD(RemoveSimpleTransponent)() = 0;
  STDMETHOD(AddSubTopo)(IOVShell* SubTopo) = 0;
  STDMETHOD(RemoveTempTransponent)() = 0;
  STDMETHOD(Negate)() = 0;
  STDMETHOD(RemoveSubTopo)(IOVShell* pShell) = 0;
  STDMETHOD(Sew)() = 0;
};
OV_BIND_IID(IOVSolid);

// The tolerance used for an entity and the largest error seen on it.
struct IOVToleranceAttr : IDispatch {
  STDMETHOD(put_Tolerance)(double newVal) = 0;
  STDMETHOD(get_Tolerance)(double* pVal) = 0;
  STDMETHOD(put_MaximalError)(double newVal) = 0;
  STDMETHOD(get_MaximalError)(double* pVal) = 0;
};
OV_BIND_IID(IOVToleranceAttr);

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVEdge>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVHEdge>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVLoop>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVFace>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVShell>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVVertex>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVSolid>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVToleranceAttr>::Info();

// ===========================================================================
// OLE for Design and Modeling topology
// ===========================================================================

struct DMSolidTopology;
struct DMShellTopology;
struct DMFaceTopology;
struct DMLoopTopology;
struct DMCoedgeTopology;
struct DMEdgeTopology;
struct DMVertexTopology;

// Enumerators: IEnumUnknown's methods, each item the named topology interface
// of its entity (a DMFaceEnum yields DMFaceTopology pointers as IUnknown*).
struct DMSolidEnum : IEnumUnknown {};
OV_DECLARE_IID(DMSolidEnum, "0002D223-0000-0000-C000-000000000046");
struct DMShellEnum : IEnumUnknown {};
OV_DECLARE_IID(DMShellEnum, "0002D224-0000-0000-C000-000000000046");
struct DMFaceEnum : IEnumUnknown {};
OV_DECLARE_IID(DMFaceEnum, "0002D225-0000-0000-C000-000000000046");
struct DMLoopEnum : IEnumUnknown {};
OV_DECLARE_IID(DMLoopEnum, "0002D226-0000-0000-C000-000000000046");
struct DMCoedgeEnum : IEnumUnknown {};
OV_DECLARE_IID(DMCoedgeEnum, "0002D227-0000-0000-C000-000000000046");
struct DMEdgeEnum : IEnumUnknown {};
OV_DECLARE_IID(DMEdgeEnum, "0002D228-0000-0000-C000-000000000046");

// Boxes are written as two corners of three doubles each. The enumerating
// methods of the solid and the shell answer E_HANDLE for a null output.
struct DMSolidTopology : IUnknown {
  STDMETHOD(EnumShells)(DMShellEnum** shells) = 0;
  // The faces of the first shell only.
  STDMETHOD(EnumFaces)(DMFaceEnum** faces) = 0;
  // Every ring half-edge's edge, so an edge between two faces comes twice.
  STDMETHOD(EnumEdges)(DMEdgeEnum** edges) = 0;
  STDMETHOD(Reserved4)(void* argument) = 0;  // E_NOTIMPL
  STDMETHOD(Reserved5)(BYTE* value) = 0;     // writes 1
  STDMETHOD(GetBox)(double* minCorner, double* maxCorner) = 0;
  STDMETHOD(Reserved7)(void* argument) = 0;  // E_NOTIMPL
  STDMETHOD(Reserved8)(LONG* value) = 0;     // writes 5
};
OV_DECLARE_IID(DMSolidTopology, "0002D209-0000-0000-C000-000000000046");

struct DMSolidContainer : IUnknown {
  // One item: the solid's own DMSolidTopology.
  STDMETHOD(EnumSolids)(DMSolidEnum** solids) = 0;
};
OV_DECLARE_IID(DMSolidContainer, "0002D208-0000-0000-C000-000000000046");

struct DMShellTopology : IUnknown {
  STDMETHOD(EnumFaces)(DMFaceEnum** faces) = 0;
  STDMETHOD(EnumEdges)(DMEdgeEnum** edges) = 0;
  STDMETHOD(GetSolid)(DMSolidTopology** solid) = 0;
  STDMETHOD(Reserved4)(void* argument) = 0;                      // E_NOTIMPL
  STDMETHOD(Reserved5)(void* argument) = 0;                      // E_NOTIMPL
  STDMETHOD(Reserved6)(void* argument1, void* argument2) = 0;    // E_NOTIMPL
  // The union of the faces' surface extents.
  STDMETHOD(GetBox)(double* minCorner, double* maxCorner) = 0;
  STDMETHOD(Reserved8)(void* argument) = 0;                      // E_NOTIMPL
};
OV_DECLARE_IID(DMShellTopology, "0002D20A-0000-0000-C000-000000000046");

struct DMFaceTopology : IUnknown {
  STDMETHOD(EnumLoops)(DMLoopEnum** loops) = 0;
  STDMETHOD(EnumEdges)(DMEdgeEnum** edges) = 0;
  STDMETHOD(Reserved3)(void* argument) = 0;  // E_NOTIMPL
  STDMETHOD(GetShell)(DMShellTopology** shell) = 0;
  // The owner shell's solid; null when the face has no shell.
  STDMETHOD(GetSolid)(DMSolidTopology** solid) = 0;
  // 1 when the face's sense is not +1.
  STDMETHOD(IsReversed)(BYTE* reversed) = 0;
};
OV_DECLARE_IID(DMFaceTopology, "0002D20B-0000-0000-C000-000000000046");

struct DMLoopTopology : IUnknown {
  // The ring from the first half-edge along next.
  STDMETHOD(EnumCoedges)(DMCoedgeEnum** coedges) = 0;
  STDMETHOD(EnumEdges)(DMEdgeEnum** edges) = 0;
  STDMETHOD(GetFace)(DMFaceTopology** face) = 0;
  STDMETHOD(Reserved4)(BYTE* value) = 0;  // writes 1
  // The box of the points where the ring's half-edges end.
  STDMETHOD(GetBox)(double* minCorner, double* maxCorner) = 0;
};
OV_DECLARE_IID(DMLoopTopology, "0002D20C-0000-0000-C000-000000000046");

struct DMCoedgeTopology : IUnknown {
  STDMETHOD(GetEdge)(DMEdgeTopology** edge) = 0;
  STDMETHOD(GetLoop)(DMLoopTopology** loop) = 0;
  // The mate.
  STDMETHOD(GetPartner)(DMCoedgeTopology** partner) = 0;
  STDMETHOD(GetNext)(DMCoedgeTopology** next) = 0;
  STDMETHOD(GetPrevious)(DMCoedgeTopology** previous) = 0;
  // 1 when the sense is -1 (a sense of 0 is not reversed).
  STDMETHOD(IsReversed)(BYTE* reversed) = 0;
  STDMETHOD(Reserved7)(BYTE* value) = 0;  // 1 when the 2D curve runs against the coedge
};
OV_DECLARE_IID(DMCoedgeTopology, "0002D20D-0000-0000-C000-000000000046");

struct DMEdgeTopology : IUnknown {
  STDMETHOD(GetStartVertex)(DMVertexTopology** vertex) = 0;
  STDMETHOD(GetEndVertex)(DMVertexTopology** vertex) = 0;
  // count = 2; items[0] the owner half-edge, items[1] its mate (null where absent).
  STDMETHOD(GetCoedges)(LONG* count, DMCoedgeTopology** items) = 0;
  // count = 2; the faces of the owner's and of the mate's loops.
  STDMETHOD(GetFaces)(LONG* count, DMFaceTopology** items) = 0;
  STDMETHOD(Reserved5)(BYTE* value) = 0;  // writes 0
};
OV_DECLARE_IID(DMEdgeTopology, "0002D20E-0000-0000-C000-000000000046");

struct DMVertexTopology : IUnknown {
  // The edges and faces of the fan around the vertex.
  STDMETHOD(EnumEdges)(DMEdgeEnum** edges) = 0;
  STDMETHOD(EnumFaces)(DMFaceEnum** faces) = 0;
  STDMETHOD(GetPoint)(double* point) = 0;
};
OV_DECLARE_IID(DMVertexTopology, "0002D20F-0000-0000-C000-000000000046");
