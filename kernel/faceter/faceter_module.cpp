// The faceter server's module (OVFacet.so): the faceter and tessellator
// classes with their registration, its type library and its exports.
#include "faceter.h"
#include "kernel/kernel_ids.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"
#include "tesselator.h"

namespace ov::faceter {

namespace {

// The faceter's registration: a versioned ProgID, a version-independent one with its
// current-version key, and programmable.
constexpr ClassDescription kFaceter{.clsid = &CLSID_OVFaceter,
                                    .description = "OVFaceter Class",
                                    .progId = "OVFacet.OVFaceter.1",
                                    .independentProgId = "OVFacet.OVFaceter",
                                    .keys = kProgIdClsid | kIndependentCurVer,
                                    .programmable = true};

// The module's classes: the faceter and the tessellator.
const ClassEntry kClasses[] = {
    MakeClassEntry<Faceter>(kFaceter),
    TesselatorClassEntry(),
};

// Type library 1.0, describing both classes' interfaces.
const TypeLibraryInfo kTypeLibrary{LIBID_OVFACETLib,
                                   1,
                                   0,
                                   "OVFacet 1.0 Type Library",
                                   {
                                       {IID_IOVFaceter, "IOVFaceter"},
                                       {IID_IOVDispTesselator, "IOVDispTesselator"},
                                   }};

}  // namespace

}  // namespace ov::faceter

// A function-local static, so the module is built on the first call and shared by every later one.
ov::ComModule& ov::ServerModule() {
  static ComModule module(faceter::kClasses, &faceter::kTypeLibrary, &faceter::kClasses);
  return module;
}

// Exports the server's entry points, all bound to this one module.
OV_SERVER_EXPORTS(ov::ServerModule())
