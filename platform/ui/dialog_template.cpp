/*
 * Builds dialog templates in memory through chained calls and keeps them in a process-wide
 * registry keyed by module handle and number. Each control adder appends one item with WS_VISIBLE
 * set and a base style for its kind. At, Hidden, Disabled and Group then change the last item
 * added, so they must follow the adder they refer to, and they do nothing on an empty template.
 * Registering stores a template by value under its key, and lookup hands out a pointer into that
 * registry.
 */
#include "platform/dialog_template.h"

#include <map>
#include <utility>

namespace ov {

DialogTemplate::DialogTemplate(std::string text, short left, short top, short width, short height, DWORD frameStyle)
    : caption(std::move(text)), style(frameStyle), x(left), y(top), cx(width), cy(height) {}

DialogTemplate& DialogTemplate::Add(ControlKind kind, int id, std::string text, DWORD itemStyle) {
  // Every item starts visible, and Hidden clears the bit afterwards, so the two calls must come in
  // that order.
  items.push_back({kind, id, std::move(text), itemStyle | WS_VISIBLE});
  return *this;
}

DialogTemplate& DialogTemplate::Static(std::string text, int id) {
  return Add(ControlKind::Static, id, std::move(text), SS_LEFT);
}
DialogTemplate& DialogTemplate::Edit(int id, DWORD s, std::string text) {
  return Add(ControlKind::Edit, id, std::move(text), s | WS_BORDER | WS_TABSTOP);
}
DialogTemplate& DialogTemplate::CheckBox(int id, std::string text, DWORD s) {
  return Add(ControlKind::CheckBox, id, std::move(text), s | WS_TABSTOP);
}
DialogTemplate& DialogTemplate::RadioButton(int id, std::string text, DWORD s) {
  return Add(ControlKind::RadioButton, id, std::move(text), s);
}
DialogTemplate& DialogTemplate::PushButton(int id, std::string text, DWORD s) {
  return Add(ControlKind::PushButton, id, std::move(text), s | WS_TABSTOP);
}
DialogTemplate& DialogTemplate::DefPushButton(int id, std::string text) {
  return PushButton(id, std::move(text), BS_DEFPUSHBUTTON);
}
DialogTemplate& DialogTemplate::GroupBox(std::string text, int id) {
  return Add(ControlKind::GroupBox, id, std::move(text), BS_GROUPBOX);
}
DialogTemplate& DialogTemplate::ListBox(int id, DWORD s) { return Add(ControlKind::ListBox, id, {}, s | WS_TABSTOP); }
DialogTemplate& DialogTemplate::ProgressBar(int id) { return Add(ControlKind::ProgressBar, id, {}, 0); }
DialogTemplate& DialogTemplate::Picture(int id) { return Add(ControlKind::Picture, id, {}, SS_BITMAP); }

// Only the most recently added item is placed; earlier items keep the geometry they already had.
DialogTemplate& DialogTemplate::At(short left, short top, short width, short height) {
  if (!items.empty()) {
    auto& item = items.back();
    item.x = left;
    item.y = top;
    item.cx = width;
    item.cy = height;
  }
  return *this;
}

DialogTemplate& DialogTemplate::Hidden() {
  if (!items.empty()) items.back().style &= ~WS_VISIBLE;
  return *this;
}

DialogTemplate& DialogTemplate::Disabled() {
  if (!items.empty()) items.back().style |= WS_DISABLED;
  return *this;
}

DialogTemplate& DialogTemplate::Group() {
  if (!items.empty()) items.back().style |= WS_GROUP;
  return *this;
}

namespace {

// A function-local static builds the map on first use, so registering from another static
// initializer does not depend on initialization order.
std::map<std::pair<HINSTANCE, int>, DialogTemplate>& Registered() {
  static std::map<std::pair<HINSTANCE, int>, DialogTemplate> templates;
  return templates;
}

}  // namespace

void RegisterDialogTemplate(HINSTANCE module, int id, DialogTemplate dialog) {
  // Assigning through operator[] means a second registration under the same module and number
  // replaces the first.
  Registered()[{module, id}] = std::move(dialog);
}

// Named templates are found by number only, as the system names all of its dialogs.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name) {
  // Only numeric names packed into the pointer value are looked up; for example
  // MAKEINTRESOURCE(101) gives id 101, while a real string pointer gives null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const int id = static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  auto it = Registered().find({module, id});
  return it == Registered().end() ? nullptr : &it->second;
}

}  // namespace ov
