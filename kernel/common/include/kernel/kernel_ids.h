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

// ---------------------------------------------------------------------------
// Fixed identifiers. They are written into the registry, into type libraries and
// (the class identifiers) in front of every geometry record a stream holds, so
// their values are part of the file formats and never change.
// ---------------------------------------------------------------------------

// Type library of the geometry server, version 1.0.
inline constexpr GUID LIBID_OVGEOMETRYLib = ov::MakeGuid("122EA2AB-61B7-11D0-83B1-444553540000");

// Type library of the persistence server, version 1.0.
inline constexpr GUID LIBID_OVPERSISTLib = ov::MakeGuid("D08E6661-17E0-11D1-A2DF-00C06C2024B3");

// Type library of the topology server (OVSolid), version 1.0.
inline constexpr GUID LIBID_OVSOLIDLib = ov::MakeGuid("E7D2EB42-BA64-11D0-83B3-00C06C2024B3");

// Type library of the faceter server (OVFacet), version 1.0.
inline constexpr GUID LIBID_OVFACETLib = ov::MakeGuid("FF4880E1-D27D-11D0-A29D-00C06C2024B3");

// Type library of the part server (OVPart), version 1.0.
inline constexpr GUID LIBID_OVPARTLib = ov::MakeGuid("B028CB20-BA5E-11D0-83B3-00C06C2024B3");

// The application the part server's classes name in their AppId value.
inline constexpr GUID APPID_OVPart = ov::MakeGuid("23856021-C241-11D0-A27D-00C06C2024B3");

