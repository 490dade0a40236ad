#pragma once
// The kernel's identifiers, all in one table: class identifiers, the type library,
// interface identifiers, and the dispatch member identifiers of the dual interfaces.
//
// Keeping them in one place is what lets a test prove that no two of them collide
// by accident. Nothing else in the tree defines an identifier of the kernel; code
// that declares an interface ties it to its identifier here with OV_BIND_IID.
//
// Each list below is written once and expanded into constants named as Windows
// names them: X(OVGeoPoint3, ...) gives CLSID_OVGeoPoint3, X(IOVChangeCount, ...)
// gives IID_IOVChangeCount. ov::kernel_ids::kAll enumerates every one of them.
#include <cstdint>
#include <stdexcept>

#include "platform/guid.h"
#include "platform/oleauto.h"
#include "kernel/ids/geometry_ids.h"
#include "kernel/ids/persist_ids.h"
#include "kernel/ids/topology_ids.h"
#include "kernel/ids/outside_ids.h"
#include "kernel/ids/faceter_ids.h"
#include "kernel/ids/part_ids.h"
#include "kernel/ids/appearance_ids.h"

// ---------------------------------------------------------------------------
// Fixed identifiers. They are written into the registry, into type libraries and
// (the class identifiers) in front of every geometry record a stream holds, so
// their values are part of the file formats and never change.
// ---------------------------------------------------------------------------

// The classes of the kernel servers, server by server: the geometry server's
// 29, the persistence service, then the topology server's.
#define OV_KERNEL_CLASS_IDS(X) OV_GEOMETRY_CLASS_IDS(X) OV_PERSIST_CLASS_IDS(X) OV_TOPOLOGY_CLASS_IDS(X) OV_OUTSIDE_CLASS_IDS(X) OV_FACETER_CLASS_IDS(X) OV_PART_CLASS_IDS(X) OV_APPEARANCE_CLASS_IDS(X)

// Interfaces whose identifiers other components already know.
//
// IOVPersistObject carries the same value as CLSID_OVGeoNurbsSurface. The two
// never meet in one lookup (one is asked of QueryInterface, the other of
// CoCreateInstance or a stream header), but it means no table may assume that
// interface and class identifiers are disjoint.
//
// The part server's lists carry identifiers of interfaces nobody declares: the
// ones their objects are asked for when a saved list is read
// (OVPartExtraObject, OVAssemblyElement) and the tags its enumerators answer
// besides IUnknown (the ...Tag entries). IOVPartGeometries and
// OVAssemblyElement differ only in their last byte.
#define OV_KERNEL_INTERFACE_IDS(X) OV_GEOMETRY_INTERFACE_IDS(X) OV_PERSIST_INTERFACE_IDS(X) OV_TOPOLOGY_INTERFACE_IDS(X) OV_OUTSIDE_INTERFACE_IDS(X) OV_FACETER_INTERFACE_IDS(X) OV_PART_INTERFACE_IDS(X) OV_APPEARANCE_INTERFACE_IDS(X)

// ---------------------------------------------------------------------------
// Assigned here; no stored file contains them.
//
// These interfaces had no identifier anyone outside this tree relies on, so we
// gave them ours: one private base with a running number in its last 16 bits.
// They appear only in QueryInterface calls between our own components and in the
// registry entries our own servers write. Append new numbers at the end; never
// renumber or reuse one, or a registry written by an older build would describe
// the wrong interface. Numbers 29-31 and 33-39 are retired: they named the OLE
// for Design and Modeling interfaces, which now carry the standard's own
// identifiers (kernel/dm_render.h, kernel/topology_interfaces.h).
// ---------------------------------------------------------------------------

namespace ov::kernel_ids {

inline constexpr GUID kAssignedBase = ov::MakeGuid("68E8074D-17DB-4F34-A751-A43945300000");

consteval GUID Assigned(std::uint16_t number) {
  if (number == 0) throw std::invalid_argument("running number 0 would be the base itself");
  GUID id = kAssignedBase;
  id.Data4[6] = static_cast<BYTE>(number >> 8);
  id.Data4[7] = static_cast<BYTE>(number & 0xFF);
  return id;
}

}  // namespace ov::kernel_ids

