#pragma once
// What a backend's user does to a dialog, applied as Windows applies a
// person's typing and clicking: controls change, the dialog hears the
// notifications. In a modal turn a press is handled at once; while a modeless
// dialog's caller pumps, it is queued and reaches the dialog through the pump.
#include <string>
#include <vector>

#include "window.h"

namespace ov::ui {

class UserInput {
 public:
  UserInput(Dialog& dialog, bool queued, int turn) : dialog_(dialog), queued_(queued), turn_(turn) {}

  // Each answers false with the reason in `why` when the user could not do it
  // (no such control, another kind, hidden, disabled or read-only).
  bool Type(int editId, const std::string& text, std::string& why);
  bool Check(int buttonId, int state, std::string& why);
  bool Select(int listId, const std::vector<int>& positions, std::string& why);
  // Positions of the entries with these texts (the first entry of each text).
  bool SelectText(int listId, const std::vector<std::string>& texts, std::string& why);
  bool Press(int buttonId, std::string& why);
  void Close();

  // What a user who only confirms does: the default button at the first turn,
  // the close box at the second, nothing after.
  void TakeDefault();

  bool Acted() const { return acted_; }
  int Turn() const { return turn_; }
  Dialog& dialog() const { return dialog_; }

 private:
  Control* Usable(int id, ControlKind kind, const char* kindName, std::string& why);
  void Notify(const Control& c, WORD code);

  Dialog& dialog_;
  bool queued_;
  int turn_;
  bool acted_ = false;
};

}  // namespace ov::ui
