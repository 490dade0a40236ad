/*
 * Turns MessageBoxA and MessageBoxW arguments into a MessageBoxSpec and lets the current backend
 * answer it. The MB_TYPEMASK bits pick the button set and the MB_DEFMASK bits pick the default
 * button. The backend returns the identifier of the chosen button. A null caption becomes "Error"
 * and null text becomes empty, and the wide version converts both to UTF-8 before forwarding.
 */
#include "message_box.h"

#include <array>

#include "backend.h"
#include "platform/guid.h"

namespace ov::ui {
namespace {

struct ButtonName {
  int id;
  const char* label;
};

// Identifiers missing from this table get a null label from ButtonLabel.
constexpr std::array kButtonLabels{
    ButtonName{IDOK, "OK"},         ButtonName{IDCANCEL, "Cancel"},      ButtonName{IDABORT, "Abort"},
    ButtonName{IDRETRY, "Retry"},   ButtonName{IDIGNORE, "Ignore"},      ButtonName{IDYES, "Yes"},
    ButtonName{IDNO, "No"},         ButtonName{IDCLOSE, "Close"},        ButtonName{IDHELP, "Help"},
    ButtonName{IDTRYAGAIN, "Try Again"}, ButtonName{IDCONTINUE, "Continue"},
};

// The buttons of each set, left to right, indexed by the MB_TYPEMASK value.
const std::vector<std::vector<int>>& ButtonSets() {
  // The position in this list is the MB_TYPEMASK value, 0 through 6, and any higher value names no
  // set.
  static const std::vector<std::vector<int>> sets{
      {IDOK},                            // MB_OK
      {IDOK, IDCANCEL},                  // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},      // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},           // MB_YESNOCANCEL
      {IDYES, IDNO},                     // MB_YESNO
      {IDRETRY, IDCANCEL},               // MB_RETRYCANCEL
      {IDCANCEL, IDTRYAGAIN, IDCONTINUE} // MB_CANCELTRYCONTINUE
  };
  return sets;
}

}  // namespace

const char* ButtonLabel(int id) {
  for (const auto& b : kButtonLabels)
    if (b.id == id) return b.label;
  return nullptr;
}

bool MessageBoxSpec::Has(int id) const {
  for (const auto& b : buttons)
    if (b.id == id) return true;
  return false;
}

const char* MessageBoxSpec::IconName() const {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONASTERISK: return "information";
    case MB_USERICON: return "user";
    default: return "";
  }
}

// For example, MB_YESNO has no Cancel button, so closing the box gives Yes, or No with
// MB_DEFBUTTON2.
int MessageBoxSpec::CloseAnswer() const { return Has(IDCANCEL) ? IDCANCEL : DefaultButton(); }

std::optional<MessageBoxSpec> MakeMessageBox(std::string caption, std::string text, UINT type) {
  const auto& sets = ButtonSets();
  const UINT set = type & MB_TYPEMASK;
  if (set >= sets.size()) return std::nullopt;
  MessageBoxSpec box;
  box.caption = std::move(caption);
  box.text = std::move(text);
  box.type = type;
  for (int id : sets[set]) box.buttons.push_back({id, ButtonLabel(id)});
  // A default beyond the last button falls back to the first, as Windows does.
  const std::size_t wanted = (type & MB_DEFMASK) >> 8;
  box.defaultIndex = wanted < box.buttons.size() ? wanted : 0;
  return box;
}

}  // namespace ov::ui

using ov::ui::CurrentBackend;
using ov::ui::MakeMessageBox;

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  auto box = MakeMessageBox(lpCaption ? lpCaption : "Error", lpText ? lpText : "", uType);
  // Flags that name no button set return 0 without reaching the backend.
  if (!box) return 0;
  return CurrentBackend().ShowMessageBox(*box);
}

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  const std::string text = ov::OleToUtf8(lpText);
  const std::string caption = lpCaption ? ov::OleToUtf8(lpCaption) : std::string("Error");
  return MessageBoxA(hWnd, text.c_str(), caption.c_str(), uType);
}
