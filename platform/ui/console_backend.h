#pragma once
// A person at the terminal (standard input and output):
// - a message box is its text and a line of lettered choices, Enter for the default;
// - a modal dialog is a form: its texts, each field, box and list in turn (a list
//   as numbered entries, several numbers for a multiple selection), then its buttons
//   as lettered choices;
// - shown modeless dialogs are drawn as one block redrawn in place (bars with
//   their percentage, the elapsed time, the dialog's texts); Ctrl-C while one is
//   shown presses its Cancel (or Abort) button.
// End of input answers every later prompt with its default.
#include <memory>

#include "backend.h"

namespace ov::ui {

std::unique_ptr<Backend> MakeConsoleBackend();

}  // namespace ov::ui
