// The add-in's toolbars: a fixed table the add-in's own operations fill, and
// the switches and states the toolbar exports run over it.
#include <cstring>

#include "addin/addin_commands.h"
#include "addin/addin_object.h"
#include "platform/owned_values.h"
#include "kernelwriter/kernel_calls.h"
#include "platform/registry.h"
#include "toolkit/vx_format.h"

namespace ov {

namespace {

// Every export that calls the host goes through this, so a missing host becomes a KernelCallError
// with E_POINTER instead of a call through null.
ComPtr<HostApplication> RequiredHost() {
  ComPtr<HostApplication> host = CurrentHost();
  if (!host) throw KernelCallError(E_POINTER, IID_HostApplication);
  return host;
}

// Any index outside 0 to kToolbarSlots-1 throws ComError(E_INVALIDARG), including the
// kToolbarSlots that AddToolbar returns when the table is full.
ToolbarEntry& Entry(int index) {
  if (index < 0 || index >= kToolbarSlots) throw ComError(E_INVALIDARG);
  return toolbar_table()[static_cast<std::size_t>(index)];
}

LONG HostToolbarState(HostApplication* host, LONG id) {
  LONG state = 0;
  CheckCall(host->GetToolbarState(BstrText(kAddInModuleName).get(), id, 0, &state), IID_HostApplication);
  return state;
}

// A key that cannot be made leaves the state unstored, as options do.
void StoreToolbarState(const std::string& name, const char* state) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kToolbarStateKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return;
  // The size counts the terminating NUL, as REG_SZ expects, so "1" is stored as two bytes; a
  // failed write is not reported.
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(state),
                 static_cast<DWORD>(std::strlen(state) + 1));
  RegCloseKey(key);
}

}  // namespace

std::array<ToolbarEntry, kToolbarSlots>& toolbar_table() {
  static std::array<ToolbarEntry, kToolbarSlots> table;
  return table;
}

int RegisterToolbarName(const std::string& name) {
  auto& table = toolbar_table();
  int index = 0;
  while (index < kToolbarSlots && !table[static_cast<std::size_t>(index)].name.empty()) ++index;
  if (index < kToolbarSlots) table[static_cast<std::size_t>(index)].name = name;
  return index;
}

int AddToolbar(const std::string& name, LONG smallBitmap, LONG largeBitmap) {
  const int index = RegisterToolbarName(name);
  // A full table ends here without calling the host; callers must check the index before passing
  // it on, since Entry would throw on it.
  if (index >= kToolbarSlots) return index;
  ComPtr<HostApplication> host = RequiredHost();
  ToolbarEntry& entry = Entry(index);
  LONG id = 0;
  CheckCall(host->AddToolbar(BstrText(kAddInModuleName).get(), BstrText(entry.name).get(), smallBitmap, largeBitmap,
                             &id),
            IID_HostApplication);
  entry.id = id;
  return index;
}

void AddToolbarButton(int index, LONG bitmap, int number, const std::string& tip, const std::string& hint) {
  const ToolbarEntry& entry = Entry(index);
  ComPtr<HostApplication> host = RequiredHost();
  // With number 3, tip "Open" and hint "Open a file", the host gets "CallBack3@UpdateMenu3,Open",
  // a newline, then "Open a file".
  const std::string callback = vx_format("CallBack%i@UpdateMenu%i,%s\n%s", number, number, tip, hint);
  VARIANT_BOOL accepted = VARIANT_FALSE;
  CheckCall(host->AddToolbarButton(BstrText(kAddInModuleName).get(), entry.id, bitmap, BstrText(callback).get(),
                                   &accepted),
            IID_HostApplication);
}

void SwitchToolbar(int index) {
  const ToolbarEntry& entry = Entry(index);
  ComPtr<HostApplication> host = RequiredHost();
  const BstrText module(kAddInModuleName);
  VARIANT_BOOL accepted = VARIANT_FALSE;
  // A nonzero host state shows the toolbar and stores "1" under its name; zero hides it and stores
  // "0".
  if (HostToolbarState(host.get(), entry.id) != 0) {
    CheckCall(host->ShowToolbar(module.get(), entry.id, &accepted), IID_HostApplication);
    StoreToolbarState(entry.name, "1");
  } else {
    CheckCall(host->HideToolbar(module.get(), entry.id, &accepted), IID_HostApplication);
    StoreToolbarState(entry.name, "0");
  }
}

int ToolbarState(int index) {
  const ToolbarEntry& entry = Entry(index);
  ComPtr<HostApplication> host = RequiredHost();
  // Maps the host's state to what the export returns: nonzero gives 1, zero gives 3.
  return HostToolbarState(host.get(), entry.id) != 0 ? 1 : 3;
}

}  // namespace ov
