// The geometry server's module: its class table, type library and exports.
#include <array>

#include "geometry_classes.h"
#include "kernel/kernel_ids.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"

namespace ov::geometry {

namespace {

struct ClassInfo {
  const CLSID* clsid;
  const char* description;
  const char* progId;
  const char* independentProgId;
  unsigned independentKeys;
  const char* threadingModel;
  bool programmable;
};

#define OV_CLASS_INFO(cls, description, progId, independent, keys, threading, programmable) \
  ClassInfo{&CLSID_##cls, description, progId, independent, keys, threading, programmable},
constexpr ClassInfo kClassInfo[] = {OV_GEOMETRY_CLASSES(OV_CLASS_INFO)};
#undef OV_CLASS_INFO

template <std::size_t I>
void RegisterClass(RegistryScript& script) {
  const ClassInfo& info = kClassInfo[I];
  ClassRegistration reg;
  reg.clsid = *info.clsid;
  reg.description = info.description;
  reg.progId = info.progId;
  reg.versionIndependentProgId = info.independentProgId;
  reg.independentHasClsid = (info.independentKeys & kClsidKey) != 0;
  reg.independentHasCurVer = (info.independentKeys & kCurVerKey) != 0;
  reg.threadingModel = info.threadingModel;
  reg.programmable = info.programmable;
  AddClassRegistration(script, reg);
}

constexpr IClassFactory* (*kFactories[])() = {
#define OV_FACTORY_OF(cls, ...) &FactoryOf_##cls,
    OV_GEOMETRY_CLASSES(OV_FACTORY_OF)
#undef OV_FACTORY_OF
};

template <std::size_t... I>
constexpr std::array<ClassEntry, sizeof...(I)> MakeClassTable(std::index_sequence<I...>) {
  return {ClassEntry{kClassInfo[I].clsid, kFactories[I], &RegisterClass<I>}...};
}

constexpr auto kClasses = MakeClassTable(std::make_index_sequence<std::size(kClassInfo)>());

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

ov::ComModule& ov::ServerModule() {
  static ComModule module(geometry::kClasses, &geometry::kTypeLibrary, &geometry::kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
