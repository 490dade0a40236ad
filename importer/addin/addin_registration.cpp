// The add-in's registration: what the host needs to find it, what the
// options need on first use, and the file types of the CATIA server class.
#include "addin/addin_registration.h"

#include <string>

#include "addin/addin_interfaces.h"
#include "addin/ole_dm_server.h"
#include "kernelwriter/label_attribute.h"
#include "platform/class_factory.h"
#include "platform/registry.h"
#include "toolkit/addin_options.h"

namespace ov {

namespace {

// A class of the module, registered the same way as the others. The module's
// type library names its classes' interfaces, so each class key names the
// library.
constexpr ClassDescription ModuleClass(const CLSID* clsid, const char* description, const char* progId,
                                       const char* independentProgId) {
  return {.clsid = clsid,
          .description = description,
          .progId = progId,
          .independentProgId = independentProgId,
          .keys = kStandardClassKeys,
          .threadingModel = "Apartment",
          .programmable = true,
          .typeLibrary = &LIBID_BrenvikLib};
}

constexpr ClassDescription kLabelAttr = ModuleClass(&CLSID_OVCATIALabelAttr, "OVCATIALabelAttr Class",
                                                    "Brenvik.OVCATIALabelAttr.1", "Brenvik.OVCATIALabelAttr");

// The class the file types .model and .dlv are bound to.
constexpr ClassDescription kOleDM =
    ModuleClass(&CLSID_OVCATIAOleDM, "OVCATIAOleDM Class", "Brenvik.OVCATIAOleDM.1", "Brenvik.OVCATIAOleDM");

// A class the module has always registered under program identifiers of its
// own name without serving it: asked for, the module answers that it has no
// such class.
constexpr CLSID kRegisteredOnlyClass = MakeGuid("65C6EA37-DD9A-11D3-8D4B-004005A4322F");
constexpr ClassDescription kRegisteredOnly =
    ModuleClass(&kRegisteredOnlyClass, "Brenvik Class", "Brenvik.Brenvik.1", "Brenvik.Brenvik");

// The registered-only class goes in with the server class's script; the
// server class's key carries its version, as it has always registered it.
void AddOleDMKeys(RegistryScript& script) {
  AddClassRegistration(script, kRegisteredOnly);
  ClassKey(script, CLSID_OVCATIAOleDM).Key("Version").Default("2.0");
}

const ClassEntry kClasses[] = {
    MakeClassEntry<CATIAOleDM>(kOleDM, &AddOleDMKeys),
    MakeClassEntry<CATIALabelAttr>(kLabelAttr),
};

constexpr const char* kFileTypes[] = {".dlv", ".model"};

void SetText(HKEY root, const std::string& path, const char* name, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

}  // namespace

std::span<const ClassEntry> AddInClassTable() { return kClasses; }

const TypeLibraryInfo& AddInTypeLibrary() {
  static const TypeLibraryInfo library{LIBID_BrenvikLib,
                                       1,
                                       0,
                                       "Brenvik 1.0 Type Library",
                                       {
                                           {IID_IOVCATIAOleDM, "IOVCATIAOleDM"},
                                           {IID_IOVCATIAPartsCollection, "IOVCATIAPartsCollection"},
                                           {IID_IOVCATIALabelAttr, "IOVCATIALabelAttr"},
                                           {IID_IOVAddIn, "IOVAddIn"},
                                           {IID_IOVAddInDoc, "IOVAddInDoc"},
                                       }};
  return library;
}

// The steps before the standard registration do not decide the answer: a
// registry that refuses them refuses the standard registration as well.
HRESULT RegisterAddIn(const ComModule& module) {
  const std::string clsid = GuidToString(CLSID_Brenvik);
  SetText(HKEY_LOCAL_MACHINE, kHostApplicationsKey, "CLSID", clsid);
  const std::string classKey = "CLSID\\" + clsid;
  SetText(HKEY_CLASSES_ROOT, classKey, nullptr, "Add-In for SolidWorks. Brenvik");
  SetText(HKEY_CLASSES_ROOT, classKey, "CLSID", clsid);
  SetText(HKEY_CLASSES_ROOT, classKey + "\\InProcServer32", nullptr, module.Path());
  HKEY options = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &options, nullptr) == ERROR_SUCCESS)
    RegCloseKey(options);
  register_option_defaults();
  for (const char* type : kFileTypes) SetText(HKEY_CLASSES_ROOT, type, nullptr, "Brenvik.OVCATIAOleDM.1");
  return module.RegisterServer();
}

HRESULT UnregisterAddIn(const ComModule& module) {
  module.UnregisterServer();
  RegDeleteKeyA(HKEY_CLASSES_ROOT, ".model");
  RegDeleteKeyA(HKEY_CLASSES_ROOT, ".dlv");
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kHostApplicationsKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "CLSID");
    RegCloseKey(key);
  }
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kHostApplicationsKey);
  return S_OK;
}

}  // namespace ov