// The classes of the kernel servers, server by server: the geometry server's
// 29, the persistence service, then the topology server's.
#define OV_KERNEL_CLASS_IDS(X)                                   \
  X(OVGeoPoint3, "122EA2B1-61B7-11D0-83B1-444553540000")         \
  X(OVGeoSeg3, "122EA2B6-61B7-11D0-83B1-444553540000")           \
  X(OVGeoArc3, "122EA2BB-61B7-11D0-83B1-444553540000")           \
  X(OVGeoPlane3, "122EA2C0-61B7-11D0-83B1-444553540000")         \
  X(COVGeoFrame3, "122EA2C5-61B7-11D0-83B1-444553540000")        \
  X(OVGeoCircle3, "122EA2CA-61B7-11D0-83B1-444553540000")        \
  X(OVGeoCylinder3, "122EA2CF-61B7-11D0-83B1-444553540000")      \
  X(OVGeoAxis3, "122EA2D4-61B7-11D0-83B1-444553540000")          \
  X(OVGeoLinearPattern3, "122EA2D9-61B7-11D0-83B1-444553540000") \
  X(OVGeoNurbs3, "122EA2DE-61B7-11D0-83B1-444553540000")         \
  X(OVGeoCone3, "122EA2F7-61B7-11D0-83B1-444553540000")          \
  X(OVGeoLine3, "122EA2F2-61B7-11D0-83B1-444553540000")          \
  X(OVGeoNurbsSurface, "122EA2ED-61B7-11D0-83B1-444553540000")   \
  X(OVGeoSphere, "E3EEA9B3-CABD-11D0-A292-00C06C2024B3")         \
  X(OVGeoTorus, "E3EEA9B5-CABD-11D0-A292-00C06C2024B3")          \
  X(OVGeoSeg2, "7C309B64-0E37-11D1-A2D6-00C06C2024B3")           \
  X(OVGeoPoint2, "7C309B66-0E37-11D1-A2D6-00C06C2024B3")         \
  X(OVGeoLine2, "7C309B68-0E37-11D1-A2D6-00C06C2024B3")          \
  X(OVGeoCircle2, "7C309B6A-0E37-11D1-A2D6-00C06C2024B3")        \
  X(OVGeoNurbs2, "7C309B6C-0E37-11D1-A2D6-00C06C2024B3")         \
  X(OVGeoArc2, "7C309B6E-0E37-11D1-A2D6-00C06C2024B3")           \
  X(OVGeoEllipse2, "C55BE0C3-E340-11D1-A3D3-004005482996")       \
  X(OVGeoEllipse3, "C55BE0C5-E340-11D1-A3D3-004005482996")       \
  X(OVGeoPolyline2, "C55BE0C7-E340-11D1-A3D3-004005482996")      \
  X(OVGeoPolyline3, "C55BE0C9-E340-11D1-A3D3-004005482996")      \
  X(OVGeoParabola3, "79936AC6-04BD-11D2-A3D3-004005482996")      \
  X(OVGeoParabola2, "79936AC8-04BD-11D2-A3D3-004005482996")      \
  X(OVGeoHyperbola3, "79936ACA-04BD-11D2-A3D3-004005482996")     \
  X(OVGeoHyperbola2, "79936ACC-04BD-11D2-A3D3-004005482996")     \
  X(OVPersist, "D08E666F-17E0-11D1-A2DF-00C06C2024B3")          \
  X(OVSolid, "E7D2EB45-BA64-11D0-83B3-00C06C2024B3")            \
  X(OVShell, "E7D2EB47-BA64-11D0-83B3-00C06C2024B3")            \
  X(OVFace, "E7D2EB49-BA64-11D0-83B3-00C06C2024B3")             \
  X(OVHEdge, "E7D2EB4B-BA64-11D0-83B3-00C06C2024B3")            \
  X(OVVertex, "E7D2EB4F-BA64-11D0-83B3-00C06C2024B3")           \
  X(OVLoop, "E7D2EB51-BA64-11D0-83B3-00C06C2024B3")             \
  X(OVEdge, "E7D2EB55-BA64-11D0-83B3-00C06C2024B3")             \
  X(OVToleranceAttr, "3735D395-CD99-11D3-9BC3-004005A43229")    \
  X(OVVrmlExporter, "D4089F1C-4B9A-11D1-A313-00C06C2024B3")    \
  X(OVFaceter, "FF4880E4-D27D-11D0-A29D-00C06C2024B3")         \
  X(OVTesselator, "109475D5-811A-11D1-A330-00C06C2024B3")        \
  X(OVPart, "B028CB23-BA5E-11D0-83B3-00C06C2024B3")              \
  X(OVAssembly, "B028CB25-BA5E-11D0-83B3-00C06C2024B3")          \
  X(OVInstance, "B028CB27-BA5E-11D0-83B3-00C06C2024B3")          \
  X(OVPlacement, "9A120FE4-C5F4-11D0-A28C-00C06C2024B3")         \
  X(OVAssemblyMate, "CA5609F7-4A16-11D1-A312-00C06C2024B3")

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
#define OV_KERNEL_INTERFACE_IDS(X)                                  \
  X(IOVChangeCount, "122EA2E3-61B7-11D0-83B1-444553540000")         \
  X(IOVTransformable, "122EA319-61B7-11D0-83B1-444553540000")       \
  X(IOVGeoSurfaceMatch, "122EA2DF-61B7-11D0-83B1-444553540000")     \
  X(IOVGeoSurface3, "122EA2BE-61B7-11D0-83B1-444553540000")         \
  X(IOVGeoBoundedCurve2, "122EA2F1-61B7-11D0-83B1-444553540000")    \
  X(IOVDMPoint, "E7D2EB56-BA64-11D0-83B3-00C06C2024B3")             \
  X(IOVDMPoint2, "E7D2EB57-BA64-11D0-83B3-00C06C2024B3")            \
  X(IOVGeoPlane3, "122EA2BC-61B7-11D0-83B1-444553540000")           \
  X(IOVDispGeoPlane3, "122EA2E4-61B7-11D0-83B1-444553540000")       \
  X(IOVGeoCylinder3, "122EA2CB-61B7-11D0-83B1-444553540000")        \
  X(IOVDispGeoCylinder3, "7C309B71-0E37-11D1-A2D6-00C06C2024B3")    \
  X(IOVGeoCone3, "122EA2F3-61B7-11D0-83B1-444553540000")            \
  X(IOVDispGeoCone3, "7C309B72-0E37-11D1-A2D6-00C06C2024B3")        \
  X(IOVGeoSphere, "E3EEA9B2-CABD-11D0-A292-00C06C2024B3")           \
  X(IOVDispGeoSphere, "7C309B73-0E37-11D1-A2D6-00C06C2024B3")       \
  X(IOVGeoTorus, "E3EEA9B4-CABD-11D0-A292-00C06C2024B3")            \
  X(IOVDispGeoTorus, "7C309B74-0E37-11D1-A2D6-00C06C2024B3")        \
  X(IOVGeoEllipse3, "C55BE0C4-E340-11D1-A3D3-004005482996")         \
  X(IOVGeoEllipse2, "C55BE0C2-E340-11D1-A3D3-004005482996")         \
  X(IOVGeoHyperbola3, "79936AC9-04BD-11D2-A3D3-004005482996")       \
  X(IOVGeoHyperbola2, "79936ACB-04BD-11D2-A3D3-004005482996")       \
  X(IOVGeoParabola3, "79936AC5-04BD-11D2-A3D3-004005482996")        \
  X(IOVGeoParabola2, "79936AC7-04BD-11D2-A3D3-004005482996")        \
  X(IOVPersistObject, "122EA2ED-61B7-11D0-83B1-444553540000")       \
  X(IOVPersistObjectD, "122EA2EC-61B7-11D0-83B1-444553540000")      \
  X(IOVPersist, "122EA2FF-61B7-11D0-83B1-444553540000")             \
  X(IOVPersistB, "D08E666E-17E0-11D1-A2DF-00C06C2024B3")            \
  X(IOVSolid, "E7D2EB44-BA64-11D0-83B3-00C06C2024B3")               \
  X(IOVShell, "E7D2EB46-BA64-11D0-83B3-00C06C2024B3")               \
  X(IOVFace, "E7D2EB48-BA64-11D0-83B3-00C06C2024B3")                \
  X(IOVHEdge, "E7D2EB4A-BA64-11D0-83B3-00C06C2024B3")               \
  X(IOVVertex, "E7D2EB4E-BA64-11D0-83B3-00C06C2024B3")              \
  X(IOVLoop, "E7D2EB50-BA64-11D0-83B3-00C06C2024B3")                \
  X(IOVEdge, "E7D2EB54-BA64-11D0-83B3-00C06C2024B3")                \
  X(IOVToleranceAttr, "3735D394-CD99-11D3-9BC3-004005A43229")       \
  X(IOVAttributeHolder, "B028CB41-BA5E-11D0-83B3-00C06C2024B3")     \
  X(IOVVrml, "B028CB32-BA5E-11D0-83B3-00C06C2024B3")                \
  X(IOVVrmlExporter, "D4089F1B-4B9A-11D1-A313-00C06C2024B3")       \
  X(IOVFaceter, "FF4880E3-D27D-11D0-A29D-00C06C2024B3")             \
  X(IOVDispTesselator, "109475D4-811A-11D1-A330-00C06C2024B3")      \
  X(IOVRenderAspect, "F79362B5-7A1B-11D2-9B3D-004005A43208")       \
  X(IOVParts, "B028CB31-BA5E-11D0-83B3-00C06C2024B3")              \
  X(IOVPart, "B028CB22-BA5E-11D0-83B3-00C06C2024B3")               \
  X(IOVPartContents, "B028CB51-BA5E-11D0-83B3-00C06C2024B3")       \
  X(IOVAssembly, "B028CB24-BA5E-11D0-83B3-00C06C2024B3")           \
  X(IOVAssemblyInstances1, "B028CB3B-BA5E-11D0-83B3-00C06C2024B8") \
  X(IOVAssemblyInstances, "B028CB3E-BA5E-11D0-83B3-00C06C2024B3")  \
  X(IOVAssemblyContents, "B028CB52-BA5E-11D0-83B3-00C06C2024B3")   \
  X(IOVInstance, "B028CB26-BA5E-11D0-83B3-00C06C2024B3")           \
  X(IOVPlacement, "9A120FE3-C5F4-11D0-A28C-00C06C2024B3")          \
  X(IOVPlacementMatrix, "9A120FE8-C5F4-11D0-A28C-00C06C2024B3")    \
  X(IOVPlacementGL, "9A120FEE-C5F4-11D0-A28C-00C06C2024B3")        \
  X(IOVAssemblyMate, "CA5609F6-4A16-11D1-A312-00C06C2024B3")       \
  X(IOVPartsParameters1, "B028CB38-BA5E-11D0-83B3-00C06C2024B8")   \
  X(IOVPartsParameters, "B028CB3C-BA5E-11D0-83B3-00C06C2024B3")    \
  X(IOVPartsEquations1, "B028CB3A-BA5E-11D0-83B3-00C06C2024B8")    \
  X(IOVPartsEquations, "B028CB3D-BA5E-11D0-83B3-00C06C2024B3")     \
  X(IOVPartGeometries, "B028CB36-BA5E-11D0-83B3-00C06C2024B8")     \
  X(IOVParameterElement, "889C63A2-73D7-11D2-A43C-004005A4322F")   \
  X(IOVEquationElement, "889C63A0-73D7-11D2-A43C-004005A4322F")    \
  X(OVPartExtraObject, "B028CB56-BA5E-11D0-83B3-00C06C2024B3")     \
  X(OVPartExtraObjectsTag, "B028CB57-BA5E-11D0-83B3-00C06C2024B3") \
  X(OVElementsTag, "B028CB58-BA5E-11D0-83B3-00C06C2024B3")         \
  X(OVAssemblyElement, "B028CB36-BA5E-11D0-83B3-00C06C2024B3")     \
  X(OVInstancesTag, "B028CB60-BA5E-11D0-83B3-00C06C2024B3")        \
  X(OVMatesTag, "B028CB61-BA5E-11D0-83B3-00C06C2024B3")

// ---------------------------------------------------------------------------
// Assigned here; no stored file contains them.
//
// These interfaces had no identifier anyone outside this tree relies on, so we
// gave them ours: one private base with a running number in its last 16 bits.
// They appear only in QueryInterface calls between our own components and in the
// registry entries our own servers write. Append new numbers at the end; never
// renumber or reuse one, or a registry written by an older build would describe
// the wrong interface.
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
  X(DMRenderable, 29)                       \
  X(DMBoundingBox, 30)                      \
  X(DMMonikerSource, 31)                    \
  X(IOVTransformSource, 32)                 \
  X(DMSolidContainer, 33)                   \
  X(DMShellTopology, 34)                    \
  X(DMFaceTopology, 35)                     \
  X(DMLoopTopology, 36)                     \
  X(DMCoedgeTopology, 37)                   \
  X(DMEdgeTopology, 38)                     \
  X(DMVertexTopology, 39)                   \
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
