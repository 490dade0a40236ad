#pragma once
// The interfaces of the part server (OVPart): part and assembly documents,
// their collections, instances, placements and mates, shared by the server and
// its clients (the kernel writer, any automation client).
//
// Dual interfaces list their members in the order of the type library
// OVPARTLib; a derived dual interface (IOVPart over IOVParts, the collections
// over their ...1 bases) adds its members after those of its base. Two custom
// interfaces, IOVPartContents and IOVAssemblyContents, carry the four IDispatch
// methods after their own, as their published tables do.
#include "kernel/geometry_interfaces.h"
#include "kernel/kernel_ids.h"
#include "platform/dispatch.h"
#include "platform/oleauto.h"
#include "platform/unknown.h"

struct IOVPartsParameters;
struct IOVPartsEquations;
struct IOVPartGeometries;
struct IOVAssemblyInstances;
struct IOVInstance;
struct IOVPlacement;

// ===========================================================================
// Documents
// ===========================================================================

// What parts and assemblies share.
struct IOVParts : IDispatch {
  STDMETHOD(RenameElement)(IUnknown* obj, BSTR NewName) = 0;
  STDMETHOD(AddAttribute)(IUnknown* obj) = 0;
  // "Model" for the document itself, else the element's name or "".
  STDMETHOD(GetNameOfElement)(IUnknown* obj, BSTR* NewName) = 0;
  STDMETHOD(CleanupPlan)() = 0;
  STDMETHOD(SaveAs)(BSTR FileName) = 0;
  STDMETHOD(LoadFrom)(BSTR FileName) = 0;
  STDMETHOD(get_Parameters)(IOVPartsParameters** result) = 0;
  STDMETHOD(get_Equations)(IOVPartsEquations** result) = 0;
};
OV_BIND_IID(IOVParts);

struct IOVPart : IOVParts {
  // The plane named Name (its IOVDispGeoPlane3); E_FAIL when there is none.
  STDMETHOD(get_Plane)(BSTR Name, IDispatch** result) = 0;
  // The surface named Name; E_FAIL when there is none.
  STDMETHOD(get_Geometry)(BSTR Name, IDispatch** result) = 0;
  STDMETHOD(get_Geometrys)(IOVPartGeometries** result) = 0;
  STDMETHOD(Negate)() = 0;
  STDMETHOD(putref_Solid)(IDispatch* solid) = 0;
};
OV_BIND_IID(IOVPart);

