/*
 * Lists the 29 geometry classes once, as an X-macro: code passes a seven-parameter macro to
 * OV_GEOMETRY_CLASSES and gets one expansion per row, in row order. Here each row yields a
 * FactoryOf_<class> declaration. OV_GEOMETRY_FACTORY, placed in a class's own source, defines that
 * function as the class's ClassFactory instance. geometry_module.cpp expands the same rows into
 * registration descriptions and its class table. The first column is only a token pasted into
 * names, so it can differ from the description (COVGeoFrame3 against "OVGeoFrame3 Class"). The
 * other columns reach the registration text exactly as written, including the case of the
 * threading model.
 */
#pragma once
// The 29 classes of the geometry server with their registration: class name,
// description, versioned and version-independent program identifiers, which
// subkeys the version-independent key carries, threading model as written,
// and whether the class key is marked Programmable.
#include "platform/registry_script.h"
#include "platform/unknown.h"

namespace ov::geometry {

// Shorthand for the version-independent subkeys of the table below.
inline constexpr unsigned kClsidKey = kProgIdClsid | kIndependentClsid;
// Both shorthands contain kProgIdClsid and add one independent-key flag; each row picks one of
// them, or kStandardClassKeys (OVGeoCylinder3 and OVGeoCone3), and the value goes unchanged into
// ClassDescription::keys in the module, e.g. OVGeoLine3 gets kProgIdClsid | kIndependentCurVer.
inline constexpr unsigned kCurVerKey = kProgIdClsid | kIndependentCurVer;

// X(class, description, ProgID, version-independent ProgID, its subkeys, ThreadingModel, Programmable)
#define OV_GEOMETRY_CLASSES(X)                                                                                      \
  X(OVGeoPoint3, "OVGeoPoint3 Class", "OVGeoPoint3.1", "OVGeoPoint3", kClsidKey, "both", false)                     \
  X(OVGeoSeg3, "OVGeoSeg3 Class", "OVGeoSeg3.1", "OVGeoSeg3", kClsidKey, "both", false)                             \
  X(OVGeoArc3, "OVGeoArc3 Class", "OVGeoArc3.1", "OVGeoArc3", kClsidKey, "both", false)                             \
  X(OVGeoPlane3, "OVGeoPlane3 Class", "OVGeoPlane3.1", "OVGeoPlane3", kClsidKey, "both", false)                     \
  X(COVGeoFrame3, "OVGeoFrame3 Class", "OVGeometry.OVGeoFrame3.1", "OVGeometry.OVGeoFrame3", kClsidKey, "both",    \
    false)                                                                                                          \
  X(OVGeoCircle3, "OVGeoCircle3 Class", "OVGeoCircle3.1", "OVGeoCircle3", kClsidKey, "both", false)                 \
  X(OVGeoCylinder3, "OVGeoCylinder3 Class", "OVGeoCylinder3.1", "OVGeoCylinder3", kStandardClassKeys, "both",   \
    false)                                                                                                          \
  X(OVGeoAxis3, "OVGeoAxis3 Class", "OVGeoAxis3.1", "OVGeoAxis3", kClsidKey, "both", false)                         \
  X(OVGeoLinearPattern3, "OVGeoLinearPattern3 Class", "OVGeoLinearPattern3.1", "OVGeoLinearPattern3", kClsidKey,    \
    "both", false)                                                                                                  \
  X(OVGeoNurbs3, "OVGeoNurbs3 Class", "OVGeoNurbs3.1", "OVGeoNurbs3", kClsidKey, "both", false)                     \
  X(OVGeoCone3, "OVGeoCone3 Class", "OVGeometry.OVGeoCone3.1", "OVGeometry.OVGeoCone3", kStandardClassKeys,     \
    "Both", true)                                                                                                   \
  X(OVGeoLine3, "OVGeoLine3 Class", "OVGeometry.OVGeoLine3.1", "OVGeometry.OVGeoLine3", kCurVerKey, "Both", true)   \
  X(OVGeoNurbsSurface, "OVGeoNurbsSurface Class", "OVGeometry.OVGeoNurbsSurface.1",                                 \
    "OVGeometry.OVGeoNurbsSurface", kCurVerKey, "Both", true)                                                       \
  X(OVGeoSphere, "OVGeoSphere Class", "OVGeometry.OVGeoSphere.1", "OVGeometry.OVGeoSphere", kCurVerKey, "Both",     \
    true)                                                                                                           \
  X(OVGeoTorus, "OVGeoTorus Class", "OVGeometry.OVGeoTorus.1", "OVGeometry.OVGeoTorus", kCurVerKey, "Apartment",    \
    true)                                                                                                           \
  X(OVGeoSeg2, "OVGeoSeg2 Class", "OVGeoSeg2.OVGeoSeg2.1", "OVGeoSeg2.OVGeoSeg2", kCurVerKey, "Apartment", true)    \
  X(OVGeoPoint2, "OVGeoPoint2 Class", "OVGeoPoint2.OVGeoPoint2.1", "OVGeoPoint2.OVGeoPoint2", kCurVerKey,           \
    "Apartment", true)                                                                                              \
  X(OVGeoLine2, "OVGeoLine2 Class", "OVGeoLine2.OVGeoLine2.1", "OVGeoLine2.OVGeoLine2", kCurVerKey, "Apartment",    \
    true)                                                                                                           \
  X(OVGeoCircle2, "OVGeoCircle2 Class", "OVGeoCircle2.OVGeoCircle2.1", "OVGeoCircle2.OVGeoCircle2", kCurVerKey,     \
    "Apartment", true)                                                                                              \
  X(OVGeoNurbs2, "OVGeoNurbs2 Class", "OVGeoNurbs2.OVGeoNurbs2.1", "OVGeoNurbs2.OVGeoNurbs2", kCurVerKey,           \
    "Apartment", true)                                                                                              \
  X(OVGeoArc2, "OVGeoArc2 Class", "OVGeoArc2.OVGeoArc2.1", "OVGeoArc2.OVGeoArc2", kCurVerKey, "Apartment", true)    \
  X(OVGeoEllipse2, "OVGeoEllipse2 Class", "OVGeoEllipse2.OVGeoEllipse2.1", "OVGeoEllipse2.OVGeoEllipse2",           \
    kCurVerKey, "Apartment", false)                                                                                 \
  X(OVGeoEllipse3, "OVGeoEllipse3 Class", "OVGeoEllipse3.OVGeoEllipse3.1", "OVGeoEllipse3.OVGeoEllipse3",           \
    kCurVerKey, "Apartment", true)                                                                                  \
  X(OVGeoPolyline2, "OVGeoPolyline2 Class", "OVGeoPolyline2.OVGeoPolyline2.1", "OVGeoPolyline2.OVGeoPolyline2",     \
    kCurVerKey, "Apartment", false)                                                                                 \
  X(OVGeoPolyline3, "OVGeoPolyline3 Class", "OVGeoPolyline3.OVGeoPolyline3.1", "OVGeoPolyline3.OVGeoPolyline3",     \
    kCurVerKey, "Apartment", false)                                                                                 \
  X(OVGeoParabola3, "OVGeoParabola3 Class", "OVGeoParabola3.OVGeoParabola3.1", "OVGeoParabola3.OVGeoParabola3",     \
    kCurVerKey, "Apartment", false)                                                                                 \
  X(OVGeoParabola2, "OVGeoParabola2 Class", "OVGeoParabola2.OVGeoParabola2.1", "OVGeoParabola2.OVGeoParabola2",     \
    kCurVerKey, "Apartment", false)                                                                                 \
  X(OVGeoHyperbola3, "OVGeoHyperbola3 Class", "OVGeoHyperbola3.OVGeoHyperbola3.1",                                  \
    "OVGeoHyperbola3.OVGeoHyperbola3", kCurVerKey, "Apartment", false)                                              \
  X(OVGeoHyperbola2, "OVGeoHyperbola2 Class", "OVGeoHyperbola2.OVGeoHyperbola2.1",                                  \
    "OVGeoHyperbola2.OVGeoHyperbola2", kCurVerKey, "Apartment", false)

// The class object of each class, defined beside the class (OV_GEOMETRY_FACTORY).
#define OV_DECLARE_GEOMETRY_FACTORY(cls, ...) IClassFactory* FactoryOf_##cls();
// Expands to 29 declarations, one per row, each using only the first column while the rest fall
// into the ellipsis, so the OVGeoFrame3 row gives FactoryOf_COVGeoFrame3. Each must be defined
// exactly once through OV_GEOMETRY_FACTORY inside namespace ov::geometry. The module's class table
// takes the address of every one of them, so adding a row without its definition fails at link
// time.
OV_GEOMETRY_CLASSES(OV_DECLARE_GEOMETRY_FACTORY)
#undef OV_DECLARE_GEOMETRY_FACTORY

}  // namespace ov::geometry

// Used inside namespace ov::geometry, after the class.
#define OV_GEOMETRY_FACTORY(cls)                                   \
  IClassFactory* FactoryOf_##cls() {                               \
    return ::ov::FactoryInstance<::ov::ClassFactory<cls>>();       \
  }
