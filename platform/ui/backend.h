#pragma once
// The one interface behind every prompt, and the choice of the backend that
// answers (OV_UI, or a ScriptedUi installed by a test).
#include "message_box.h"

namespace ov::ui {

class Dialog;
class UserInput;

class Backend {
 public:
  virtual ~Backend() = default;

  // Answers the identifier of one of box.buttons.
  virtual int ShowMessageBox(const MessageBoxSpec& box) = 0;

  // Whether a person or a script gives the answers; false when every prompt
  // only takes its default.
  virtual bool Answers() const { return true; }

  // A modal dialog waits for its user. The backend applies what the user does
  // through input and presses a button (or the close box); the dialog then
  // handles the press and, when it stays open, asks again. A turn that presses
  // nothing ends the dialog as Cancel, so that no dialog waits for ever.
  virtual void ModalTurn(Dialog& dialog, UserInput& input) {}

  // A dialog became visible, one of its controls changed while it is shown, it
  // was hidden or destroyed.
  virtual void Shown(const Dialog& dialog) {}
  virtual void Changed(const Dialog& dialog, int controlIndex) {}
  virtual void Closed(const Dialog& dialog) {}
  // The program asks that a shown dialog show its changes now (UpdateWindow).
  virtual void Update(const Dialog& dialog) {}

  // The caller pumps messages while a modeless dialog is shown: the backend's
  // user may act on it now. What is pressed reaches the dialog through the
  // message queue, as a click does.
  virtual void Pump(Dialog& dialog, UserInput& input) {}
};

// The backend that answers now: the innermost one installed, else the one
// OV_UI (or the terminal) chose when first asked.
Backend& CurrentBackend();
void InstallBackend(Backend* backend);
void RemoveBackend(Backend* backend);

}  // namespace ov::ui
