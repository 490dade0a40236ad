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
struct ClassInfo {
  const CLSID* clsid;
  const char* description;
  const char* progId;
  const char* independentProgId;
  bool independentHasClsid;
};

constexpr ClassInfo kSolid{&CLSID_OVSolid, "OVSolid Class", "OVSolid.OVSolid.1", "OVSolid.OVSolid", false};
constexpr ClassInfo kShell{&CLSID_OVShell, "OVShell Class", "OVShell.OVShell.1", "OVShell.OVShell", false};
constexpr ClassInfo kFace{&CLSID_OVFace, "OVFace Class", "OVFace.OVFace.1", "OVFace.OVFace", false};
constexpr ClassInfo kHEdge{&CLSID_OVHEdge, "OVHEdge Class", "OVHEdge.OVHEdge.1", "OVHEdge.OVHEdge", false};
constexpr ClassInfo kVertex{&CLSID_OVVertex, "OVVertex Class", "OVVertex.OVVertex.1", "OVVertex.OVVertex", false};
constexpr ClassInfo kLoop{&CLSID_OVLoop, "OVLoop Class", "OVLoop.OVLoop.1", "OVLoop.OVLoop", false};
constexpr ClassInfo kEdge{&CLSID_OVEdge, "OVEdge Class", "OVEdge.OVEdge.1", "OVEdge.OVEdge", false};
constexpr ClassInfo kToleranceAttr{&CLSID_OVToleranceAttr, "OVToleranceAttr Class", "OVSolid.OVToleranceAttr.1",
                                   "OVSolid.OVToleranceAttr", true};

template <const ClassInfo& Info>
void RegisterClass(RegistryScript& script) {
  ClassRegistration reg;
  reg.clsid = *Info.clsid;
  reg.description = Info.description;
  reg.progId = Info.progId;
  reg.versionIndependentProgId = Info.independentProgId;
  reg.independentHasClsid = Info.independentHasClsid;
  reg.independentHasCurVer = true;
  reg.threadingModel = "Apartment";
  reg.programmable = true;
  AddClassRegistration(script, reg);
}

template <class T, const ClassInfo& Info>
constexpr ClassEntry Entry() {
  return MakeClassEntry<T>(*Info.clsid, &RegisterClass<Info>);
}

const ClassEntry kClasses[] = {
    Entry<Solid, kSolid>(), Entry<Shell, kShell>(), Entry<Face, kFace>(),
    Entry<HalfEdge, kHEdge>(), Entry<Vertex, kVertex>(), Entry<Loop, kLoop>(),
    Entry<Edge, kEdge>(), Entry<ToleranceAttr, kToleranceAttr>(),
};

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

ov::ComModule& ov::ServerModule() {
  static ComModule module(topology::kClasses, &topology::kTypeLibrary, &topology::kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
