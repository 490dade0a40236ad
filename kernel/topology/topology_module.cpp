// The topology server's module (OVSolid.so): its eight classes with their
// registration, its type library and its exports.
#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "kernel/kernel_ids.h"
#include "loop.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"
#include "shell.h"
#include "solid.h"
#include "tolerance_attr.h"
#include "vertex.h"

namespace ov::topology {

namespace {

// The entities' version-independent keys name their class through CurVer
// only; the tolerance attribute's carries its class identifier as well.
#define OV_TOPOLOGY_CLASS(name, cls, progIdText, subkeys)                                  \
  constexpr ClassDescription name{.clsid = &CLSID_##cls,                            \
                                  .description = #cls " Class",                     \
                                  .progId = progIdText ".1",                            \
                                  .independentProgId = progIdText,                      \
                                  .keys = subkeys,                                     \
                                  .programmable = true};
// Each line expands to a constexpr ClassDescription. For example, kSolid gets description "OVSolid
// Class", progId "OVSolid.OVSolid.1" and independent ProgID "OVSolid.OVSolid". The seven entity
// classes register with kProgIdClsid | kIndependentCurVer. The tolerance attribute uses
// kStandardClassKeys, and its ProgIDs begin with "OVSolid." rather than its own class name.
OV_TOPOLOGY_CLASS(kSolid, OVSolid, "OVSolid.OVSolid", kProgIdClsid | kIndependentCurVer)
OV_TOPOLOGY_CLASS(kShell, OVShell, "OVShell.OVShell", kProgIdClsid | kIndependentCurVer)
OV_TOPOLOGY_CLASS(kFace, OVFace, "OVFace.OVFace", kProgIdClsid | kIndependentCurVer)
OV_TOPOLOGY_CLASS(kHEdge, OVHEdge, "OVHEdge.OVHEdge", kProgIdClsid | kIndependentCurVer)
OV_TOPOLOGY_CLASS(kVertex, OVVertex, "OVVertex.OVVertex", kProgIdClsid | kIndependentCurVer)
OV_TOPOLOGY_CLASS(kLoop, OVLoop, "OVLoop.OVLoop", kProgIdClsid | kIndependentCurVer)
OV_TOPOLOGY_CLASS(kEdge, OVEdge, "OVEdge.OVEdge", kProgIdClsid | kIndependentCurVer)
OV_TOPOLOGY_CLASS(kToleranceAttr, OVToleranceAttr, "OVSolid.OVToleranceAttr", kStandardClassKeys)
#undef OV_TOPOLOGY_CLASS

const ClassEntry kClasses[] = {
    MakeClassEntry<Solid>(kSolid),   MakeClassEntry<Shell>(kShell),
    MakeClassEntry<Face>(kFace),     MakeClassEntry<HalfEdge>(kHEdge),
    MakeClassEntry<Vertex>(kVertex), MakeClassEntry<Loop>(kLoop),
    MakeClassEntry<Edge>(kEdge),     MakeClassEntry<ToleranceAttr>(kToleranceAttr),
};

// Version 1.0 of the type library lists nine interfaces: the seven entity interfaces, IOVDMPoint
// and IOVToleranceAttr.
const TypeLibraryInfo kTypeLibrary{LIBID_OVSOLIDLib,
                                   1,
                                   0,
                                   "OVSolid 1.0 Type Library",
                                   {
                                       {IID_IOVSolid, "IOVSolid"},
                                       {IID_IOVShell, "IOVShell"},
                                       {IID_IOVFace, "IOVFace"},
                                       {IID_IOVHEdge, "IOVHEdge"},
                                       {IID_IOVVertex, "IOVVertex"},
                                       {IID_IOVLoop, "IOVLoop"},
                                       {IID_IOVEdge, "IOVEdge"},
                                       {IID_IOVDMPoint, "IOVDMPoint"},
                                       {IID_IOVToleranceAttr, "IOVToleranceAttr"},
                                   }};

}  // namespace

}  // namespace ov::topology

// A single module per process, constructed on the first call. TopologyTest::Live reads its
// LockCount, so objects made through it show up in the tests' leak check.
ov::ComModule& ov::ServerModule() {
  static ComModule module(topology::kClasses, &topology::kTypeLibrary, &topology::kClasses);
  return module;
}

// The exported entry points act on the module ServerModule returns. This includes DllCanUnloadNow,
// which TopologyServer::NoEntityAlive looks up by name.
OV_SERVER_EXPORTS(ov::ServerModule())