// The part's contents for the server's own clients; no type library has it.
// The four methods that follow the eight carry IDispatch's slots and answer as
// an interface without type information.
struct IOVPartContents : IUnknown {
  STDMETHOD(GetSolid)(IUnknown** solid) = 0;
  STDMETHOD(AddGeometry)(IUnknown* geometry, BSTR name) = 0;
  STDMETHOD(EnumExtraObjects)(IEnumUnknown** items) = 0;
  STDMETHOD(EnumElements)(IEnumUnknown** items) = 0;
  // Each geometry's IOVGeoSurface3, for the geometries that are surfaces.
  STDMETHOD(EnumSurfaces)(IEnumUnknown** items) = 0;
  STDMETHOD(GetUserValue)(LONG* value) = 0;
  STDMETHOD(SetUserValue)(LONG value) = 0;
  STDMETHOD(AddElement)(IUnknown* element) = 0;
  STDMETHOD(ContentsGetTypeInfoCount)(UINT* count) = 0;
  STDMETHOD(ContentsGetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) = 0;
  STDMETHOD(ContentsGetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  STDMETHOD(ContentsInvoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excep, UINT* argErr) = 0;
};
OV_BIND_IID(IOVPartContents);

struct IOVAssembly : IOVParts {
  // E_NOTIMPL; result is not written.
  STDMETHOD(get_Parts)(BSTR Name, IOVParts** result) = 0;
  STDMETHOD(get_Instances)(IOVAssemblyInstances** result) = 0;
  STDMETHOD(AddMate)(IOVInstance* Is1, BSTR Plane1, IOVInstance* Is2, BSTR Plane2, LONG Side, double Offset) = 0;
};
OV_BIND_IID(IOVAssembly);

// As IOVPartContents, for assemblies: five methods, then IDispatch's four slots.
struct IOVAssemblyContents : IUnknown {
  STDMETHOD(EnumInstances)(IEnumUnknown** items) = 0;
  STDMETHOD(EnumMates)(IEnumUnknown** items) = 0;
  STDMETHOD(EnumElements)(IEnumUnknown** items) = 0;
  STDMETHOD(GetUserValue)(LONG* value) = 0;
  STDMETHOD(SetUserValue)(LONG value) = 0;
  STDMETHOD(ContentsGetTypeInfoCount)(UINT* count) = 0;
  STDMETHOD(ContentsGetTypeInfo)(UINT index, LCID lcid, ITypeInfo** info) = 0;
  STDMETHOD(ContentsGetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
  STDMETHOD(ContentsInvoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* excep, UINT* argErr) = 0;
};
OV_BIND_IID(IOVAssemblyContents);

// ===========================================================================
// Collections. Item looks up by name; only Remove takes a position (from 1).
// ===========================================================================

#define OV_PART_COLLECTION_MEMBERS                                 \
  STDMETHOD(get_Count)(LONG * count) = 0;                          \
  STDMETHOD(get_Item)(BSTR Index, VARIANT * item) = 0;             \
  STDMETHOD(get__NewEnum)(IUnknown * *enumerator) = 0;

struct IOVPartsParameters1 : IDispatch {
  OV_PART_COLLECTION_MEMBERS
};
OV_BIND_IID(IOVPartsParameters1);

struct IOVPartsParameters : IOVPartsParameters1 {
  STDMETHOD(Add)(IDispatch* Elt) = 0;
  STDMETHOD(Remove)(LONG Pos) = 0;
};
OV_BIND_IID(IOVPartsParameters);

struct IOVPartsEquations1 : IDispatch {
  OV_PART_COLLECTION_MEMBERS
};
OV_BIND_IID(IOVPartsEquations1);

struct IOVPartsEquations : IOVPartsEquations1 {
  STDMETHOD(Add)(IDispatch* Elt) = 0;
  STDMETHOD(Remove)(LONG Pos) = 0;
};
OV_BIND_IID(IOVPartsEquations);

// Read-only: the surfaces of a part.
struct IOVPartGeometries : IDispatch {
  OV_PART_COLLECTION_MEMBERS
};
OV_BIND_IID(IOVPartGeometries);

struct IOVAssemblyInstances1 : IDispatch {
  OV_PART_COLLECTION_MEMBERS
};
OV_BIND_IID(IOVAssemblyInstances1);

struct IOVAssemblyInstances : IOVAssemblyInstances1 {
  // A new instance of part at Pl, first in the list, named Name.
  STDMETHOD(Add)(BSTR Name, IOVParts* part, IOVPlacement* Pl, IOVInstance** Ist1) = 0;
  STDMETHOD(Remove)(LONG Pos) = 0;
};
OV_BIND_IID(IOVAssemblyInstances);

#undef OV_PART_COLLECTION_MEMBERS

// Parameter and equation elements come from clients; the collections only
// read their names, from the slot given. The other slots are the clients'.
struct IOVParameterElement : IDispatch {
  STDMETHOD(GetName)(BSTR* name) = 0;
};
OV_BIND_IID(IOVParameterElement);

struct IOVEquationElement : IDispatch {
  STDMETHOD(Reserved1)() = 0;
  STDMETHOD(Reserved2)() = 0;
  STDMETHOD(Reserved3)() = 0;
  STDMETHOD(Reserved4)() = 0;
  STDMETHOD(Reserved5)() = 0;
  STDMETHOD(Reserved6)() = 0;
  STDMETHOD(GetName)(BSTR* name) = 0;
};
OV_BIND_IID(IOVEquationElement);

// ===========================================================================
// Instances, placements, mates
// ===========================================================================

struct IOVInstance : IDispatch {
  STDMETHOD(get_Part)(IOVParts** part) = 0;
  STDMETHOD(get_Place)(IOVPlacement** placement) = 0;
};
OV_BIND_IID(IOVInstance);

// A rigid transform: p' = R p + t.
struct IOVPlacement : IDispatch {
  STDMETHOD(set_Translation)(double TX, double TY, double TZ) = 0;
};
OV_BIND_IID(IOVPlacement);

// The same pointer as IOVPlacement, with the whole transform. The rotation is
// nine values stored column by column: R(row r, column c) = m[3c + r].
struct IOVPlacementMatrix : IOVPlacement {
  STDMETHOD(GetTranslation)(double* translation) = 0;
  STDMETHOD(SetRotation)(const double* rotation) = 0;
  STDMETHOD(GetRotation)(double* rotation) = 0;
};
OV_BIND_IID(IOVPlacementMatrix);

struct IOVPlacementGL : IUnknown {
  // Translated, then Rotated about the rotation's axis, on the renderer's DMGLRenderer.
  STDMETHOD(ApplyToRenderer)(IUnknown* renderer) = 0;
};
OV_BIND_IID(IOVPlacementGL);

struct IOVAssemblyMate : IDispatch {
  STDMETHOD(get_Is1)(IOVInstance** instance) = 0;
  STDMETHOD(get_Is2)(IOVInstance** instance) = 0;
  STDMETHOD(get_Plane1)(IOVDispGeoPlane3** plane) = 0;
  STDMETHOD(get_Plane2)(IOVDispGeoPlane3** plane) = 0;
  STDMETHOD(get_Offset)(double* offset) = 0;
  STDMETHOD(get_Side)(LONG* side) = 0;
  STDMETHOD(get_Pl1)(IOVPlacement** placement) = 0;
  STDMETHOD(get_Pl2)(IOVPlacement** placement) = 0;
  // Ret = 1 (not -1) when nm is either instance's IOVInstance.
  STDMETHOD(IsOn)(IUnknown* nm, VARIANT_BOOL* Ret) = 0;
  // The first instance when is is the second, else the second.
  STDMETHOD(OtherArg)(IUnknown* is, IUnknown** Ret) = 0;
};
OV_BIND_IID(IOVAssemblyMate);

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPart>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssembly>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartsParameters>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartsEquations>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPartGeometries>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssemblyInstances>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVInstance>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPlacement>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAssemblyMate>::Info();
