#pragma once
// No terminal and no script: every prompt takes its default answer, and each
// is logged on standard error in one line. Modeless dialogs, which ask
// nothing, are logged only with OV_VERBOSE set.
#include <string>

#include "backend.h"

namespace ov::ui {

// A modal dialog asked again right after its default was pressed, with no
// other prompt in between, is closed instead: pressing the same default again would be no new answer, and a
// caller that loops until it hears something else would never end.
class UnattendedBackend : public Backend {
 public:
  int ShowMessageBox(const MessageBoxSpec& box) override;
  bool Answers() const override { return false; }
  void ModalTurn(Dialog& dialog, UserInput& input) override;
  void Shown(const Dialog& dialog) override;

 private:
  std::string lastPressed_;  // the header of the dialog whose default was pressed last
};

}  // namespace ov::ui
