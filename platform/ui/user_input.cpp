/*
 * Carries out a backend user's actions on a `Dialog` the way Windows carries out a person's clicks
 * and typing. Each action first goes through `Usable`, which checks that the control exists, is of
 * the expected kind, and is visible and enabled. The action then changes the control with the
 * message real input would cause and, where a real control would, sends a `WM_COMMAND`
 * notification to the dialog. `Press` and `Close` post their message when `queued_` is set and
 * send it otherwise, and both set `acted_`. `TakeDefault` uses `turn_` to decide between pressing,
 * closing and doing nothing.
 */
#include "user_input.h"

#include <algorithm>

namespace ov::ui {

// The checks run in order (exists, kind, visible, enabled), and the first one that fails fills
// `why`. For example, asking for a list with id 1003 when 1003 is a check box gives "control 1003
// is not a list".
Control* UserInput::Usable(int id, ControlKind kind, const char* kindName, std::string& why) {
  Control* c = dialog_.Find(id);
  const std::string name = std::string(kindName) + " " + std::to_string(id);
  if (!c)
    why = "the dialog has no control " + std::to_string(id);
  else if (c->kind != kind)
    why = "control " + std::to_string(id) + " is not a " + kindName;
  else if (!c->visible)
    why = name + " is hidden";
  else if (!c->enabled)
    why = name + " is disabled";
  else
    return c;
  return nullptr;
}

void UserInput::Notify(const Control& c, WORD code) {
  // The control id goes in the low word, the code in the high word, and the control's handle in
  // lParam. Because the message is sent, the dialog procedure has handled it before the action
  // returns.
  SendMessageA(dialog_.handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.id), code),
               reinterpret_cast<LPARAM>(c.handle));
}

bool UserInput::Type(int editId, const std::string& text, std::string& why) {
  Control* c = Usable(editId, ControlKind::Edit, "edit field", why);
  if (!c) return false;
  if (c->ReadOnly()) {
    why = "edit field " + std::to_string(editId) + " is read-only";
    return false;
  }
  // `WM_SETTEXT` replaces the whole text. `EN_CHANGE` follows only afterwards, so the dialog reads
  // the new text when it reacts.
  SendMessageA(c->handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Notify(*c, EN_CHANGE);
  return true;
}

bool UserInput::Check(int buttonId, int state, std::string& why) {
  Control* c = dialog_.Find(buttonId);
  // The kind is settled before `Usable` runs, so radio buttons are accepted here under their own
  // name. Any other control, or a missing one, is checked as a check box, and `Usable` then
  // reports the mismatch.
  const ControlKind kind = c && c->kind == ControlKind::RadioButton ? ControlKind::RadioButton : ControlKind::CheckBox;
  c = Usable(buttonId, kind, kind == ControlKind::RadioButton ? "radio button" : "check box", why);
  if (!c) return false;
  if (state != BST_CHECKED && state != BST_UNCHECKED) {
    why = "a user can only check or clear " + std::to_string(buttonId);
    return false;
  }
  // Clearing a checked radio button is refused. Clearing one that is already unchecked falls
  // through to the next test and succeeds without doing anything.
  if (kind == ControlKind::RadioButton && state == BST_UNCHECKED && c->check == BST_CHECKED) {
    why = "a radio button is cleared by choosing another of its group, not " + std::to_string(buttonId);
    return false;
  }
  // A control already in the requested state gets no click, because a click on an automatic check
  // box would flip it back.
  if (c->check == state) return true;
  // An automatic button changes itself on the click; for the others the dialog decides.
  SendMessageA(c->handle, BM_CLICK, 0, 0);
  return true;
}

bool UserInput::Select(int listId, const std::vector<int>& positions, std::string& why) {
  Control* c = Usable(listId, ControlKind::ListBox, "list", why);
  if (!c) return false;
  const int count = static_cast<int>(c->items.size());
  // Every position is checked before anything changes, so a bad one leaves the list as it was.
  // With 3 entries, position 3 or -1 is refused.
  for (int p : positions)
    if (p < 0 || p >= count) {
      why = "list " + std::to_string(listId) + " has no entry " + std::to_string(p) + " (it holds " +
            std::to_string(count) + ")";
      return false;
    }
  if (!c->MultipleSelection() && positions.size() > 1) {
    why = "list " + std::to_string(listId) + " takes one entry only";
    return false;
  }
  if (c->MultipleSelection()) {
    // Every entry is cleared first (-1 means all), so afterwards exactly the given positions are
    // selected.
    SendMessageA(c->handle, LB_SETSEL, FALSE, -1);
    for (int p : positions) SendMessageA(c->handle, LB_SETSEL, TRUE, p);
  } else {
    // An empty position list sends -1, which leaves a single-selection list with nothing selected.
    SendMessageA(c->handle, LB_SETCURSEL,
                 positions.empty() ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(positions[0]), 0);
  }
  constexpr DWORD kNotify = 0x0001;  // LBS_NOTIFY
  // The notification goes out only when the list's style asks for notifications.
  if (c->style & kNotify) Notify(*c, LBN_SELCHANGE);
  return true;
}

bool UserInput::SelectText(int listId, const std::vector<std::string>& texts, std::string& why) {
  Control* c = Usable(listId, ControlKind::ListBox, "list", why);
  if (!c) return false;
  std::vector<int> positions;
  for (const auto& t : texts) {
    // Each text maps to its first matching entry, so repeated texts give repeated positions.
    // `Select` then decides whether that many positions are allowed.
    auto it = std::find(c->items.begin(), c->items.end(), t);
    if (it == c->items.end()) {
      why = "list " + std::to_string(listId) + " has no entry \"" + t + "\"";
      return false;
    }
    positions.push_back(static_cast<int>(it - c->items.begin()));
  }
  return Select(listId, positions, why);
}

bool UserInput::Press(int buttonId, std::string& why) {
  Control* c = Usable(buttonId, ControlKind::PushButton, "button", why);
  if (!c) return false;
  acted_ = true;
  // A posted click reaches the dialog later, through the caller's pump. A sent click is handled
  // before `Press` returns.
  if (queued_)
    PostMessageA(c->handle, BM_CLICK, 0, 0);
  else
    SendMessageA(c->handle, BM_CLICK, 0, 0);
  return true;
}

void UserInput::Close() {
  acted_ = true;
  if (queued_)
    PostMessageA(dialog_.handle, WM_CLOSE, 0, 0);
  else
    SendMessageA(dialog_.handle, WM_CLOSE, 0, 0);
}

void UserInput::TakeDefault() {
  // At turn 0, if there is no usable default button or pressing it fails, control falls through to
  // `Close`, since 0 <= 1. From turn 2 on nothing is done and `acted_` stays false.
  if (turn_ == 0) {
    std::string why;
    if (const Control* b = dialog_.DefaultButton(); b && Press(b->id, why)) return;
  }
  if (turn_ <= 1) Close();
}

}  // namespace ov::ui