#define OV_KERNEL_ASSIGNED_INTERFACE_IDS(X) \
  X(IOVGeoCurve3, 1)                        \
  X(IOVGeoCurve2, 2)                        \
  X(IOVGeoBoundedCurve3, 3)                 \
  X(IOVGeoPoint3, 4)                        \
  X(IOVDispGeoPoint3, 5)                    \
  X(IOVGeoPoint2, 6)                        \
  X(IOVDispGeoPoint2, 7)                    \
  X(IOVGeoLine3, 8)                         \
  X(IOVDispGeoLine3, 9)                     \
  X(IOVGeoLine2, 10)                        \
  X(IOVDispGeoLine2, 11)                    \
  X(IOVGeoSeg3, 12)                         \
  X(IOVGeoSeg2, 13)                         \
  X(IOVGeoCircle3, 14)                      \
  X(IOVDispGeoCircle3, 15)                  \
  X(IOVGeoCircle2, 16)                      \
  X(IOVDispGeoCircle2, 17)                  \
  X(IOVGeoArc3, 18)                         \
  X(IOVGeoArc2, 19)                         \
  X(IOVGeoPolyline3, 20)                    \
  X(IOVGeoPolyline2, 21)                    \
  X(IOVGeoNurbs3, 22)                       \
  X(IOVDispGeoNurbs3, 23)                   \
  X(IOVGeoNurbs2, 24)                       \
  X(IOVGeoNurbsSurface, 25)                 \
  X(IOVGeoAxis3, 26)                        \
  X(IOVGeoFrame3, 27)                       \
  X(IOVGeoLinearPattern3, 28)               \
  X(IOVTransformSource, 32)                 \
  X(IOVTopologyEntity, 40)                  \
  X(HostSurfaceParameterization, 41)        \
  X(IOVPartObject, 42)

// ---------------------------------------------------------------------------
// The constants.
// ---------------------------------------------------------------------------

#define OV_KERNEL_DEFINE_CLSID(name, text) inline constexpr CLSID CLSID_##name = ov::MakeGuid(text);
#define OV_KERNEL_DEFINE_IID(name, text) inline constexpr IID IID_##name = ov::MakeGuid(text);
#define OV_KERNEL_DEFINE_ASSIGNED_IID(name, number) \
  inline constexpr IID IID_##name = ov::kernel_ids::Assigned(number);
OV_KERNEL_CLASS_IDS(OV_KERNEL_DEFINE_CLSID)
OV_KERNEL_INTERFACE_IDS(OV_KERNEL_DEFINE_IID)
OV_KERNEL_ASSIGNED_INTERFACE_IDS(OV_KERNEL_DEFINE_ASSIGNED_IID)
#undef OV_KERNEL_DEFINE_CLSID
#undef OV_KERNEL_DEFINE_IID
#undef OV_KERNEL_DEFINE_ASSIGNED_IID

namespace ov::kernel_ids {

enum class Kind { Library, Application, Class, Interface };

struct Entry {
  Kind kind;
  const char* name;  // the constant's name, e.g. "IID_IOVChangeCount"
  GUID value;
};

#define OV_KERNEL_CLASS_ENTRY(name, text) Entry{Kind::Class, "CLSID_" #name, CLSID_##name},
#define OV_KERNEL_INTERFACE_ENTRY(name, unused) Entry{Kind::Interface, "IID_" #name, IID_##name},
inline constexpr Entry kAll[] = {
    Entry{Kind::Library, "LIBID_OVGEOMETRYLib", LIBID_OVGEOMETRYLib},
    Entry{Kind::Library, "LIBID_OVPERSISTLib", LIBID_OVPERSISTLib},
    Entry{Kind::Library, "LIBID_OVSOLIDLib", LIBID_OVSOLIDLib},
    Entry{Kind::Library, "LIBID_OVFACETLib", LIBID_OVFACETLib},
    Entry{Kind::Library, "LIBID_OVPARTLib", LIBID_OVPARTLib},
    Entry{Kind::Library, "LIBID_OVMISCLib", LIBID_OVMISCLib},
    Entry{Kind::Application, "APPID_OVPart", APPID_OVPart},
    OV_KERNEL_CLASS_IDS(OV_KERNEL_CLASS_ENTRY)                   //
    OV_KERNEL_INTERFACE_IDS(OV_KERNEL_INTERFACE_ENTRY)           //
    OV_KERNEL_ASSIGNED_INTERFACE_IDS(OV_KERNEL_INTERFACE_ENTRY)  //
};
#undef OV_KERNEL_CLASS_ENTRY
#undef OV_KERNEL_INTERFACE_ENTRY

}  // namespace ov::kernel_ids

