/*
 * Keeps a process-wide table of dialogs built from templates. `byHandle` maps each dialog handle
 * and each control handle to its dialog and a control index, with -1 for the dialog itself.
 * `dialogs` keeps creation order for `OpenDialogs`. `CreateDialogWindow` fills both, `FindWindow`
 * resolves a handle through them, and `ForgetDialog` removes a dialog with all its controls.
 * Handles come from a counter that only grows, so a forgotten handle is never handed out again.
 */
#include "window.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "backend.h"

namespace ov::ui {
namespace {

struct Entry {
  // The `shared_ptr` keeps the dialog alive for as long as any of its handles is still in the
  // table.
  std::shared_ptr<Dialog> dialog;
  int index;
};

struct WindowTable {
  std::map<std::uintptr_t, Entry> byHandle;
  std::vector<std::shared_ptr<Dialog>> dialogs;
  std::uintptr_t next = 0x10000;

  HWND NewHandle() {
    // The first handle is 0x10004, the next 0x10008, and so on, so no handle is ever null.
    next += 4;
    return reinterpret_cast<HWND>(next);
  }
};

WindowTable& Table() {
  static WindowTable table;
  return table;
}

// Every control gets `WS_CHILD` added to its template style.
DWORD ImpliedStyle(const DialogItem& item) { return item.style | WS_CHILD; }

}  // namespace

Control* Dialog::Find(int id) {
  const int i = IndexOf(id);
  // The pointer points into `controls` and stays valid only while that vector is not resized.
  return i < 0 ? nullptr : &controls[static_cast<std::size_t>(i)];
}

const Control* Dialog::Find(int id) const { return const_cast<Dialog*>(this)->Find(id); }

int Dialog::IndexOf(int id) const {
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i].id == id) return static_cast<int>(i);
  return -1;
}

const Control* Dialog::DefaultButton() const {
  // Only visible, enabled push buttons are considered, and the first match in control order wins.
  auto usableButton = [&](auto&& pick) -> const Control* {
    for (const auto& c : controls)
      if (c.kind == ControlKind::PushButton && c.Usable() && pick(c)) return &c;
    return nullptr;
  };
  // A `BS_DEFPUSHBUTTON` wins even when it comes after OK. A dialog whose OK is disabled falls
  // back to Cancel; with neither usable, the result is null.
  if (auto* c = usableButton([](const Control& b) { return b.IsDefaultButton(); })) return c;
  if (auto* c = usableButton([](const Control& b) { return b.id == IDOK; })) return c;
  return usableButton([](const Control& b) { return b.id == IDCANCEL; });
}

std::string Dialog::LabelOf(std::size_t index) const {
  // The walk goes backwards from index - 1, passing over pictures and group boxes. Any other kind
  // ends the search with an empty label, and index 0 gives an empty label too.
  for (std::size_t i = index; i-- > 0;) {
    const Control& c = controls[i];
    if (c.kind == ControlKind::Static) return c.text;
    if (c.kind != ControlKind::Picture && c.kind != ControlKind::GroupBox) return {};
  }
  return {};
}

std::shared_ptr<Dialog> CreateDialogWindow(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, bool modal) {
  auto& table = Table();
  auto dialog = std::make_shared<Dialog>();
  dialog->handle = table.NewHandle();
  dialog->owner = owner;
  dialog->title = tmpl.caption;
  dialog->style = tmpl.style;
  dialog->proc = proc;
  dialog->modal = modal;
  table.byHandle[reinterpret_cast<std::uintptr_t>(dialog->handle)] = {dialog, -1};
  for (const auto& item : tmpl.items) {
    Control c;
    c.handle = table.NewHandle();
    c.kind = item.kind;
    c.id = item.id;
    c.style = ImpliedStyle(item);
    c.visible = (item.style & WS_VISIBLE) != 0;
    c.enabled = (item.style & WS_DISABLED) == 0;
    // List boxes and progress bars take no template text; their content lives in `items` and
    // `pos`.
    if (item.kind != ControlKind::ListBox && item.kind != ControlKind::ProgressBar) c.text = item.text;
    // The index is the size before `push_back`, which equals the control's position once it has
    // been pushed.
    table.byHandle[reinterpret_cast<std::uintptr_t>(c.handle)] = {dialog, static_cast<int>(dialog->controls.size())};
    dialog->controls.push_back(std::move(c));
  }
  table.dialogs.push_back(dialog);
  return dialog;
}

Target FindWindow(HWND handle) {
  auto& table = Table();
  auto it = table.byHandle.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.byHandle.end()) return {};
  return Target{it->second.dialog, it->second.index};
}

std::vector<std::shared_ptr<Dialog>> OpenDialogs() { return Table().dialogs; }

void ForgetDialog(const Dialog& dialog) {
  auto& table = Table();
  table.byHandle.erase(reinterpret_cast<std::uintptr_t>(dialog.handle));
  for (const auto& c : dialog.controls) table.byHandle.erase(reinterpret_cast<std::uintptr_t>(c.handle));
  // Matching is by address, so the argument must be the very dialog object held in the table.
  std::erase_if(table.dialogs, [&](const auto& d) { return d.get() == &dialog; });
}

void NotifyChanged(const Dialog& dialog, const Control& control) {
  if (!dialog.visible || dialog.destroyed) return;
  // The index comes from pointer difference, so `control` must be an element of this dialog's
  // `controls`. Hidden or destroyed dialogs are not reported to the backend.
  CurrentBackend().Changed(dialog, static_cast<int>(&control - dialog.controls.data()));
}

std::size_t CopyOut(const std::string& text, char* buffer, std::size_t size) {
  // A null buffer or zero size copies nothing, not even a terminator. "Hello" into size 4 writes
  // "Hel" plus '\0' and returns 3.
  if (!buffer || size == 0) return 0;
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

}  // namespace ov::ui
