// The part server's module (OVPart.so): its five classes with their
// registration, its type library and its exports.
#include <array>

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

struct ClassInfo {
  const CLSID* clsid;
  const char* description;
  const char* progId;
  const char* independentProgId;
  bool independentHasClsid;
  const char* threadingModel;
  bool appId;     // the class key names the server's AppId
  bool document;  // the ".ovp" document type: DocObject, Insertable, verbs
  IClassFactory* (*factory)();
};

constexpr ClassInfo kClassInfo[] = {
    {&CLSID_OVPart, "OVPart Class", "OVPart.OVPart.1", "OVPart.OVPart", true, "Apartment", true, true,
     &FactoryInstance<ClassFactory<Part>>},
    {&CLSID_OVAssembly, "OVAssembly Class", "OVAssembly.OVAssembly.1", "OVAssembly.OVAssembly", false, "Both", true,
     false, &FactoryInstance<ClassFactory<Assembly>>},
    {&CLSID_OVInstance, "OVInstance Class", "OVInstance.OVInstance.1", "OVInstance.OVInstance", false, "Apartment",
     true, false, &FactoryInstance<ClassFactory<Instance>>},
    {&CLSID_OVPlacement, "OVPlacement Class", "OVPart.OVPlacement.1", "OVPart.OVPlacement", false, "Apartment", true,
     false, &FactoryInstance<ClassFactory<Placement>>},
    {&CLSID_OVAssemblyMate, "OVAssemblyMate Class", "OVAssemblyMate.OVAssemblyMate.1",
     "OVAssemblyMate.OVAssemblyMate", false, "Apartment", false, false, &FactoryInstance<ClassFactory<Mate>>},
};

// The part document type: ".ovp" names the part class, which an OLE container
// may insert and open with its two verbs.
void AddDocumentType(RegistryScript& script, ClassRegistration& reg, const ClassInfo& info) {
  script.Root("HKEY_CLASSES_ROOT").Key(".ovp").Default(info.progId);
  RegScriptKey docObject{"DocObject", RegRemove::Normal, "8", {}, {}};
  RegScriptKey insertable{"Insertable", RegRemove::ForceRemove, {}, {}, {}};
  RegScriptKey verbs{"Verb", RegRemove::Normal, {}, {}, {}};
  verbs.Key("0").Default("&Edit,0,2");
  verbs.Key("1").Default("&View,0,2");
  reg.classSubkeys = {docObject, insertable, verbs};
}

template <std::size_t I>
void RegisterClass(RegistryScript& script) {
  const ClassInfo& info = kClassInfo[I];
  ClassRegistration reg;
  reg.clsid = *info.clsid;
  reg.description = info.description;
  reg.progId = info.progId;
  reg.versionIndependentProgId = info.independentProgId;
  reg.independentHasClsid = info.independentHasClsid;
  reg.independentHasCurVer = true;
  reg.threadingModel = info.threadingModel;
  reg.programmable = true;
  if (info.appId) reg.classValues.emplace_back("AppId", GuidToString(APPID_OVPart));
  if (info.document) AddDocumentType(script, reg, info);
  AddClassRegistration(script, reg);
}

template <std::size_t... I>
constexpr std::array<ClassEntry, sizeof...(I)> MakeClassTable(std::index_sequence<I...>) {
  return {ClassEntry{kClassInfo[I].clsid, kClassInfo[I].factory, &RegisterClass<I>}...};
}

constexpr auto kClasses = MakeClassTable(std::make_index_sequence<std::size(kClassInfo)>());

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
  static ComModule module(part::kClasses, &part::kTypeLibrary, &part::kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
