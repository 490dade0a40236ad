// The add-in's module (Brenvik.so): its COM classes and their registration,
// the add-in object's class, and the exports the host binds by name.
#include <algorithm>
#include <cstring>
#include <string>

#include "addin/addin_commands.h"
#include "addin/addin_object.h"
#include "addin/addin_registration.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"
#include "toolkit/addin_options.h"
#include "transfer/body_transfer.h"

namespace {

// The body transfer finds the CATIA ID attribute definition through the
// module's add-in object, from the moment the module is loaded.
const bool kDefinitionSourceSet = (ov::SetAttributeDefinitionSource(&ov::CurrentAttributeDefinition), true);

}  // namespace

ov::ComModule& ov::ServerModule() {
  static ComModule module(AddInClassTable(), &AddInTypeLibrary(), &kDefinitionSourceSet);
  return module;
}

// ---- COM --------------------------------------------------------------------------

OV_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv && rclsid == CLSID_Brenvik)
    return ov::FactoryInstance<ov::SingletonFactory<ov::Brenvik>>()->QueryInterface(riid, ppv);
  return ov::ServerModule().GetClassObject(rclsid, riid, ppv);
}
OV_SERVER_EXPORT HRESULT DllCanUnloadNow() { return ov::ServerModule().CanUnloadNow(); }
OV_SERVER_EXPORT HRESULT DllRegisterServer() { return ov::RegisterAddIn(ov::ServerModule()); }
OV_SERVER_EXPORT HRESULT DllUnregisterServer() { return ov::UnregisterAddIn(ov::ServerModule()); }

// ---- The host's entry points ----------------------------------------------------
// COM errors of host calls are not caught here: they reach the host, which
// made the call.

OV_SERVER_EXPORT int InitUserDLL3(IUnknown* host) { return ov::InitUserDLL3(host); }

namespace {
// The number a host is answered with for a reading of "NAME=VALUE".
int SettingAnswer(ov::OptionReading::Verdict verdict) {
  switch (verdict) {
    case ov::OptionReading::kTaken:
    case ov::OptionReading::kBounded: return 0;
    case ov::OptionReading::kNoOption: return 1;
    case ov::OptionReading::kNoNumber: return 2;
    case ov::OptionReading::kOutOfRange: return 3;
  }
  return 1;
}
}  // namespace

// Not one of the host's callbacks: a host that sets options for a run asks
// whether this add-in takes the text "NAME=VALUE": 0 it does (a number past
// the option's bounds is taken as the bound, and the log says so), 1 it
// reads no option of that name, 2 the value is no number, 3 the option takes
// no such number (a flag is 0 or 1).
OV_SERVER_EXPORT int CheckOptionSetting(const void* setting) {
  const std::string text = setting ? static_cast<const char*>(setting) : "";
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return 1;
  const std::string name = text.substr(0, equals);
  return SettingAnswer(ov::read_option_text_as(name.c_str(), text.substr(equals + 1)).verdict);
}

// Not one of the host's callbacks either: the same question, answered in
// words. The buffer holds 1024 bytes: the text "NAME=VALUE" on the way in;
// on the way out the option's own name, a line end, and the words for the
// user (the value used and why, or what the option takes), cut to fit. The
// answer is CheckOptionSetting's.
OV_SERVER_EXPORT int DescribeOptionSetting(void* buffer) {
  constexpr std::size_t kBytes = 1024;
  if (!buffer) return 1;
  char* text = static_cast<char*>(buffer);
  const std::string setting(text, strnlen(text, kBytes - 1));
  const std::size_t equals = setting.find('=');
  if (equals == std::string::npos) return 1;
  const ov::OptionSettingWords said = ov::describe_option_setting(setting.substr(0, equals), setting.substr(equals + 1));
  const std::string answer = said.name + "\n" + said.words;
  const std::size_t length = std::min(answer.size(), kBytes - 1);
  std::memcpy(text, answer.data(), length);
  text[length] = '\0';
  return SettingAnswer(said.verdict);
}

// "Get Catia ID" and its state.
OV_SERVER_EXPORT int CallBack1() {
  ov::ShowCatiaId();
  return 0;
}
OV_SERVER_EXPORT int UpdateMenu1() { return 3; }

#define OV_TOOLBAR_EXPORTS(n)                                                  \
  OV_SERVER_EXPORT void ToolBarCallBack##n() { ov::SwitchToolbar(n); }         \
  OV_SERVER_EXPORT int UpdateToolbar##n() { return ov::ToolbarState(n); }
OV_TOOLBAR_EXPORTS(0)
OV_TOOLBAR_EXPORTS(1)
OV_TOOLBAR_EXPORTS(2)
OV_TOOLBAR_EXPORTS(3)
OV_TOOLBAR_EXPORTS(4)
OV_TOOLBAR_EXPORTS(5)
OV_TOOLBAR_EXPORTS(6)
OV_TOOLBAR_EXPORTS(7)
OV_TOOLBAR_EXPORTS(8)
OV_TOOLBAR_EXPORTS(9)
#undef OV_TOOLBAR_EXPORTS
