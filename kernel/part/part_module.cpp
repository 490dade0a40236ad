// The part server's module (OVPart.so): its five classes with their
// registration, its type library and its exports.
#include "assembly.h"
#include "instance.h"
#include "kernel/kernel_ids.h"
#include "mate.h"
#include "part.h"
#include "placement.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"

namespace ov::part {

namespace {

// Builds one ClassDescription constant from the class token and the progId text. For OVPart this
// gives the description "OVPart Class", the progId "OVPart.OVPart.1" and the independent progId
// "OVPart.OVPart". Every class is marked programmable.
#define OV_PART_CLASS(name, cls, progIdText, subkeys, threading, application)          \
  constexpr ClassDescription name{.clsid = &CLSID_##cls,                                \
                                  .description = #cls " Class",                         \
                                  .progId = progIdText ".1",                            \
                                  .independentProgId = progIdText,                      \
                                  .keys = subkeys,                                      \
                                  .threadingModel = threading,                          \
                                  .programmable = true,                                 \
                                  .appId = application};
// The key set used by the four classes other than the part: the progId's CLSID key and the
// independent progId's CurVer key.
constexpr unsigned kCurVerOnly = kProgIdClsid | kIndependentCurVer;
// The assembly is registered with threading model "Both", the others with "Apartment". The mate
// has no AppID.
OV_PART_CLASS(kPart, OVPart, "OVPart.OVPart", kStandardClassKeys, "Apartment", &APPID_OVPart)
OV_PART_CLASS(kAssembly, OVAssembly, "OVAssembly.OVAssembly", kCurVerOnly, "Both", &APPID_OVPart)
OV_PART_CLASS(kInstance, OVInstance, "OVInstance.OVInstance", kCurVerOnly, "Apartment", &APPID_OVPart)
OV_PART_CLASS(kPlacement, OVPlacement, "OVPart.OVPlacement", kCurVerOnly, "Apartment", &APPID_OVPart)
OV_PART_CLASS(kMate, OVAssemblyMate, "OVAssemblyMate.OVAssemblyMate", kCurVerOnly, "Apartment", nullptr)
#undef OV_PART_CLASS

// The part document type: ".ovp" names the part class, which an OLE container
// may insert and open with its two verbs.
void AddDocumentType(RegistryScript& script) {
  // The extension maps to the versioned progId, here "OVPart.OVPart.1".
  script.Root("HKEY_CLASSES_ROOT").Key(".ovp").Default(kPart.progId);
  RegScriptKey& classKey = ClassKey(script, CLSID_OVPart);
  classKey.Key("DocObject").Default("8");
  classKey.Key("Insertable", RegRemove::ForceRemove);
  RegScriptKey& verbs = classKey.Key("Verb");
  // Standard OLE verb strings: the menu text, the menu flags, then the verb attributes.
  verbs.Key("0").Default("&Edit,0,2");
  verbs.Key("1").Default("&View,0,2");
}

// Only the part's entry carries the extra registration script for the .ovp document type.
const ClassEntry kClasses[] = {
    MakeClassEntry<Part>(kPart, &AddDocumentType),
    MakeClassEntry<Assembly>(kAssembly),
    MakeClassEntry<Instance>(kInstance),
    MakeClassEntry<Placement>(kPlacement),
    MakeClassEntry<Mate>(kMate),
};

// The type library is version 1.0; each entry pairs an interface IID with its name.
const TypeLibraryInfo kTypeLibrary{LIBID_OVPARTLib,
                                   1,
                                   0,
                                   "OVPart 1.0 Type Library",
                                   {
                                       {IID_IOVParts, "IOVParts"},
                                       {IID_IOVPart, "IOVPart"},
                                       {IID_IOVAssembly, "IOVAssembly"},
                                       {IID_IOVInstance, "IOVInstance"},
                                       {IID_IOVPlacement, "IOVPlacement"},
                                       {IID_IOVAssemblyMate, "IOVAssemblyMate"},
                                       {IID_IOVVrml, "IOVVrml"},
                                       {IID_IOVPartsParameters1, "IOVPartsParameters1"},
                                       {IID_IOVPartsParameters, "IOVPartsParameters"},
                                       {IID_IOVPartsEquations1, "IOVPartsEquations1"},
                                       {IID_IOVPartsEquations, "IOVPartsEquations"},
                                       {IID_IOVPartGeometries, "IOVPartGeometries"},
                                       {IID_IOVAssemblyInstances1, "IOVAssemblyInstances1"},
                                       {IID_IOVAssemblyInstances, "IOVAssemblyInstances"},
                                   }};

}  // namespace

}  // namespace ov::part

ov::ComModule& ov::ServerModule() {
  // The module is created on the first call and returned by every later one, including the calls
  // from the exports below.
  static ComModule module(part::kClasses, &part::kTypeLibrary, &part::kClasses);
  return module;
}

// The server's exported entry points, all bound to the module returned by ServerModule.
OV_SERVER_EXPORTS(ov::ServerModule())
