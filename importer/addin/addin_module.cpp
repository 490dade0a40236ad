// The add-in's module (Brenvik.so): its COM classes with their registration,
// its type library and its exports.
#include "addin/ole_dm_server.h"
#include "kernelwriter/label_attribute.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"

namespace ov::addin {

namespace {

constexpr ClassDescription kLabelAttr{.clsid = &CLSID_OVCATIALabelAttr,
                                      .description = "OVCATIALabelAttr Class",
                                      .progId = "Brenvik.OVCATIALabelAttr.1",
                                      .independentProgId = "Brenvik.OVCATIALabelAttr",
                                      .keys = kStandardClassKeys,
                                      .threadingModel = "Apartment",
                                      .programmable = true};

// The class the file types .model and .dlv are bound to.
constexpr ClassDescription kOleDM{.clsid = &CLSID_OVCATIAOleDM,
                                  .description = "OVCATIAOleDM Class",
                                  .progId = "Brenvik.OVCATIAOleDM.1",
                                  .independentProgId = "Brenvik.OVCATIAOleDM",
                                  .keys = kStandardClassKeys,
                                  .threadingModel = "Apartment",
                                  .programmable = true};

// The class key's version, as the server has always registered it.
void AddOleDMVersion(RegistryScript& script) { ClassKey(script, CLSID_OVCATIAOleDM).Key("Version").Default("2.0"); }

const ClassEntry kClasses[] = {
    MakeClassEntry<CATIAOleDM>(kOleDM, &AddOleDMVersion),
    MakeClassEntry<CATIALabelAttr>(kLabelAttr),
};

const TypeLibraryInfo kTypeLibrary{LIBID_BrenvikLib,
                                   1,
                                   0,
                                   "Brenvik 1.0 Type Library",
                                   {
                                       {IID_IOVCATIAOleDM, "IOVCATIAOleDM"},
                                       {IID_IOVCATIAPartsCollection, "IOVCATIAPartsCollection"},
                                       {IID_IOVCATIALabelAttr, "IOVCATIALabelAttr"},
                                   }};

}  // namespace

}  // namespace ov::addin

ov::ComModule& ov::ServerModule() {
  static ComModule module(addin::kClasses, &addin::kTypeLibrary, &addin::kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
