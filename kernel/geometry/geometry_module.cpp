// The geometry server's module: its class table, type library and exports.
#include "geometry_classes.h"
#include "kernel/kernel_ids.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"

namespace ov::geometry {

namespace {

// Turns a row into a constexpr ClassDescription named kDescription_<class> that points at
// CLSID_<class>; both names are pasted from the first column, so the identifier must carry that
// exact token, e.g. CLSID_COVGeoFrame3.
#define OV_CLASS_DESCRIPTION(cls, text, progIdText, independent, subkeys, threading, isProgrammable) \
  constexpr ClassDescription kDescription_##cls{.clsid = &CLSID_##cls,                             \
                                                .description = text,                               \
                                                .progId = progIdText,                              \
                                                .independentProgId = independent,                  \
                                                .keys = subkeys,                                   \
                                                .threadingModel = threading,                       \
                                                .programmable = isProgrammable};
// One description per row; kClasses below pairs each with its factory in the same row order, so an
// entry's description and factory always belong to one class.
OV_GEOMETRY_CLASSES(OV_CLASS_DESCRIPTION)
#undef OV_CLASS_DESCRIPTION

constexpr ClassEntry kClasses[] = {
#define OV_CLASS_ENTRY(cls, ...) ClassEntry{&kDescription_##cls, &FactoryOf_##cls},
    OV_GEOMETRY_CLASSES(OV_CLASS_ENTRY)
#undef OV_CLASS_ENTRY
};

// Registered as version 1.0 under LIBID_OVGEOMETRYLib, listing twelve dispatch interfaces by IID
// and name, fewer than the 29 classes in the table.
const TypeLibraryInfo kTypeLibrary{LIBID_OVGEOMETRYLib,
                                   1,
                                   0,
                                   "OVGeometry 1.0 Type Library",
                                   {
                                       {IID_IOVDispGeoPoint3, "IOVDispGeoPoint3"},
                                       {IID_IOVDispGeoPoint2, "IOVDispGeoPoint2"},
                                       {IID_IOVDispGeoLine3, "IOVDispGeoLine3"},
                                       {IID_IOVDispGeoLine2, "IOVDispGeoLine2"},
                                       {IID_IOVDispGeoCircle3, "IOVDispGeoCircle3"},
                                       {IID_IOVDispGeoCircle2, "IOVDispGeoCircle2"},
                                       {IID_IOVDispGeoPlane3, "IOVDispGeoPlane3"},
                                       {IID_IOVDispGeoCylinder3, "IOVDispGeoCylinder3"},
                                       {IID_IOVDispGeoCone3, "IOVDispGeoCone3"},
                                       {IID_IOVDispGeoSphere, "IOVDispGeoSphere"},
                                       {IID_IOVDispGeoTorus, "IOVDispGeoTorus"},
                                       {IID_IOVDispGeoNurbs3, "IOVDispGeoNurbs3"},
                                   }};

}  // namespace

}  // namespace ov::geometry

// A function-local static, so the module is built on the first call, only once even when threads
// race there, and every later call returns the same object.
ov::ComModule& ov::ServerModule() {
  static ComModule module(geometry::kClasses, &geometry::kTypeLibrary, &geometry::kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
