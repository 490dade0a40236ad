// The persistence server's module: its one class, its type library and exports.
#include "kernel/kernel_ids.h"
#include "persist_service.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"

namespace ov::persist {

namespace {

// The registration of the one class: its CLSID, its versioned and version-independent ProgIDs, and
// its type library.
constexpr ClassDescription kPersistService{.clsid = &CLSID_OVPersist,
                                           .description = "OVPersist Class",
                                           .progId = "OVPersist.OVPersist.1",
                                           .independentProgId = "OVPersist.OVPersist",
                                           .typeLibrary = &LIBID_OVPERSISTLib};

// MakeClassEntry ties PersistService to that description; this is the only class the server
// offers.
const ClassEntry kClasses[] = {MakeClassEntry<PersistService>(kPersistService)};

// Type library 1.0 names four interfaces by IID. It includes IOVPersistObject and
// IOVPersistObjectD, which the graph's objects implement rather than this class.
const TypeLibraryInfo kTypeLibrary{LIBID_OVPERSISTLib,
                                   1,
                                   0,
                                   "OVPersist 1.0 Type Library",
                                   {
                                       {IID_IOVPersist, "IOVPersist"},
                                       {IID_IOVPersistB, "IOVPersistB"},
                                       {IID_IOVPersistObject, "IOVPersistObject"},
                                       {IID_IOVPersistObjectD, "IOVPersistObjectD"},
                                   }};

}  // namespace

}  // namespace ov::persist

// The module is a function-local static, built on the first call and shared by every later one.
ov::ComModule& ov::ServerModule() {
  static ComModule module(persist::kClasses, &persist::kTypeLibrary, &persist::kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