// ---------------------------------------------------------------------------
// Dispatch member identifiers of the dual interfaces, in member order from 1.
// A property's getter and setter share one identifier. The type library and the
// hand-written dispatch tables both take them from here.
// ---------------------------------------------------------------------------

namespace ov::dispid {

namespace IOVDispGeoPoint3 {
constexpr DISPID set_COORD = 1;
constexpr DISPID get_COORD = 2;
}  // namespace IOVDispGeoPoint3

namespace IOVDispGeoPoint2 {
constexpr DISPID set_COORD = 1;
constexpr DISPID get_COORD = 2;
}  // namespace IOVDispGeoPoint2

namespace IOVDispGeoLine3 {
constexpr DISPID XO = 1;
constexpr DISPID YO = 2;
constexpr DISPID ZO = 3;
constexpr DISPID XD = 4;
constexpr DISPID YD = 5;
constexpr DISPID ZD = 6;
constexpr DISPID Origin = 7;
constexpr DISPID Direction = 8;
}  // namespace IOVDispGeoLine3

namespace IOVDispGeoLine2 {
constexpr DISPID XO = 1;
constexpr DISPID YO = 2;
constexpr DISPID XD = 3;
constexpr DISPID YD = 4;
constexpr DISPID Origin = 5;
constexpr DISPID Direction = 6;
}  // namespace IOVDispGeoLine2

namespace IOVDispGeoCircle3 {
constexpr DISPID XC = 1;
constexpr DISPID YC = 2;
constexpr DISPID ZC = 3;
constexpr DISPID XD = 4;
constexpr DISPID YD = 5;
constexpr DISPID ZD = 6;
constexpr DISPID Radius = 7;
constexpr DISPID Center = 8;
constexpr DISPID Direction = 9;
}  // namespace IOVDispGeoCircle3

namespace IOVDispGeoCircle2 {
constexpr DISPID XC = 1;
constexpr DISPID YC = 2;
constexpr DISPID Radius = 3;
constexpr DISPID Center = 4;
}  // namespace IOVDispGeoCircle2

namespace IOVDispGeoPlane3 {
constexpr DISPID DO = 1;
constexpr DISPID Alpha = 2;
constexpr DISPID Beta = 3;
}  // namespace IOVDispGeoPlane3

namespace IOVDispGeoCylinder3 {
constexpr DISPID Alpha = 1;
constexpr DISPID Beta = 2;
constexpr DISPID Radius = 3;
constexpr DISPID XO = 4;
constexpr DISPID YO = 5;
constexpr DISPID ZO = 6;
constexpr DISPID DO = 7;
}  // namespace IOVDispGeoCylinder3

namespace IOVDispGeoCone3 {
constexpr DISPID DO = 1;
constexpr DISPID Alpha = 2;
constexpr DISPID Beta = 3;
constexpr DISPID Radius = 4;
constexpr DISPID HalfAngle = 5;
}  // namespace IOVDispGeoCone3

namespace IOVDispGeoSphere {
constexpr DISPID Radius = 1;
}  // namespace IOVDispGeoSphere

namespace IOVDispGeoTorus {
constexpr DISPID Alpha = 1;
constexpr DISPID Beta = 2;
constexpr DISPID MajorRadius = 3;
constexpr DISPID MinorRadius = 4;
}  // namespace IOVDispGeoTorus

namespace IOVDispGeoNurbs3 {
constexpr DISPID SetBSplineDataD = 1;
constexpr DISPID SetAsCircle = 2;
constexpr DISPID Poles = 3;
}  // namespace IOVDispGeoNurbs3

namespace IOVPersist {
constexpr DISPID Write = 1;
constexpr DISPID SetSchema = 2;
constexpr DISPID Read = 3;
constexpr DISPID GetSchema = 4;
}  // namespace IOVPersist

namespace IOVPersistB {
constexpr DISPID Save = 1;
constexpr DISPID Load = 2;
constexpr DISPID CreateStorage = 3;
constexpr DISPID OpenStorage = 4;
constexpr DISPID CloseStorage = 5;
constexpr DISPID CreateStream = 6;
constexpr DISPID OpenStream = 7;
constexpr DISPID CloseStream = 8;
constexpr DISPID SaveToStorage = 9;
constexpr DISPID LoadFromStorage = 10;
constexpr DISPID SaveToFile = 11;
constexpr DISPID LoadFromFile = 12;
constexpr DISPID SaveToStream = 13;
constexpr DISPID LoadFromStream = 14;
constexpr DISPID CreateFromStorage = 15;
constexpr DISPID CreateFromFile = 16;
constexpr DISPID CreateFromStream = 17;
constexpr DISPID Duplicate = 18;
}  // namespace IOVPersistB

namespace IOVPersistObjectD {
constexpr DISPID GetProgID = 1;
constexpr DISPID Save = 2;
constexpr DISPID Load = 3;
}  // namespace IOVPersistObjectD

namespace IOVEdge {
constexpr DISPID GetGeometry = 1;
constexpr DISPID SetGeometry = 2;
constexpr DISPID SetOwner = 3;
constexpr DISPID SetParamExtents = 4;
constexpr DISPID SetStartVertex = 5;
constexpr DISPID SetEndVertex = 6;
}  // namespace IOVEdge

namespace IOVHEdge {
constexpr DISPID SetMate = 1;
constexpr DISPID GetGeometry = 2;
constexpr DISPID SetGeometry = 3;
constexpr DISPID SetSense = 4;
constexpr DISPID SetParamExtents = 5;
constexpr DISPID Negate = 6;
constexpr DISPID ChainAfter = 7;
constexpr DISPID ChainBefore = 8;
constexpr DISPID SetEdge = 9;
constexpr DISPID NegateAs2DCurve = 10;
}  // namespace IOVHEdge

namespace IOVLoop {
constexpr DISPID AddSubTopo = 1;
constexpr DISPID RemoveSubTopo = 2;
}  // namespace IOVLoop

namespace IOVFace {
constexpr DISPID GetGeometry = 1;
constexpr DISPID SetGeometry = 2;
constexpr DISPID AddSubTopo = 3;
constexpr DISPID SetSense = 4;
constexpr DISPID SetParamExtents = 5;
constexpr DISPID RemoveSubTopo = 6;
}  // namespace IOVFace

namespace IOVShell {
constexpr DISPID AddSubTopo = 1;
constexpr DISPID RemoveSubTopo = 2;
}  // namespace IOVShell

namespace IOVVertex {
constexpr DISPID GetGeometry = 1;
constexpr DISPID SetGeometry = 2;
constexpr DISPID SetOwner = 3;
constexpr DISPID SetGeometry2 = 4;
}  // namespace IOVVertex

namespace IOVSolid {
constexpr DISPID GetGeometry = 1;
constexpr DISPID UnifySurfaces = 2;
constexpr DISPID Reorientate = 3;
constexpr DISPID Check = 4;
constexpr DISPID RemoveSimpleTransponent = 5;
constexpr DISPID AddSubTopo = 6;
constexpr DISPID RemoveTempTransponent = 7;
constexpr DISPID Negate = 8;
constexpr DISPID RemoveSubTopo = 9;
constexpr DISPID Sew = 10;
}  // namespace IOVSolid

namespace IOVToleranceAttr {
constexpr DISPID Tolerance = 1;
constexpr DISPID MaximalError = 2;
}  // namespace IOVToleranceAttr

namespace IOVVrml {
constexpr DISPID ExportVRML = 1;
}  // namespace IOVVrml

namespace IOVFaceter {
constexpr DISPID Triangulate = 1;
constexpr DISPID GetExtent = 2;
constexpr DISPID GetBorderError = 3;
constexpr DISPID GetInsideError = 4;
constexpr DISPID GetInsideErrorObtained = 5;
constexpr DISPID GetTriangleCount = 6;
constexpr DISPID GetVerticesCount = 7;
constexpr DISPID GetATriangle = 8;
constexpr DISPID GetVertexXYZ = 9;
constexpr DISPID GetUV = 10;
constexpr DISPID GetNormal = 11;
constexpr DISPID GetTriangleXYZ = 12;
constexpr DISPID GetTriangleMate = 13;
constexpr DISPID GetCurvatures = 14;
}  // namespace IOVFaceter

namespace IOVDispTesselator {
constexpr DISPID StartContour = 1;
constexpr DISPID AppendVertex = 2;
constexpr DISPID CloseContour = 3;
constexpr DISPID Execute = 4;
constexpr DISPID GetExtentXLower = 5;
constexpr DISPID GetExtentXUpper = 6;
constexpr DISPID GetExtentYLower = 7;
constexpr DISPID GetExtentYUpper = 8;
constexpr DISPID GetTriangleCount = 9;
constexpr DISPID GetVerticesCount = 10;
constexpr DISPID GetATriangle = 11;
constexpr DISPID GetVertexU = 12;
constexpr DISPID GetVertexV = 13;
constexpr DISPID GetTriangleMateBySide = 14;
}  // namespace IOVDispTesselator

// IOVPart and IOVAssembly go on numbering after the IOVParts members they extend.
namespace IOVParts {
constexpr DISPID RenameElement = 1;
constexpr DISPID AddAttribute = 2;
constexpr DISPID GetNameOfElement = 3;
constexpr DISPID CleanupPlan = 4;
constexpr DISPID SaveAs = 5;
constexpr DISPID LoadFrom = 6;
constexpr DISPID Parameters = 7;
constexpr DISPID Equations = 8;
}  // namespace IOVParts

namespace IOVPart {
constexpr DISPID Plane = 9;
constexpr DISPID Geometry = 10;
constexpr DISPID Geometrys = 11;
constexpr DISPID Negate = 12;
constexpr DISPID Solid = 13;
}  // namespace IOVPart

namespace IOVAssembly {
constexpr DISPID Parts = 9;
constexpr DISPID Instances = 10;
constexpr DISPID AddMate = 11;
}  // namespace IOVAssembly

// Every collection of the part server: Item is the default member and
// _NewEnum the enumerator member, as automation clients expect.
namespace OVCollection {
constexpr DISPID Item = DISPID_VALUE;
constexpr DISPID NewEnum = DISPID_NEWENUM;
constexpr DISPID Count = 1;
constexpr DISPID Add = 2;
constexpr DISPID Remove = 3;
}  // namespace OVCollection

namespace IOVRawVrml {
constexpr DISPID CODE = 1;
}  // namespace IOVRawVrml

namespace IOVMaterialAspectDefinition {
constexpr DISPID ambientIntensity = 1;
constexpr DISPID diffuseColor = 2;
constexpr DISPID emissiveColor = 3;
constexpr DISPID shininess = 4;
constexpr DISPID specularColor = 5;
constexpr DISPID transparency = 6;
}  // namespace IOVMaterialAspectDefinition

namespace IOVImageTexture {
constexpr DISPID url = 1;
constexpr DISPID repeatS = 2;
constexpr DISPID repeatT = 3;
}  // namespace IOVImageTexture

namespace IOVInstance {
constexpr DISPID Part = 1;
constexpr DISPID Place = 2;
}  // namespace IOVInstance

namespace IOVPlacement {
constexpr DISPID set_Translation = 1;
}  // namespace IOVPlacement

namespace IOVAssemblyMate {
constexpr DISPID Is1 = 1;
constexpr DISPID Is2 = 2;
constexpr DISPID Plane1 = 3;
constexpr DISPID Plane2 = 4;
constexpr DISPID Offset = 5;
constexpr DISPID Side = 6;
constexpr DISPID Pl1 = 7;
constexpr DISPID Pl2 = 8;
constexpr DISPID IsOn = 9;
constexpr DISPID OtherArg = 10;
}  // namespace IOVAssemblyMate

}  // namespace ov::dispid
